"""Call overhead of module functions that should cost little more than being called, each against a
do-nothing C function taking the same arguments (bench/NullCall.c), in the same run:

- WindowDrawLine2 of a one-pixel line (target: at most twice the do-nothing call);
- the window geometry queries WindowGetWindowSize, WindowGetWindowCenter, WindowGetWindowWidth and
  WindowGetWindowHeight, client and outer sizes (target: at most three times the do-nothing call);
- the pointer query WindowGetMousePos (target: at most three times the do-nothing call).

    PYTHONPATH=build/python python3 bench/call_overhead_bench.py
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


def report(name, stmt, null_stmt, target, calls=CALLS):
    # The two alternate, so that a busy moment of the machine falls on both; the best of each counts.
    ours_timer = timeit.Timer(stmt, globals=globals())
    null_timer = timeit.Timer(null_stmt, globals=globals())
    ours = nothing = float("inf")
    for _ in range(7):
        ours = min(ours, ours_timer.timeit(calls) / calls)
        nothing = min(nothing, null_timer.timeit(calls) / calls)
    print(f"{name:<38} {ours * 1e9:8.1f} ns   do-nothing {nothing * 1e9:6.1f} ns   "
          f"ratio {ours / nothing:5.2f} (target: at most {target:.1f})")


GEOMETRY = [
    ("WindowGetWindowSize(id)", "q.WindowGetWindowSize(win)", "null.NullDraw(win)"),
    ("WindowGetWindowSize(id, True)", "q.WindowGetWindowSize(win, True)", "null.NullDraw(win, True)"),
    ("WindowGetWindowCenter(id)", "q.WindowGetWindowCenter(win)", "null.NullDraw(win)"),
    ("WindowGetWindowWidth(id, False)", "q.WindowGetWindowWidth(win, False)", "null.NullDraw(win, False)"),
    ("WindowGetWindowHeight(id, False)", "q.WindowGetWindowHeight(win, False)", "null.NullDraw(win, False)"),
    ("WindowGetWindowWidth(id, True)", "q.WindowGetWindowWidth(win, True)", "null.NullDraw(win, True)"),
]

report("WindowDrawLine2 (1-pixel line)", "q.WindowDrawLine2(win, 10, 10, 1, 0, color)",
       "null.NullDraw(win, 10, 10, 1, 0, color)", 2.0)
for name, stmt, null_stmt in GEOMETRY:
    report(name, stmt, null_stmt, 3.0)
report("WindowGetMousePos(id)", "q.WindowGetMousePos(win)", "null.NullDraw(win)", 3.0)
