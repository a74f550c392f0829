"""Call frames: unpacking, the count check, object lookup, results, and how failures map to Python
exceptions. The frames run test bodies through the binding's test entry points."""

import re
import warnings

import pytest

import _quorlet
import quortest

GLOBAL, CONTROL, OBJECT, SINGLE = 0, 1, 2, 3
NAMES = {GLOBAL: "TestGlobal", CONTROL: "TestControl", OBJECT: "TestObject", SINGLE: "TestSingle"}
WINDOW, BUTTON = 0, 3


@pytest.fixture(scope="module")
def b():
    return quortest.binding()


@pytest.fixture(scope="module")
def ids(b):
    """Registered stand-ins: a window, a button and a window kind record holding no object."""
    return {"window": b.register(WINDOW, 200), "button": b.register(BUTTON, 201), "null": b.register(WINDOW, -1)}


def first_arg(frame, ids):
    return {GLOBAL: 0, CONTROL: ids["button"], OBJECT: ids["window"], SINGLE: ids["window"]}[frame]


def call(b, frame, args, minimum=1, mode=0):
    return b.call(frame, args, 0, minimum, mode)


@pytest.mark.parametrize("frame", [GLOBAL, CONTROL, OBJECT])
@pytest.mark.parametrize(
    "mode, expected",
    [(0, True), (1, 7), (2, 2.5), (3, 2)],
    ids=["bool", "int", "double", "object"],
)
def test_results_by_kind(b, ids, frame, mode, expected):
    result = call(b, frame, (first_arg(frame, ids), "x"), mode=mode)
    assert result == expected and type(result) is type(expected)


@pytest.mark.parametrize("frame", [GLOBAL, CONTROL, OBJECT])
def test_nineteen_arguments_unpack_and_twenty_do_not(b, ids, frame):
    lead = first_arg(frame, ids)
    assert call(b, frame, (lead,) + (0,) * 18, mode=3) == 19
    with pytest.raises(LookupError) as caught:
        call(b, frame, (lead,) + (0,) * 19, mode=3)
    name = NAMES[frame]
    assert str(caught.value) == f"{name}() - Parse returned fail. --> Need {name}(id,value)"


@pytest.mark.parametrize("frame", [GLOBAL, CONTROL, OBJECT])
@pytest.mark.parametrize("given", [0, 1])
def test_too_few_arguments(b, ids, frame, given):
    args = (first_arg(frame, ids),)[:given]
    with pytest.raises(AttributeError) as caught:
        call(b, frame, args, minimum=2)
    assert str(caught.value) == f"Not Enough Parameters. Quorlet::{NAMES[frame]}(id,value)."


# Stand-in objects of their own for this file's registrations (the registry test takes the low ones).
_fresh_tokens = iter(range(210, 256))


@pytest.mark.parametrize(
    "frame, kind_name", [(CONTROL, "Button"), (OBJECT, "Window"), (SINGLE, "Window")]
)
@pytest.mark.parametrize(
    "which, error",
    [("other-kind", IndexError), ("unknown", IndexError), ("text", IndexError), ("huge", IndexError),
     ("null", MemoryError)],
)
def test_bad_object_ids(b, ids, frame, kind_name, which, error):
    wrong = {"other-kind": ids["button"] if frame != CONTROL else ids["window"], "unknown": 10**6, "text": "1",
             "huge": 2**32 + ids["window"], "null": ids["null"]}[which]
    if which == "null":
        # A record without an object keeps the kind it was first registered with, until a real
        # registration takes it over: one is made first, so the record registered here is of the
        # expected kind.
        b.register(WINDOW, next(_fresh_tokens))
        wrong = b.register(BUTTON if frame == CONTROL else WINDOW, -1)
    args = wrong if frame == SINGLE else (wrong, 1)
    with pytest.raises(error) as caught:
        call(b, frame, args)
    assert str(caught.value) == f"{NAMES[frame]}() --> Bad Control Type.  Should be a {kind_name}, but is something else."


