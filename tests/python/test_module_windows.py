"""Module windows, events and waiting: NewWindow, the pending flag, the canceled flag, the vertical
sync functions, and the event pump ending when the last window closes."""

import os

import pytest

import _quorlet as q
import quortest
from quortest import Opt
from quortest import run_python



def handle(win):
    return quortest.binding().window_handle(win)


def test_canceled_is_false_after_load():
    # A fresh process: a dialog answered earlier in this one leaves the flag as it answered.
    out = run_python("""
        import _quorlet as q
        print(q.Canceled(), q.Canceled(1, "ignored"))
    """)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["False", "False"]


def test_new_window_registers_a_fresh_id_and_bears_its_title():
    layer = quortest.load()
    first = q.NewWindow("Titled window")
    second = q.NewWindow(42)  # not a text: no title, no error
    assert isinstance(first, int) and second == first + 1
    layer.wait_idle(10000)
    assert layer.find_window(b"Titled window") == handle(first) != 0
    assert handle(second) not in (0, handle(first))


def client_size(win):
    layer = quortest.load()
    layer.wait_idle(10000)
    p = layer.window(handle(win), client_only=True)
    return p.width, p.height


@pytest.mark.parametrize("args, keywords, size", [
    ((), {}, (1200, 800)),
    ((), {"size": (320, 200)}, (320, 200)),
    ((), {"width": 500, "height": 300.9}, (500, 300)),
    ((Opt("SizeX=300,SizeY=200"),), {"width": 500}, (300, 200)),  # the option text wins
], ids=["default", "size", "width-height", "option-text-wins"])
def test_new_window_size(args, keywords, size):
    assert client_size(q.NewWindow("sized", *args, **keywords)) == size


def test_new_window_place():
    layer = quortest.load()
    win = q.NewWindow("placed", x=70, y=80, size=(100, 100))
    layer.wait_idle(10000)
    origin = layer.origin(handle(win))
    assert origin is not None and origin[0] >= 70 and origin[1] >= 80


def test_new_window_with_twenty_arguments_fails_to_parse():
    with pytest.raises(LookupError) as e:
        q.NewWindow(*range(20))
    assert str(e.value) == "Quorkit::NewWindow()() - Parse returned fail. --> Unknown Error."


def test_event_pending_peek_rules():
    layer = quortest.load()
    win = q.NewWindow("pending", size=(200, 150))
    layer.wait_idle(10000)
    q.EventPending()
    x, y = layer.origin(handle(win))
    # A click at client coordinates reaches the window as an event.
    assert layer.click(0, x + 20, y + 20) == 1
    layer.wait_idle(10000)
    assert q.EventPending(True) is True
    assert q.EventPending(True) is True
    assert q.EventPending(1) is True  # not a bool: clears like no peek
    assert q.EventPending() is False


def test_vsync_functions():
    assert q.VSyncEndThread() is True  # also when no thread runs
    assert q.VSyncWait() in (True, False)
    assert q.VSyncStartThread() is True
    assert q.VSyncEndThread() is True


def test_template_parse_failure_text():
    with pytest.raises(LookupError) as e:
        q.EventPending(*range(20))
    assert str(e.value) == "EventPending() - Parse returned fail. --> Need EventPending(id)"


def test_waits_return_at_once_without_windows_and_get_event_ends_when_the_last_window_closes():
    out = run_python(
        """
        import _quorlet as q, quortest
        assert q.WaitPending() == 0 and q.WaitCloseAny() == 0
        win = q.NewWindow("closing", size=(200, 150))
        layer = quortest.load()
        layer.wait_idle(10000)
        assert q.GetEvent() is True  # the first call answers at once
        hwnd = quortest.binding().window_handle(win)
        assert layer.click_close_box(hwnd) == 1
        # Blocks until the close arrives; the pump then sees no window left.
        while q.GetEvent():
            pass
        assert q.GetEvent() is False
        # The closed window's id still answers, neutrally.
        assert q.WindowDrawLineFast(win, 0, 0, 5, 5, "red", 1) is True
        print("ended")
        """,
        timeout=120,
    )
    assert out.returncode == 0, out.stdout + out.stderr
    assert "ended" in out.stdout


@pytest.mark.parametrize("shown", [False, True], ids=["hidden", "shown"])
def test_closed_windows_give_back_their_memory(shown):
    """Closing a window frees its pixels, hidden or shown: 200 windows of 1200 x 800 (3.7 MB of
    surface each), drawn on and closed one after another, grow the process by far less than one
    surface each. Measured in a fresh process after a first window, so start-up is not counted."""
    out = run_python(
        f"""
        import _quorlet as q, quortest
        binding, layer = quortest.binding(), quortest.load()
        def rss_mb():
            return int(open("/proc/self/status").read().split("VmRSS:")[1].split()[0]) // 1024
        def one(title):
            w = q.NewWindow(title, size=(1200, 800), hidden={not shown})
            q.WindowDrawRectangle(w, 10, 10, 1100, 700, "red", True)
            q.WindowUpdate(w)
            layer.wait_idle(10000)
            assert binding.close_window(w) == 1
            layer.wait_idle(10000)
        one("first")
        start = rss_mb()
        for i in range(200):
            one(f"closed {{i}}")
        print("grown", rss_mb() - start)
        """,
        timeout=300,
    )
    assert out.returncode == 0, out.stdout + out.stderr
    grown = int(out.stdout.split("grown")[1])
    assert grown < 100, f"200 closed windows kept {grown} MB"


