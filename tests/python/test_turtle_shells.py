"""The turtle shell functions: command codes and their failure texts, moves and turns, drawing into
the window, independent turtles on one window, and turtles whose window has closed."""

import pytest

import _quorlet as q
import quortest
from quortest import run_python
from quortest import save_png, snapshot_dir

LEFT, RIGHT, PEN_SIZE, HEADING, SPEED, FORWARD = range(6)


@pytest.fixture(scope="module")
def window():
    win = q.NewWindow("Turtles", size=(300, 200), bgcolor=(0, 0, 0))
    quortest.load().wait_idle(10000)
    return win


def still_turtle(window):
    """A turtle that takes no pause between steps."""
    t = q.WindowNewTurtleShell(window)
    assert q.WinTurtleGenMixedValue(t, SPEED, 0) is True
    return t


def heading(t):
    return q.WinTurtleGetFloat(t, 0)


def position(t):
    return q.WinTurtleGetFloatList(t, 0)


# [SECTION] Failure texts

FAILURES = [
    (q.WinTurtleGenBool, ("pen",), "Could not find command in Window::WinTurtleGenBool()."),
    (q.WinTurtleGenBool, (4,), "Could not find command in Window::WinTurtleGenBool()."),
    (q.WinTurtleGenMixedValue, (6, 10), "Could not find command in Window::WinTurtleGenMixedValue()."),
    # The value is checked before the code.
    (q.WinTurtleGenMixedValue, (6, "ten"), "Input value must be a float or integer value."),
    (q.WinTurtleGenMixedValue, (FORWARD, None), "Input value must be a float or integer value."),
    (q.WinTurtleGenColorValue, (2, "red", None), "Could not find command in Window::WinTurtleGenColorValue()."),
    (q.WinTurtleSetPos, (1, "y"),
     "x and y must be valid integers or float values (or come from a list as float/integer values)."),
    (q.WinTurtleCircle, (10, [], 4), "radius, sweep_angle, and steps values integers or float values."),
    (q.WinTurtleGetFloat, (1,), "Could not find function id in Window::WinTurtleGetFloat()."),
    (q.WinTurtleGetFloatList, ("0",), "Could not find function id in Window::WinTurtleGetFloatList()."),
    (q.WinTurtleGenColorValue, ("red", None),
     "Not Enough Parameters. Quorlet::WinTurtleGenColorValue(id,function_id,function_value,opacity)."),
]


@pytest.mark.parametrize("fn,args,text", FAILURES)
def test_bad_commands_and_values_raise_and_change_nothing(window, fn, args, text):
    t = still_turtle(window)
    with pytest.raises(AttributeError) as e:
        fn(t, *args)
    assert str(e.value) == text
    assert heading(t) == 0.0 and position(t) == [0.0, 0.0]


def test_a_window_id_is_not_a_turtle_id(window):
    with pytest.raises(IndexError) as e:
        q.WinTurtleGetFloat(window, 0)
    assert str(e.value) == "WinTurtleGetFloat() --> Bad Control Type.  Should be a <<Unknown>>, but is something else."


# [SECTION] Moves and turns

TURNS = [
    # (commands as (code, value), heading after them)
    ([], 0.0),
    ([(RIGHT, 90)], 90.0),
    ([(RIGHT, 90), (LEFT, 100)], 350.0),
    ([(RIGHT, 800)], 440.0),  # one wrap only
    ([(LEFT, 30.5)], 329.5),
    ([(HEADING, 725)], 725.0),  # as given
]


@pytest.mark.parametrize("commands,expected", TURNS)
def test_turns(window, commands, expected):
    t = still_turtle(window)
    for code, value in commands:
        assert q.WinTurtleGenMixedValue(t, code, value) is True
    assert heading(t) == pytest.approx(expected)


MOVES = [
    # (heading, forward value, position)
    (0, 10.9, [10.0, 0.0]),  # the distance is truncated
    (90, 10, [0.0, 10.0]),  # 90 degrees points down the screen
    (180, 20, [-20.0, 0.0]),
]


@pytest.mark.parametrize("start,distance,expected", MOVES)
def test_forward(window, start, distance, expected):
    t = still_turtle(window)
    q.WinTurtleGenMixedValue(t, HEADING, start)
    assert q.WinTurtleGenMixedValue(t, FORWARD, distance) is True
    # The position keeps its fractions: a cosine or sine of a whole half turn is off by a float's
    # rounding.
    assert position(t) == pytest.approx(expected, abs=1e-4)


