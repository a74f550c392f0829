"""Module calls from two Python threads at once. A call that runs Python code inside its frame (a
callback, a colour object whose channels are properties, a slow writer behind standard output) lets
another thread in, and the two calls may end in either order. Whatever the order, the registry's count
of calls in progress comes back to zero, closed windows are let go afterwards, and no closed window is
let go while a call that looked it up still runs; threads that call on a window's ids and end, wave
after wave, end cleanly; daemon threads ended inside calls as the script ends leave the exit clean. Each case runs in a child under a watchdog, waiting for the threads' own
signals, never for a time; also with the AddressSanitizer build of the module, where a window freed
under a running call fails the run, and (scripts/test.sh --tsan) with the ThreadSanitizer one."""

import os

import pytest

from quortest import run_watched

PRELUDE = r'''
import sys, threading
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()
LIMIT = 60  # seconds any one signal may take before the case is taken as hung

def wait_for(event, what):
    if not event.wait(LIMIT):
        print("never:", what, flush=True)
        sys.exit(3)

def let_go_after_closing(n):
    """Opens, draws on and closes n windows with a button each: how many objects are let go."""
    before = binding.registry_counts()["deleted"]
    for i in range(n):
        w = q.NewWindow("w%d" % i, size=(160, 120))
        q.WindowNewButton(w, "b", 5, 5)
        q.WindowDrawRectangle(w, 10, 10, 50, 30, "red", False)
        assert binding.close_window(w) == 1
    for _ in range(3):
        layer.wait_idle(10000)
        q.EventPending()
    return binding.registry_counts()["deleted"] - before
'''

# Two threads, each inside a call that runs Python code until the main thread lets it go; the main
# thread ends them in the order given ("opened-first" ends the call that opened first while the
# other is still open: the order a saved-and-restored count got wrong).
OVERLAP = PRELUDE + r'''
how, order = sys.argv[1], sys.argv[2]
inside = {name: threading.Event() for name in "ab"}
go = {name: threading.Event() for name in "ab"}

def hold(name):
    inside[name].set()
    wait_for(go[name], "go " + name)

class RgbColor:  # read by its type's name and fields: each read runs Python code inside the frame
    def __init__(self, name):
        self.name = name
    @property
    def red(self):
        hold(self.name)
        return 200
    green = 30
    blue = 40

class SlowOut:  # a writer whose flush waits: a console call flushes standard output in its frame
    def __init__(self, real):
        self.real, self.owner = real, {}
    def write(self, text):
        return self.real.write(text)
    def flush(self):
        name = self.owner.get(threading.get_ident())
        if name:
            hold(name)
        self.real.flush()

w = q.NewWindow("drawn on", size=(200, 150))
if how == "console":
    sys.stdout = SlowOut(sys.stdout)

def call(name):
    if how == "callback":
        q.TestCallback(lambda a, b: hold(name))
    elif how == "colour":
        q.WindowDrawRectangle(w, 10, 10, 40, 40, RgbColor(name), True)
    elif how == "console":
        sys.stdout.owner[threading.get_ident()] = name
        q.ConsoleSetFgColor("red" if name == "a" else "default")

threads = {name: threading.Thread(target=call, args=(name,)) for name in "ab"}
threads["a"].start()
wait_for(inside["a"], "a inside its call")
threads["b"].start()
wait_for(inside["b"], "b inside its call")
for name in ("ab" if order == "opened-first" else "ba"):
    go[name].set()
    threads[name].join(LIMIT)
    assert not threads[name].is_alive(), name
if how == "console":
    sys.stdout = sys.stdout.real
state = binding.call_state()
assert state == 0, "call state %d after both calls ended" % state
let_go = let_go_after_closing(20)
assert let_go == 40, "%d of 40 objects let go" % let_go
print("overlap ended", flush=True)
'''

