"""The event callable and its bridge from the GUI thread to the script's thread, the numpy int32
converter, the submitted sample objects, and TestCallback."""

import threading
import time

import pytest

import _quorlet as q
import quortest
from quortest import run_python


def settle(layer, calls, expected, seconds=10):
    """Lets the interpreter run the queued calls until expected have run (or the watchdog ends)."""
    layer.wait_idle(10000)
    deadline = time.monotonic() + seconds
    while len(calls) < expected and time.monotonic() < deadline:
        time.sleep(0.005)
    return len(calls)


@pytest.fixture
def window():
    layer = quortest.load()
    win = q.NewWindow("Callbacks", size=(200, 150))
    hwnd = quortest.binding().window_handle(win)
    layer.wait_idle(10000)
    yield win, layer, layer.origin(hwnd)
    q.RemoveEventCallback()


def test_callable_runs_with_no_arguments_on_the_scripts_thread_while_it_waits(window):
    win, layer, (x, y) = window
    calls = []
    layer.mouse_move(x + 20, y + 20)
    layer.wait_idle(10000)
    q.SetEventCallback(lambda *a: calls.append((a, threading.get_ident())))
    # Presses and releases, not moves: the layer merges moves that queue up, as a desktop does.
    for press in (layer.button_down, layer.button_up) * 3:
        # The GUI thread reports each while the script waits in GetEvent holding the lock.
        press(0, x + 20, y + 20)
        assert q.GetEvent() is True
    # At least one call per press (the waits may see other events of the window too), each made
    # with no arguments on this thread.
    assert settle(layer, calls, 6) >= 6
    assert set(calls) == {((), threading.get_ident())}


def test_events_without_a_wait_each_call_once(window):
    win, layer, (x, y) = window
    calls = []
    q.SetEventCallback(lambda: calls.append(1))
    for i in range(4):
        layer.button_down(0, x + 20, y + 20)
        layer.button_up(0, x + 20, y + 20)
    assert settle(layer, calls, 8) == 8
    time.sleep(0.05)
    assert len(calls) == 8


def test_events_beyond_the_interpreters_pending_queue_are_dropped(window):
    win, layer, (x, y) = window
    calls = []
    q.SetEventCallback(lambda: calls.append(1))
    # Another thread makes the events while this one runs no bytecode, so nothing is taken off the
    # interpreter's small queue of pending calls meanwhile.
    injector = threading.Thread(target=lambda: [layer.mouse_move(x + i % 100, y + 10) for i in range(300)])
    injector.start()
    injector.join()
    layer.wait_idle(10000)
    # The queued calls run at the first chance the interpreter has after the wait above.
    queued = len(calls)
    assert 0 < queued < 300
    # The queue drains and later events call again.
    layer.mouse_move(x + 150, y + 50)
    assert settle(layer, calls, queued + 1) == queued + 1


def test_replaced_removed_and_refused_callables(window, capfd):
    win, layer, (x, y) = window
    first, second = [], []
    q.SetEventCallback(lambda: first.append(1))
    q.SetEventCallback(lambda: second.append(1))
    q.SetDebug(1)  # warnings and above
    try:
        # Not callable: the earlier callable stays.
        assert q.SetEventCallback(None) == 0
    finally:
        q.SetDebug(0)
    assert "Event callback parameter was not a valid function." in capfd.readouterr().out
    layer.mouse_move(x + 5, y + 5)
    assert settle(layer, second, 1) == 1 and first == []
    assert q.RemoveEventCallback() is True
    assert q.RemoveEventCallback() is True
    layer.mouse_move(x + 6, y + 6)
    layer.wait_idle(10000)
    time.sleep(0.05)
    assert second == [1]
    # A later callable works as the first did.
    q.SetEventCallback(lambda: first.append(1))
    layer.mouse_move(x + 7, y + 7)
    assert settle(layer, first, 1) == 1


def test_a_raising_callable_is_reported_and_keeps_being_called(window, capfd):
    win, layer, (x, y) = window
    calls = []

    def callable_that_fails():
        calls.append(1)
        raise ValueError("from the event callable")

    q.SetEventCallback(callable_that_fails)
    layer.mouse_move(x + 5, y + 5)
    assert settle(layer, calls, 1) == 1
    layer.mouse_move(x + 6, y + 6)
    assert settle(layer, calls, 2) == 2
    assert capfd.readouterr().err.count("ValueError: from the event callable") == 2


