"""Calls that wait for the GUI thread while it handles input: a call must never hold a lock the GUI
thread takes while it waits for the GUI thread, or the two wait for each other for good. Skinned
buttons made while another thread presses the window's title bar (the GUI thread then buffers the
window under its draw lock, which a button's capture of the pixels under it takes too), and Python
threads calling on ids while others open, close and click windows. Each runs in a child under a
watchdog: a hang fails the test with the stacks of all its threads. Also with the AddressSanitizer
build of the module; under the ThreadSanitizer build (scripts/test.sh --tsan runs this file with it
loaded) the children run it too, and a race it reports fails the case: child windows made while the
title bar is pressed have the two threads switch the engine's own surface at once."""

import os

import pytest

from quortest import UNDER_THREAD_SANITIZER, run_watched

# Buttons made while a second thread presses and lets go of the title bar over and over; the layer's
# input entry points let go of the interpreter lock, so the presses land while a button is made.
PRESSED_TITLE_BAR = r'''
import sys, threading
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()
n = int(sys.argv[1])
w = q.NewWindow("pressed", size=(400, 300))
layer.wait_idle(10000)
x, y = layer.origin(binding.window_handle(w))
done = threading.Event()
presses = [0]
def press_title_bar():
    while not done.is_set():
        layer.button_down(0, x + 60, y - 8)
        layer.button_up(0, x + 60, y - 8)
        presses[0] += 1
presser = threading.Thread(target=press_title_bar)
presser.start()
made = [q.WindowNewButton(w, "b%d" % i, 5 + (i * 7) % 300, 5 + (i * 13) % 250) for i in range(n)]
done.set()
presser.join()
assert len(set(made)) == n and all(made), made[:10]
print("made", len(made), "presses", presses[0])
'''

# Child windows (an input box's arrow box) made while a second thread presses and lets go of the title
# bar: the GUI thread buffers the engine's surface for each press, the script's thread for each child
# window it makes. In rounds, each on a window of its own closed at its end: a press costs more with
# each child the pressed window has.
ARROW_BOXES_WHILE_TITLE_BAR_PRESSED = r'''
import sys, threading
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()
rounds, n = int(sys.argv[1]), int(sys.argv[2])
made = presses = 0
for r in range(rounds):
    w = q.NewWindow("pressed %d" % r, size=(400, 300))
    layer.wait_idle(10000)
    x, y = layer.origin(binding.window_handle(w))
    done = threading.Event()
    count = [0]
    def press_title_bar():
        while not done.is_set():
            layer.button_down(0, x + 60, y - 8)
            layer.button_up(0, x + 60, y - 8)
            count[0] += 1
    presser = threading.Thread(target=press_title_bar)
    presser.start()
    boxes = []
    for i in range(n):
        box = q.WindowNewInputBox(w, 5 + (i * 7) % 300, 5 + (i * 13) % 250, 60, 0, "1")
        assert q.InputBoxAddArrowBox(box), (r, i)
        boxes.append(box)
    done.set()
    presser.join()
    assert len(set(boxes)) == n and all(boxes), boxes[:10]
    binding.close_window(w)
    made += len(boxes)
    presses += count[0]
print("made", made, "arrow boxes, presses", presses)
'''

