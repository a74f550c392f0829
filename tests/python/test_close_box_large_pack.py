"""A large window closed by its close box has its canvas packed on a thread of its own, a slice at a
time. While that pack is under way (held by the test part way), the GUI thread answers calls on
another window, and the closed window itself, drawn on, its slider moved or shown again, ends exactly
as a twin that was never closed. Checked pixel for pixel, in a child process of its own."""

import pytest

from quortest import run_python

TWINS = r'''
import sys
import _quorlet as q
import quortest
binding, layer = quortest.binding(), quortest.load()

small = q.NewWindow("small", pos=(10, 10), size=(300, 200))
small_slider = q.WindowNewSlider(small, "s", 5, 40, 150)
sliders = {}


def made(x):
    # More than a slice of pixels: its canvas goes to the packing thread.
    w = q.NewWindow("twin", pos=(x, 40), size=(900, 700))
    for i in range(0, 900, 30):
        q.WindowDrawLine(w, i, 0, 900 - i, 690, ["red", "green", "blue"][i % 3])
    q.WindowDrawCircle(w, 700, 500, 120, "magenta", True)
    q.WindowWriteXY(w, 20, 650, "far down the canvas")
    sliders[w] = q.WindowNewSlider(w, "s", 5, 40, 200)
    q.SliderSetPos(sliders[w], 30)
    q.WindowUpdate(w)
    return w


def picture(w):
    layer.wait_idle(30000)
    return layer.window(binding.window_handle(w), client_only=True)


how, held_after = sys.argv[1], int(sys.argv[2])
closed, twin = made(20), made(960)
layer.wait_idle(30000)
layer.hold_packs(held_after)
try:
    assert layer.click_close_box(binding.window_handle(closed)) == 1
    # The packing thread stops at the hold only once the close box handed it the canvas.
    assert layer.packs_held(60000) == 1, "no pack under way"
    assert layer.packs_under_way() == 1
    # The GUI thread is free: calls on another window are answered, the pack still under way.
    q.SliderSetPos(small_slider, 40)
    assert q.SliderGetPos(small_slider) == 40
    assert q.WindowGetWindowSize(small)[0] > 0
    assert q.WindowClosing(closed) is True
    assert layer.packs_under_way() == 1
    WHILE_HELD = {
        "left alone": lambda w: None,
        "drawn on": lambda w: (q.WindowDrawRectangle(w, 600, 300, 200, 150, "green", True),
                               q.WindowWriteXY(w, 610, 320, "drawn later"), q.WindowUpdate(w)),
        "slider moved": lambda w: (q.SliderSetPos(sliders[w], 80), q.WindowUpdate(w)),
        "shown again": lambda w: binding.show_window(w),
    }
    for w in (closed, twin):
        WHILE_HELD[how](w)
finally:
    layer.hold_packs(-1)
assert layer.wait_idle(60000) == 1
assert layer.packs_under_way() == 0
# Shown again through the toolkit's own show (the exit button's, while it waits on its button).
for w in (closed, twin):
    assert binding.show_window(w) == 1
assert binding.window_handle(closed) in layer.shown()
a, b = picture(closed), picture(twin)
assert (a.width, a.height) == (b.width, b.height) and a.width > 0
differ = sum(1 for i in range(0, len(a.data), 4) if a.data[i:i + 3] != b.data[i:i + 3])
colours = len({a.data[i:i + 3] for i in range(0, len(a.data), 4)})
print("pictures", {"differ": differ, "colours": colours})
'''


@pytest.mark.parametrize("held_after", [0, 1])
@pytest.mark.parametrize("how", ["left alone", "drawn on", "slider moved", "shown again"])
def test_a_large_window_closed_by_its_user_is_packed_aside_and_looks_as_before(tmp_path, how, held_after):
    out = run_python(f"import sys; sys.argv = ['twins', {how!r}, {held_after}]\n" + TWINS, tmp_path, timeout=240)
    line = [l for l in out.stdout.splitlines() if l.startswith("pictures ")]
    assert out.returncode == 0 and line, out.stdout[-2000:] + out.stderr[-3000:]
    pictures = eval(line[0][len("pictures "):])
    assert pictures["differ"] == 0 and pictures["colours"] > 8, pictures
