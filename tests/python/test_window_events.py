"""The window event and update queries: screen updates seen in snapshots, the auto-update words,
and the close, right-click and wheel flags after input injected through the layer."""

import pytest

import _quorlet as q
import quortest
from quortest import Opt

RED, BLUE = (255, 0, 0), (0, 0, 255)



class Win:
    def __init__(self, title, *options, **keywords):
        self.id = q.NewWindow(title, *options, size=(200, 150), **keywords)
        self.layer = quortest.load()
        self.hwnd = quortest.binding().window_handle(self.id)
        self.settle()

    def settle(self):
        assert self.layer.wait_idle(10000) == 1

    def shown(self, x=100, y=75):
        """The colour the screen shows at a client point."""
        self.settle()
        return self.layer.window(self.hwnd, client_only=True).pixel(x, y)

    def paint(self, colour):
        q.WindowDrawFilledCircleFast(self.id, 100, 75, 300, colour, colour)

    def screen(self, x, y):
        ox, oy = self.layer.origin(self.hwnd)
        return ox + x, oy + y


@pytest.fixture(scope="module")
def win():
    return Win("Events and updates", Opt("AutoUpdate=3"))


SINGLE = [
    (q.WindowUpdate, "WindowUpdate"), (q.WindowDontUpdate, "WindowDontUpdate"),
    (q.WindowClosing, "WindowClosing"), (q.WindowCloseButtonPressed, "WindowCloseButtonPressed"),
    (q.WindowGetEvent, "GetEvent"), (q.WindowMouseRButtonDown, "MouseRButtonDown"),
    (q.WindowMouseRClicked, "MouseRClicked"), (q.WindowMouseWheelMoved, "MouseWheelMoved"),
    (q.WindowGetMouseWheelMove, "GetMouseWheelMove"),
]


@pytest.mark.parametrize("fn, name", SINGLE, ids=[r[1] for r in SINGLE])
def test_single_argument_functions_refuse_bad_ids(win, fn, name):
    for bad in (None, "one", 10**6, win.id + 2**32):
        with pytest.raises(IndexError) as e:
            fn(bad)
        assert str(e.value) == f"{name}() --> Bad Control Type.  Should be a Window, but is something else."
    with pytest.raises(TypeError):
        fn(win.id, 1)


def test_dont_update_holds_the_screen_until_update(win):
    win.paint(RED)
    assert win.shown() == RED
    assert q.WindowDontUpdate(win.id) is True
    win.paint(BLUE)
    assert win.shown() == RED
    assert q.WindowUpdate(win.id) is True
    assert win.shown() == BLUE
    # Updates are on again: the next drawing shows at once.
    win.paint(RED)
    assert win.shown() == RED


# (word, answer, whether a drawing then shows at once; None: not looked at)
AUTO_UPDATE = [
    ("off", True, False),
    ("immediate", True, True),
    (" On Timer ", True, None),
    ("ON", True, None),
    ("timed", True, None),
    ("OFF", True, False),
    ("fast", False, False),  # unknown: the mode before stays (off)
    (5, False, False),
    ("Immediate", True, True),
    ("", False, True),
]


def test_auto_update_words(win):
    colours = [RED, BLUE]
    for n, (word, answer, immediate) in enumerate(AUTO_UPDATE):
        assert q.WindowSetAutoUpdate(win.id, word) is answer, word
        if immediate is None:
            continue
        before = win.shown()
        colour = colours[n % 2] if colours[n % 2] != before else colours[(n + 1) % 2]
        win.paint(colour)
        assert (win.shown() == colour) is immediate, word
        q.WindowUpdate(win.id)
    q.WindowSetAutoUpdate(win.id, "immediate")


def test_auto_update_without_word_or_window():
    assert q.WindowSetAutoUpdate() is False
    with pytest.raises(LookupError) as e:
        q.WindowSetAutoUpdate(*range(20))
    assert str(e.value) == "WindowSetAutoUpdate() - Parse returned fail. --> Need WindowSetAutoUpdate(id)"
    with pytest.raises(IndexError):
        q.WindowSetAutoUpdate(None, "on")


def test_id_alone_answers_false(win):
    assert q.WindowSetAutoUpdate(win.id) is False


