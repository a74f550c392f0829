"""The window mouse functions: their failure texts, and the state they report after input injected
through the layer at client coordinates."""

import pytest

import _quorlet as q
import quortest


# Objects of this type are peek markers by their type's name alone.
Peek = type("__typePeekEvent", (), {})


@pytest.fixture(scope="module")
def mouse():
    win = q.NewWindow("Mouse functions", size=(300, 200))
    other = q.NewWindow("Mouse thief", size=(120, 80), at=(600, 500))
    b = quortest.binding()
    layer = quortest.load()
    layer.wait_idle(10000)
    return Mouse(layer, win, b.window_handle(win), other)


class Mouse:
    def __init__(self, layer, win, hwnd, other):
        self.layer, self.win, self.hwnd, self.other = layer, win, hwnd, other

    def screen(self, x, y):
        ox, oy = self.layer.origin(self.hwnd)
        return ox + x, oy + y

    def settle(self):
        assert self.layer.wait_idle(10000) == 1

    def click(self, x=20, y=25, button=0):
        assert self.layer.click(button, *self.screen(x, y)) == 1
        self.settle()

    def move(self, x, y):
        assert self.layer.mouse_move(*self.screen(x, y)) == 1
        self.settle()

    def down(self, x, y, button=0):
        assert self.layer.button_down(button, *self.screen(x, y)) == 1
        self.settle()

    def up(self, x, y, button=0):
        assert self.layer.button_up(button, *self.screen(x, y)) == 1
        self.settle()

    def drain(self):
        """Clears every flag the queries report, so each case starts from nothing pending."""
        w = self.win
        self.settle()
        q.WindowMouseClicked(w)
        q.WindowMouseMoved(w)
        q.WindowMouseDragEvent(w)
        q.WindowMouseDragEnded(w)
        q.WindowCaptureReleased(w)
        q.WindowMouseRClicked(w)
        q.WindowMouseWheelMoved(w)
        q.WindowGetMouseWheelMove(w)


PARSE_AND_FEW = [
    (q.WindowMouseClicked,
     "WindowMouseClicked() - Parse returned fail. --> Need WindowMouseClickedNeed WindowMouseClicked(id)",
     "Not Enough Parameters. Quorlet::WindowMouseClickedNeed WindowMouseClicked(id)."),
    (q.WindowMouseButtonDown, "WindowMouseButtonDown() - Parse returned fail. --> Need WindowMouseButtonDown(id)",
     "Not Enough Parameters. Need WindowMouseButtonDown(id)"),
    (q.WindowMouseMoved, "WindowMouseMoved() - Parse returned fail. --> Need WindowMouseMoved(id)",
     "Not Enough Parameters. Need WindowMouseMoved(id)"),
    (q.WindowMouseDragEvent,
     "WindowMouseDragEvent() - Parse returned fail. --> WindowMouseDragEvent(id,[optional] bIncludeClick,[optional] "
     "PeekType.peek)",
     "Error: need WindowMouseDragEvent(id,[optional] bIncludeClick,[optional] PeekType.peek)"),
    (q.WindowMouseDragEnded,
     "WindowMouseDragEnded() - Parse returned fail. --> WindowMouseDragEnded(id,[optional] quorlet.peek())",
     "Error: need WindowMouseDragEnded(id,[optional] quorlet.peek())"),
    (q.WindowMouseDragPrev, "WindowMouseDragPrev() - Parse returned fail. --> WindowMouseDragPrev(id)",
     "Error: need WindowMouseDragPrev(id)"),
    (q.WindowMouseDragPos, "WindowMouseDragLast() - Parse returned fail. --> WindowMouseDragLast(id)",
     "Error: need WindowMouseDragLast(id)"),
    (q.WindowCaptureMouse, "Window::CaptureMouse() - Parse returned fail. --> Window::CaptureMouse(id)",
     "Error: need Window::CaptureMouse(id)."),
    (q.WindowCaptureRelease, "Window::CaptureRelease() - Parse returned fail. --> Window::CaptureRelease(id)",
     "Error: need Window::CaptureRelease(id)."),
    (q.WindowCaptureReleased,
     "Window::CaptureReleased() - Parse returned fail. --> Window::CaptureReleased([optional] quorlet.Peek)",
     "Error: need Window::CaptureReleased([optional] quorlet.Peek)."),
]


@pytest.mark.parametrize("fn, parse, few", PARSE_AND_FEW, ids=[r[0].__name__ for r in PARSE_AND_FEW])
def test_own_parsing_failures(fn, parse, few):
    with pytest.raises(LookupError) as e:
        fn(*range(20))
    assert str(e.value) == parse
    with pytest.raises(AttributeError) as e:
        fn()
    assert str(e.value) == few


LOOKUPS = [(f, name) for f, name in [
    (q.WindowMouseClicked, "MouseClicked"), (q.WindowMouseDragPos, "WindowMouseDragLast"),
    (q.WindowCaptureMouse, "Window::CaptureMouse"), (q.WindowGetMousePos, "WindowGetMousePos"),
    (q.WindowGetMouseClickPos, "GetMouseClickPos"),
]]


