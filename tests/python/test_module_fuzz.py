"""Every module function built so far, called with random arguments in a process of its own: no
crash, and no exception but the ones each function may raise. The arguments include hostile ones:
numbers at and past the limits of 32 and 64 bits, arrays without elements or with odd strides, lists
and tuples that lie about their length or raise on item access, objects whose conversions raise,
and text with NULs and format directives; the calls go on after windows are closed both ways (and
on the ids of a closed window that was let go with its buttons and its region)."""

import os

import pytest

from quortest import ROOT, run_python, run_sanitized, run_watched

FUZZ = r'''
import math, os, random, sys, tempfile, warnings
import numpy as np
import _quorlet
import imagefiles

# An image file and a defaults file for the functions that read files.
folder = tempfile.mkdtemp()
IMAGE = os.path.join(folder, "image.png")
with open(IMAGE, "wb") as f:
    f.write(imagefiles.png(imagefiles.quadrants(16, 8, [(255, 0, 0), (0, 255, 0), (0, 0, 255), (9, 9, 9)])))
DEFAULTS = os.path.join(folder, "defaults.ini")
with open(DEFAULTS, "w") as f:
    f.write("FileType=Defaults\nWinUpdateTimerMs=40\n")

rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)


class LyingList(list):
    def __len__(self):
        return 10


class LyingTuple(tuple):
    def __len__(self):
        return 10


class RaisingList(list):
    def __getitem__(self, index):
        raise RuntimeError("item access")

    def __iter__(self):
        raise RuntimeError("iteration")


class RaisingSequence:
    def __len__(self):
        return 4

    def __getitem__(self, index):
        raise RuntimeError("item access")


class BadIndex:
    def __index__(self):
        raise RuntimeError("__index__")

    def __int__(self):
        raise RuntimeError("__int__")


class BadFloat:
    def __float__(self):
        raise RuntimeError("__float__")


class BadIndexInt(int):
    def __index__(self):
        raise RuntimeError("__index__")


class BadFloatFloat(float):
    def __float__(self):
        raise RuntimeError("__float__")


HOSTILE = [
    # numbers at the limits
    -math.inf, 1e308, -1e308, 2**31 - 1, -2**31, float(2**31), -float(2**31), 2.0**63, 2**63 - 1, -2**63, 2**64,
    1e-310, (1e308, -1e308), [math.inf, math.nan], (2**31 - 1, 2**31 - 1), [-2**31, 2**31 - 1, -2**31, 2**31 - 1],
    [[1e308, 1e308], [-1e308, 2**31], [math.nan, math.inf]], (2**31 - 1, -2**31, 2**31 - 1, -2**31, 2**31 - 1),
    # arrays without elements, with odd strides or layouts, with values at the limits
    np.zeros((2, 0)), np.zeros((3, 0), dtype=np.int32), np.zeros((2, 2, 0)), np.zeros(0), np.zeros((0, 0, 3)),
    np.zeros((4, 3, 0), dtype=np.uint8), np.arange(24.0).reshape(4, 6)[:, ::-2], np.arange(10.0)[::-3],
    np.asfortranarray(np.zeros((6, 8, 3), dtype=np.uint8)), np.zeros((6, 8, 3), dtype=np.uint8)[:, ::-1],
    np.broadcast_to(np.arange(2.0), (5, 2)), np.full((3, 2), np.inf), np.full((3, 2), np.nan), np.full(3, 1e308),
    np.array([2**31 - 1, 2**31 - 1]), np.array([2**63 - 1, 1], dtype=np.uint64), np.full((4, 2), -2**31, dtype=np.int32),
    # sequences that lie or raise, objects whose conversions raise
    LyingList(), LyingList([1]), LyingTuple((1,)), RaisingList([5, 3]), RaisingList([[1, 2], [3, 4]]),
    RaisingSequence(), BadIndex(), BadFloat(), BadIndexInt(3), BadFloatFloat(2.5), [BadIndex(), BadFloat()],
    (BadFloat(), 1), [LyingList(), RaisingList([1, 2])],
    # text with NULs and format directives
    "a\0b", "%n%s%s%n%p", "%s" * 40, "{r}%n{/}\0",
]
VALUES = [None, 0, 1, -1, 2, 3, 7, 2**31, -2**31 - 1, 2**63, -2**200, 1.5, math.nan, math.inf, -0.0,
          "", "off", "WARN", "  _debug ", "x" * 100000, "\ud800", "\0", b"bytes", [], (1, 2, 3), {"a": 1},
          True, False, object(), _quorlet, type("__typePeekEvent", (), {})(),
          # points, point lists and arrays for the shape and point-list readers
          [1, 2], (3.5, 4), [[1, 2], [3, 4], [5, 6]], [[1.5, 2], (3, 4.5), [5, 6], [7, 8]], [[1, 2], 3], [["a", 1]],
          np.zeros(6), np.zeros((4, 2)), np.zeros((5, 3), dtype=np.uint8), np.arange(12, dtype=np.int64).reshape(6, 2),
          np.zeros((0, 2)), np.zeros((3, 1)), np.ones((4, 4), dtype=np.float32)[:, ::3],
          np.zeros(33, dtype=np.uint8)[1:].view(np.int32).reshape(4, 2), np.zeros((2, 2, 2)),
          "File[Open,Save=7],Edit[Copy]", "File:Save", "red,blue",
          # callables, files, bitmaps and images for the callback, image, defaults and console functions
          lambda *a: 0, IMAGE, DEFAULTS, "%s%n{r}", np.zeros((6, 5, 3), dtype=np.uint8), np.ones((4, 4)), 640.5]
# Images and image-like arrays for the bitmap arguments: usable, sliced, flat, of odd types.
VALUES += HOSTILE + [folder]  # a folder where a file is read
_rgb = np.zeros((6, 8, 3), dtype=np.uint8)
VALUES += [_rgb, _rgb[:, :, 1:2], _rgb[::2, ::3], np.zeros(5), np.zeros((3, 4), dtype=np.float32),
           np.zeros((2, 2, 3), dtype=np.complex64), np.int64(5)]
# The raises the frames may end a call with: parse failures, missing or unusable arguments, bad ids.
ALLOWED = (LookupError, AttributeError, IndexError, MemoryError)
# These wait for an event or a closing window: called only while no window is open, when they answer
# at once.
# GetEventTrue waits without looking at the windows: only its first call answers at once.
BLOCKING = {"GetEvent", "WaitPending", "WaitCloseAny", "GetEventTrue", "WindowGetEvent", "ImgViewWaitforClose",
            "ImgViewWaitforCloseAll", "ImgViewWaitforCloseAny", "ImgBeforeAfterWaitforClose"}
# These ask a question in a dialog: on the headless display nobody can answer, so each answers
# itself at once (and says so on standard error); they are called with everything else.
DIALOGS = {"InfoWindow", "YesNoWindow", "YesNoCancelWindow", "OkCancelWindow", "QuickButton", "ExitButton",
           "GetInteger", "GetFloat", "GetString", "GetOpenFile", "GetSaveFile", "WindowGetInteger",
           "WindowGetFloat", "WindowExitButton", "WinConsoleGetNumber", "WinConsoleGetFloat"}
KEYWORDS = ["hidden", "title", "font", "x", "y", "at", "size", "width", "textcolor", "colour", "peek", "kw",
            "resizeok", "pensize", "opacity", "percent", "reversed", "pos", "noerror", "range", "default",
            "nocancel", "popup", "boundbox", "id", "bindtowindow", "nopadding"]
names = [n for n in dir(_quorlet) if not n.startswith("__")]
calls = 0
called = set()


def call(name):
    global calls
    called.add(name)
    fn = getattr(_quorlet, name)
    args = tuple(rng.choice(VALUES) for _ in range(rng.choice([1, 1, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9])))
    keywords = {rng.choice(KEYWORDS): rng.choice(VALUES) for _ in range(rng.choice([0, 0, 0, 1, 2]))}
    if keywords.get("hidden") is not True and name in ("NewWindow", "QuickForm"):
        keywords["hidden"] = True  # hidden windows keep the waiting functions answering at once
    try:
        result = fn(*args, **keywords)
    except TypeError:
        # The interpreter's own refusal of keywords or of a wrong argument count.
        assert keywords or len(args) != 1, (name, args, keywords)
        return
    except ALLOWED:
        return
    # Answers are flags, numbers, texts, pixel memory (None without any), points and sizes as lists
    # of two ints, turtle positions as lists of two floats, and colours as lists of three ints.
    assert isinstance(result, (bool, int, float, str, np.ndarray, type(None))) or (
        isinstance(result, list) and (
            (len(result) == 2 and (all(type(v) is int for v in result) or all(type(v) is float for v in result)))
            or (len(result) == 3 and all(type(v) is int for v in result)))
    ), (name, args, keywords, result)
    calls += 1


with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    for _ in range(300):
        call(rng.choice(sorted(BLOCKING - {"GetEventTrue"})))
    assert _quorlet.GetEventTrue() is True
    called.add("GetEventTrue")
    # Windows to draw and write on, then everything else.
    windows = [_quorlet.NewWindow("fuzz", hidden=True) for _ in range(3)]
    # Two windows closed both ways, each with controls, before any random call can cover or close
    # them: by the user's close box (hidden and marked closing) and with CloseWindow. Their ids and
    # their controls' join the values once the open windows have had their rounds.
    import ctypes
    import quortest
    layer, binding = quortest.load(), quortest.binding()
    entry = ctypes.PyDLL(_quorlet.__file__).quor_py_test_new_control
    entry.restype = ctypes.c_int
    entry.argtypes = [ctypes.py_object] + [ctypes.c_int] * 5 + [ctypes.c_char_p]
    by_box = _quorlet.NewWindow("closed by its close box", size=(300, 200))
    by_call = _quorlet.NewWindow("closed with CloseWindow", hidden=True)
    closed = [by_box, by_call] + [entry(w, kind, 5, 5, 100, 60, b"a\nb") for w in (by_box, by_call) for kind in (4, 7)]
    # And a window closed with CloseWindow that is let go with its buttons: its ids name the shared
    # empty objects.
    let_go = _quorlet.NewWindow("closed and let go", hidden=True)
    closed += [let_go] + [_quorlet.WindowNewButton(let_go, "b%d" % i, 5, 5 + 30 * i) for i in range(2)]
    # drawn on, and with a region whose id outlives the window
    _quorlet.WindowDrawCircle(let_go, 30, 30, 10, "red", True)
    closed.append(_quorlet.WindowGetMouseRegion(let_go))
    _quorlet.MouseRegionAddPoint(closed[-1], 20, 20, 5, 5, True)
    layer.wait_idle(10000)
    assert layer.click_close_box(binding.window_handle(by_box)) == 1
    assert binding.close_window(by_call) == 1
    assert binding.close_window(let_go) == 1
    for _ in range(2):
        layer.wait_idle(10000)
        _quorlet.EventPending()
    assert binding.registry_counts()["stale"] == 3
    assert _quorlet.WindowClosing(by_box) is True
    # Objects of the other kinds, their ids among the values: a region, a turtle that takes no pause
    # (so random moves stay quick) and a selector.
    region = _quorlet.WindowGetMouseRegion(windows[0])
    _quorlet.MouseRegionAddPoint(region, 20, 20, 5, 5, True)
    turtle = _quorlet.WindowNewTurtleShell(windows[1])
    _quorlet.WinTurtleGenMixedValue(turtle, 4, 0)
    VALUES += [region, turtle, _quorlet.ColorSelector(0, hidden=True)]
    # A developer-controls column for the functions that take one by id.
    VALUES.append(_quorlet.NewDevWindow(title="fuzz column"))
    # Controls and bitmaps in them, their ids among the values, made as a script's creation
    # functions make them.
    for kind in (4, 5, 7, 10):
        VALUES.append(entry(windows[0], kind, 5, 5, 100, 60, b"a\nb"))
    empty_bitmap = ctypes.PyDLL(_quorlet.__file__).quor_py_test_register_bitmap
    empty_bitmap.restype, empty_bitmap.argtypes = ctypes.c_int, [ctypes.c_int, ctypes.c_int]
    VALUES += [_quorlet.CreateBitmap(5, 3), _quorlet.CreateBitmap(1, 1), empty_bitmap(0, 0)]
    others = [n for n in names if n not in BLOCKING]
    assert DIALOGS <= set(others)

    def rounds(count):
        # Every function in each round, in a new order: none is left out by chance.
        for _ in range(count):
            for name in rng.sample(others, len(others)):
                call(name)

    rounds(12)
    # The same on the windows closed both ways, and on their controls.
    VALUES += closed
    rounds(4)
    missed = set(names) - called
    assert not missed, sorted(missed)
_quorlet.SetDebug(0)
print("calls", calls)
'''