@pytest.mark.parametrize("frame", [GLOBAL, CONTROL, OBJECT])
@pytest.mark.parametrize(
    "mode, error, text",
    [
        (5, RuntimeError, "{name}(): thrown without a type"),
        (6, ValueError, "thrown with a type"),
        (7, ValueError, "{name}() failed."),
        (8, KeyError, "'raised by the body'"),
        (9, RuntimeError, "{name}() gave no result."),
        (13, MemoryError, "out of memory"),
        (14, RuntimeError, "too long"),
    ],
    ids=["object-throws-untyped", "typed-throw", "typed-no-throw", "own-error-stays", "null-result",
         "out-of-memory", "library-exception"],
)
def test_body_failures_become_exceptions(b, ids, frame, mode, error, text):
    with pytest.raises(error) as caught:
        call(b, frame, (first_arg(frame, ids), 1), mode=mode)
    assert str(caught.value) == text.format(name=NAMES[frame])


@pytest.mark.parametrize("frame", [GLOBAL, CONTROL, OBJECT])
def test_scalar_body_throwing_untyped_answers_its_initial_result(b, ids, frame):
    assert call(b, frame, (first_arg(frame, ids), 1), mode=4) is False


def test_single_argument_int_query_is_shown_as_bool(b, ids):
    assert call(b, SINGLE, ids["window"], mode=11) is False
    assert call(b, SINGLE, ids["window"], mode=1) is True
    # Such a query starts from true: an untyped throw answers it.
    assert call(b, SINGLE, ids["window"], mode=12) is True


@pytest.mark.parametrize("frame", [GLOBAL, CONTROL, OBJECT])
def test_int_body_throwing_untyped_answers_zero(b, ids, frame):
    assert call(b, frame, (first_arg(frame, ids), 1), mode=12) == 0


def test_warning_is_recorded_with_its_category(b, ids):
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        assert call(b, GLOBAL, (0,), mode=10) is True
    assert [(w.category, str(w.message)) for w in seen] == [(AttributeError, "TestGlobal(): a warning 5")]


def test_warning_turned_error_is_raised_not_dropped(b, ids):
    with warnings.catch_warnings():
        # AttributeError is no Warning subclass, so only a filter entry of its own turns it into an
        # error (filterwarnings refuses the category).
        warnings.filters.insert(0, ("error", None, AttributeError, None, 0))
        warnings._filters_mutated()
        with pytest.raises(AttributeError, match="TestGlobal\\(\\): a warning 5"):
            call(b, GLOBAL, (0,), mode=10)


def test_lookup_failure_prints_two_error_lines(b, ids, capfd):
    _quorlet.SetDebug(2)  # Error
    capfd.readouterr()
    try:
        with pytest.raises(IndexError):
            call(b, CONTROL, (ids["window"], 1))
        text = re.sub(r"\x1b\[[0-9;]*[A-Za-z]", "", capfd.readouterr().out)
    finally:
        _quorlet.SetDebug(0)
    assert text.splitlines() == [
        "quorlet debug: quorlet[Error] TestControl()->Utils::GetScriptControl(): Bad Control Type.  "
        "Should be a Button, but is something else.",
        "quorlet debug: quorlet[Error] TestControl(): Could not find Button Object.",
    ]


def test_failures_are_silent_at_the_default_level(b, ids, capfd):
    capfd.readouterr()
    with pytest.raises(AttributeError):
        call(b, GLOBAL, (), minimum=2)
    assert capfd.readouterr().out == ""


@pytest.mark.parametrize(
    "tag, text, expected",
    [
        (None, "plain", "{w}Fn():{/} plain"),
        ("Sub", "plain", "{w}Fn()->Sub():{/} plain"),
        (None, "file %s 100%", "{w}Fn():{/} file %s 100%"),
    ],
)
def test_message_helpers(b, tag, text, expected):
    assert b.format(b"Fn", tag and tag.encode(), text.encode()) == expected


def test_message_helpers_cut_long_texts(b):
    result = b.format(b"Fn", None, b"x" * 600)
    assert len(result) == 299
    assert result.startswith("{w}Fn():{/} xxx")
