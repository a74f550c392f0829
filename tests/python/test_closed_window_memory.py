"""What a closed window keeps: a window NewWindow made and the buttons made in it are let go once the
window is closed with CloseWindow (their engine records freed, their front ends deleted), while their
ids go on answering exactly as the ids of a closed window that is kept do; a window whose id went to a
function that may keep it is kept whole. Counted by the registry and the engine, not by timing or
resident size. Also with the AddressSanitizer build of the module, where a call reaching a freed
record or front end fails the run."""

import os
import sys

import pytest

from quortest import ROOT, run_python, run_sanitized

sys.path.insert(0, str(ROOT / "python" / "api"))
import apigen  # noqa: E402

# The functions that keep nothing of the window, button or region they look up beyond their call
# (marked KeepsNothing in their method-table rows): a window whose id went only to these is let go
# with its buttons once closed. Every other function taking such an id pins the window's group.
KEEPS_NOTHING = {
    # drawing
    "WindowDrawCircle", "WindowDrawEllipse", "WindowDrawRectangle", "WindowDrawLine", "WindowDrawLineTo",
    "WindowDrawLineToEx", "WindowDrawArc", "WindowDrawTriangle", "WindowDrawQuadrangle", "WindowDrawBezier",
    "WindowDrawQuadBezier", "WindowDrawGrid", "WindowDrawPixel", "WindowDrawRectangleFast",
    "WindowDrawFilledRectangleFast", "WindowDrawTriangleFast", "WindowDrawFilledTriangleFast",
    "WindowDrawQuadrangleFast", "WindowDrawEllipseFast", "WindowDrawLineFast", "WindowDrawLine2",
    "WindowDrawLineToFast", "WindowDrawCircleFast", "WindowDrawFilledCircleFast", "WindowDrawPolygon",
    "WindowDrawVector", "WindowDrawLineSegments", "WindowCls", "WindowClsHold", "WindowDisplayBitmap",
    "WindowDisplayBitmapR", "WindowTransformBitmap",
    # drawing state
    "WindowSetPenSize", "DrawSetDrawOpacity", "DrawGetDrawOpacity", "DrawRotateTransform",
    "DrawTranslateTransform", "DrawResetTransform", "WindowClipWindow", "WindowResetClip", "WindowSetFgColor",
    "WindowSetBgColor", "WindowSetWritePos", "WindowSetWriteIndent", "WindowSetWritePadding",
    # writing
    "WindowWrite", "WindowWriteln", "WindowWriteXY", "WindowSetFont",
    # size
    "WindowGetWindowSize", "WindowGetWindowCenter", "WindowSetWindowSize", "WindowGetWindowWidth",
    "WindowGetWindowHeight",
    # updates, events and the mouse
    "WindowUpdate", "WindowDontUpdate", "WindowSetAutoUpdate", "WindowGetEvent", "WindowClosing",
    "WindowCloseButtonPressed", "WindowMouseRButtonDown", "WindowMouseRClicked", "WindowMouseWheelMoved",
    "WindowGetMouseWheelMove", "WindowMouseClicked", "WindowMouseButtonDown", "WindowMouseMoved",
    "WindowMouseDragEvent", "WindowMouseDragEnded", "WindowMouseDragPrev", "WindowMouseDragPos",
    "WindowCaptureMouse", "WindowCaptureRelease", "WindowCaptureReleased", "WindowGetMousePos",
    "WindowGetMouseClickPos",
    # the window's own group and region
    "WindowNewButton", "ButtonChecked", "ButtonShow", "ButtonSetText", "ButtonSetLocation", "ButtonPressed",
    "ButtonUnpressed", "WindowGetMouseRegion", "GetMouseRegionWindowControlID", "MouseRegionAddPoint",
    "MouseRegionAddPoints", "MouseRegionSetPos", "MouseRegionSetPoint", "MouseRegionSetBoundBox",
    "MouseRegionRemoveBoundBox", "MouseRegionGetPoint", "MouseRegionGetRegion", "MouseRegionGetNumIndexes",
    "MouseRegionGetDisplayIndex", "MouseRegionGetUserIDIndex", "MouseRegionGetCurrentHighlight",
    "MouseRegionGetCurrentSelection", "MouseRegionGetLastHighlight", "MouseRegionGetLastSelected",
    "MouseRegionHighlightChanged", "MouseRegionSelectionChanged", "MouseRegionMouseDragEvent",
    "MouseRegionMouseDragEnded", "MouseRegionEventReady", "MouseRegionResetSelected", "MouseRegionResetPoints",
    "MouseRegionUpdatePoints", "MouseRegionKillPassedEvents", "MouseRegionSetOptions", "MouseRegionSetAutoDraw",
    "MouseRegionAutoDraw",
}


