"""What a closed window keeps: 5,000 windows opened, drawn on, given five buttons and closed, and the
bytes the process holds more afterwards, per closed window; the same for windows drawn on with every
drawing function and for windows given a mouse region with a point.

    PYTHONPATH=build/python python3 bench/closed_window_memory_bench.py [WINDOWS] [BUTTONS]

Runs on the headless display. A cycle opens a shown 400x300 window, draws a rectangle and a text on
it, makes BUTTONS (5) buttons in it, asks one of them whether it was pressed, updates it and closes it
(the module has no function to close a window: the binding's test entry point does what the
toolkit's own close does). 100 cycles are run first (what the first windows cost once, fonts and
pools, is not counted); then the bytes malloc holds (mallinfo2: in use plus mapped blocks) and the
resident size are read, WINDOWS (5,000) cycles run, the GUI thread waited for, and both read again.
The registry's own counts are printed beside: ids let go, ids kept, engine records freed.
Then the same two more times: cycles that draw with every drawing function (lines, circles,
ellipses, arcs, polygons, curves, the fast shapes, a grid, a bitmap) and ask the window's size and
pointer, and cycles that ask for the window's mouse region and add a point to it.

The peer is a budget: a stale id needs only its registry record.
Target: at most 2 KB of malloc'd bytes per closed window with five buttons, in each case.
"""

import ctypes
import os
import sys
import time

TARGET = 2048


class MallInfo2(ctypes.Structure):
    _fields_ = [(f, ctypes.c_size_t) for f in
                "arena ordblks smblks hblks hblkhd usmblks fsmblks uordblks fordblks keepcost".split()]


def main():
    windows = int(sys.argv[1]) if len(sys.argv) > 1 else 5000
    buttons = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    os.environ.setdefault("QUORLET_DISPLAY", "headless")
    os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
    import numpy as np
    import _quorlet as q

    lib = ctypes.PyDLL(q.__file__)
    close = lib.quor_py_test_close_window
    close.restype, close.argtypes = ctypes.c_int, [ctypes.py_object]
    counts = lib.quor_py_test_registry_counts
    counts.restype, counts.argtypes = ctypes.py_object, []
    wait_idle = lib.quor_test_wait_idle
    wait_idle.restype, wait_idle.argtypes = ctypes.c_int, [ctypes.c_int]
    mallinfo2 = ctypes.CDLL(None).mallinfo2
    mallinfo2.restype = MallInfo2

    def heap():
        m = mallinfo2()
        return m.uordblks + m.hblkhd

    def resident():
        with open("/proc/self/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
        return 0

    image = np.zeros((20, 30, 3), np.uint8)
    points = [(10, 10), (60, 20), (40, 70)]

    def plain(w):
        q.WindowDrawRectangle(w, 10, 10, 300, 200, "red", False)
        q.WindowWriteXY(w, 5, 5, "cycle")

    def every_drawing(w):
        q.WindowDrawCircle(w, 100, 100, 40, "blue", True)
        q.WindowDrawEllipse(w, 100, 100, 40, 20, "blue", False)
        q.WindowDrawRectangle(w, 10, 10, 30, 20, "red", True)
        q.WindowDrawLine(w, 1, 1, 50, 40, "red", pensize=2)
        q.WindowDrawLineTo(w, 80, 60, "red")
        q.WindowDrawLineToEx(w, True, 20, 30, "red")
        q.WindowDrawArc(w, 60, 60, 30, 20, 0, 90, "green", 0)
        q.WindowDrawTriangle(w, *points, "green", False)
        q.WindowDrawQuadrangle(w, *points, (5, 60), "green", True)
        q.WindowDrawBezier(w, *points, (5, 60), "green", True)
        q.WindowDrawQuadBezier(w, *points, "green", True)
        q.WindowDrawGrid(w, 50)
        q.WindowDrawPixel(w, 3, 3, "red")
        q.WindowDrawRectangleFast(w, 5, 5, 40, 30, "red", "blue", 1)
        q.WindowDrawFilledRectangleFast(w, 5, 5, 40, 30, "red", "blue", 1)
        q.WindowDrawTriangleFast(w, *points, "red", "blue", 1)
        q.WindowDrawFilledTriangleFast(w, *points, "red", "blue", 1)
        q.WindowDrawQuadrangleFast(w, *points, (5, 60), "red", "blue", 1, True)
        q.WindowDrawEllipseFast(w, 60, 60, 20, 10, "red", "blue", 1, True)
        q.WindowDrawLineFast(w, 1, 1, 90, 60, "white", 2)
        q.WindowDrawLine2(w, 10, 10, 30, 5, "white")
        q.WindowDrawLineToFast(w, 70, 80, "white", 1)
        q.WindowDrawCircleFast(w, 50, 50, 20, "white")
        q.WindowDrawFilledCircleFast(w, 50, 50, 20, "white")
        q.WindowDrawPolygon(w, points, "yellow", 0)
        q.WindowDrawVector(w, 5, 5, 90, 90, 3, "yellow")
        q.WindowDrawLineSegments(w, np.array(points, float), None, 3, 1, "yellow")
        q.WindowCls(w, "black")
        q.WindowDisplayBitmap(w, image)
        q.WindowGetWindowWidth(w, False)
        q.WindowGetWindowSize(w)
        q.WindowGetMousePos(w)

    def region(w):
        r = q.WindowGetMouseRegion(w)
        q.MouseRegionAddPoint(r, 20, 20, 5, 5, True)

    def cycle(i, draw):
        w = q.NewWindow(f"cycle {i}", size=(400, 300))
        draw(w)
        made = [q.WindowNewButton(w, f"b{j}", 5, 40 + 25 * j) for j in range(buttons)]
        if made:
            q.ButtonPressed(made[0])
        q.WindowUpdate(w)
        if close(w) != 1:
            raise SystemExit(f"window {i} did not close")

    def settle():
        # Closed windows are let go at the end of a call, once the GUI thread has passed the top of
        # its loop after they were seen closed.
        for _ in range(2):
            wait_idle(10000)
            q.EventPending()

    for case, draw in [("drawn with a rectangle and a text", plain),
                       ("drawn with every drawing function", every_drawing),
                       ("given a mouse region with a point", region)]:
        for i in range(100):
            cycle(i, draw)
        settle()
        heap0, rss0 = heap(), resident()
        c0 = counts()
        t0 = time.perf_counter()
        for i in range(windows):
            cycle(i, draw)
        settle()
        took = time.perf_counter() - t0
        per_heap = (heap() - heap0) / windows
        per_rss = (resident() - rss0) / windows
        c = counts()
        records = c["records"] - c0["records"]
        print(f"{windows} windows with {buttons} buttons opened, {case} and closed in {took:.1f} s")
        print(f"  malloc'd bytes per closed window: {per_heap:8.0f}")
        print(f"  resident bytes per closed window: {per_rss:8.0f}")
        print(f"  registry: {records} ids more, {c['stale'] - c0['stale']} let go, {c['pinned'] - c0['pinned']} kept, "
              f"{c['pending']} open; {c['record_bytes'] / c['records']:.0f} bytes per id")
        print(f"  engine: {c['engine_freed'] - c0['engine_freed']} records freed, {c['engine_held']} held")
        print(f"  target: at most {TARGET} malloc'd bytes per closed window: "
              f"{'met' if per_heap <= TARGET else 'NOT met'}")


if __name__ == "__main__":
    main()
