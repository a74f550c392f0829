"""A warning that fails ends its call with the error that failed it, and the records of open calls hold
when calls end out of order or their threads go.

A warning fails when the script made it an error (warnings.simplefilter("error", ...)) or when its
handler raised: the call ends there with that exception, says nothing more (a second warning over a
pending error becomes the interpreter's SystemError) and makes nothing. Open calls are listed apart
from the stacks they run on: greenlets switching inside calls, a fork while another thread is in a
call and daemon threads ended inside calls as the interpreter finishes each leave the list whole."""

import os
import textwrap

import pytest

import _quorlet as q
import quortest

FIRST_COLOUR = "Color not set because the first color was not recognized as a color."
DEV_FIRST_COLOUR = "Dev bgColor was not set because the first color was not recognized as a color."


@pytest.fixture(scope="module")
def window():
    w = q.NewWindow("failed warnings", size=(120, 90), hidden=True)
    yield w
    quortest.binding().close_window(w)


@pytest.fixture(scope="module")
def dev_window():
    return q.NewDevWindow(title="failed warnings", hidden=True)


def filtered(call):
    """What call raises with the module's warnings made errors: (type name, text)."""
    import warnings

    with warnings.catch_warnings():
        warnings.simplefilter("error", AttributeError)
        try:
            call()
        except Exception as e:  # noqa: BLE001 - the type is what is checked
            return type(e).__name__, str(e)
    return None, None


def handled(call):
    """What call raises when the warning's handler raises KeyError on the first warning, and how many
    warnings it said: (type name, texts said)."""
    import warnings

    said = []

    def raising(message, *args, **kwargs):
        said.append(str(message))
        raise KeyError("raised by the handler")

    with warnings.catch_warnings():
        warnings.simplefilter("always")
        warnings.showwarning = raising
        try:
            call()
        except Exception as e:  # noqa: BLE001
            return type(e).__name__, said
    return None, said


def pixels(w):
    picture = quortest.client_picture(quortest.binding().window_handle(w))
    return picture.pixel(5, 5), bytes(picture.data)


def colour_calls(w, d):
    import numpy as np

    return [
        ("WindowCls name then item", lambda: q.WindowCls(w, "nosuchcolour", (1, np.uint8(2), 3)), FIRST_COLOUR),
        ("WindowCls name then list item", lambda: q.WindowCls(w, "nosuchcolour", [1, np.uint8(2), 3]), FIRST_COLOUR),
        ("WindowCls pair then item", lambda: q.WindowCls(w, (1, 2), (1, np.uint8(2), 3)), FIRST_COLOUR),
        ("WindowCls number then int64 item", lambda: q.WindowCls(w, 3, [np.int64(255), 0, 0]), FIRST_COLOUR),
        ("WindowCls number then one-number list", lambda: q.WindowCls(w, 3, [5]), FIRST_COLOUR),
        ("DevSetBgColor name then item", lambda: q.DevSetBgColor("nosuchcolour", (1, np.uint8(2), 3)),
         DEV_FIRST_COLOUR),
        ("DevSetBgColor id then float32 item", lambda: q.DevSetBgColor(d, (np.float32(1), 2, 3)), DEV_FIRST_COLOUR),
        ("DevSetBgColor id then one-number list", lambda: q.DevSetBgColor(d, [5]), DEV_FIRST_COLOUR),
        ("DevSetBgColor two unknown", lambda: q.DevSetBgColor(1, "nosuchcolour"), DEV_FIRST_COLOUR),
    ]


COLOUR_CASES = [row[0] for row in colour_calls(0, 0)]


@pytest.mark.parametrize("label", COLOUR_CASES)
def test_the_first_failed_warning_ends_the_call_with_its_error(window, dev_window, label):
    _, call, text = next(row for row in colour_calls(window, dev_window) if row[0] == label)
    q.WindowCls(window, "red")
    q.WindowUpdate(window)
    before = pixels(window)
    assert before[0] == (255, 0, 0)
    kind, message = filtered(call)
    assert (kind, message) == ("AttributeError", f"{label.split()[0]}(): {text}")
    kind, said = handled(call)
    assert kind == "KeyError" and said == [f"{label.split()[0]}(): {text}"]
    q.WindowUpdate(window)
    assert pixels(window) == before, "a call ended by its warning drew"
    # Nothing failed: every warning is said, in order, and the call goes on.
    import warnings

    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always")
        call()
    assert [str(r.message) for r in record][0] == f"{label.split()[0]}(): {text}" and len(record) >= 2