@pytest.mark.parametrize("seed", [1, 2, 3])
def test_random_arguments(seed, tmp_path):
    script = tmp_path / "fuzz.py"
    script.write_text(FUZZ)
    out = run_python(f"import runpy, sys; sys.argv = ['fuzz', '{seed}']; runpy.run_path({str(script)!r})",
                     timeout=300)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-2000:]
    assert "calls" in out.stdout


@pytest.mark.skipif(not os.environ.get("QUOR_ASAN_MODULE_DIR"),
                    reason="QUOR_ASAN_MODULE_DIR (the python folder of a -DQUOR_SANITIZE=ON build) is not set")
def test_random_arguments_under_address_sanitizer(tmp_path):
    """The same calls with the sanitizer build of the module, so a read past a buffer in a body fails
    the run instead of passing unseen."""
    script = tmp_path / "fuzz.py"
    script.write_text(FUZZ)
    out = run_sanitized(script, "4", timeout=900)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-4000:]
    assert "calls" in out.stdout
    assert "ERROR: AddressSanitizer" not in out.stderr and "runtime error" not in out.stderr, out.stderr[-4000:]


# [SECTION] Coordinates at the ends of int

# The values at and past the ends of the 32-bit range that positions, sizes and counts are swept
# with: the ends themselves, one past each, and floats far beyond (read as the nearest end).
ENDS = "[2**31 - 1, -2**31, 2**31, -2**31 - 1, 2**63, float(2**31), -float(2**31) - 1, 1e308, -1e308, math.inf, -math.inf]"