# A closed window, drawn on by the main thread with a colour object whose channel waits: the drawing
# call has looked the window up and is still running. Another thread's call ends meanwhile, and
# further calls are made: none of them may let the window go from under the drawing call.
UNDER_A_CALL = PRELUDE + r'''
victim = q.NewWindow("victim", size=(300, 200))
q.WindowDrawRectangle(victim, 1, 1, 20, 20, "red", True)
assert binding.close_window(victim) == 1
before = binding.registry_counts()["deleted"]
a_inside, a_go, drawing, others_done = (threading.Event() for _ in range(4))
seen = []

def a_holds(x, y):
    a_inside.set()
    wait_for(a_go, "a let go")

class RgbColor:
    @property
    def red(self):
        drawing.set()
        wait_for(others_done, "the other calls")
        # Still inside the drawing call, after its lookup of the closed window.
        seen.append(binding.registry_counts()["deleted"] - before)
        return 255
    green = 0
    blue = 0

def others():
    wait_for(drawing, "the drawing call")
    a_go.set()
    a.join(LIMIT)
    for _ in range(6):
        q.EventPending()
        layer.wait_idle(2000)
    others_done.set()

a = threading.Thread(target=q.TestCallback, args=(a_holds,))
a.start()
wait_for(a_inside, "a inside its call")
c = threading.Thread(target=others)
c.start()
q.WindowDrawRectangle(victim, 5, 5, 30, 30, RgbColor(), True)
c.join(LIMIT)
assert seen == [0], "let go inside the drawing call: %s" % seen
# Once no call is in progress, the window goes as usual.
for _ in range(3):
    layer.wait_idle(10000)
    q.EventPending()
assert binding.registry_counts()["deleted"] - before == 1, binding.registry_counts()
assert binding.call_state() == 0, binding.call_state()
print("kept under the call", flush=True)
'''

# Waves of threads that call on a window's ids and end, each wave started after the last has ended:
# what a thread keeps of its own in the toolkit (its record, its drawing contexts, its measuring
# buffers) is let go when it ends, and the stacks and thread-local storage of ended threads are
# reused or freed by the C library as later threads start and end. The wave's threads wait for each
# other before their calls, so all of them are alive at once.
THREADS_THAT_END = PRELUDE + r"""
waves, per_wave = int(sys.argv[1]), int(sys.argv[2])
w = q.NewWindow("calls", size=(240, 180))
slider = q.WindowNewSlider(w, "s", 10, 10, 150, range=(0, 100))
box = q.WindowNewInputBox(w, 10, 60, 100, 24, "12")
errors = []

def calls(n, ready):
    try:
        ready.wait(LIMIT)
        for i in range(20):
            q.SliderSetPos(slider, (n * 7 + i) % 100)
            q.SliderGetPos(slider)
            q.InputBoxSetMin(box, 1.5)
            q.WindowDrawRectangle(w, n, i, 20, 20, "red", i % 2 == 0)
            q.WindowDrawLine(w, 0, n, 100, i, "blue")
            q.WindowWrite(w, "x%d" % i)
    except BaseException as e:
        errors.append(repr(e))

for wave in range(waves):
    ready = threading.Barrier(per_wave)
    threads = [threading.Thread(target=calls, args=(n, ready)) for n in range(per_wave)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(LIMIT)
        if t.is_alive():
            print("never: a thread of wave %d ended" % wave, flush=True)
            sys.exit(3)
assert not errors, errors[:3]
assert binding.close_window(w) == 1
print("threads ended", flush=True)
"""

# The script ends while daemon threads are inside calls, in warning handlers that make and close
# windows (so that closed ones wait to be let go), one thread clearing and updating a large window
# beside them: the interpreter ends each daemon thread where it waits for the lock, unwinding it through
# its call, which must then touch nothing the other threads and the exit share.
DAEMONS_AT_EXIT = PRELUDE + r"""
import warnings
import numpy as np
w = q.NewWindow("w", size=(300, 200))
big = q.NewWindow("big", size=(1920, 1080))
inside = threading.Event()
handled = []

def handler(*args, **kwargs):
    handled.append(1)
    if len(handled) >= 40:
        inside.set()
    v = q.NewWindow("v", size=(120, 90), hidden=True)
    q.WindowDrawCircle(v, 20, 20, 10, "red", True)
    binding.close_window(v)
    sum(range(20000))

warnings.showwarning = handler
warnings.simplefilter("always", AttributeError)

def closer():
    while True:
        q.WindowDrawLine(w, 3, 3, 50, 50, [np.int64(1), 2, 3])

def draw():
    i = 0
    while True:
        q.WindowCls(big, (i % 256, 0, 0))
        q.WindowUpdate(big)
        i += 1

for target in (closer, closer, draw):
    threading.Thread(target=target, daemon=True).start()
wait_for(inside, "forty handlers inside calls")
sys.setswitchinterval(1e-6)
print("ended with daemons inside calls", flush=True)
"""