def id_functions():
    """Every module function whose first argument is a window, button or mouse region id, with its
    described arguments: {name: (kind of the id, [(name, kind) of each further required argument])}."""
    out = {}
    for name, desc in apigen.load()["functions"].items():
        args = apigen.parse_args(desc.get("args", ""))
        if args and args[0].kind in ("win", "button", "region") and not args[0].optional:
            required = [(a.name, a.kind) for a in args[1:] if not a.optional and not a.rest]
            out[name] = (args[0].kind, required, desc.get("returns", ""))
    return out


# Calls every function above on an id with plain arguments of its described kinds.
CALLER = r'''
import numpy as np
import _quorlet as q
IMAGE = np.zeros((4, 4, 3), np.uint8)
VALUES = {"whole": 5, "int": 1, "num": 5, "str": "a", "bool": False, "color": "red", "point": (5, 5),
          "points": [(1, 1), (20, 5), (10, 20)], "image": IMAGE, "any": 1, "opts": "Arial,12", "peek": True}
BY_NAME = {"menu": "File[Open,Save]", "text": "x", "prompt": "n", "colors": None, "style": "circle"}


def arguments(name, target):
    return [target] + [BY_NAME.get(n, VALUES[kind]) for n, kind in FUNCTIONS[name][1]]


def answer(name, target):
    try:
        return repr(getattr(q, name)(*arguments(name, target)))
    except Exception as e:  # noqa: BLE001
        return "%s: %s" % (type(e).__name__, e)
'''

# Windows opened, drawn on, given five buttons and closed; then the counts.
CYCLES = r'''
import sys
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()
n = int(sys.argv[1])
for i in range(n):
    w = q.NewWindow("cycle %d" % i, size=(400, 300))
    q.WindowDrawRectangle(w, 10, 10, 200, 100, "red", False)
    q.WindowWriteXY(w, 5, 5, "cycle")
    buttons = [q.WindowNewButton(w, "b%d" % j, 5, 40 + 30 * j) for j in range(5)]
    q.ButtonPressed(buttons[0])
    q.WindowUpdate(w)
    q.WindowGetEvent(w)  # a window's first wait answers at once
    assert binding.close_window(w) == 1
# The last window is let go once the GUI thread has passed the top of its loop after it was seen
# closed: each call below ends with no call in progress, where closed windows are looked at.
for _ in range(2):
    layer.wait_idle(10000)
    q.EventPending()
print("counts", binding.registry_counts())
'''


def counts_of(out):
    line = [l for l in out.stdout.splitlines() if l.startswith("counts ")]
    assert out.returncode == 0 and line, out.stdout[-2000:] + out.stderr[-3000:]
    return eval(line[0][len("counts "):])


def test_closed_windows_let_go_of_their_records_and_front_ends(tmp_path):
    n = 150
    out = run_python(f"import sys; sys.argv = ['cycles', '{n}']\n" + CYCLES, tmp_path, timeout=300)
    c = counts_of(out)
    # Each window and its five buttons: six ids, all stale, none waiting or kept.
    assert (c["records"], c["stale"], c["deleted"], c["pending"], c["pinned"]) == (6 * n, 6 * n, 6 * n, 0, 0), c
    # Per window the engine frees its window record, its own control record and five button records.
    assert c["engine_held"] == 0 and c["engine_freed"] >= 7 * n, c
    assert c["engine_freed_bytes"] / n > 20000, c
    # What stays per closed window: its six records in the registry's table.
    assert c["record_bytes"] / n <= 6 * 64, c


# Each function that takes a window, button or region id called on the ids of a window of its own
# with a button and a region: which functions pin the group (the registry's count of kept records
# grows), then every window closed.
PINS = r'''
import quortest
binding, layer = quortest.binding(), quortest.load()
pinning, unreached, windows = set(), [], []
for name in sorted(FUNCTIONS):
    w = q.NewWindow(name, size=(300, 200))
    ids = {"win": w, "button": q.WindowNewButton(w, "b", 5, 5), "region": q.WindowGetMouseRegion(w)}
    q.MouseRegionAddPoint(ids["region"], 20, 20, 5, 5, True)
    windows.append(w)
    # The same arguments with an id that names nothing fail at the lookup: the call reaches it.
    failed = answer(name, 10**6)
    if not failed.startswith("IndexError") or binding.call_state() != 0:
        unreached.append((name, failed, binding.call_state()))
    before = binding.registry_counts()["pinned"]
    answer(name, ids[FUNCTIONS[name][0]])
    if binding.registry_counts()["pinned"] > before:
        pinning.add(name)
    # Every frame ended, and no function's mark was left for a frame it never opened.
    if binding.call_state() != 0:
        unreached.append((name, "call state %d" % binding.call_state()))
print("unreached", unreached)
print("keep nothing", sorted(set(FUNCTIONS) - pinning))
for w in windows:
    assert binding.close_window(w) == 1
for _ in range(2):
    layer.wait_idle(10000)
    q.EventPending()
print("counts", binding.registry_counts())
'''