@pytest.mark.parametrize("fn, name", LOOKUPS, ids=[r[1] for r in LOOKUPS])
def test_bad_window_ids_name_the_function(mouse, fn, name):
    for bad in (None, "one", 10**6, mouse.win + 2**32):
        with pytest.raises(IndexError) as e:
            fn(bad)
        assert str(e.value) == f"{name}() --> Bad Control Type.  Should be a Window, but is something else."


def _left_click(m):
    m.click(20, 25)


def _drag(m):
    m.down(40, 40)
    m.move(60, 70)


def _drag_and_release(m):
    _drag(m)
    m.up(60, 70)


def _move(m):
    m.move(100, 100)
    m.move(110, 105)


# (case, action, [(function, arguments after the id, answer), ...] in order)
FLAG_CASES = [
    ("click taken once", _left_click, [(q.WindowMouseClicked, (), True), (q.WindowMouseClicked, (), False)]),
    ("click kept by True", _left_click,
     [(q.WindowMouseClicked, (True,), True), (q.WindowMouseClicked, (True,), True),
      (q.WindowMouseClicked, (), True), (q.WindowMouseClicked, (), False)]),
    ("click kept by a peek object", _left_click,
     [(q.WindowMouseClicked, (Peek(),), True), (q.WindowMouseClicked, (False,), True),
      (q.WindowMouseClicked, (), False)]),
    ("first marker decides", _left_click,
     [(q.WindowMouseClicked, (False, Peek()), True), (q.WindowMouseClicked, (Peek(),), False)]),
    ("non-markers skipped", _left_click,
     [(q.WindowMouseClicked, (1, "x", None), True), (q.WindowMouseClicked, (), False)]),
    ("no click, no flag", lambda m: None, [(q.WindowMouseClicked, (), False)]),
    ("movement taken once", _move, [(q.WindowMouseMoved, (), True), (q.WindowMouseMoved, (True,), False)]),
    ("drag movement", _drag,
     [(q.WindowMouseDragEvent, (), True), (q.WindowMouseDragEvent, (), False),
      (q.WindowMouseButtonDown, (), True)]),
    ("drag with its click", _drag_and_release,
     [(q.WindowMouseDragEvent, (True,), True), (q.WindowMouseDragEvent, (True,), False)]),
    ("drag ended kept only by a peek object", _drag_and_release,
     [(q.WindowMouseDragEnded, (Peek(),), True), (q.WindowMouseDragEnded, (True,), True),
      (q.WindowMouseDragEnded, (), False), (q.WindowMouseButtonDown, (), False)]),
]


@pytest.mark.parametrize("case, action, calls", FLAG_CASES, ids=[c[0] for c in FLAG_CASES])
def test_flags(mouse, case, action, calls):
    mouse.drain()
    action(mouse)
    got = [fn(mouse.win, *args) for fn, args, _ in calls]
    assert got == [answer for _, _, answer in calls]
    if mouse.layer.origin(mouse.hwnd):
        # Let go of any button a case left down.
        mouse.layer.button_up(0, *mouse.screen(60, 70))
        mouse.settle()


def test_positions(mouse):
    m, w = mouse, mouse.win
    m.drain()
    m.click(33, 44)
    assert q.WindowGetMouseClickPos(w) == [33, 44]
    m.move(70, 80)
    assert q.WindowGetMousePos(w) == [70, 80]
    # The click position stays until the next click.
    assert q.WindowGetMouseClickPos(w) == [33, 44]


def test_drag_positions_step_by_step(mouse):
    m, w = mouse, mouse.win
    m.drain()
    m.down(40, 40)
    m.move(60, 50)
    first = q.WindowMouseDragPos(w)
    assert first == [60, 50]
    q.WindowMouseDragPrev(w)  # the step to the first position
    m.move(90, 55)
    assert q.WindowMouseDragPos(w) == [90, 55]
    # Twice in one step: the previous position, then the current one.
    assert q.WindowMouseDragPrev(w) == first
    assert q.WindowMouseDragPrev(w) == [90, 55]
    m.up(90, 55)


def test_capture(mouse):
    m, w = mouse, mouse.win
    m.drain()
    assert q.WindowCaptureMouse(w) is True
    assert q.WindowCaptureMouse(w) is False
    # Our own release loses the capture without reporting it.
    assert q.WindowCaptureRelease(w) is True
    m.settle()
    assert q.WindowCaptureReleased(w) is False
    # Another window taking the capture is reported once (kept by a peek).
    assert q.WindowCaptureMouse(w) is True
    assert q.WindowCaptureMouse(m.other) is True
    m.settle()
    assert q.WindowCaptureReleased(w, True) is True
    assert q.WindowCaptureReleased(w) is True
    assert q.WindowCaptureReleased(w) is False
    assert q.WindowCaptureRelease(m.other) is True
    m.settle()
