"""Text written in many sizes: the sizes no longer in use keep no more than the font cache's budget
together, and a size written again after it was let go looks as it did."""

import ctypes

import _quorlet as q
import quortest
from quortest import Opt


def idle_font_bytes():
    budget = ctypes.c_longlong()
    idle = quortest.load().idle_font_bytes(ctypes.byref(budget))
    return idle, budget.value


def test_sizes_written_once_keep_no_more_than_the_budget_and_draw_the_same_again():
    layer = quortest.load()
    # Immediate update mode: every write reaches the screen at once.
    w = q.NewWindow("Font sizes", Opt("AutoUpdate=3"), size=(500, 300))
    hwnd = quortest.binding().window_handle(w)

    def written(height):
        q.WindowCls(w)
        q.WindowWriteXY(w, 10, 10, "Hg zoom", font="Arial,%d" % height)
        layer.wait_idle(10000)
        return layer.window(hwnd, client_only=True).data

    first = written(150)
    # A script zooming its text through sizes, each a font of its own that the toolkit keeps.
    for height in range(160, 700, 8):
        written(height)
        idle, budget = idle_font_bytes()
        assert idle <= budget, f"after height {height}: {idle} bytes kept by sizes not in use"
    # The first size was let go of long ago: drawn anew, the same pixels.
    assert written(150) == first