def test_a_click_on_the_close_box_is_handled_before_the_call_that_follows():
    # The close box hides the window (the script decides what a close means): hidden when the click
    # answers, and shown again at once, it stays shown, the click not overtaking the show.
    layer, binding = quortest.load(), quortest.binding()
    win = q.NewWindow("closed and shown", size=(200, 100))
    layer.wait_idle(10000)
    for _ in range(10):
        assert layer.click_close_box(handle(win)) == 1
        assert handle(win) not in layer.shown()
        assert binding.show_window(win) == 1
        layer.wait_idle(10000)
        assert handle(win) in layer.shown()


# The same on an X server: the window closed by its box and shown again right away is mapped again
# there and shows what the script drew (the server's own pixels read back), whether the window runs
# in real-time mode and whether the script drew on it while it was hidden. The screen may lag the
# layer a little: each round waits for the server to show the picture, up to a deadline.
CLOSED_AND_SHOWN_ON_X = r"""
import os, sys, time
import _quorlet as q, quortest, x11_screenshot
realtime, drawn_hidden = sys.argv[1] == "True", sys.argv[2] == "True"
layer, binding = quortest.load(), quortest.binding()
screen = x11_screenshot.Screen(os.environ["DISPLAY"])
w = q.NewWindow("closed and shown", at=(40, 40), size=(300, 200))
q.WindowSetBool(w, 0, realtime)
hwnd = binding.window_handle(w)

def server_shows_the_picture():
    pic, (left, top) = layer.window(hwnd, client_only=True), layer.origin(hwnd)
    rows = screen.pixels()
    return screen.shown_windows() == 1 and all(
        rows[top + y][(left + x) * 3:(left + x) * 3 + 3] == bytes(pic.pixel(x, y))
        for y in range(0, pic.height, 9) for x in range(0, pic.width, 9))

rounds = []
for colour in ["green", "blue", "red", "white"]:
    q.WindowCls(w, colour)
    q.WindowUpdate(w)
    assert layer.wait_idle(10000) == 1
    closed = layer.click_close_box(hwnd) == 1
    if drawn_hidden:
        q.WindowDrawFilledRectangleFast(w, 100, 60, 50, 40, "yellow", "yellow", 0)
        q.WindowUpdate(w)
    assert binding.show_window(w) == 1
    q.WindowDrawFilledRectangleFast(w, 20, 20, 40, 30, "black", "black", 0)
    q.WindowUpdate(w)
    assert layer.wait_idle(10000) == 1
    deadline = time.monotonic() + 10
    while not server_shows_the_picture() and time.monotonic() < deadline:
        time.sleep(0.02)
    rounds.append((closed, hwnd in layer.shown(), server_shows_the_picture()))
print(repr(rounds))
"""


@pytest.mark.parametrize("realtime, drawn_hidden", [(False, False), (True, False), (False, True), (True, True)])
def test_a_window_closed_by_its_box_and_shown_at_once_is_mapped_again_on_x(x_display, realtime, drawn_hidden):
    scripts = os.path.join(os.path.dirname(__file__), "..", "..", "scripts")
    out = run_python(f"import sys; sys.argv = ['shown', '{realtime}', '{drawn_hidden}']\n" + CLOSED_AND_SHOWN_ON_X,
                     extra_path=(scripts,), env_extra={"QUORLET_DISPLAY": "x11", "DISPLAY": x_display}, timeout=120)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-2000:]
    assert "using headless" not in out.stderr, out.stderr
    assert eval(out.stdout.splitlines()[-1]) == [(True, True, True)] * 4


def test_interactive_window_goes_to_the_right_edge_and_stays_on_top():
    layer = quortest.load()
    win = q.NewWindow("interactive", Opt("interactive"), size=(200, 100))
    layer.wait_idle(10000)
    outer = layer.window(handle(win))
    desktop = layer.desktop()
    x, _ = layer.origin(handle(win))
    frame = (outer.width - 200) // 2  # the frame's width on each side
    assert x - frame + outer.width == desktop.width - 10
    # Its close button hides it: the window stays, so its id keeps answering.
    assert layer.click_close_box(handle(win)) == 1
    layer.wait_idle(10000)
    assert layer.find_window(b"interactive") == handle(win)