# Threads calling on ids (drawing, writing, button questions, closing questions, new buttons), some
# of them on windows already closed, while one thread opens windows with buttons and closes them and
# another clicks the windows' title bars and client areas. Bounded by counts.
THREADED_CALLS = r'''
import random, sys, threading
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()
callers, calls, opened = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
lock = threading.Lock()
windows, closed, buttons = [], [], []
first = q.NewWindow("first", size=(300, 200))
windows.append(first)
buttons.append(q.WindowNewButton(first, "first", 5, 5))
callers_done = threading.Event()

def opener():
    r = random.Random(1)
    for i in range(opened):
        w = q.NewWindow("w%d" % i, size=(300, 200))
        made = [q.WindowNewButton(w, "b%d" % j, 5, 5 + 30 * j) for j in range(3)]
        with lock:
            windows.append(w)
            buttons.extend(made)
            victim = windows.pop(r.randrange(len(windows))) if len(windows) > 4 else None
        if victim is not None:
            binding.close_window(victim)
            with lock:
                closed.append(victim)

def clicker():
    r = random.Random(2)
    while not callers_done.is_set():
        with lock:
            w = r.choice(windows) if windows else None
        handle = binding.window_handle(w) if w else 0
        place = layer.origin(handle) if handle else None
        if not place:
            continue
        x, y = place
        if r.random() < 0.5:
            layer.button_down(0, x + 60, y - 8)
            layer.button_up(0, x + 60, y - 8)
        else:
            layer.click(0, x + r.randrange(200), y + r.randrange(150))

def caller(seed):
    r = random.Random(seed)
    for _ in range(calls):
        with lock:
            w = r.choice(closed) if closed and r.random() < 0.3 else r.choice(windows)
            b = r.choice(buttons)
        k = r.randrange(7)
        if k == 0:
            q.WindowDrawLine(w, 0, 0, r.randrange(300), r.randrange(200), "red")
        elif k == 1:
            q.WindowWrite(w, "x")
        elif k == 2:
            q.ButtonPressed(b)
        elif k == 3:
            q.WindowClosing(w)
        elif k == 4:
            made = q.WindowNewButton(w, "n", r.randrange(250), r.randrange(150))
            with lock:
                buttons.append(made)
        elif k == 5:
            q.WindowUpdate(w)
        else:
            q.WindowDrawRectangle(w, 10, 10, 50, 50, "blue", True)

threads = [threading.Thread(target=caller, args=(10 + i,)) for i in range(callers)]
threads.append(threading.Thread(target=opener))
click = threading.Thread(target=clicker)
click.start()
for t in threads:
    t.start()
for t in threads:
    t.join()
callers_done.set()
click.join()
print("threads done", len(buttons), len(closed))
'''

CASES = [
    pytest.param(PRESSED_TITLE_BAR, ("1000",), "made 1000", id="buttons_while_title_bar_pressed"),
    pytest.param(ARROW_BOXES_WHILE_TITLE_BAR_PRESSED, ("10", "30"), "made 300 arrow boxes",
                 id="arrow_boxes_while_title_bar_pressed"),
    pytest.param(THREADED_CALLS, ("2", "1000", "80"), "threads done", id="two_callers"),
    pytest.param(THREADED_CALLS, ("8", "250", "80"), "threads done", id="eight_callers"),
]


def run_case(tmp_path, script, args, mark, sanitized):
    path = tmp_path / "waits.py"
    path.write_text(script)
    slow = sanitized or UNDER_THREAD_SANITIZER
    out = run_watched(path, *args, watchdog=300 if slow else 120, sanitized=sanitized, cwd=tmp_path)
    assert out.returncode == 0 and mark in out.stdout, out.stdout[-2000:] + out.stderr[-4000:]
    assert "WARNING: ThreadSanitizer" not in out.stderr, out.stderr[-8000:]
    return out


@pytest.mark.parametrize("script, args, mark", CASES)
def test_calls_waiting_for_the_gui_thread_during_input_end(tmp_path, script, args, mark):
    run_case(tmp_path, script, args, mark, sanitized=False)


SANITIZED = os.environ.get("QUOR_ASAN_MODULE_DIR")


@pytest.mark.skipif(not SANITIZED,
                    reason="QUOR_ASAN_MODULE_DIR (the python folder of a -DQUOR_SANITIZE=ON build) is not set")
@pytest.mark.parametrize("script, args, mark", CASES)
def test_calls_waiting_for_the_gui_thread_end_under_address_sanitizer(tmp_path, script, args, mark):
    out = run_case(tmp_path, script, args, mark, sanitized=True)
    assert "ERROR: AddressSanitizer" not in out.stderr and "runtime error" not in out.stderr, out.stderr[-4000:]
