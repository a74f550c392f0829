"""A window's size, centre and handle, and clearing it with colours or its own background."""

import ast
import warnings

import pytest

import _quorlet as q
import quortest
from quortest import Opt, run_python

RED = (255, 0, 0)
BLUE = (0, 0, 255)
BLACK = (0, 0, 0)



@pytest.fixture
def window():
    win = q.NewWindow("Size", Opt("AutoUpdate=3"), size=(401, 300))
    return win, quortest.binding().window_handle(win)


def picture(window):
    # A clear changes the back buffer only; the next drawing shows it.
    q.WindowDrawPixel(window[0], 0, 0, BLACK)
    layer = quortest.load()
    layer.wait_idle(10000)
    return layer.window(window[1], client_only=True)


def test_client_and_outer_sizes(window):
    win = window[0]
    assert q.WindowGetWindowSize(win) == [401, 300]
    outer = q.WindowGetWindowSize(win, True)
    assert outer[0] > 401 and outer[1] > 300
    assert q.WindowGetWindowSize(win, 1) == outer
    assert q.WindowGetWindowSize(win, "yes") == [401, 300]
    assert q.WindowGetWindowSize(win, 0) == [401, 300]


def test_centre_drops_the_remainder(window):
    assert q.WindowGetWindowCenter(window[0]) == [200, 150]


def geometry(win):
    """What every size query answers: client and outer sizes, the centre, widths and heights."""
    return {
        "client": q.WindowGetWindowSize(win),
        "outer": q.WindowGetWindowSize(win, True),
        "centre": q.WindowGetWindowCenter(win),
        "client width, height": [q.WindowGetWindowWidth(win, False), q.WindowGetWindowHeight(win, False)],
        "outer width, height": [q.WindowGetWindowWidth(win, True), q.WindowGetWindowHeight(win, True)],
    }