def test_right_click_and_wheel_flags(win):
    layer = win.layer
    q.WindowMouseRClicked(win.id)
    q.WindowMouseWheelMoved(win.id)
    q.WindowGetMouseWheelMove(win.id)
    # The engine records the right press while the button is down (its release clears it again).
    assert layer.button_down(1, *win.screen(50, 50)) == 1
    win.settle()
    assert q.WindowMouseRButtonDown(win.id) is True
    assert q.WindowMouseRClicked(win.id) is True
    assert q.WindowMouseRClicked(win.id) is False
    assert layer.button_up(1, *win.screen(50, 50)) == 1
    win.settle()
    assert q.WindowMouseRButtonDown(win.id) is False
    assert q.WindowMouseRClicked(win.id) is False
    # Two notches away from the user: the flag is taken first, the steps stay for the next query.
    assert layer.wheel(*win.screen(50, 50), 240) == 1
    win.settle()
    assert q.WindowMouseWheelMoved(win.id) is True
    assert q.WindowMouseWheelMoved(win.id) is False
    assert q.WindowGetMouseWheelMove(win.id) == -2
    assert q.WindowGetMouseWheelMove(win.id) == 0
    # Taking the steps clears the flag as well.
    assert layer.wheel(*win.screen(50, 50), -120) == 1
    win.settle()
    assert q.WindowGetMouseWheelMove(win.id) == 1
    assert q.WindowMouseWheelMoved(win.id) is False


# Each row: the right-button presses (True) and releases (False) before the queries, and what
# WindowMouseRClicked answers on two calls in a row.
RIGHT_CLICKS = [
    ([True, False], [True, False]),                # a whole click, read after the release
    ([True], [True, False]),                       # the button still held
    ([True, False, True, False], [True, False]),   # two clicks before a query: one answer
    ([], [False, False]),
]


@pytest.mark.parametrize("presses, answers", RIGHT_CLICKS, ids=[str(r[0]) for r in RIGHT_CLICKS])
def test_a_right_click_is_answered_once(win, presses, answers):
    q.WindowMouseRClicked(win.id)
    at = win.screen(60, 60)
    for down in presses:
        assert (win.layer.button_down(1, *at) if down else win.layer.button_up(1, *at)) == 1
    win.settle()
    assert [q.WindowMouseRClicked(win.id), q.WindowMouseRClicked(win.id)] == answers
    if presses and presses[-1]:
        assert win.layer.button_up(1, *at) == 1
        win.settle()
        assert q.WindowMouseRClicked(win.id) is False


# Each row: wheel deltas sent before the queries, and the steps read after them. Every turn
# counts as the wheel moving; its steps are whole notches (toward the user counts up) and replace
# the steps of the turn before.
WHEEL_TURNS = [
    ([60], 0),
    ([-60], 0),
    ([60, 60], 0),
    ([240], -2),
    ([240, -120], 1),
    ([119, 120], -1),
    ([-360], 3),
]


@pytest.mark.parametrize("deltas, steps", WHEEL_TURNS, ids=[str(r[0]) for r in WHEEL_TURNS])
def test_every_wheel_turn_is_recorded_with_its_own_steps(win, deltas, steps):
    q.WindowMouseWheelMoved(win.id)
    q.WindowGetMouseWheelMove(win.id)
    for delta in deltas:
        assert win.layer.wheel(*win.screen(50, 50), delta) == 1
    win.settle()
    assert q.WindowMouseWheelMoved(win.id) is True
    assert q.WindowMouseWheelMoved(win.id) is False
    assert q.WindowGetMouseWheelMove(win.id) == steps
    assert q.WindowGetMouseWheelMove(win.id) == 0


def test_close_button_and_closing():
    w = Win("Closing window")
    assert q.WindowGetEvent(w.id) is True  # the first call answers without waiting
    assert q.WindowClosing(w.id) is False
    assert q.WindowCloseButtonPressed(w.id) is False
    assert w.layer.click_close_box(w.hwnd) == 1
    w.settle()
    assert q.WindowCloseButtonPressed(w.id) is True
    assert q.WindowCloseButtonPressed(w.id) is False
    assert q.WindowClosing(w.id) is True
    assert q.WindowClosing(w.id) is True
    assert q.WindowGetEvent(w.id) is False


@pytest.mark.parametrize("how", ["close box", "CloseWindow", "close box, then the exit button",
                                 "CloseWindow, then the exit button"])