# What the sweep may hold at its peak. Sizes past the size bound make nothing, so what it holds is
# the ordinary windows, controls and widgets its calls make and keep (its windows small, see
# SIZE_KEYWORDS; some 150 colour wheels and selectors; a thousand controls); a size that allocates
# what it names, up to the coordinate bound, took it past 10 GB. Under the sanitizer the interpreter
# itself starts some 200 MB larger, every byte the process touches costs an eighth more in shadow
# memory and freed blocks wait in a quarantine (256 MB) before reuse, so the limit there is the same
# with room for these.
PEAK_MB = 1024
ASAN_PEAK_FACTOR = 1.5

# Calls once found to overflow: a far edge made by adding a size to a place at the end of the range.
OVERFLOWS = [
    "q.WindowClipWindow(w, 1, 1, 255, 2**31 - 1)",
    "q.WindowClipWindow(w, 1, 1, 2**31 - 1, 255)",
    "q.WindowNewListbox(w, 200, 1e308, 'a\\nb')",
]

# Every function of the description that takes a position, a size or a count, positionally or by a
# keyword, called with each such argument at each end in turn (the others ordinary), then with all of
# them at one end together; each call is written out first, so a run the sanitizer stops names it.
def _sweep_script(ends=ENDS, only=None, keyword_ends=(2**31 - 1, -2**31, 1e308, -1e308)):
    """The sweep: the objects of each described kind from the description's own arity check, then the
    calls. only: the prefixes of the names of the functions swept (all when None), each then called
    with its bools false and true (a shape outlined and filled)."""
    from test_api_description import ARITY_SCRIPT

    prelude = ARITY_SCRIPT.split("bad = []")[0]
    body = r'''
import math
ENDS = %(ENDS)s
# Argument kinds that carry a number (a place, a size, a count, an index) and keyword values of the
# same: each gets the ends in the shape it is read in.
NUMBER_KINDS = {"int", "whole", "num", "float", "any"}
SHAPED_KINDS = {"point", "points"}
KEYWORD_KINDS = {"integer", "x", "y", "location", "size", "pair", "range", "rect", "number-or-rect"}


def shapes(kind, e):
    """The end e in each shape an argument or keyword value of this kind is read in."""
    if kind in NUMBER_KINDS or kind in ("integer", "number", "x", "y", "value"):
        return [e]
    if kind in ("point", "location", "size", "pair", "range"):
        return [(e, e), (e, 1), (1, e)]
    if kind == "points":
        return [[(1, 1), (e, e), (9, 1)], [(e, 1), (1, e), (e, e), (-e if isinstance(e, int) else e, 5)]]
    if kind in ("rect", "number-or-rect"):
        return [(e, e, e, e), (1, 1, e, e), (e, e, 5, 5)]
    return []


def keyword_kinds(fn):
    """(name, kind) of the keywords of fn's sets that carry numbers; aliases once."""
    found = []
    for key in fn.get("keywords", []):
        for name, text in desc["keyword_sets"][key]["names"].items():
            kind = text.split(":")[0]
            if kind in KEYWORD_KINDS and "the same as" not in text:
                found.append((name, kind))
    return found


KEYWORD_ENDS = %(KEYWORD_ENDS)s
ONLY = %(ONLY)s
calls = 0


# The windows the calls make are small unless a size is what is swept: the peak below is there to
# see what a number allocates, which some 70 windows of the default size (8 MB each: the back
# buffer and what the display shows) would hide.
SIZE_KEYWORDS = {"size", "setsize", "winsize", "resize", "width", "height"}


def call(name, args, keywords=None):
    global calls
    keywords = keywords or {}
    if name == "NewWindow" and not SIZE_KEYWORDS & set(keywords):
        keywords = dict(keywords, size=(160, 120))
    print(f"call {name}{tuple(args)!r} {keywords!r}", flush=True)
    calls += 1
    try:
        getattr(q, name)(*args, **keywords)
    except (AttributeError, LookupError, TypeError, ValueError, OverflowError, MemoryError):
        pass


OVERFLOWS = %(OVERFLOWS)s
with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    for text in OVERFLOWS:
        print("call", text, flush=True)
        try:
            eval(text)
        except (AttributeError, LookupError, TypeError):
            pass
    for name, fn in desc["functions"].items():
        if name in SKIP or name == "WindowDrawTriangle_Test" or (ONLY and not name.startswith(ONLY)):
            continue
        args = [a for a in apigen.parse_args(fn.get("args", "")) if not a.rest]
        value = lambda a: B(bmp) if a.kind == "image" and name.startswith("Dev") else S.get(a.kind, 0)
        base = [1 if a.kind in NUMBER_KINDS else value(a) for a in args]
        swept = [i for i, a in enumerate(args) if a.kind in NUMBER_KINDS | SHAPED_KINDS]
        flags = [i for i, a in enumerate(args) if a.kind == "bool"]
        for e, flag in [(e, flag) for e in ENDS for flag in ((False, True) if ONLY and flags else (None,))]:
            if flag is not None:
                for i in flags:
                    base[i] = flag
            for i in swept:
                for v in shapes(args[i].kind, e):
                    call(name, base[:i] + [v] + base[i + 1:])
            # A stepped turtle arc whose radius, sweep and count are all past any window draws its
            # billions of chords a pixel or more long, one by one: it is bounded, not quick.
            if len(swept) > 1 and name != "WinTurtleCircle":
                together = list(base)
                for i in swept:
                    together[i] = shapes(args[i].kind, e)[0]
                call(name, together)
            # The keywords with the ends themselves and the floats past them, in their first shape.
            if fn["form"] == "keywords" and e in KEYWORD_ENDS:
                required = [b for a, b in zip(args, base) if not a.optional]
                for key, kind in keyword_kinds(fn):
                    call(name, required, {key: shapes(kind, e)[0]})
print("swept", calls)
# The peak resident size of the whole run, as the system counts it.
print("peak", next(int(line.split()[1]) for line in open("/proc/self/status") if line.startswith("VmHWM:")) // 1024)
'''
    return prelude + body % {"ENDS": ends, "OVERFLOWS": repr(OVERFLOWS if only is None else []),
                             "KEYWORD_ENDS": repr(list(keyword_ends)), "ONLY": repr(only)}


