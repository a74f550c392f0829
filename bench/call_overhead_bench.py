"""Call overhead of a fast-drawing module function: WindowDrawLine2 of a one-pixel line against a
do-nothing C function taking the same arguments (bench/NullCall.c), in the same run.

    PYTHONPATH=build/python python3 bench/call_overhead_bench.py

Target: WindowDrawLine2 costs at most twice the do-nothing call.
"""

import os
import timeit

os.environ.setdefault("QUORLET_DISPLAY", "headless")
# numpy (imported by the module) would otherwise keep BLAS threads spinning beside the timed loop.
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")

import _quorbench_null as null  # noqa: E402
import _quorlet as q  # noqa: E402

CALLS = 200_000

win = q.NewWindow("call overhead", size=(200, 200))
color = (255, 255, 255)


def best(stmt):
    return min(timeit.repeat(stmt, number=CALLS, repeat=5, globals=globals())) / CALLS


quorlet = best("q.WindowDrawLine2(win, 10, 10, 1, 0, color)")
nothing = best("null.NullDraw(win, 10, 10, 1, 0, color)")
print(f"WindowDrawLine2 (1-pixel line): {quorlet * 1e9:8.1f} ns per call")
print(f"do-nothing C function:          {nothing * 1e9:8.1f} ns per call")
print(f"ratio: {quorlet / nothing:.2f} (target: at most 2.0)")