def line_of(out, mark):
    line = [l for l in out.stdout.splitlines() if l.startswith(mark + " ")]
    assert out.returncode == 0 and line, out.stdout[-2000:] + out.stderr[-3000:]
    return eval(line[0][len(mark) + 1:])


def test_the_functions_that_keep_nothing_are_the_ones_named_and_their_windows_are_let_go(tmp_path):
    functions = id_functions()
    # Each name is a real function taking such an id.
    assert KEEPS_NOTHING <= set(functions), sorted(KEEPS_NOTHING - set(functions))
    out = run_python(f"FUNCTIONS = {functions!r}\n" + CALLER + PINS, tmp_path, timeout=300)
    assert line_of(out, "unreached") == []
    keep_nothing = set(line_of(out, "keep nothing"))
    assert keep_nothing == KEEPS_NOTHING, (sorted(keep_nothing - KEEPS_NOTHING), sorted(KEEPS_NOTHING - keep_nothing))
    c = line_of(out, "counts")
    # Each window whose ids went only to such a function is let go with its button (WindowNewButton's
    # with two); the others are kept whole.
    assert c["pending"] == 0 and c["stale"] == 2 * len(KEEPS_NOTHING) + 1, c
    assert c["pinned"] >= 2 * (len(functions) - len(KEEPS_NOTHING)), c


# A closed window that is let go and one that is kept (its id went to a function that may keep it:
# a slider's creator), each with two buttons and a region asked for while open; every function that
# takes a window, button or region id must answer on the first's as on the second's.
ANSWERS = r'''
import quortest
binding, layer = quortest.binding(), quortest.load()

def made(title, keep):
    w = q.NewWindow(title, size=(300, 200))
    buttons = [q.WindowNewButton(w, "b%d" % j, 5, 5 + 30 * j) for j in range(2)]
    region = q.WindowGetMouseRegion(w)
    q.MouseRegionAddPoint(region, 20, 20, 5, 5, True)
    q.WindowDrawCircle(w, 30, 30, 10, "red", True)
    if keep:
        q.WindowNewSlider(w, "s", 5, 100, 100)
    return w, buttons, region

gone, gone_buttons, gone_region = made("let go", False)
kept, kept_buttons, kept_region = made("kept", True)
layer.wait_idle(10000)
assert binding.close_window(gone) == 1 and binding.close_window(kept) == 1
for _ in range(2):
    layer.wait_idle(10000)
    q.EventPending()
c = binding.registry_counts()
assert c["stale"] == 3 and c["deleted"] == 3, c
assert c["pinned"] >= 3, c

ID_KINDS = {"win", "button", "region", "turtle", "inputbox", "slider", "combobox", "listbox", "textwidget",
            "selector", "wheel"}
# These answer the id of the window itself.
OWN_ID = {"GetMouseRegionWindowControlID", "WindowGetWindowPointer"}
wrong = []
for name in sorted(FUNCTIONS):
    kind, _, returns = FUNCTIONS[name]
    pairs = {"win": [(gone, kept)], "button": list(zip(gone_buttons, kept_buttons)),
             "region": [(gone_region, kept_region)]}[kind]
    for on_gone, on_kept in pairs:
        a, b = answer(name, on_gone), answer(name, on_kept)
        if returns in ID_KINDS and a.isdigit() and b.isdigit():
            continue  # each call makes an id of its own
        if name in OWN_ID:
            a, b = a.replace(str(gone), "W"), b.replace(str(kept), "W")
        if a != b:
            wrong.append((name, a, b))
assert not wrong, wrong
# A button asked of a window that is let go is the shared empty one, as for any closed window: one
# id, none of the let-go ones.
extra = q.WindowNewButton(gone, "again", 1, 1)
assert extra == q.WindowNewButton(kept, "again", 1, 1) and extra not in gone_buttons + [gone], extra
# New windows and buttons get new ids and work.
w = q.NewWindow("after", size=(200, 100))
b = q.WindowNewButton(w, "b", 1, 1)
assert w > extra and b > w and q.ButtonSetText(b, "y") is True
print("answered")
'''