# The same, the daemon threads inside Python code a body runs after it read its options (a float
# subclass's repr, which the size reader runs to note a side as the script wrote it): the body's own
# objects (its options, the pair it holds) are left as they are by a thread ended there.
DAEMONS_IN_A_BODY_AT_EXIT = PRELUDE + r"""
kind = sys.argv[1]
if len(sys.argv) > 2:
    # A subinterpreter made and ended first: the interpreter's own check of the lock answers yes on
    # every thread from then on.
    try:
        import _xxsubinterpreters as interpreters
    except ImportError:
        import _interpreters as interpreters
    interpreters.destroy(interpreters.create())
main = q.NewWindow("main", size=(300, 200))
inside = threading.Semaphore(0)

class Side(float):
    def __repr__(self):
        inside.release()
        while True:  # Python code: the thread gives the lock up and takes it again
            pass

def work():
    if kind == "options":
        q.DevText("t", Side(5.0), textcolor="red")
    else:
        q.NewWindow("x", size=[Side(1e10), 5], hidden=True)

for _ in range(4):
    threading.Thread(target=work, daemon=True).start()
for _ in range(4):
    if not inside.acquire(timeout=LIMIT):
        print("never: a thread in the repr", flush=True)
        sys.exit(3)
print("ended with daemons inside bodies", flush=True)
"""

CASES = [(OVERLAP, (how, order), "overlap ended") for how in ("callback", "colour", "console")
         for order in ("opened-first", "opened-last")] + [(UNDER_A_CALL, (), "kept under the call"),
                                                          (THREADS_THAT_END, ("12", "8"), "threads ended"),
                                                          (DAEMONS_AT_EXIT, (), "ended with daemons inside calls")] + [
    (DAEMONS_IN_A_BODY_AT_EXIT, (kind,) + after, "ended with daemons inside bodies")
    for kind in ("options", "pair") for after in ((), ("subinterpreter",))]
IDS = ["%s-%s" % args for _, args, _ in CASES[:-7]] + ["window-under-a-call", "threads-that-end", "daemons-at-exit"] + [
    "daemons-in-%s-at-exit%s" % (kind, after) for kind in ("options", "pair") for after in ("", "-after-subinterpreter")]


def run_case(tmp_path, script, args, mark, sanitized):
    path = tmp_path / "threads.py"
    path.write_text(script)
    out = run_watched(path, *args, watchdog=300 if sanitized else 120, sanitized=sanitized, cwd=tmp_path)
    assert out.returncode == 0 and mark in out.stdout, out.stdout[-2000:] + out.stderr[-4000:]
    return out


@pytest.mark.parametrize("script, args, mark", CASES, ids=IDS)
def test_calls_of_two_threads_ending_in_either_order(tmp_path, script, args, mark):
    run_case(tmp_path, script, args, mark, sanitized=False)


@pytest.mark.skipif(not os.environ.get("QUOR_ASAN_MODULE_DIR"),
                    reason="QUOR_ASAN_MODULE_DIR (the python folder of a -DQUOR_SANITIZE=ON build) is not set")
@pytest.mark.parametrize("script, args, mark", CASES, ids=IDS)
def test_calls_of_two_threads_under_address_sanitizer(tmp_path, script, args, mark):
    out = run_case(tmp_path, script, args, mark, sanitized=True)
    assert "ERROR: AddressSanitizer" not in out.stderr and "runtime error" not in out.stderr, out.stderr[-4000:]