def _peak_mb(stdout):
    return int(stdout.split("\npeak ")[1].split()[0])


def test_coordinates_at_the_ends_of_int(tmp_path):
    """Every position, size and count at the ends of int: no crash, only the errors the frames raise."""
    script = tmp_path / "ends.py"
    script.write_text(_sweep_script())
    out = run_python(f"import runpy, sys; sys.argv = ['ends', {str(ROOT / 'python' / 'api')!r}]; "
                     f"runpy.run_path({str(script)!r})", timeout=1200)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-3000:]
    assert "swept" in out.stdout
    assert _peak_mb(out.stdout) < PEAK_MB, f"the sweep's peak resident size was {_peak_mb(out.stdout)} MB"


@pytest.mark.skipif(not os.environ.get("QUOR_ASAN_MODULE_DIR"),
                    reason="QUOR_ASAN_MODULE_DIR (the python folder of a -DQUOR_SANITIZE=ON build) is not set")
def test_coordinates_at_the_ends_of_int_under_address_sanitizer(tmp_path):
    """The same under the sanitizer build, where a sum past the end of int stops the run (the build
    makes every undefined-behaviour finding fatal)."""
    script = tmp_path / "ends.py"
    script.write_text(_sweep_script())
    out = run_sanitized(script, str(ROOT / "python" / "api"), timeout=3600)
    calls = [line for line in out.stdout.splitlines() if line.startswith("call ")]
    assert out.returncode == 0, (calls[-1:], out.stderr[-4000:])
    assert "swept" in out.stdout
    assert "ERROR: AddressSanitizer" not in out.stderr and "runtime error" not in out.stderr, out.stderr[-4000:]
    peak = _peak_mb(out.stdout)
    assert peak < PEAK_MB * ASAN_PEAK_FACTOR, f"the sweep's peak resident size was {peak} MB under the sanitizer"


