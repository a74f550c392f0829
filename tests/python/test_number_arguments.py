"""Numbers given by position in a kind the module's readers do not take (numpy's own integers and
narrow floats, Decimal, Fraction): the reader takes such a value as no number, and the call says so
in the module's warning, naming the argument and its type, instead of answering as if it had read it.
Under the error filter the warning is raised and the call makes nothing."""

import collections
import decimal
import fractions
import re
import warnings

import numpy as np
import pytest

import _quorlet as q
import quortest

BOUND = 32767  # the size bound, pixels a side
Point = collections.namedtuple("Point", "x y")
Rgb = collections.namedtuple("Rgb", "r g b")


@pytest.fixture(scope="module")
def window():
    return q.NewWindow("numbers", size=(300, 200), hidden=True)


def said(call):
    """What the call answers (or the error it raises of its own) and the warnings it gave."""
    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always", AttributeError)
        try:
            answer = call()
        except AttributeError as e:
            answer = e
    return answer, [str(r.message) for r in record]


def rect(answer):
    try:
        return quortest.binding().control_rect(answer)
    except Exception:
        return None


# An array of no dimensions is one number, which no reader of arrays takes.
ZERO_DIMENSIONS = [
    (lambda w: q.WindowNewInputBox(w, 1, 1, np.array(150), 10), "argument 4", "numpy.ndarray"),
    (lambda w: q.WindowSetWindowSize(w, np.array(500.0, np.float32), 100, True), "argument 2", "numpy.ndarray"),
]

# (the call, where the unread value stands, its type's name)
UNREAD = [
    (lambda w: q.WindowNewInputBox(w, 1, 1, np.int64(150), 10), "argument 4", "numpy.int64"),
    (lambda w: q.WindowNewInputBox(w, 1, 1, np.int64(2**40), 10), "argument 4", "numpy.int64"),
    (lambda w: q.WindowNewInputBox(w, 1, 1, np.float32(3e38), 10), "argument 4", "numpy.float32"),
    (lambda w: q.WindowNewInputBox(w, 1, 1, 150, np.int16(10)), "argument 5", "numpy.int16"),
    (lambda w: q.WindowNewSlider(w, "s", 0, 0, np.uint32(2**32 - 1)), "argument 5", "numpy.uint32"),
    (lambda w: q.WindowTextWidget(w, 1, 1, "t", np.float16(np.inf), 10), "argument 5", "numpy.float16"),
    (lambda w: q.WindowNewButton(w, "b", np.int8(5), 5), "argument 3", "numpy.int8"),
    (lambda w: q.WindowDrawCircle(w, 50, 50, np.uint64(10), "red", True), "argument 4", "numpy.uint64"),
    (lambda w: q.WindowDrawCircle(w, 50, 50, 10, (np.uint8(255), 0, 0), True), "item 1 of argument 5", "numpy.uint8"),
    (lambda w: q.WindowDrawRectangle(w, decimal.Decimal(5), 5, 10, 10, "red", True), "argument 2", "decimal.Decimal"),
    (lambda w: q.WindowSetWindowSize(w, fractions.Fraction(1, 2), 100, True), "argument 2", "Fraction"),
    (lambda w: q.WindowSetWindowSize(w, np.int64(500), 100, True), "argument 2", "numpy.int64"),
    (lambda w: q.WindowSetWindowSize(w, 400, np.bool_(True), True), "argument 3", "numpy.bool"),
    *ZERO_DIMENSIONS,
    (lambda w: q.WindowDrawCircle(w, 50, 50, 10, (np.array(255), 0, 0), True), "item 1 of argument 5",
     "numpy.ndarray"),
    # A named tuple is read as the tuple it is.
    (lambda w: q.WindowDrawCircle(w, 50, 50, 10, Rgb(np.uint8(255), 0, 0), True), "item 1 of argument 5",
     "numpy.uint8"),
    (lambda w: q.WindowDrawTriangle(w, Point(np.int64(10), 10), (100, 10), (50, 100), "red", False),
     "item 1 of argument 2", "numpy.int64"),
]


@pytest.mark.parametrize("call, where, kind", UNREAD)
def test_a_number_the_readers_do_not_take_is_said(window, call, where, kind):
    answer, warned = said(lambda: call(window))
    assert len(warned) == 1, warned
    assert re.match(r"^[\w:]+\(\): " + re.escape(where) + r" is a [\w.]*" + re.escape(kind), warned[0]), warned
    assert "int()" in warned[0]
    # Taken as no number: whatever was made has its default size, never one past the bound.
    made = rect(answer) if isinstance(answer, int) and not isinstance(answer, bool) else None
    if made:
        assert made[2] <= BOUND and made[3] <= BOUND


def test_only_the_numbers_the_readers_do_not_take_are_said(window):
    # The numbers read (a bool and numpy's float64 are an int and a float), and an array, which the
    # readers of arrays read, say nothing; numpy's own int beside them does.
    for value in (150, 150.5, np.float64(150.5), True):
        answer, warned = said(lambda: q.WindowNewInputBox(window, 1, 1, value, 10))
        assert answer > 0 and warned == [], value
    answer, warned = said(lambda: q.WindowDrawCircle(window, 50, 50, 10, np.array([255, 0, 0]), True))
    assert not isinstance(answer, Exception) and warned == []
    answer, warned = said(lambda: q.WindowDrawCircle(window, 50, 50, 10, Rgb(255, 0, 0), True))
    assert not isinstance(answer, Exception) and warned == []
    answer, warned = said(lambda: q.WindowNewInputBox(window, 1, 1, np.int64(150), 10))
    assert answer > 0 and len(warned) == 1 and "argument 4 is a numpy.int64" in warned[0]


@pytest.mark.parametrize("call, where, kind", UNREAD[:6] + ZERO_DIMENSIONS)
def test_under_the_error_filter_the_call_raises_and_makes_nothing(window, call, where, kind):
    binding = quortest.binding()
    before = binding.registry_counts()
    with warnings.catch_warnings():
        warnings.simplefilter("error", AttributeError)
        with pytest.raises(AttributeError, match=re.escape(where)):
            call(window)
    after = binding.registry_counts()
    assert (after["records"], after["engine_listed"]) == (before["records"], before["engine_listed"])


# The numpy int32 type a script submitted with its converter is read only where a function takes an
# int or a float alike (the angle of a rotation); a size is read as an int or a float only, so there it
# is no number, and the call says so as it does for numpy's other integers. Submitting is once a
# process: a child.
@pytest.mark.parametrize("call, is_said", [
    ("q.WindowNewInputBox(w, 1, 1, np.int32(150), 10)", True),
    ("q.WindowSetWindowSize(w, np.int32(500), 100, True)", True),
    ("q.DrawRotateTransform(w, np.int32(30))", False),
])
def test_the_submitted_int32_type_is_said_where_its_reader_does_not_take_it(call, is_said):
    out = quortest.run_python(f"""
        import warnings
        import numpy as np
        import _quorlet as q
        q.SysSubmitTypes("colour", "peek", np.int32(0))
        q.SysSetEventCallback(lambda v: int(v))
        w = q.NewWindow("numbers", size=(300, 200), hidden=True)
        with warnings.catch_warnings(record=True) as record:
            warnings.simplefilter("always", AttributeError)
            {call}
        print([str(r.message) for r in record])
    """)
    assert out.returncode == 0, out.stderr
    assert ("is a numpy.int32, which is not read as a number" in out.stdout) is is_said, out.stdout