# Every function of the module, with a colour name no one knows at each place and values holding numpy
# items after it, under the error filter and under a handler that raises: never a SystemError, and a
# call whose warning failed ends with that warning's error.
SWEEP = r'''
import sys, warnings
import numpy as np
import _quorlet as q

BLOCKING = {"GetEvent", "WaitPending", "WaitCloseAny", "GetEventTrue", "WindowGetEvent", "ImgViewWaitforClose",
            "ImgViewWaitforCloseAll", "ImgViewWaitforCloseAny", "ImgBeforeAfterWaitforClose", "WinConsoleGetNumber",
            "WinConsoleGetFloat", "WinConsoleGetString", "WinConsoleGetInteger", "ConsoleGetString",
            "ConsoleGetInteger", "ConsoleGetFloat", "ConsoleGetNumber", "ConsoleGetLine"}
import os
mode = os.environ["QUOR_SWEEP"]
w = q.NewWindow("sweep", size=(160, 120), hidden=True)
ITEMS = [(1, np.uint8(2), 3), [np.int64(255), 0, 0], np.float32(1), [5], (np.float32(1), 2, 3, 4)]
said = []
class Raised(Exception):
    pass
def raising(message, *a, **k):
    said.append(str(message))
    raise Raised(str(message))
if mode == "error":
    warnings.simplefilter("error", AttributeError)
    warnings.simplefilter("error", SyntaxWarning)
    expected = (AttributeError, SyntaxWarning)
else:
    warnings.simplefilter("always")
    warnings.showwarning = raising
    expected = (Raised,)
names = sorted(n for n in dir(q) if not n.startswith("_") and callable(getattr(q, n)) and n not in BLOCKING
               and "Input" not in n or n.startswith("InputBox"))
problems = []
calls = 0
for name in names:
    if name in BLOCKING:
        continue
    fn = getattr(q, name)
    for count in range(1, 6):
        for place in range(count):
            for items in ITEMS:
                lead = [w] + [3] * 5
                args = lead[:place] + ["nosuchcolour"] + [items] * (count - place - 1)
                keywords = {"hidden": True} if name in ("NewWindow", "NewDevWindow", "QuickForm") else {}
                said.clear()
                # The filters set anew: a text said once is never hidden from a later call.
                if mode == "error":
                    warnings.simplefilter("error", AttributeError)
                else:
                    warnings.simplefilter("always")
                calls += 1
                try:
                    fn(*args, **keywords)
                    raised = None
                except SystemError as e:
                    problems.append((name, args, "SystemError", str(e)[:120]))
                    continue
                except BaseException as e:
                    raised = e
                first = said[0] if said else None
                if mode == "handler" and said and not isinstance(raised, Raised):
                    problems.append((name, args, "handler's error not raised", repr(raised)[:120], first))
                if mode == "handler" and len(said) > 1:
                    problems.append((name, args, "said after a failed warning", said[:3]))
                if mode == "handler" and isinstance(raised, Raised) and str(raised) != first:
                    problems.append((name, args, "raised another warning's error", str(raised)[:80], first))
print("calls", calls)
for p in problems:
    print("PROBLEM", p)
print("problems", len(problems))
'''


@pytest.mark.parametrize("mode", ["error", "handler"])
def test_every_function_ends_on_its_first_failed_warning(mode):
    out = quortest.run_python(SWEEP, env_extra={"QUOR_SWEEP": mode}, timeout=600)
    assert out.returncode == 0, out.stderr[-3000:]
    lines = out.stdout.splitlines()
    assert lines[-1] == "problems 0", "\n".join(lines[-40:])