# Ints just inside the ends of int, which a float (a shape's sides are kept as floats) rounds past
# them: from 2**31 - 64 on, a single-precision float holds 2**31. Every argument of the drawing
# functions (shapes, clears, clips, bitmaps, turtles, region points), alone and all together, outlined
# and filled, and their keywords at the ends.
INT_ENDS = "[2**31 - 1, 2**31 - 2, 2**31 - 63, 2**31 - 64, 2**31 - 65, 2**30 + 1, -2**31, -2**31 + 1, -2**31 + 64]"
DRAWING = ("WindowDraw", "Draw", "WindowCls", "WindowClip", "WindowDisplayBitmap", "WindowTransformBitmap",
           "WinTurtle", "MouseRegionAddPoint", "MouseRegionSet")


@pytest.mark.parametrize("sanitized", [False, True], ids=["module", "address_sanitizer"])
def test_drawing_with_ints_at_the_ends(tmp_path, sanitized):
    if sanitized and not os.environ.get("QUOR_ASAN_MODULE_DIR"):
        pytest.skip("QUOR_ASAN_MODULE_DIR (the python folder of a -DQUOR_SANITIZE=ON build) is not set")
    script = tmp_path / "int_ends.py"
    script.write_text(_sweep_script(INT_ENDS, DRAWING, (2**31 - 1, 2**31 - 64, -2**31)))
    out = run_watched(script, str(ROOT / "python" / "api"), watchdog=1800 if sanitized else 300,
                      sanitized=sanitized, cwd=tmp_path)
    calls = [line for line in out.stdout.splitlines() if line.startswith("call ")]
    assert out.returncode == 0 and "swept" in out.stdout, (calls[-1:], out.stderr[-4000:])
    assert "runtime error" not in out.stderr and "ERROR: AddressSanitizer" not in out.stderr, (
        calls[-1:], out.stderr[-4000:])