def test_callable_that_removes_itself(window):
    win, layer, (x, y) = window
    calls = []

    def once():
        calls.append(1)
        q.RemoveEventCallback()

    q.SetEventCallback(once)
    layer.mouse_move(x + 5, y + 5)
    layer.mouse_move(x + 6, y + 6)
    assert settle(layer, calls, 1) == 1
    time.sleep(0.05)
    assert calls == [1]


SHUTDOWN = r'''
import atexit, sys, threading, time
import _quorlet as q, quortest
log = open(sys.argv[1], "w", buffering=1)
shutting_down = []


def at_exit():
    # Registered first, so it runs after the module's own exit handler: from here on the script is
    # shutting down, and the events still arriving must not reach its callable.
    shutting_down.append(1)
    end = time.monotonic() + 0.2
    while time.monotonic() < end:
        time.sleep(0.001)
    log.write("exit\n")


atexit.register(at_exit)
layer = quortest.load()
win = q.NewWindow("Shutdown", size=(200, 150))
layer.wait_idle(10000)
x, y = layer.origin(quortest.binding().window_handle(win))
q.SetEventCallback(lambda: log.write("late\n" if shutting_down else "call\n"))

def inject():
    i = 0
    while True:  # until the process ends; the layer is called without the interpreter lock
        layer.mouse_move(x + i % 50, y + 10)
        i += 1

threading.Thread(target=inject, daemon=True).start()
deadline = time.monotonic() + 10
while open(sys.argv[1]).read().count("call") < 20 and time.monotonic() < deadline:
    time.sleep(0.001)
'''


def test_never_called_after_the_interpreter_begins_to_shut_down(tmp_path):
    log = tmp_path / "log.txt"
    for _ in range(3):
        out = run_python(f"import sys; sys.argv = ['s', {str(log)!r}]\n" + SHUTDOWN, timeout=60)
        assert out.returncode == 0, out.stderr[-2000:]
        text = log.read_text()
        assert text.count("call") >= 20 and text.endswith("exit\n") and "late" not in text


def test_test_callback():
    assert q.TestCallback(lambda a, b: (a, b)) == (5, 10)
    assert q.TestCallback(lambda a, b: a * b) == 50
    assert q.TestCallback(3) == 0
    assert q.TestCallback(None) == 0

    def fails(a, b):
        raise KeyError("inside")

    with pytest.raises(KeyError, match="inside"):
        q.TestCallback(fails)


@pytest.mark.parametrize(
    "function, args, text",
    [
        (q.SetEventCallback, (), "Not Enough Parameters. Quorlet::SetEventCallback(event callback function)."),
        (q.SysSetEventCallback, (), "Not Enough Parameters. Quorlet::SetCallbackNumpyInt32(event callback function)."),
        (q.SysSubmitTypes, (1,), "Not Enough Parameters. Quorlet::SysSubmitTypes(RgbColor,Peek)."),
        (q.TestCallback, (), "Not Enough Parameters. Quorlet::TestCallback()."),
    ],
)
def test_too_few_arguments(function, args, text):
    with pytest.raises(AttributeError) as error:
        function(*args)
    assert str(error.value) == text


SAMPLES = r'''
import numpy as np
import _quorlet as q
import quortest
b = quortest.binding()
# Without a converter a numpy int32 is no number; the sample alone changes nothing.
assert q.SysSetEventCallback(5) == 0
assert q.SysSubmitTypes("colour", "peek") is True
assert b.conv("number", np.int32(7)) == (False, None, None)
# A later call fills only the empty third slot.
assert q.SysSubmitTypes("other", "other", np.int32(0)) is True
assert q.SysSetEventCallback(lambda v: int(v) * 2) == 0
assert b.conv("number", np.int32(7)) == (True, None, 14)
# The first sample is kept: another value of another type is still no number.
assert q.SysSubmitTypes("x", "y", np.float32(1)) is True
assert b.conv("number", np.float32(1)) == (False, None, None)
print("ok")
'''


def test_submitted_samples_are_kept_once(tmp_path):
    out = run_python(SAMPLES)
    assert out.returncode == 0 and "ok" in out.stdout, out.stdout[-2000:] + out.stderr[-2000:]