# Two greenlets on one thread switch inside their calls' warning handlers, so the calls end out of
# order; the stacks differ in depth (a call made deep in one greenlet, shallow in the other, and the
# other way round), so each greenlet's records lie where the other's stack runs. Every warning names
# its own call's argument, and the calls after them all go on.
GREENLETS = r'''
import operator, sys, warnings
import numpy as np, greenlet
import _quorlet as q
w = q.NewWindow("g", size=(200, 100), hidden=True)
C = [np.int64(1), 2, 3]
said = {"A": [], "B": [], "main": []}
ga = gb = None
def handler(message, *a, **k):
    g = greenlet.getcurrent()
    said["A" if g is ga else "B" if g is gb else "main"].append(str(message))
    if g is ga and not gb.dead:
        gb.switch()
    elif g is gb:
        ga.switch()
warnings.showwarning = handler
warnings.simplefilter("always", AttributeError)
def deep(n, call):
    return deep(n - 1, call) if n else call()
for depth_a, depth_b in [(0, 0), (0, 40), (40, 0), (7, 3)] * 25:
    ga = greenlet.greenlet(lambda: deep(depth_a, lambda: q.WindowDrawLine(w, 1, 2, 3, 4, C)))
    gb = greenlet.greenlet(lambda: deep(depth_b, lambda: q.WindowDrawPixel(w, 1, 1, C)))
    ga.switch()
    while not (ga.dead and gb.dead):
        (gb if not gb.dead else ga).switch()
    deep(50, lambda: q.WindowDrawCircle(w, 50, 50, 10, "red", True))
    q.WindowDrawRectangle(w, 1, 2, 30, 40, (np.uint8(1), 2, 3), True)
assert all(s == "DrawLine(): item 1 of argument 6 is a numpy.int64, which is not read as a number (an int or a "
           "float is): int() or float() makes it one." for s in said["A"]), said["A"][:3]
assert all(s.startswith("DrawPixel(): item 1 of argument 4 is a numpy.int64") for s in said["B"]), said["B"][:3]
assert all(s.startswith("DrawRectangle(): item 1 of argument 6 is a numpy.uint8") for s in said["main"])
said_first = said
# A greenlet parked near the top of the stack is switched to from a handler of a call the main one made
# deeper, through C builtins that each add to the stack; the parked one's call then runs over the main
# one's record, which stays whole in memory: the call it makes says its own warning, under its name.
main = greenlet.getcurrent()
def through(n, call):
    return operator.call(through, n - 1, call) if n else call()
def resumed(message, *a, **k):
    said["main" if greenlet.getcurrent() is main else "A"].append(str(message))
    if greenlet.getcurrent() is main and not ga.dead:
        ga.switch()
warnings.showwarning = resumed
parked = 0
for n in range(40):
    said = {"A": [], "main": []}
    ga = greenlet.greenlet(lambda: (main.switch(), q.WindowDrawLine(w, 1, 2, 3, 4, C)))
    ga.switch()
    through(n, lambda: q.WindowDrawPixel(w, 1, 1, C))
    while not ga.dead:
        ga.switch()
    assert said["A"] == ["DrawLine(): item 1 of argument 6 is a numpy.int64, which is not read as a number (an int "
                         "or a float is): int() or float() makes it one."], (n, said)
    parked += 1
# Greenlets whose run is a module function itself run in no Python frame: two such calls, one parked in
# its handler while the other (made some C levels deeper) switches back to it, each say their own.
import functools
said = []
def frameless(message, *a, **k):
    who = "1" if greenlet.getcurrent() is g1 else "2" if greenlet.getcurrent() is g2 else "main"
    said.append((who, str(message)[:40]))
    if who == "1" and len(said) == 1:
        main.switch()
    elif who == "2" and not g1.dead:
        g1.switch()
warnings.showwarning = frameless
framelesses = 0
for n in range(12):
    said = []
    g1 = greenlet.greenlet(functools.partial(q.WindowCls, w, "nosuch", (1, np.uint8(2), 3)))
    g1.switch()
    call = functools.partial(q.WindowDrawPixel, w, 1, 1, C)
    for _ in range(n):
        call = functools.partial(operator.call, call)
    g2 = greenlet.greenlet(call)
    g2.switch()
    while not g2.dead:
        g2.switch()
    while not g1.dead:
        g1.switch()
    assert [text for who, text in said if who == "1"] == [
        "WindowCls(): Color not set because the f", "WindowCls(): item 2 of argument 3 is a n",
        "WindowCls(): The second color specified "], (n, said)
    assert [text for who, text in said if who == "2"] == ["DrawPixel(): item 1 of argument 4 is a n"], (n, said)
    framelesses += 1
print("returned", len(said_first["A"]), len(said_first["B"]), len(said_first["main"]), parked, framelesses)
'''


SANITIZED = [False, pytest.param(True, marks=pytest.mark.skipif(
    not os.environ.get("QUOR_ASAN_MODULE_DIR"),
    reason="QUOR_ASAN_MODULE_DIR (the python folder of a -DQUOR_SANITIZE=ON build) is not set"))]


def run(tmp_path, script, sanitized):
    """Runs the script in a child under a watchdog, with the AddressSanitizer build when sanitized."""
    path = tmp_path / "case.py"
    path.write_text(script)
    out = quortest.run_watched(path, watchdog=300 if sanitized else 120, sanitized=sanitized, cwd=tmp_path)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-4000:]
    assert "ERROR: AddressSanitizer" not in out.stderr and "runtime error" not in out.stderr, out.stderr[-4000:]
    return out.stdout.splitlines()


# Not under AddressSanitizer: greenlet copies stacks whole, the sanitizer's guard bytes among them,
# which the sanitizer takes for an overflow in greenlet itself.
def test_greenlets_that_switch_inside_calls_end_them_out_of_order(tmp_path):
    pytest.importorskip("greenlet", reason="greenlet is installed by scripts/bootstrap.sh")
    lines = run(tmp_path, GREENLETS, False)
    assert lines[-1] == "returned 100 100 100 40 12", lines[-20:]


