"""Slider functions from Python: reading and setting the position, the moved flag a drag raises, the
quiet answers of the scanning functions, and a linked slider's position copied by the event wait."""

import pytest

import _quorlet as q
import quortest
from quortest import run_python


@pytest.fixture
def slider():
    window = q.NewWindow("Sliders", size=(400, 200))
    return window, q.WindowNewSlider(window, "Level", 10, 20, 200)


def drag(control, dx):
    """Presses the thumb at the slider's left end and drags it dx pixels to the right."""
    layer, binding = quortest.load(), quortest.binding()
    layer.wait_idle(10000)
    left, top, _, _ = binding.control_rect(control)
    x, y = left + 8, top + 8
    assert layer.mouse_move(x, y) and layer.button_down(0, x, y)
    assert layer.mouse_move(x + dx, y) and layer.button_up(0, x + dx, y)
    assert layer.wait_idle(10000) == 1


def test_set_and_get_the_position(slider):
    _, s = slider
    assert q.SliderSetPos(s, 7) is True
    assert q.SliderGetPos(s) == 7
    assert q.SliderGetPosf(s) == 7.0


def test_set_posf_answers_what_the_slider_reports(slider):
    _, s = slider
    answered = q.SliderSetPosf(s, 2.5)
    assert type(answered) is float and answered == q.SliderGetPosf(s)


@pytest.mark.parametrize("asked, position", [(2.5, 2), (40, 40), (99.9, 99), (150.0, 100), (-3, 0), (0.75, 0)])
def test_set_posf_on_an_integer_slider_is_a_position_in_its_range(slider, asked, position):
    # Not a fraction of the slider's length: the thumb, GetPos and GetPosf all tell the same place.
    _, s = slider
    assert q.SliderSetPosf(s, asked) == float(position)
    assert q.SliderGetPos(s) == position
    assert q.SliderGetPosf(s) == float(position)


QUIET = [
    # SliderSetPos takes ints only and answers False, never raising, for anything else.
    ("float position", lambda s, b: q.SliderSetPos(s, 2.5), False),
    ("id alone", lambda s, b: q.SliderSetPos(s), False),
    ("string id", lambda s, b: q.SliderSetPos(str(s), 3), False),
    ("button id", lambda s, b: q.SliderSetPos(b, 3), False),
    ("get pos of a button", lambda s, b: q.SliderGetPos(b), 0),
    ("moved of a button", lambda s, b: q.SliderMoved(b), False),
    ("get pos of no id", lambda s, b: q.SliderGetPos(10**30), 0),
]


@pytest.mark.parametrize("call, answer", [c[1:] for c in QUIET], ids=[c[0] for c in QUIET])
def test_scanning_functions_answer_quietly(slider, call, answer):
    window, s = slider
    button = q.WindowNewButton(window, "b", 300, 10)
    before = q.SliderGetPos(s)
    assert call(s, button) is answer or call(s, button) == answer
    assert q.SliderGetPos(s) == before


RAISES = [
    ("set posf too few", lambda s, b: q.SliderSetPosf(s), AttributeError,
     "Not Enough Parameters. Quorlet::SetPosf(id)."),
    ("set posf string", lambda s, b: q.SliderSetPosf(s, "3"), AttributeError,
     "Set Pos value must be a valid integer or floating-point value."),
    ("get posf of a button", lambda s, b: q.SliderGetPosf(b), IndexError,
     "GetPosf() --> Bad Control Type.  Should be a Slider, but is something else."),
    ("twenty arguments", lambda s, b: q.SliderGetPosf(*range(20)), LookupError,
     "GetPosf() - Parse returned fail. --> Need GetPosf(id)"),
]


@pytest.mark.parametrize("call, kind, text", [r[1:] for r in RAISES], ids=[r[0] for r in RAISES])
def test_frame_functions_raise(slider, call, kind, text):
    window, s = slider
    button = q.WindowNewButton(window, "b", 300, 10)
    with pytest.raises(kind) as e:
        call(s, button)
    assert str(e.value) == text


