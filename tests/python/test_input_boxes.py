"""Input box functions: the text as text, float and integer, typing and Return, the wheel, showing and
enabling, the range and the wheel stepping, with the refusals of values that no int can hold."""

import itertools
import warnings

import pytest

import _quorlet as q
from widgets import INPUTBOX, new_control, control_hwnd, layer

INT_MIN, INT_MAX = -2**31, 2**31 - 1


@pytest.fixture(scope="module")
def win():
    return q.NewWindow("Input boxes", size=(400, 300))


@pytest.fixture
def box(win):
    return new_control(win, INPUTBOX, 20, 20, 200, 24)


class Peek:
    pass


Peek.__name__ = "__typePeekEvent"


def settle():
    assert layer().wait_idle(10000) == 1


def test_typed_text_and_return_reach_the_script(box):
    lay = layer()
    assert control_hwnd(box, INPUTBOX) != 0
    settle()
    assert lay.type_text(b"123") == 1
    assert lay.key_down(0x0D) == 1 and lay.key_up(0x0D) == 1
    settle()
    assert q.InputBoxGetText(box) == "123"
    assert q.InputBoxGetInteger(box) == 123
    assert q.InputBoxGetFloat(box) == 123.0
    # Either of the two slots may carry the peek marker; a plain call then takes the flag.
    assert q.InputBoxReturnPressed(box, False, True) is True
    assert q.InputBoxReturnPressed(box, Peek()) is True
    assert q.InputBoxReturnPressed(box) is True
    assert q.InputBoxReturnPressed(box) is False


def test_the_wheel_over_the_box_is_flagged_and_counted(box):
    lay = layer()
    x, y = lay.origin(control_hwnd(box, INPUTBOX))
    settle()
    assert q.InputBoxMouseWheelMoved(box) is False
    assert lay.wheel(x + 20, y + 8, 120) == 1
    settle()
    assert q.InputBoxMouseWheelMoved(box, True) is True
    assert q.InputBoxMouseWheelMoved(box, False, True) is True
    assert q.InputBoxMouseWheelMoved(box) is True
    assert q.InputBoxMouseWheelMoved(box) is False
    assert q.InputBoxGetMouseWheelValue(box) != 0


@pytest.mark.parametrize(
    "text, low, high, integer, real",
    [
        ("", None, None, 0, 0.0),
        ("7", None, None, 7, 7.0),
        ("2.5", None, None, 2, 2.5),
        ("50", 1, 10, 0, 0.0),  # outside the range: not a value
        ("5", 1, 10, 5, 5.0),
        ("2.5", 1, 2.5, 2, 2.5),
    ],
)
def test_values_read_back_only_when_inside_the_range(box, text, low, high, integer, real):
    if low is not None:
        assert q.InputBoxSetRange(box, low, high) is True
    q.InputBoxSetText(box, text)
    assert q.InputBoxGetText(box) == text
    assert q.InputBoxGetInteger(box) == integer
    assert q.InputBoxGetFloat(box) == real


def test_set_range_with_only_a_maximum_keeps_the_minimum(box):
    assert q.InputBoxSetRange(box, None, 10) is True
    q.InputBoxSetText(box, "-1000")
    assert q.InputBoxGetInteger(box) == -1000
    q.InputBoxSetText(box, "11")
    assert q.InputBoxGetInteger(box) == 0


def test_set_range_without_values_raises(box):
    for args in [(box,), (box, None), (box, "1", [2])]:
        with pytest.raises(AttributeError, match="^No Parameters. Min or Max must be set.$"):
            q.InputBoxSetRange(*args)


@pytest.mark.parametrize(
    "fn, word",
    [(q.InputBoxSetMin, "Min"), (q.InputBoxSetMax, "Max")],
)
@pytest.mark.parametrize("value", ["3", None, 2**31, -2**31 - 1, 2**64])
def test_set_min_and_max_refuse_what_is_no_number_with_a_warning(box, fn, word, value):
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        assert fn(box, value) is False
    assert [w.category for w in seen] == [AttributeError]
    assert str(seen[0].message) == f"Set{word}(): {word} value not set.  Input was not an integer or float value."


