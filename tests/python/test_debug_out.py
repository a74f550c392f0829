"""Debug output: the print rule by level, SetDebug and SetDebugStr."""

import re

import pytest

import _quorlet
import quortest

ANSI = re.compile(r"\x1b\[[0-9;]*[A-Za-z]")


@pytest.fixture
def out(capfd):
    """Reads what the console received since the last read, escapes removed."""
    _quorlet.SetDebug(0)
    capfd.readouterr()

    def read():
        return ANSI.sub("", capfd.readouterr().out)

    yield read
    _quorlet.SetDebug(0)


@pytest.fixture(scope="module")
def binding():
    return quortest.binding()


LEVEL_WORDS = {4: "warning", 5: "error", 7: "_debug", 1: "info", 2: "verbose", 3: "debug", 6: "fatal"}


@pytest.mark.parametrize(
    "level, printed",
    [
        (0, {8}),
        (1, {1, 6, 8}),
        (2, {1, 2, 6, 8}),
        (3, {1, 2, 3, 6, 8}),
        (4, {1, 2, 3, 4, 6, 8}),
        (5, {1, 2, 3, 4, 5, 6, 8}),
        (6, {1, 2, 3, 4, 5, 6, 8}),
        (7, {1, 2, 3, 4, 5, 6, 7, 8}),
    ],
)
def test_message_levels_printed_at_each_level(out, binding, level, printed):
    if level:
        _quorlet.SetDebugStr(LEVEL_WORDS[level])
    out()
    for message in range(1, 9):
        binding.debug(message, f"message {message}".encode())
    text = out()
    assert {m for m in range(1, 9) if f"message {m}\n" in text} == printed


def test_line_format_names_module_and_label(out, binding):
    binding.debug(8, b"hello")
    assert out() == "quorlet debug: quorlet[*Info] hello\n"


def test_empty_message_prints_nothing(out, binding):
    binding.debug(8, b"")
    assert out() == ""


@pytest.mark.parametrize(
    "n, level_word",
    [(1, "Warning"), (2, "Error"), (3, "_debug"), (True, "Warning")],
)
def test_set_debug_levels(out, n, level_word):
    assert _quorlet.SetDebug(n) is True
    assert out() == f"quorlet debug: quorlet[Info] Debug level set to {level_word}\n\n"  # the text ends its own line


def test_set_debug_warning_then_error_hidden_and_fatal_shown(out, binding):
    _quorlet.SetDebug(1)
    out()
    binding.debug(5, b"an error")
    binding.debug(6, b"a fatal")
    assert out() == "quorlet debug: quorlet[Fatal] a fatal\n"


@pytest.mark.parametrize("n", [0, -1, 4, 2**31, 2**64, -(2**70)])
def test_set_debug_other_numbers_turn_output_off(out, binding, n):
    assert _quorlet.SetDebug(n) is True  # at Off: nothing printed
    assert out() == ""
    _quorlet.SetDebug(2)
    out()
    assert _quorlet.SetDebug(n) is True
    assert out() == "quorlet debug: quorlet[Info] Debug level set to Off\n\n"
    binding.debug(5, b"hidden")
    assert out() == ""


@pytest.mark.parametrize("value", ["1", 1.0, None, [1]])
def test_set_debug_refuses_non_integers_and_keeps_the_level(out, binding, value):
    _quorlet.SetDebug(2)
    out()
    assert _quorlet.SetDebug(value) is False
    binding.debug(5, b"still on")
    assert "still on" in out()


def test_set_debug_str_normalises_case_and_blanks(out):
    assert _quorlet.SetDebugStr(" W arn\tINGS \n") is True
    assert out() == 'quorlet debug: quorlet[*Info] SetDebugStr(): Set Debug Output to "warnings".\n'


def test_set_debug_str_same_level_twice(out):
    assert _quorlet.SetDebugStr("verbose") is True
    assert "Set Debug Output" in out()
    assert _quorlet.SetDebugStr("verbose") is False
    assert out() == ""


def test_set_debug_str_unknown_word_is_reported_even_when_off(out):
    assert _quorlet.SetDebugStr("Loud") is False
    assert out() == 'quorlet debug: quorlet[*Info] SetDebugStr(): Could not set debug type: "loud".\n'


@pytest.mark.parametrize("value", [5, "", "   ", None, "\ud800"], ids=["int", "empty", "blanks", "none", "unencodable"])
def test_set_debug_str_refuses_other_values(out, value):
    # Blanks normalise to no word at all, which is not in the table.
    result = _quorlet.SetDebugStr(value)
    assert result is False
    text = out()
    if value == "   ":
        assert "Could not set debug type" in text
    else:
        assert text == ""