def answers_script():
    return f"FUNCTIONS = {id_functions()!r}\n" + CALLER + ANSWERS


def test_ids_of_a_window_let_go_answer_as_a_kept_closed_window(tmp_path):
    out = run_python(answers_script(), tmp_path, timeout=300)
    assert out.returncode == 0 and "answered" in out.stdout, out.stdout[-2000:] + out.stderr[-3000:]


# Kept closed windows (their ids went to functions that may keep them) with a menu, a slider or a
# mouse region: once closed, their records leave the engine's control list (the one every lookup
# walks), no window stays among those whose regions the event pump updates, and what each keeps is
# small (its front ends and records; the region's point store alone took ~215 KB).
KEPT = r"""
import ctypes, sys
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()


class MI(ctypes.Structure):
    _fields_ = [(f, ctypes.c_size_t) for f in
                "arena ordblks smblks hblks hblkhd usmblks fsmblks uordblks fordblks keepcost".split()]


mi = ctypes.CDLL(None).mallinfo2
mi.restype = MI
heap = lambda: mi().uordblks + mi().hblkhd
WITH = {
    "menu": lambda w: q.WindowCreateMenuString(w, "File[Open,Save],Edit[Cut]"),
    "slider": lambda w: q.WindowNewSlider(w, "s", 5, 40, 120),
    "region": lambda w: q.MouseRegionAddPoint(q.WindowGetMouseRegion(w), 20, 20, 5, 5, True),
}
parts = sys.argv[1].split("+")


def settle():
    for _ in range(3):
        layer.wait_idle(10000)
        q.EventPending()


def windows(n):
    made = []
    for i in range(n):
        w = q.NewWindow("k%d" % i, size=(320, 240))
        q.WindowNewSlider(w, "keeps the window", 5, 150, 100)
        for part in parts:
            WITH[part](w)
        made.append(w)
    return made


for w in windows(10):  # warm-up: first-use caches
    binding.close_window(w)
settle()
base, h0 = binding.registry_counts(), heap()
n = 60
made = windows(n)
settle()
opened = binding.registry_counts()
for w in made:
    assert binding.close_window(w) == 1
settle()
c = binding.registry_counts()
print("kept", {"base": base["engine_listed"], "opened": opened["engine_listed"], "closed": c["engine_listed"],
               "pinned": c["pinned"] - base["pinned"], "region_windows": c["region_windows"],
               "per_window": (heap() - h0) / n})
"""


@pytest.mark.parametrize("parts", ["menu", "slider", "region", "menu+region"])
def test_kept_closed_windows_leave_the_lookup_lists_and_let_go_of_their_regions(tmp_path, parts):
    out = run_python(f"import sys; sys.argv = ['kept', '{parts}']\n" + KEPT, tmp_path, timeout=300)
    k = line_of(out, "kept")
    # Every window was kept, and while open each had its records listed.
    assert k["pinned"] >= 60 and k["opened"] >= k["base"] + 2 * 60, k
    # Closed, none of them is listed any more, nor among the region windows.
    assert k["closed"] == k["base"] and k["region_windows"] == 0, k
    assert k["per_window"] < 32 * 1024, k


# A text widget that paints over a copy of its parent's pixels (the default) lets go of that copy
# once its window is closed with CloseWindow and the window is kept; a window closed by its close box
# is only hidden and may be shown again, and an open one is drawn on: both widgets keep their copies.
# What the widget answers after its window closed stays as it was.
WIDGET = r"""
import sys
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()
how = sys.argv[1]


def settle():
    for _ in range(3):
        layer.wait_idle(10000)
        q.EventPending()


w = q.NewWindow("with a label", size=(320, 240))
q.WindowDrawCircle(w, 60, 60, 50, "blue", True)
t = q.WindowTextWidget(w, 10, 20, "label", 120, 40)
settle()
before = binding.text_widget_background(t)
if how == "close":
    assert binding.close_window(w) == 1
elif how == "box":
    assert layer.click_close_box(binding.window_handle(w)) == 1
    layer.wait_idle(10000)
    q.WindowClosing(w)
settle()
after = binding.text_widget_background(t)
written = [q.TextWidgetWrite(t, "again"), q.TextWidgetWrite(t, "")]
settle()
print("widget", {"before": before, "after": after, "written": written,
                 "later": binding.text_widget_background(t)})
"""