def test_set_pos_takes_one_or_two_arguments():
    with pytest.raises(TypeError):
        q.SliderSetPos()
    with pytest.raises(TypeError):
        q.SliderSetPos(1, 2, 3)


def test_a_drag_raises_the_moved_flag_once(slider):
    _, s = slider
    assert q.SliderMoved(s) is False
    drag(s, 100)
    assert q.SliderGetPos(s) > 0
    assert q.SliderMoved(s) is True
    assert q.SliderMoved(s) is False


def test_the_event_wait_copies_a_linked_sliders_position(tmp_path):
    # In a process of its own: GetEvent waits on every window of the process.
    out = run_python(
        """
        import _quorlet as q, quortest
        binding, layer = quortest.binding(), quortest.load()
        w = q.NewWindow("linked", size=(400, 200))
        s = q.WindowNewSlider(w, "Level", 10, 20, 200)
        plain = q.WindowNewSlider(w, "Plain", 10, 80, 200)
        linked = [None]
        assert binding.link_slider(s, linked) == 1
        assert q.GetEvent() is True  # the first call answers at once
        # The script's own setting wakes the wait, which copies the position into the list.
        assert q.SliderSetPos(s, 42) is True
        assert q.GetEvent() is True
        assert linked == [42.0], linked
        # A drag reaches the list too, and the wait's copy leaves the move for SliderMoved to tell.
        left, top, _, _ = binding.control_rect(s)
        x = left + 8 + 42 * 200 // 100
        layer.mouse_move(x, top + 8)
        layer.button_down(0, x, top + 8)
        layer.mouse_move(x + 60, top + 8)
        layer.button_up(0, x + 60, top + 8)
        # The copy is made as the wait begins with the drag's event pending.
        assert layer.wait_idle(10000) == 1
        assert q.GetEvent() is True
        assert linked[0] == float(q.SliderGetPos(s)) and linked[0] > 42, (linked, q.SliderGetPos(s))
        assert q.SliderMoved(s) is True
        assert q.SliderMoved(s) is False
        q.SliderSetPos(plain, 3)  # an unlinked slider changes no list
        assert linked[0] == float(q.SliderGetPos(s))
        assert binding.link_slider(s, None) == 1
        print("ended")
        """,
        tmp_path, timeout=120)
    assert out.returncode == 0 and "ended" in out.stdout, out.stdout[-2000:] + out.stderr[-2000:]


# A developer slider, linked to a list or not, dragged while the script waits in GetEvent: every step
# of the drag is given once the script is parked in the wait, so each move is the event that wakes it,
# and the script reads the list and SliderMoved right after each GetEvent.
DRAGGED_WHILE_WAITING = """
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()
w = q.NewWindow("slider link", size=(300, 100), at=(40, 40))
linked = [0]
link = LINKED
s = q.DevSlider("Level", range=(0, 100), default=0, **({"posvalue": linked} if link else {}))
assert q.GetEvent() is True  # the first call answers at once
layer.wait_idle(10000)
left, top, _, _ = binding.control_rect(s)
x, y = left + 8, top + 8  # the thumb at the left end
binding.input_while_waiting([("move", x, y), ("down", x, y), ("move", x + 40, y), ("move", x + 90, y),
                             ("up", x + 90, y)])
seen = []
while not binding.input_given():
    assert q.GetEvent() is True
    seen.append((linked[0], q.SliderGetPos(s), q.SliderMoved(s)))
print(repr((binding.answered()[0], seen)))
"""


def dragged_while_waiting(linked, env_extra=None):
    code = DRAGGED_WHILE_WAITING.replace("LINKED", repr(linked == "linked"))
    out = run_python(code, env_extra=env_extra, timeout=120)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-2000:]
    given, seen = eval(out.stdout.splitlines()[-1])
    assert given, out.stdout
    positions = [position for _, position, _ in seen]
    assert positions[-1] > 20, seen  # the drag went far
    # SliderMoved tells of every move the script had not seen yet, linked or not: a position that
    # differs from the one before it comes with True, and the wait's copy into the list takes nothing.
    before = 0
    for _, position, moved in seen:
        if position != before:
            assert moved, seen
        before = position
    if linked == "linked":
        # The list holds the marker until the first move, and the position after every GetEvent since.
        moved = [(value, position) for value, position, _ in seen if value != pytest.approx(9876.123)]
        assert moved and all(value == float(position) for value, position in moved), seen
        assert all(position == 0 for value, position, _ in seen if (value, position) not in moved), seen
    else:
        assert all(value == 0 for value, _, _ in seen), seen
    return out