# [SECTION] Floats past the ends of int

# Calls in which a float the script gives becomes an int inside the toolkit, each with numbers past
# either end of int and with a value that is no number. The conversion of such a float is undefined,
# so each is held to the nearest end (no number to 0) or refused before it; the sanitizer build stops
# the run at a conversion left unchecked, and names the call that reached it.
FLOAT_TO_INT_CALLS = [
    "q.InputBoxSetMin(box, v)",
    "q.InputBoxSetMax(box, v)",
    "q.WinTurtleGenMixedValue(turtle, 4, v)",  # the turtle's speed
    "q.WindowNewListbox(w, 10, 100, 'a\\nb', default=v)",
    "q.WindowDrawEllipse(w, 50, 50, v, 10, 'red', False, gradientcolor='blue')",
    "q.WindowDrawEllipse(w, 50, 50, 10, v, 'red', True, gradientcolor='blue', pensize=3)",
    "q.GetInteger('n', default=v)",
    "q.GetFloat('n', default=v)",
    "q.WinConsoleGetNumber(w, 'n', width=v)",
    "q.WinConsoleGetNumber(w, 'n', min=v, max=v)",
    "q.GetInteger('n', default=5, range=(-abs(v), abs(v)))",
    "q.MouseRegionResetPoints(region, 0); q.MouseRegionAddPoint(region, v, -v, v, v, False)",
    "q.MouseRegionGetRegion(region, 0); q.MouseRegionGetPoint(region, 0)",
    "q.MouseRegionResetPoints(region, 0); q.MouseRegionAddPoint(region, v, -v, 5, 5, True)",
    "q.MouseRegionGetPoint(region, 0)",
    "q.WindowSetWritePadding(w, v); q.WindowWrite(w, 'a\\nb\\n'); q.WindowSetWritePadding(w, 0)",
]
# Past int but within a float's range too (options given as floats are kept as such).
FLOATS_PAST_INT = ["1e308", "-1e308", "math.inf", "-math.inf", "math.nan", "3e9", "-3e9"]