@pytest.mark.parametrize("how, kept", [("close", False), ("box", True), ("open", True)])
def test_a_text_widget_lets_go_of_its_copy_of_the_parent_once_its_window_is_gone(tmp_path, how, kept):
    out = run_python(f"import sys; sys.argv = ['widget', '{how}']\n" + WIDGET, tmp_path, timeout=120)
    k = line_of(out, "widget")
    # 120 x 40 three-byte pixels while the window was open.
    assert k["before"] >= 120 * 40 * 3, k
    assert (k["after"] == k["before"]) if kept else (k["after"] == 0 and k["later"] == 0), k
    assert k["written"] == [True, True], k


SANITIZED = os.environ.get("QUOR_ASAN_MODULE_DIR")


@pytest.mark.skipif(not SANITIZED,
                    reason="QUOR_ASAN_MODULE_DIR (the python folder of a -DQUOR_SANITIZE=ON build) is not set")
@pytest.mark.parametrize("script, args, mark", [(CYCLES, ("40",), "counts"), (None, (), "answered")],
                         ids=["cycles", "answers"])
def test_closed_windows_let_go_under_address_sanitizer(tmp_path, script, args, mark):
    """The same with the sanitizer build of the module: a call reaching freed memory fails."""
    path = tmp_path / "closed.py"
    path.write_text(script or answers_script())
    out = run_sanitized(path, *args, timeout=600, cwd=tmp_path)
    assert out.returncode == 0 and mark in out.stdout, out.stdout[-2000:] + out.stderr[-4000:]
    assert "ERROR: AddressSanitizer" not in out.stderr and "runtime error" not in out.stderr, out.stderr[-4000:]


# A window its user closed with the close box is only hidden and marked; while hidden its canvas is
# kept packed and the pixels of its controls are given back. Every function that takes a window,
# button or region id answers on such a window's ids as on the same window whose canvas is unpacked
# (as drawing on it would): the packing never shows. Run once with the canvas packed again before
# each call and once with it unpacked before each, each run in a process of its own (two windows
# in one process would take the mouse capture from each other); the answers must be the same.
BOX_ANSWERS = r'''
import sys
import quortest
binding, layer = quortest.binding(), quortest.load()
packing = sys.argv[1] == "packed"

w = q.NewWindow("closed by its user", pos=(40, 40), size=(300, 200))
buttons = [q.WindowNewButton(w, "b%d" % j, 5, 5 + 30 * j) for j in range(2)]
region = q.WindowGetMouseRegion(w)
q.MouseRegionAddPoint(region, 20, 20, 5, 5, True)
q.WindowDrawCircle(w, 30, 30, 10, "red", True)
q.WindowNewSlider(w, "s", 5, 100, 100)
q.WindowWriteXY(w, 5, 150, "text")
q.WindowUpdate(w)
layer.wait_idle(10000)
assert layer.click_close_box(binding.window_handle(w)) == 1
layer.wait_idle(10000)
assert q.WindowClosing(w) is True and binding.window_handle(w) not in layer.shown()
assert binding.canvas_packed(w, 0) == 1  # the close box packed it

answers, met_packed = [], 0
for name in sorted(FUNCTIONS):
    kind, _, returns = FUNCTIONS[name]
    for target in {"win": [w], "button": buttons, "region": [region]}[kind]:
        # What the last call left for the GUI thread (a repaint it posted) is done before the canvas
        # is set as this call must find it: done after, it would unpack a canvas packed here.
        layer.wait_idle(10000)
        binding.canvas_packed(w, 2 if packing else 1)
        met_packed += binding.canvas_packed(w, 0) == 1
        answers.append((name, answer(name, target)))
print("met", met_packed)
print("answers", answers)
'''


def test_ids_of_a_window_closed_by_its_user_answer_as_before_its_canvas_was_packed(tmp_path):
    script = f"FUNCTIONS = {id_functions()!r}\n" + CALLER + BOX_ANSWERS
    runs = {how: run_python(f"import sys; sys.argv = ['box', {how!r}]\n" + script, tmp_path, timeout=300)
            for how in ("packed", "unpacked")}
    packed, unpacked = line_of(runs["packed"], "answers"), line_of(runs["unpacked"], "answers")
    # Every call of the packed run met a packed canvas, none of the other run did.
    assert line_of(runs["packed"], "met") == len(packed) and line_of(runs["unpacked"], "met") == 0
    assert len(packed) == len(unpacked) > 100
    wrong = [(p[0], p[1], u[1]) for p, u in zip(packed, unpacked) if p != u]
    assert not wrong, wrong