# A fork in a warning's handler while another thread's call is open: the child goes on with the forking
# thread alone, its new threads (handed the ended thread's stack) make calls, and the forking call ends.
FORK = r'''
import os, threading, warnings
import numpy as np
import _quorlet as q
w = q.NewWindow("f", size=(200, 100), hidden=True)
C = [np.int64(1), 2, 3]
inside, release = threading.Event(), threading.Event()
state = {"forked": False}
def handler(message, *a, **k):
    name = threading.current_thread().name
    if name == "B":
        inside.set()
        release.wait(30)
    elif name == "MainThread" and not state["forked"]:
        state["forked"] = True
        b = threading.Thread(target=lambda: q.WindowDrawLine(w, 1, 2, 3, 4, C), name="B")
        b.start()
        assert inside.wait(30)
        pid = os.fork()
        if pid == 0:
            t = threading.Thread(target=lambda: q.WindowDrawLine(w, 1, 2, 3, 4, C), name="C")
            t.start()
            t.join()
            state["child"] = True
            return
        release.set()
        b.join()
        state["status"] = os.waitpid(pid, 0)[1]
warnings.showwarning = handler
warnings.simplefilter("always", AttributeError)
q.WindowDrawLine(w, 1, 2, 3, 4, C)
if state.get("child"):
    threads = [threading.Thread(target=lambda: [q.WindowDrawLine(w, 1, 2, 3, 4, "red") for _ in range(200)])
               for _ in range(2)]
    [t.start() for t in threads]
    [t.join() for t in threads]
    # between calls no call is counted as open (the ended thread's is not): closed windows are let go
    import quortest
    print("child calls", quortest.binding().call_state(), flush=True)
    os._exit(0)
print("parent: child", "exited %d" % os.WEXITSTATUS(state["status"]) if os.WIFEXITED(state["status"])
      else "killed by signal %d" % os.WTERMSIG(state["status"]))
'''


@pytest.mark.parametrize("sanitized", SANITIZED, ids=["plain", "address_sanitizer"])
def test_a_fork_inside_a_call_while_another_thread_is_in_one(tmp_path, sanitized):
    lines = run(tmp_path, FORK, sanitized)
    assert "child calls 0" in lines and lines[-1] == "parent: child exited 0", lines[-20:]


# A call in no Python frame (an exit handler that is a module function) whose warning's handler imports
# greenlet: the call is still found as its next warnings are said, and a failing one ends it.
FRAMELESS_IMPORT = r'''
import atexit, sys, warnings
import numpy as np
import _quorlet as q
assert "greenlet" not in sys.modules
w = q.NewWindow("f", size=(64, 48), hidden=True)
said = []
def handler(message, *a, **k):
    said.append(str(message)[:40])
    if len(said) == 1:
        import greenlet  # noqa: F401
    if sys.argv[1] == "raise" and len(said) == 2:
        raise KeyError("from the handler")
warnings.showwarning = handler
warnings.simplefilter("always", AttributeError)
def report():
    print("said", said, flush=True)
atexit.register(report)
atexit.register(q.WindowCls, w, "nosuch", (1, np.uint8(2), 3))
'''


@pytest.mark.parametrize("how, count", [("say", 3), ("raise", 2)])
def test_a_call_in_no_frame_is_found_after_its_handler_imports_greenlet(tmp_path, how, count):
    pytest.importorskip("greenlet", reason="greenlet is installed by scripts/bootstrap.sh")
    path = tmp_path / "frameless.py"
    path.write_text(FRAMELESS_IMPORT)
    out = quortest.run_watched(path, how, watchdog=120, cwd=tmp_path)
    texts = ["WindowCls(): Color not set because the f", "WindowCls(): item 2 of argument 3 is a n",
             "WindowCls(): The second color specified "]
    assert "said %r" % texts[:count] in out.stdout, out.stdout[-2000:] + out.stderr[-2000:]
    assert ("KeyError: 'from the handler'" in out.stderr) == (how == "raise"), out.stderr[-2000:]


# Calls made inside a subinterpreter give back what their bodies hold (a size pair's items).
SUBINTERPRETER = r'''
try:
    import _xxsubinterpreters as interpreters
except ImportError:
    import _interpreters as interpreters
code = """
import sys, _quorlet as q
class Side(float):
    pass
pair = [Side(5.0), Side(6.0)]
before = [sys.getrefcount(side) for side in pair]
for _ in range(200):
    q.NewWindow("x", size=pair, hidden=True)
print("given back", [sys.getrefcount(side) for side in pair] == before, flush=True)
"""
interpreters.run_string(interpreters.create(), code)
'''


def test_calls_in_a_subinterpreter_give_back_what_their_bodies_hold(tmp_path):
    path = tmp_path / "subinterpreter.py"
    path.write_text(SUBINTERPRETER)
    out = quortest.run_watched(path, watchdog=120, cwd=tmp_path)
    assert "given back True" in out.stdout, out.stdout[-2000:] + out.stderr[-2000:]
