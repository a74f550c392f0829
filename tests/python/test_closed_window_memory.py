"""What a closed window keeps: a window NewWindow made and the buttons made in it are let go once the
window is closed with CloseWindow (their engine records freed, their front ends deleted), while their
ids go on answering exactly as the ids of a closed window that is kept do; a window whose id went to a
function that may keep it is kept whole. Counted by the registry and the engine, not by timing or
resident size. Also with the AddressSanitizer build of the module, where a call reaching a freed
record or front end fails the run."""

import os

import pytest

from quortest import run_python, run_sanitized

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


# A closed window that is let go and one that is kept (its id went to a function that may keep it:
# a slider's creator), each with two buttons; every call on the first must answer as on the second.
ANSWERS = r'''
import sys
import numpy as np
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()

def made(title, keep):
    w = q.NewWindow(title, size=(300, 200))
    buttons = [q.WindowNewButton(w, "b%d" % j, 5, 5 + 30 * j) for j in range(2)]
    if keep:
        q.WindowNewSlider(w, "s", 5, 100, 100)
    return w, buttons

gone, gone_buttons = made("let go", False)
kept, kept_buttons = made("kept", True)
layer.wait_idle(10000)
assert binding.close_window(gone) == 1 and binding.close_window(kept) == 1
for _ in range(2):
    layer.wait_idle(10000)
    q.EventPending()
c = binding.registry_counts()
assert c["stale"] == 3 and c["deleted"] == 3, c
assert c["pinned"] >= 3, c
image = np.zeros((20, 30, 3), np.uint8)

def window_calls(w):
    return [
        ("WindowDrawRectangle", lambda: q.WindowDrawRectangle(w, 1, 1, 50, 40, "red", False)),
        ("WindowDrawLine", lambda: q.WindowDrawLine(w, 1, 1, 50, 40, "red", 2)),
        ("WindowDrawCircle", lambda: q.WindowDrawCircle(w, 30, 30, 10, "red", True)),
        ("WindowDrawPixel", lambda: q.WindowDrawPixel(w, 3, 3, "red")),
        ("WindowWrite", lambda: q.WindowWrite(w, "text")),
        ("WindowWriteXY", lambda: q.WindowWriteXY(w, 5, 5, "text")),
        ("WindowSetFont", lambda: q.WindowSetFont(w, "Arial", 12)),
        ("WindowSetPenSize", lambda: q.WindowSetPenSize(w, 3)),
        ("WindowSetFgColor", lambda: q.WindowSetFgColor(w, "blue")),
        ("WindowSetBgColor", lambda: q.WindowSetBgColor(w, "blue")),
        ("WindowSetWritePos", lambda: q.WindowSetWritePos(w, 3, 4)),
        ("WindowCls", lambda: q.WindowCls(w, "green")),
        ("WindowDisplayBitmap", lambda: q.WindowDisplayBitmap(w, image, at=(2, 2))),
        ("WindowUpdate", lambda: q.WindowUpdate(w)),
        ("WindowSetAutoUpdate", lambda: q.WindowSetAutoUpdate(w, True)),
        ("WindowGetWindowSize", lambda: q.WindowGetWindowSize(w)),
        ("WindowClosing", lambda: q.WindowClosing(w)),
        ("WindowCloseButtonPressed", lambda: q.WindowCloseButtonPressed(w)),
        ("WindowMouseMoved", lambda: q.WindowMouseMoved(w)),
        ("WindowMouseClicked", lambda: q.WindowMouseClicked(w)),
        ("WindowGetMousePos", lambda: q.WindowGetMousePos(w)),
        ("WindowGetWindowWidth", lambda: q.WindowGetWindowWidth(w)),
        ("WindowSetWindowSize", lambda: q.WindowSetWindowSize(w, 200, 100)),
        ("WindowClipWindow", lambda: q.WindowClipWindow(w, 1, 1, 20, 20)),
        ("WindowGetMouseRegion", lambda: q.WindowGetMouseRegion(w)),
        ("WindowNewTurtleShell", lambda: q.WindowNewTurtleShell(w)),
        ("WindowCreateMenuString", lambda: q.WindowCreateMenuString(w, "File[Open,Save]")),
        ("WindowNewInputBox", lambda: q.WindowNewInputBox(w, 1, 80, 100, None, "12")),
        ("WindowGetEvent", lambda: q.WindowGetEvent(w)),
    ]

def button_calls(b):
    return [
        ("ButtonPressed", lambda: q.ButtonPressed(b)),
        ("ButtonUnpressed", lambda: q.ButtonUnpressed(b)),
        ("ButtonChecked", lambda: q.ButtonChecked(b)),
        ("ButtonSetText", lambda: q.ButtonSetText(b, "x")),
        ("ButtonShow", lambda: q.ButtonShow(b, True)),
        ("ButtonSetLocation", lambda: q.ButtonSetLocation(b, 3, 4)),
    ]

def answer(call):
    try:
        return repr(call())
    except Exception as e:  # noqa: BLE001
        return "%s: %s" % (type(e).__name__, e)

wrong = []
for (name, on_gone), (_, on_kept) in zip(window_calls(gone), window_calls(kept)):
    a, b = answer(on_gone), answer(on_kept)
    if a != b and name not in ("WindowGetMouseRegion", "WindowNewTurtleShell", "WindowNewInputBox"):
        wrong.append((name, a, b))
for g, k in zip(gone_buttons, kept_buttons):
    for (name, on_gone), (_, on_kept) in zip(button_calls(g), button_calls(k)):
        a, b = answer(on_gone), answer(on_kept)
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


def test_ids_of_a_window_let_go_answer_as_a_kept_closed_window(tmp_path):
    out = run_python(ANSWERS, tmp_path, timeout=300)
    assert out.returncode == 0 and "answered" in out.stdout, out.stdout[-2000:] + out.stderr[-3000:]


SANITIZED = os.environ.get("QUOR_ASAN_MODULE_DIR")


@pytest.mark.skipif(not SANITIZED,
                    reason="QUOR_ASAN_MODULE_DIR (the python folder of a -DQUOR_SANITIZE=ON build) is not set")
@pytest.mark.parametrize("script, args, mark", [(CYCLES, ("40",), "counts"), (ANSWERS, (), "answered")],
                         ids=["cycles", "answers"])
def test_closed_windows_let_go_under_address_sanitizer(tmp_path, script, args, mark):
    """The same with the sanitizer build of the module: a call reaching freed memory fails."""
    path = tmp_path / "closed.py"
    path.write_text(script)
    out = run_sanitized(path, *args, timeout=600, cwd=tmp_path)
    assert out.returncode == 0 and mark in out.stdout, out.stdout[-2000:] + out.stderr[-4000:]
    assert "ERROR: AddressSanitizer" not in out.stderr and "runtime error" not in out.stderr, out.stderr[-4000:]