FLOAT_TO_INT = r'''
import math, sys, warnings
import _quorlet as q
warnings.simplefilter("ignore")
w = q.NewWindow("floats", size=(320, 240))
box = q.WindowNewInputBox(w, 10, 10, 100, 24, "5")
turtle = q.WindowNewTurtleShell(w)
region = q.WindowGetMouseRegion(w)
for value in %(VALUES)s:
    v = eval(value)
    for text in %(CALLS)s:
        print("call", text, "with", value, flush=True)
        try:
            exec(text)
        except (LookupError, AttributeError, TypeError, ValueError, OverflowError):
            pass
print("converted", flush=True)
''' % {"VALUES": repr(FLOATS_PAST_INT), "CALLS": repr(FLOAT_TO_INT_CALLS)}


@pytest.mark.parametrize("sanitized", [False, True], ids=["module", "address_sanitizer"])
def test_floats_past_int_held_before_conversion(tmp_path, sanitized):
    if sanitized and not os.environ.get("QUOR_ASAN_MODULE_DIR"):
        pytest.skip("QUOR_ASAN_MODULE_DIR (the python folder of a -DQUOR_SANITIZE=ON build) is not set")
    script = tmp_path / "floats.py"
    script.write_text(FLOAT_TO_INT)
    out = run_watched(script, watchdog=600 if sanitized else 120, sanitized=sanitized, cwd=tmp_path)
    calls = [line for line in out.stdout.splitlines() if line.startswith("call ")]
    assert out.returncode == 0 and "converted" in out.stdout, (calls[-1:], out.stderr[-4000:])
    assert "runtime error" not in out.stderr, (calls[-1:], out.stderr[-4000:])