def expected(width, height, frame):
    outer = [width + frame[0], height + frame[1]]
    return {"client": [width, height], "outer": outer, "centre": [width // 2, height // 2],
            "client width, height": [width, height], "outer width, height": outer}


def drag_corner(layer, hwnd, win, dx, dy):
    """Drags the window's bottom-right corner by (dx, dy), as a person would, and waits until the
    window has taken the new size."""
    x0, y0 = layer.origin(hwnd)
    width, height = q.WindowGetWindowSize(win)
    border = (q.WindowGetWindowSize(win, True)[0] - width) // 2
    x, y = x0 + width + border // 2, y0 + height + border // 2
    layer.mouse_move(x, y)
    layer.button_down(0, x, y)
    layer.mouse_move(x + dx // 2, y + dy // 2)
    layer.mouse_move(x + dx, y + dy)
    layer.button_up(0, x + dx, y + dy)
    assert layer.wait_idle(10000)


def test_every_size_query_follows_resizes_by_the_person_and_by_the_script():
    win = q.NewWindow("Resized", Opt("AutoUpdate=3"), size=(401, 300), resizeok=True)
    hwnd = quortest.binding().window_handle(win)
    layer = quortest.load()
    assert layer.wait_idle(10000)
    first = geometry(win)
    frame = [first["outer"][0] - 401, first["outer"][1] - 300]
    assert frame[0] > 0 and frame[1] > 0
    assert first == expected(401, 300, frame)
    # Each step is asked about at once, with nothing between the resize and the queries.
    drag_corner(layer, hwnd, win, -30, -21)
    assert geometry(win) == expected(371, 279, frame)
    assert q.WindowSetWindowSize(win, 390, 291, True) is True
    assert geometry(win) == expected(390, 291, frame)
    drag_corner(layer, hwnd, win, 11, 9)
    assert geometry(win) == expected(401, 300, frame)
    assert q.WindowSetWindowSize(win, 300 + frame[0], 200 + frame[1], False) is True
    assert geometry(win) == expected(300, 200, frame)
    assert quortest.binding().close_window(win) == 1


SET = [
    ((640, 480, True), True, [640, 480]),
    ((640.7, 480.2, "anything"), True, [640, 480]),
    ((0, 480, True), False, [401, 300]),
    ((640, -1, True), False, [401, 300]),
    ((None, 480, True), False, [401, 300]),
]


@pytest.mark.parametrize("args, result, client", SET)
def test_set_window_size(window, args, result, client):
    assert q.WindowSetWindowSize(window[0], *args) is result
    assert q.WindowGetWindowSize(window[0]) == client


def test_set_whole_window_size(window):
    assert q.WindowSetWindowSize(window[0], 500, 400, False) is True
    assert q.WindowGetWindowSize(window[0], True) == [500, 400]


def test_set_window_size_needs_four_arguments(window):
    with pytest.raises(AttributeError) as e:
        q.WindowSetWindowSize(window[0], 640, 480)
    assert str(e.value) == "Not Enough Parameters. Quorlet::SetWindowSize(id,width,height,bFrameSize)."


def test_pointer_is_the_id_and_prints_it(window, capfd):
    win = window[0]
    capfd.readouterr()
    assert q.WindowGetWindowPointer(win) == [win, 0]
    out = capfd.readouterr().out.splitlines()
    assert out == [f"get_pointer(): i1 = {win},i2 = 0", f"get_pointer(): i1 = {win:x},i2 = 0",
                   f"get_pointer(): pointer = {win:x}"]


@pytest.mark.parametrize("fn, name", [(q.WindowGetWindowPointer, "GetWindowPointer"),
                                      (q.WindowGetWindowCenter, "GetWindowCenter")])
def test_empty_call_fails_the_lookup(fn, name):
    with pytest.raises(IndexError) as e:
        fn()
    assert str(e.value) == f"{name}() --> Bad Control Type.  Should be a Window, but is something else."


def test_too_few_texts():
    with pytest.raises(AttributeError) as e:
        q.WindowGetWindowSize()
    assert str(e.value) == "Not Enough Parameters. Quorlet::GetWindowSize(id,bool bFrameSize)."
    with pytest.raises(AttributeError) as e:
        q.WindowCls()
    assert str(e.value) == "Not Enough Parameters. Need WindowCls(id,[optional] color1,[optional] color2)"
    with pytest.raises(LookupError) as e:
        q.WindowClsHold(*range(20))
    assert str(e.value) == "WindowClsHold() - Parse returned fail. --> Need WindowCls(id)"


def test_cls_with_one_colour_fills(window):
    assert q.WindowCls(window[0], "red") is True
    p = picture(window)
    assert p.pixel(5, 5) == RED and p.pixel(395, 295) == RED


def test_cls_with_two_names_makes_a_gradient(window):
    assert q.WindowCls(window[0], "red,blue") is True
    p = picture(window)
    top, bottom = p.pixel(200, 1), p.pixel(200, 298)
    left, right = p.pixel(1, 150), p.pixel(399, 150)
    assert (top != bottom) or (left != right)
    ends = {top, bottom, left, right}
    assert any(c[0] > 200 and c[2] < 60 for c in ends) and any(c[2] > 200 and c[0] < 60 for c in ends)


def test_cls_with_two_colour_arguments(window):
    assert q.WindowCls(window[0], RED, BLUE) is True
    p = picture(window)
    assert p.pixel(200, 1) != p.pixel(200, 298) or p.pixel(1, 150) != p.pixel(399, 150)


CLS_WARNINGS = [
    ("nocolour", ["WindowCls(): Color not set because the first color was not recognized as a color."]),
    ("nocolour,blue", ["WindowCls(): Color was not set because the first color was not recognized as a color.",
                       "WindowCls(): Color not set because the first color was not recognized as a color."]),
    ("red,nocolour", ["WindowCls(): The second color specified was not recognized as a color."]),
]


@pytest.mark.parametrize("text, messages", CLS_WARNINGS)
def test_cls_warns_about_unknown_colours(window, text, messages):
    q.WindowCls(window[0], "blue")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert q.WindowCls(window[0], text) is True
    assert [str(w.message) for w in caught] == messages
    assert all(w.category is AttributeError for w in caught)


def test_cls_unknown_colour_clears_to_the_background(window):
    background = picture(window).pixel(200, 150)
    q.WindowDrawFilledCircleFast(window[0], 200, 150, 300, RED, RED)
    assert picture(window).pixel(200, 150) == RED
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", AttributeError)
        assert q.WindowCls(window[0], "nocolour") is True
    assert picture(window).pixel(200, 150) == background


def test_cls_with_nothing_clears_to_the_background(window):
    background = picture(window).pixel(200, 150)
    q.WindowDrawFilledCircleFast(window[0], 200, 150, 300, RED, RED)
    assert q.WindowCls(window[0]) is True
    assert picture(window).pixel(200, 150) == background
    assert q.WindowCls(window[0], None, None, True) is True


def test_cls_hold_keeps_showing_the_last_frame(window):
    q.WindowCls(window[0], "red")
    assert picture(window).pixel(200, 150) == RED
    assert q.WindowClsHold(window[0], BLUE) is True
    # Drawing goes on into the cleared buffer; the screen holds the red frame until an update.
    assert picture(window).pixel(200, 150) == RED


def gradient_row(first, second, i, n):
    """The colour a clear's gradient gives row i of n: each channel steps from the first colour (at
    the top) to the second in 16 bits, of which the high byte is kept."""
    def channel(a, b):
        step = (b - a) * 256 * i
        return (a * 256 + (abs(step) // n) * (1 if step >= 0 else -1)) >> 8
    return tuple(channel(a, b) for a, b in zip(first, second))


# The forms of a clear, in this order (a clear with no colour repeats what the one before it set):
# (what, arguments, the first colour, the second for a gradient from top to bottom).
CLS_FORMS = [
    ("a name", ("blue",), BLUE, None),
    ("no colour: the background", (), BLUE, None),
    ("two names", ("red,blue",), RED, BLUE),
    ("no colour: the gradient again", (), RED, BLUE),
    ("a tuple", ((0, 200, 100),), (0, 200, 100), None),
    ("two tuples", ((10, 20, 30), (200, 150, 101)), (10, 20, 30), (200, 150, 101)),
]


# Every form at an odd size and at sizes around the one from which a clear is written past the
# caches (4 MiB of pixels: 1024 x 1024): after an update, every pixel of the client area is what the
# clear gives it.
@pytest.mark.parametrize("size", [(401, 300), (1024, 1023), (1024, 1024)])
def test_each_form_of_cls_fills_the_whole_client_area(size):
    width, height = size
    win = q.NewWindow("cleared", size=size, at=(0, 0))
    hwnd = quortest.binding().window_handle(win)
    layer = quortest.load()
    assert q.WindowGetWindowSize(win) == [width, height]
    for what, arguments, first, second in CLS_FORMS:
        assert q.WindowCls(win, *arguments) is True
        q.WindowUpdate(win)
        layer.wait_idle(10000)
        p = layer.window(hwnd, client_only=True)
        assert (p.width, p.height) == size
        wrong = []
        for y in range(height):
            r, g, b = gradient_row(first, second, y, height) if second else first
            row = p.data[y * width * 4:(y + 1) * width * 4]
            if row[0::4] != bytes([b]) * width or row[1::4] != bytes([g]) * width or row[2::4] != bytes([r]) * width:
                x = next(x for x in range(width) if p.pixel(x, y) != (r, g, b))
                wrong.append(f"{x},{y} is {p.pixel(x, y)}, not {(r, g, b)}")
        assert not wrong, f"{what}: " + "; ".join(wrong[:3])


# (function, typed, button, keywords, result): the application's number dialog, the window only
# checked to exist.
NUMBER_ROWS = [
    (q.WindowGetInteger, "42", "Ok", {}, 42),
    (q.WindowGetInteger, None, "Cancel", {"default": 9}, 9),
    (q.WindowGetFloat, "1.25", "Ok", {}, 1.25),
    (q.WindowGetFloat, None, "Cancel", {}, 0.0),
]


@pytest.mark.parametrize("fn,typed,button,keywords,result", NUMBER_ROWS)
def test_number_dialogs_of_a_window(window, fn, typed, button, keywords, result):
    b = quortest.binding()
    b.answer(button, typed)
    got = fn(window[0], "How much?", **keywords)
    assert b.answered()[0]
    assert got == result and type(got) is type(result)


@pytest.mark.parametrize("fn", [q.WindowGetInteger, q.WindowGetFloat])
def test_number_dialogs_need_a_window(fn):
    with pytest.raises(Exception) as raised:
        fn()
    assert "Input object was not a valid window." in str(raised.value) or raised.type in (AttributeError, IndexError)


# The script ends right after its window grew to the largest size: the x11 display is still sending
# the new pictures to the server while the process exits, and must let go of the server before the
# libraries' finalizers run (Xlib's frees the locks its requests take: a request made after it ends
# the process with a signal). Whether the display's last request meets the finalizers depends on
# the moment, so the script runs many times; the process must end by itself with status 0 in
# every run (the subprocess's time limit is the watchdog against an exit that never ends).
END_AFTER_LARGE_RESIZE = """
    import _quorlet as q
    s = q.NewWindow("large", size=(400, 300), at=(10, 10))
    q.WindowSetWindowSize(s, 7680, 4320, True)
    q.WindowSetWindowSize(s, 7680, 4320, False)
"""


def test_a_script_ends_cleanly_on_x_right_after_a_large_resize(x_display):
    env = {"QUORLET_DISPLAY": "x11", "DISPLAY": x_display}
    endings = []
    for _ in range(20):
        out = run_python(END_AFTER_LARGE_RESIZE, env_extra=env)
        assert "using headless" not in out.stderr, out.stderr
        endings.append(out.returncode)
    assert endings == [0] * 20


# A window minimised or maximised by its user and then sized by the script, again and again: each
# call is taken (a minimised window has no client area to count its frame from), and the window
# comes back at the size asked, counted with the frame it has restored.
SIZED_WHILE_AWAY = """
    import warnings
    import _quorlet as q
    import quortest
    layer, binding = quortest.load(), quortest.binding()
    warnings.simplefilter("error", AttributeError)
    w = q.NewWindow("away", size=(400, 300), at=(30, 30))
    hwnd = binding.window_handle(w)
    q.WindowUpdate(w); layer.wait_idle(10000)
    assert layer.choose_system_menu_item(hwnd, {state!r}) == 1
    layer.wait_idle(10000)
    answers = [q.WindowSetWindowSize(w, 500, 400, {client}) for _ in range(8)]
    assert layer.choose_system_menu_item(hwnd, b"Restore") == 1
    layer.wait_idle(10000)
    print(repr((answers, tuple(q.WindowGetWindowSize(w)), tuple(q.WindowGetWindowSize(w, True)))))
"""


@pytest.mark.parametrize("display", ["headless", "x11"])
@pytest.mark.parametrize("state", [b"Minimize", b"Maximize"])
@pytest.mark.parametrize("client", [True, False])
def test_a_window_sized_while_minimised_or_maximised_comes_back_at_that_size(request, display, state, client):
    env = {"QUORLET_DISPLAY": display}
    if display == "x11":
        env["DISPLAY"] = request.getfixturevalue("x_display")
    out = run_python(SIZED_WHILE_AWAY.format(state=state, client=client), env_extra=env)
    assert out.returncode == 0, out.stderr
    assert "using headless" not in out.stderr, out.stderr
    answers, client_size, whole_size = ast.literal_eval(out.stdout.strip().splitlines()[-1])
    assert answers == [True] * 8
    # The frame flag sizes the client area, and without it the whole window.
    assert (client_size if client else whole_size) == (500, 400), out.stdout