def test_set_min_and_max_set_the_range(box):
    assert q.InputBoxSetMin(box, 5) is True
    assert q.InputBoxSetMax(box, 9.5) is True
    q.InputBoxSetText(box, "4")
    assert q.InputBoxGetInteger(box) == 0
    q.InputBoxSetText(box, "9.25")
    assert q.InputBoxGetFloat(box) == 9.25


def wheel(box, notches):
    lay = layer()
    x, y = lay.origin(control_hwnd(box, INPUTBOX))
    settle()
    assert lay.wheel(x + 20, y + 8, 120 * notches) == 1
    settle()
    return q.InputBoxGetText(box)


@pytest.mark.parametrize(
    "args, start, notches, shown",
    [
        ((1,), "5", 1, "6"),
        ((1,), "5", -1, "4"),
        ((2, -3), "5", -1, "2"),
        ((10, None, 0, 12), "5", 1, "12"),
    ],
)
def test_wheel_stepping_in_int_mode(box, args, start, notches, shown):
    assert q.InputBoxSetMouseWheel(box, *args) == 1
    q.InputBoxSetText(box, start)
    assert wheel(box, notches) == shown


@pytest.mark.parametrize(
    "args",
    [(), (None,), ("1",), (INT_MIN,), (2**31,), (-2**31 - 1,), (2**64, 1)],
)
def test_wheel_stepping_without_a_usable_step_changes_nothing(box, args):
    # INT_MIN has no negative in an int: a step down cannot be made from it.
    assert q.InputBoxSetMouseWheel(box, 1) == 1
    assert q.InputBoxSetMouseWheel(box, *args) == 0
    q.InputBoxSetText(box, "5")
    assert wheel(box, 1) == "6"


def test_mixed_wheel_values_warn_and_step_as_floats(box):
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        assert q.InputBoxSetMouseWheel(box, 0.5, None, None, 10) == 1
    assert [str(w.message) for w in seen] == [
        "SetMouseWheel(): Integer and Float values are mixed.  Setting Input Box to float type."]
    assert seen[0].category is AttributeError
    q.InputBoxSetText(box, "1")
    assert float(wheel(box, 1)) == 1.5


_places = itertools.count()


@pytest.mark.parametrize(
    "fn, flag, visible",
    [
        (q.InputBoxShow, None, True), (q.InputBoxShow, 0, True), (q.InputBoxShow, False, False),
        (q.InputBoxHide, None, False), (q.InputBoxHide, 0, False), (q.InputBoxHide, False, True),
    ],
)
def test_show_and_hide_take_only_a_bool_as_false(win, fn, flag, visible):
    # Each case its own place: the boxes of earlier cases stay in the window.
    x = 10 + 60 * next(_places)
    b = new_control(win, INPUTBOX, x, 200, 50, 24)
    q.InputBoxSetText(b, "seen")
    if visible:
        q.InputBoxHide(b)
    args = (b,) if flag is None else (b, flag)
    assert fn(*args) is True
    settle()
    lay = layer()
    import quortest
    picture = lay.window(quortest.binding().window_handle(win), client_only=True)
    # The box's white face shows where it stands, or the window's own background does.
    assert (picture.pixel(x + 25, 220) == (255, 255, 255)) is visible


def test_enable_and_disable(box):
    for call in [(q.InputBoxEnable, ()), (q.InputBoxDisable, ()), (q.InputBoxDisable, (False,)),
                 (q.InputBoxEnable, (1,))]:
        assert call[0](box, *call[1]) is True


def test_an_arrow_box_is_made_once(box):
    assert q.InputBoxAddArrowBox(box) is True
    assert q.InputBoxAddArrowBox(box) is True


@pytest.mark.parametrize(
    "fn, usage",
    [(q.InputBoxSetText, "(Input Box ID,text)"), (q.InputBoxSetMin, "(Input Box ID,,min)"),
     (q.InputBoxSetMax, "(Input Box ID,max)")],
)
def test_too_few_arguments(box, fn, usage):
    with pytest.raises(AttributeError) as e:
        fn(box)
    assert str(e.value) == f"Not Enough Parameters. Quorlet::{fn.__name__[8:]}{usage}."


def test_an_id_of_another_kind_raises_index_error(win):
    with pytest.raises(IndexError, match=r"^GetText\(\) --> Bad Control Type.  Should be a <<Unknown>>"):
        q.InputBoxGetText(win)
