"""The console (coloured text, boxed lines, numbers typed at it, its text colour) and debug text in
the process window."""

import re

import pytest

import _quorlet as q
import quortest
from quortest import Opt
from quortest import run_python

ANSI = re.compile(r"\x1b\[[0-9;]*[A-Za-z]")



@pytest.fixture
def out(capfd):
    capfd.readouterr()
    return lambda: ANSI.sub("", capfd.readouterr().out)


@pytest.mark.parametrize(
    "value, result, written",
    [
        ("plain text\n", True, "plain text\n"),
        ("{r}red{/} and {g}green{/}\n", True, "red and green\n"),
        # A script's text is data: conversions in it print as written and read nothing.
        ("%s %n %d %%\n", True, "%s %n %d %%\n"),
        ("", True, ""),
        (5, False, ""),
        (None, False, ""),
        (b"bytes", False, ""),
    ],
)
def test_console_write(out, value, result, written):
    print("before", end="")
    assert q.ConsoleWrite(value) is result
    assert out() == "before" + written


def test_console_box(out):
    assert q.ConsoleBox("boxed %s") is True
    assert q.ConsoleBox("coloured", "red", "blue") is True
    lines = out().splitlines()
    assert len(lines) == 2 and "boxed %s" in lines[0] and "coloured" in lines[1]
    for value in ("", 5):
        with pytest.raises(AttributeError, match="^'text' parameter was not a valid string.$"):
            q.ConsoleBox(value)
    assert out() == ""


def test_console_set_fg_color(out):
    assert q.ConsoleSetFgColor("red") is True
    assert q.ConsoleSetFgColor("no such colour") is True
    assert q.ConsoleSetFgColor("default") is True
    with pytest.raises(AttributeError, match="^Did not find text string as color.$"):
        q.ConsoleSetFgColor(5)
    with pytest.raises(AttributeError, match=r"^Not Enough Parameters. Quorlet::ConsoleSetFgColor\(string\).$"):
        q.ConsoleSetFgColor()
    with pytest.raises(LookupError, match=r"^ConsoleSetFgColor\(\) - Parse returned fail. --> Need "
                                          r"ConsoleSetFgColor\(string\)$"):
        q.ConsoleSetFgColor(*["red"] * 20)


ASK = r'''
import _quorlet as q
class Opt:
    def __init__(self, text):
        self._opt__text = text
print("answer", repr(q.{call}))
'''

RANGE_MESSAGE = "Please enter a value between 1 and 10"

QUESTIONS = [
    # typed lines, call, answer, what the console shows
    ("5\n", "ConsoleGetNumber('Number: ')", 5, ["Number: "]),
    ("abc\n3\n", "ConsoleGetNumber('N: ')", 3, ["Please Enter a valid number."]),
    ("\n", "ConsoleGetNumber('N: ')", 0, []),
    ("\n5\n", "ConsoleGetNumber('N: ', nocancel=True)", 5, ["Please Enter a valid number."]),
    ("4294967301\n", "ConsoleGetNumber('N: ')", 5, []),  # the low 32 bits
    ("2147483648\n", "ConsoleGetNumber('N: ')", -2147483648, []),
    ("-2.75\n", "ConsoleGetFloat('F: ')", -2.75, ["F: "]),
    ("\n2.5\n", "ConsoleGetFloat('F: ', noblanks=True)", 2.5, ["Please Enter a valid number."]),
    # Without a prompt the call's options still apply, and no option words are echoed.
    ("\n9\n", "ConsoleGetNumber(nocancel=True)", 9, ["Please Enter a valid number."]),
    ("\n9.5\n", "ConsoleGetFloat(noblanks=True)", 9.5, ["Please Enter a valid number."]),
    ("", "ConsoleGetNumber()", 0, []),  # input ended: the empty answer's value
    ("20\n0\n7\n", "ConsoleGetNumber('Number: ', range=(1, 10))", 7, [RANGE_MESSAGE] * 2),
    ("\n", "ConsoleGetNumber('N: ', default=42)", 42, []),
    ("11.5\n2.5\n", "ConsoleGetFloat('F: ', range=(1.0, 10.0))", 2.5, ["Please enter a value between"]),
    ("20\n9\n", "ConsoleGetNumber(range=(1, 10))", 9, [RANGE_MESSAGE]),
]


@pytest.mark.parametrize("typed, call, answer, shown", QUESTIONS)
def test_console_questions(typed, call, answer, shown):
    result = run_python(ASK.replace("{call}", call), input=typed)
    assert result.returncode == 0, result.stderr[-2000:]
    text = ANSI.sub("", result.stdout)
    assert f"answer {answer!r}" in text
    for piece in set(shown):
        assert text.count(piece) == shown.count(piece)
    assert not re.search("range|nocancel|noblanks", text, re.IGNORECASE)


def test_console_question_fails_to_parse_twenty_arguments():
    for name in ("ConsoleGetNumber", "ConsoleGetFloat"):
        with pytest.raises(LookupError, match=rf"^{name}\(\) - Parse returned fail. --> Need {name}\("):
            getattr(q, name)(*range(20))


DEBUG = r'''
import _quorlet as q, quortest
b = quortest.binding()
state = b.process_window()
assert q.DebugShow(False) is True
assert b.process_window()[1] is False, "hiding made nothing visible"
lines = state[2]
assert q.DebugWrite("first %s %n line\n") is True
after_one = b.process_window()[2]
assert q.debugwrite("first %s %n line\n") is True
after_two = b.process_window()[2]
assert after_one - lines == after_two - after_one > 0, (lines, after_one, after_two)
assert q.DebugWrite("") is True and q.DebugWrite(5) is True
assert b.process_window()[2] == after_two
assert q.DebugShow(True) is True
assert b.process_window()[1] is True
assert q.DebugShow(1) is True  # only True shows: any other value hides
assert b.process_window()[1] is False
print("ok")
'''


def test_debug_write_and_show():
    result = run_python(DEBUG)
    assert result.returncode == 0 and "ok" in result.stdout, result.stdout[-2000:] + result.stderr[-2000:]


@pytest.mark.parametrize(
    "function, text",
    [
        (q.ConsoleBox, "Not Enough Parameters. Quorlet::ConsoleBox(text,[optional] fg string, [optional] bg string)."),
        (q.DebugWrite, "Not Enough Parameters. Quorlet::DebugWrite(text string)."),
        (q.debugwrite, "Not Enough Parameters. Quorlet::DebugWrite(text string)."),
        (q.DebugShow, "Not Enough Parameters. Quorlet::DebugShow(bShow)."),
    ],
)
def test_too_few_arguments(function, text):
    with pytest.raises(AttributeError) as error:
        function()
    assert str(error.value) == text