def test_set_pos_and_circle_move_the_turtle(window):
    t = still_turtle(window)
    assert q.WinTurtleSetPos(t, 30.7, -20) is True
    assert position(t) == [30.0, -20.0]
    assert q.WinTurtleCircle(t, 20, 180, 8) is True
    assert heading(t) == 180.0
    # Half a circle to the right of the heading: the turtle ends two radii further down.
    assert position(t) == pytest.approx([30.0, 20.0], abs=1.0)


def test_two_turtles_on_one_window_move_independently(window):
    a, b = still_turtle(window), still_turtle(window)
    assert a != b
    q.WinTurtleGenMixedValue(a, FORWARD, 25)
    q.WinTurtleGenMixedValue(b, RIGHT, 45)
    assert position(a) == [25.0, 0.0] and heading(a) == 0.0
    assert position(b) == [0.0, 0.0] and heading(b) == 45.0


# [SECTION] Drawing

def test_the_pen_and_a_filled_shape_draw_into_the_window(window, tmp_path):
    layer = quortest.load()
    hwnd = quortest.binding().window_handle(window)
    q.WindowCls(window)
    t = still_turtle(window)
    # The origin is the client centre (150, 100).
    assert q.WinTurtleGenColorValue(t, 1, (255, 0, 0), None) is True
    q.WinTurtleGenMixedValue(t, PEN_SIZE, 3)
    q.WinTurtleGenMixedValue(t, FORWARD, 100)
    q.WinTurtleGenBool(t, 0)  # pen up: the move draws nothing
    q.WinTurtleSetPos(t, -120, -80)
    q.WinTurtleGenBool(t, 1)
    assert q.WinTurtleGenColorValue(t, 0, "lime", 255) is True
    for _ in range(4):
        q.WinTurtleGenMixedValue(t, FORWARD, 40)
        q.WinTurtleGenMixedValue(t, RIGHT, 90)
    assert q.WinTurtleGenBool(t, 3) is True
    q.WindowUpdate(window)
    layer.wait_idle(10000)
    pic = layer.window(hwnd, client_only=True)
    save_png(pic, snapshot_dir(tmp_path) / "turtle.png")
    r, g, b = pic.pixel(200, 100)
    assert r > 200 and g < 60 and b < 60  # the red line
    r, g, b = pic.pixel(50, 40)
    assert g > 200 and r < 60  # inside the filled square
    assert pic.pixel(150, 60) == (0, 0, 0)  # the pen-up move left nothing


# [SECTION] Life

def test_many_turtles_take_little_memory():
    """A turtle keeps strokes only while a shape is filled: making many costs no history up front."""
    out = run_python(
        """
        import _quorlet as q
        def resident_mb():
            with open("/proc/self/statm") as f:
                return int(f.read().split()[1]) * 4096 / 2**20
        win = q.NewWindow("many turtles", size=(200, 150), hidden=True)
        q.WindowNewTurtleShell(win)
        before = resident_mb()
        for _ in range(300):
            q.WindowNewTurtleShell(win)
        print("grew", resident_mb() - before)
        """,
        timeout=120,
    )
    assert out.returncode == 0, out.stdout + out.stderr
    grew = float(out.stdout.split("grew")[1])
    assert grew < 64, grew


def test_a_turtle_on_a_closed_window_keeps_its_state_and_draws_nothing():
    out = run_python(
        """
        import _quorlet as q, quortest
        win = q.NewWindow("closing turtle", size=(200, 150))
        t = q.WindowNewTurtleShell(win)
        q.WinTurtleGenMixedValue(t, 4, 0)
        assert quortest.binding().close_window(win) == 1
        assert q.WinTurtleGenMixedValue(t, 5, 30) is True
        assert q.WinTurtleCircle(t, 10, 90, 4) is True
        q.WinTurtleGenColorValue(t, 0, "red", 128)
        q.WinTurtleGenMixedValue(t, 5, 10)
        assert q.WinTurtleGenBool(t, 3) is True
        assert q.WinTurtleGetFloat(t, 0) == 90.0
        # A turtle made on the closed window answers too.
        t2 = q.WindowNewTurtleShell(win)
        assert q.WinTurtleGenMixedValue(t2, 5, 10) is True
        print("ended")
        """,
        timeout=120,
    )
    assert out.returncode == 0, out.stdout + out.stderr
    assert "ended" in out.stdout
