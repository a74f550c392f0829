"""Button and button-group functions from Python: presses and checks a person makes (injected through
the layer), caption and place, the group queries, and the texts of refused calls."""

import pytest

import _quorlet as q
import quortest


@pytest.fixture
def window():
    return q.NewWindow("Buttons", size=(400, 300))


def press(control, release=True):
    """Clicks the middle of the control (or only presses it) and waits for the layer to settle."""
    layer, binding = quortest.load(), quortest.binding()
    layer.wait_idle(10000)
    left, top, right, bottom = binding.control_rect(control)
    x, y = (left + right) // 2, (top + bottom) // 2
    assert layer.mouse_move(x, y) and layer.button_down(0, x, y)
    if release:
        assert layer.button_up(0, x, y)
    assert layer.wait_idle(10000) == 1


def rect_in(window, control):
    binding, layer = quortest.binding(), quortest.load()
    ox, oy = layer.origin(binding.window_handle(window))
    left, top, right, bottom = binding.control_rect(control)
    return left - ox, top - oy


def test_pressed_answers_once_per_press(window):
    button = q.WindowNewButton(window, "Go", 10, 10)
    assert q.ButtonPressed(button) is False
    press(button)
    assert q.ButtonPressed(button) is True
    assert q.ButtonPressed(button) is False
    assert q.ButtonUnpressed(button) is True
    assert q.ButtonUnpressed(button) is False


def test_set_location_truncates_and_moves(window):
    button = q.WindowNewButton(window, "Go", 10, 10)
    assert q.ButtonSetLocation(button, 40.9, 50) is True
    quortest.load().wait_idle(10000)
    assert rect_in(window, button) == (40, 50)


def test_show_hides_only_for_a_bool(window):
    button = q.WindowNewButton(window, "Go", 10, 10)
    handle = quortest.binding().control_handle(button)
    assert q.ButtonShow(button, 0) is True
    assert q.ButtonShow(button, False) is True
    # Hidden: a click at its place presses nothing.
    press(button)
    assert q.ButtonPressed(button) is False
    assert q.ButtonShow(button) is True
    press(button)
    assert q.ButtonPressed(button) is True
    assert handle != 0


@pytest.fixture
def group(window):
    binding = quortest.binding()
    group = binding.button_group(window, b"choice", ["One", "Two", "Three"])
    assert group > 0
    return group, [binding.group_member(group, n) for n in range(3)]


def test_group_press_check_and_captions(group):
    g, members = group
    assert q._ButtonGroupPressed(g) is False
    press(members[1])
    assert q._ButtonGroupPressed(g, True) is True  # peek: the flag stays
    assert q._ButtonGroupPressed(g, True) is True
    assert q._ButtonGroupPressed(g) is True
    assert q._ButtonGroupPressed(g) is False
    assert q._ButtonGroupGetChecked(g) == 1
    assert [q.ButtonChecked(m) for m in members] == [False, True, False]
    assert q._ButtonGroupGetCheckedText(g) == "Two"


def test_set_text_changes_the_caption_a_group_reads(group):
    g, members = group
    assert q.ButtonSetText(members[0], "First") is True
    assert q._ButtonGroupGetText(g, 0) == "First"
    # An empty or non-str caption becomes the placeholder.
    assert q.ButtonSetText(members[0], "") is True
    assert q._ButtonGroupGetText(g, 0) == "<invalid string>"
    assert q.ButtonSetText(members[0], 12) is True
    assert q._ButtonGroupGetText(g, 0) == "<invalid string>"


GROUP_TEXTS = [
    ("member", lambda g, b: q._ButtonGroupGetText(g, 2), "Three"),
    ("past the members", lambda g, b: q._ButtonGroupGetText(g, 9), "<invalid button value '9' received>"),
    ("checked of a button id", lambda g, b: q._ButtonGroupGetCheckedText(b), "<empty button text>"),
    ("checked of a string", lambda g, b: q._ButtonGroupGetCheckedText("x"), "<empty button text>"),
]


@pytest.mark.parametrize("call, text", [t[1:] for t in GROUP_TEXTS], ids=[t[0] for t in GROUP_TEXTS])
def test_group_texts(group, call, text):
    g, members = group
    assert call(g, members[0]) == text


RAISES = [
    ("set location one coordinate", lambda g, b: q.ButtonSetLocation(b, 5), AttributeError,
     "X and/or Y values are not integer or float values."),
    ("set location string", lambda g, b: q.ButtonSetLocation(b, "5", 6), AttributeError,
     "X and/or Y values are not integer or float values."),
    ("set text too few", lambda g, b: q.ButtonSetText(b), AttributeError,
     "Not Enough Parameters. Quorlet::SetText(ButtonID,Text)."),
    ("show no argument", lambda g, b: q.ButtonShow(), AttributeError,
     "Not Enough Parameters. Quorlet::Button::Show(ButtonID,[optional] bShow)."),
    ("show twenty", lambda g, b: q.ButtonShow(*range(20)), LookupError,
     "Button::Show() - Parse returned fail. --> Need Button::Show(ButtonID,[optional] bShow)"),
    ("pressed of a group id", lambda g, b: q.ButtonPressed(g), IndexError,
     "Pressed() --> Bad Control Type.  Should be a Button, but is something else."),
    ("group pressed of a button", lambda g, b: q._ButtonGroupPressed(b), IndexError,
     "Pressed() --> Bad Control Type.  Should be a ButtonGroup, but is something else."),
    ("group text string index", lambda g, b: q._ButtonGroupGetText(g, "1"), AttributeError,
     "<bad format.  See function description>"),
    ("group text of a button", lambda g, b: q._ButtonGroupGetText(b, 1), IndexError,
     "Bad Control Type.  Should be a ButtonGroup, but is something else."),
]


@pytest.mark.parametrize("call, kind, text", [r[1:] for r in RAISES], ids=[r[0] for r in RAISES])
def test_refused_calls(group, call, kind, text):
    g, members = group
    with pytest.raises(kind) as e:
        call(g, members[0])
    assert str(e.value) == text