def test_closing_stays_true_once_the_window_is_closing_or_closed(how):
    """A script's event loop, waiting for events until the window is closing, ends however the
    window went; the window keeps answering closing, also after the exit button was shown on it."""
    w = Win("Closing for good")
    assert q.WindowGetEvent(w.id) is True
    if how.startswith("close box"):
        assert w.layer.click_close_box(w.hwnd) == 1
    else:
        assert quortest.binding().close_window(w.id) == 1
    w.settle()
    if how.endswith("exit button"):
        assert q.WindowExitButton(w.id, None) == 0  # nobody can press it here: it presses itself
    for _ in range(3):
        assert q.WindowClosing(w.id) is True
        assert q.WindowGetEvent(w.id) is False
    turns = 0
    while not q.WindowClosing(w.id):
        q.WindowGetEvent(w.id)
        turns += 1
    assert turns == 0


# A window its user closed, then its exit button (pressed by the person, or pressing itself where
# nobody can), then the usual loop of a script's end: the close is put back whole (the window hidden
# and closing again), so the loop ends at once. A loop that never ends meets the run's time limit.
EXIT_BUTTON_LOOP = r'''
import sys
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()
w = q.NewWindow("done", size=(300, 150))
layer.wait_idle(10000)
assert layer.click_close_box(binding.window_handle(w)) == 1
layer.wait_idle(10000)
assert q.WindowClosing(w) is True
if sys.argv[1] == "pressed":
    binding.input_while_waiting([("press", "Sys Button")], 30000)
assert q.WindowExitButton(w, None) == 0
turns = 0
while q.GetEvent():
    turns += 1
given = binding.answered()[0] if sys.argv[1] == "pressed" else True
print(repr((turns, q.WindowClosing(w), binding.window_handle(w) in layer.shown(), given)))
'''


@pytest.mark.parametrize("how, display", [("pressed", "headless"), ("alone", "headless"), ("pressed", "x11")])
def test_the_loop_ends_after_the_exit_button_of_a_window_its_user_closed(how, display, request):
    env = {"QUORLET_DISPLAY": display}
    if display == "x11":
        env["DISPLAY"] = request.getfixturevalue("x_display")
    out = quortest.run_python(f"import sys; sys.argv = ['loop', {how!r}]\n" + EXIT_BUTTON_LOOP, env_extra=env,
                              timeout=60)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-2000:]
    assert eval(out.stdout.splitlines()[-1]) == (0, True, False, True)


@pytest.mark.parametrize("ask", [lambda w: q.WinConsoleGetNumber(w, "N? ", default=7),
                                 lambda w: q.WinConsoleGetFloat(w, "F? ", default=2.5)], ids=["number", "float"])
def test_the_close_box_closes_right_after_it_ended_a_console_line(ask):
    """While a line is asked on the window's console, the close box only ends the line; the next click
    there, however soon, closes the window."""
    w = Win("Asked, then closed")
    b = quortest.binding()
    b.input_while_waiting([("close", w.hwnd)])
    ask(w.id)
    assert b.answered()[0]
    assert q.WindowClosing(w.id) is False
    assert w.layer.click_close_box(w.hwnd) == 1
    w.settle()
    assert q.WindowCloseButtonPressed(w.id) is True
    assert q.WindowClosing(w.id) is True
    assert q.WindowGetEvent(w.id) is False


def test_auto_update_reports(win, capfd):
    import re
    ansi = re.compile(r"\x1b\[[0-9;]*[A-Za-z]")
    q.SetDebugStr("info")
    try:
        capfd.readouterr()
        q.WindowSetAutoUpdate(win.id, "Immediate")
        q.WindowSetAutoUpdate(win.id, "fast")  # a warning: not shown at Info
        shown = ansi.sub("", capfd.readouterr().out)
        assert shown == 'quorlet debug: quorlet[Info] SetAutoUpdate(): Window Auto Update Set to "Immediate".\n'
        q.SetDebugStr("warning")
        capfd.readouterr()
        q.WindowSetAutoUpdate(win.id, "fast")
        q.WindowSetAutoUpdate()
        shown = ansi.sub("", capfd.readouterr().out)
        assert shown == ('quorlet debug: quorlet[Warning] SetAutoUpdate(): Auto Update String "fast" not recognized.\n'
                         "quorlet debug: quorlet[Warning] SetAutoUpdate(): Not Enough Parameters. "
                         "WindowSetAutoUpdate(id,updateType)\n")
    finally:
        q.SetDebug(0)
