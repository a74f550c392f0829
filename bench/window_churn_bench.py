"""Opening and closing windows as the process goes on: what NewWindow, a drawing round and closing a
window cost at the start, and after many windows were opened and closed.

    PYTHONPATH=build/python python3 bench/window_churn_bench.py [WINDOWS]

Runs on the headless display. A round opens a shown 400x300 window, draws a rectangle, a numpy
image and a text on it, updates it, and closes it (the module has no function to close a window:
the binding's test entry point does what the toolkit's own close does), then waits until the GUI
thread has done everything the close asked of it. The median of 50 rounds is measured first, then
WINDOWS (2000) windows are opened and closed, then 50 rounds are measured again.

The peer is the process's own start: the cost after WINDOWS windows divided by the cost at the start.
Target: at most 1.5 for opening, for closing and for the whole round.
"""

import ctypes
import os
import statistics
import sys
import time

ROUNDS = 50
TARGET = 1.5


def main():
    windows = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    os.environ.setdefault("QUORLET_DISPLAY", "headless")
    os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
    import numpy as np

    import _quorlet as q

    lib = ctypes.PyDLL(q.__file__)
    close = lib.quor_py_test_close_window
    close.restype, close.argtypes = ctypes.c_int, [ctypes.py_object]
    wait_idle = lib.quor_test_wait_idle
    wait_idle.restype, wait_idle.argtypes = ctypes.c_int, [ctypes.c_int]
    image = np.zeros((300, 400, 3), np.uint8)

    def round_(i):
        start = time.perf_counter()
        w = q.NewWindow(f"churn {i}", size=(400, 300))
        opened = time.perf_counter()
        q.WindowDrawRectangle(w, 10, 10, 300, 200, "red", False)
        q.WindowDisplayBitmap(w, image, at=(5, 5))
        q.WindowWriteXY(w, 5, 5, "churn")
        q.WindowUpdate(w)
        drawn = time.perf_counter()
        if close(w) != 1:
            raise SystemExit(f"window {i} did not close")
        wait_idle(10000)
        closed = time.perf_counter()
        return opened - start, closed - drawn, closed - start

    def measure():
        costs = [round_(i) for i in range(ROUNDS)]
        return [statistics.median(c[k] for c in costs) * 1000 for k in range(3)]

    round_(-1)  # the first window's one-time costs (fonts, the engine's pools) are not counted
    before = measure()
    t0 = time.perf_counter()
    for i in range(windows):
        w = q.NewWindow(f"made {i}", size=(400, 300))
        close(w)
    wait_idle(10000)
    churn = time.perf_counter() - t0
    after = measure()
    print(f"{windows} windows opened and closed in {churn:.1f} s")
    print(f"{'median of ' + str(ROUNDS):<16}{'at the start':>14}{'after ' + str(windows):>14}{'ratio':>8}")
    worst = 0.0
    for name, b, a in zip(("NewWindow", "close", "whole round"), before, after):
        ratio = a / b if b > 0 else float("inf")
        worst = max(worst, ratio)
        print(f"{name:<16}{b:>11.3f} ms{a:>11.3f} ms{ratio:>8.2f}")
    print(f"target: every ratio at most {TARGET}: {'met' if worst <= TARGET else 'NOT met'}")


if __name__ == "__main__":
    main()