@pytest.mark.parametrize("linked", ["linked", "unlinked"])
def test_a_drag_made_while_the_script_waits_is_reported(linked):
    dragged_while_waiting(linked)


@pytest.mark.parametrize("linked", ["linked", "unlinked"])
def test_a_drag_made_while_the_script_waits_is_reported_on_x(x_display, linked):
    out = dragged_while_waiting(linked, {"QUORLET_DISPLAY": "x11", "DISPLAY": x_display})
    assert "using headless" not in out.stderr, out.stderr


def test_the_event_wait_traces_its_linked_slider_step_and_copies_the_whole_position(tmp_path):
    # In a process of its own: GetEvent waits on every window of the process, and the trace goes to
    # the process's standard output.
    out = run_python(
        """
        import sys
        import _quorlet as q, quortest
        binding = quortest.binding()
        w = q.NewWindow("traced", size=(400, 200))
        s = q.WindowNewSlider(w, "Fraction", 10, 20, 200, range=(0.0, 1.0), asfloat=True)
        assert q.GetEvent() is True  # nothing linked: no trace
        print("-- linked"); sys.stdout.flush()
        linked = [None]
        assert binding.link_slider(s, linked) == 1
        q.SliderSetPosf(s, 0.75)
        assert q.GetEvent() is True
        # The slider's whole-number position, not its floating value.
        print("copied", linked[0] == float(q.SliderGetPos(s)), linked[0] != q.SliderGetPosf(s))
        """,
        tmp_path, timeout=120)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-2000:]
    assert out.stdout.splitlines() == [
        "-- linked",
        "Looking for exec event -- num controls = 2",  # the window and the slider
        "Found active count in slider exec",
        "Setting slider position",
        "copied True True",
    ], out.stdout


# A floating slider, linked to a list, set again and again by the script between waits and repaints:
# each answer of SliderGetPosf is the value set, and the list the whole-number position, however the
# GUI thread's repaint of the value text falls against the set.
SET_BETWEEN_REPAINTS = """
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()
w = q.NewWindow("set floating", size=(400, 200))
s = q.WindowNewSlider(w, "Fraction", 10, 20, 200, range=(0.0, 1.0), asfloat=True)
assert q.GetEvent() is True
linked = [None]
assert binding.link_slider(s, linked) == 1
wrong = []
for i in range(300):
    asked = (i * 0.618034) % 1.0  # between the trackbar's steps, the ends and the default
    answered = q.SliderSetPosf(s, asked)
    assert q.GetEvent() is True
    got = (answered, q.SliderGetPosf(s), linked[0] == float(q.SliderGetPos(s)))
    if i % 3 == 0:
        layer.wait_idle(10000)  # the repaint has run
    again = q.SliderGetPosf(s)
    if got != (asked, asked, True) or again != asked:
        wrong.append((asked, got, again))
print(repr(wrong[:5]), len(wrong))
"""


def set_between_repaints(env_extra=None):
    out = run_python(SET_BETWEEN_REPAINTS, env_extra=env_extra, timeout=120)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-2000:]
    assert out.stdout.splitlines()[-1] == "[] 0", out.stdout[-2000:]
    return out


def test_a_floating_slider_keeps_the_value_set_across_waits_and_repaints():
    set_between_repaints()


def test_a_floating_slider_keeps_the_value_set_across_waits_and_repaints_on_x(x_display):
    out = set_between_repaints({"QUORLET_DISPLAY": "x11", "DISPLAY": x_display})
    assert "using headless" not in out.stderr, out.stderr