# Places where a float a keyword gives becomes an int inside the toolkit, each holding it within int
# as the readers hold a float given by position: cut toward zero, and one past either end taken as
# that end, as the int at that end is. What the keyword's reader takes no number of (infinity and
# NaN; for a pair, a float past a float's own range too) it says, and the call goes on without it.
# (the call with v; its answer past the upper end, past the lower end and without the keyword; the
# values its keyword does not take, and what its warning says)
DEFAULT_NOT_TAKEN = (["math.inf", "-math.inf", "math.nan"], 'Keyword "default" should be an integer or float value.')
FLOATS_HELD = [
    ("q.ComboboxGetSelection(q.DevCombobox('a\\nb\\nc', default=v))", 2, 0, 0, DEFAULT_NOT_TAKEN),
    ("q.ComboboxGetSelection(q.DevControlCombobox(column, 'a\\nb\\nc', default=v))", 2, 0, 0, DEFAULT_NOT_TAKEN),
    # Nothing typed (the input is empty): the default, else the lower end of the range.
    ("q.ConsoleGetNumber('n: ', default=v)", 2**31 - 1, -2**31, 0, DEFAULT_NOT_TAKEN),
    ("q.ConsoleGetNumber('n: ', range=(v, v))", 2**31 - 1, -2**31, 0,
     (["1e308", "-1e308", "math.inf", "-math.inf", "math.nan"], 'Keyword "range" should be a range pair')),
]
PAST_UPPER = ["2**31 - 1", "float(2**31)", "3e9", "1e30", "1e308"]
PAST_LOWER = ["-2**31", "-float(2**31) - 1", "-3e9", "-1e30", "-1e308"]

FLOATS_HELD_SCRIPT = r'''
import json, math, sys, warnings
import _quorlet as q
column = q.NewDevWindow(title="floats held")
for call, values in json.loads(sys.argv[1]):
    for value in values:
        v = eval(value)
        with warnings.catch_warnings(record=True) as record:
            warnings.simplefilter("always", AttributeError)
            answer = eval(call)
        # On a line of its own: the console question leaves its prompt on the line before.
        print("\n@@ " + json.dumps([call, value, answer, [str(r.message) for r in record]]), flush=True)
print("\nheld", flush=True)
'''


@pytest.mark.parametrize("sanitized", [False, True], ids=["module", "address_sanitizer"])
def test_floats_past_int_are_held_within_int_where_they_become_ints(tmp_path, sanitized):
    if sanitized and not os.environ.get("QUOR_ASAN_MODULE_DIR"):
        pytest.skip("QUOR_ASAN_MODULE_DIR (the python folder of a -DQUOR_SANITIZE=ON build) is not set")
    import json

    expected = {}  # (call, value) -> (answer, what its warning says, or None for no warning)
    for call, upper, lower, without, (not_taken, warning) in FLOATS_HELD:
        expected.update({(call, value): (upper, None) for value in PAST_UPPER if value not in not_taken})
        expected.update({(call, value): (lower, None) for value in PAST_LOWER if value not in not_taken})
        expected.update({(call, value): (without, warning) for value in not_taken})
    rows = {}
    for call, value in expected:
        rows.setdefault(call, []).append(value)
    script = tmp_path / "held.py"
    script.write_text(FLOATS_HELD_SCRIPT)
    out = run_watched(script, json.dumps(list(rows.items())), watchdog=600 if sanitized else 120,
                      sanitized=sanitized, cwd=tmp_path)
    assert out.returncode == 0 and "held" in out.stdout.split(), out.stdout[-2000:] + out.stderr[-4000:]
    assert "runtime error" not in out.stderr and "ERROR: AddressSanitizer" not in out.stderr, out.stderr[-4000:]
    got = {}
    for line in out.stdout.splitlines():
        if line.startswith("@@ "):
            call, value, answer, said = json.loads(line[3:])
            got[(call, value)] = (answer, said)
    assert got.keys() == expected.keys()
    wrong = []
    for key, (answer, warning) in expected.items():
        got_answer, said = got[key]
        if got_answer != answer or (warning is None) != (said == []) or (warning and not any(warning in s for s in said)):
            wrong.append((key, got[key], (answer, warning)))
    assert wrong == []
