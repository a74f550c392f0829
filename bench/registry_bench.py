"""What the object registry adds to a call, as ratios measured in one run:

- base: the cheapest calls (WindowClosing, EventPending, WindowGetMousePos) with one window open,
  against the same calls of another build of the module (--base, its python folder); target: at most
  1.05 times;
- windows: the same calls on the newest of 300 windows of five buttons each, against one window open;
  target: at most 1.1 times;
- regions: after 60,000 WindowGetMouseRegion calls (each makes an id), WindowGetWindowWidth and 100
  WindowWriteXY on a window made afterwards against a window made before them (target: at most 1.2
  times), and the region call itself best of three 1,000 calls at the end against
  the same at the start (target: at most
  2 times).

    PYTHONPATH=build/python python3 bench/registry_bench.py [--base DIR] [--cpu N] [--rounds R] [--regions N]

Each measurement runs in a child process pinned to one processor (taskset); the two sides of a
comparison take turns child by child, and the best time of each side counts. The region figures come
from one child, the two windows taking turns within it. Calls are timed once the GUI thread is idle
(it paints new windows first). Headless display.
"""

import argparse
import json
import os
import subprocess
import sys

# What every child starts with: the module on the headless display, one thread for numpy.
PRELUDE = r'''
import json, os, sys, time, timeit
os.environ.pop("DISPLAY", None)
os.environ["QUORLET_DISPLAY"] = "headless"
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
import _quorlet as q
'''

CHEAP = PRELUDE + r'''
windows = int(sys.argv[1])
w = q.NewWindow("first", size=(300, 200))
for i in range(windows - 1):
    w = q.NewWindow("w%d" % i, size=(300, 200))
    for j in range(5):
        q.WindowNewButton(w, "b%d" % j, 5, 5 + 30 * j)
# The GUI thread paints the new windows first: the calls are timed once it is idle.
import ctypes
wait_idle = getattr(ctypes.PyDLL(q.__file__), "quor_test_wait_idle", None)
if wait_idle:
    wait_idle.restype, wait_idle.argtypes = ctypes.c_int, [ctypes.c_int]
    wait_idle(20000)
g = {"q": q, "w": w}
out = {}
for name, stmt in [("WindowClosing", "q.WindowClosing(w)"), ("EventPending", "q.EventPending()"),
                   ("WindowGetMousePos", "q.WindowGetMousePos(w)")]:
    # Short runs, many of them: on a busy machine the best of them is the one no other process cut into.
    out[name] = min(timeit.repeat(stmt, number=5000, repeat=60, globals=g)) / 5000 * 1e9
print(json.dumps(out))
'''

REGIONS = PRELUDE + r'''
n = int(sys.argv[1])
early = q.NewWindow("early", size=(1200, 800))
rw = q.NewWindow("regions", size=(400, 300))

def width_us(win):
    g = {"q": q, "win": win}
    return min(timeit.repeat("q.WindowGetWindowWidth(win, False)", number=2000, repeat=3, globals=g)) / 2000 * 1e6

def writes_ms(win):
    t = time.perf_counter()
    for i in range(100):
        q.WindowWriteXY(win, 5, 10 + (i // 2) * 15, "%03d abcdef" % i)
    return (time.perf_counter() - t) * 1e3

def region_us(k=1000):
    t = time.perf_counter()
    for _ in range(k):
        q.WindowGetMouseRegion(rw)
    return (time.perf_counter() - t) / k * 1e6

first = min(region_us() for _ in range(3))
for _ in range(n - 6000):
    q.WindowGetMouseRegion(rw)
last = min(region_us() for _ in range(3))
late = q.NewWindow("late", size=(1200, 800))
best = {"early width": 1e9, "late width": 1e9, "early writes": 1e9, "late writes": 1e9}
for _ in range(7):
    for side, win in (("early", early), ("late", late)):
        best[side + " width"] = min(best[side + " width"], width_us(win))
        best[side + " writes"] = min(best[side + " writes"], writes_ms(win))
best.update({"region first": first, "region last": last})
print(json.dumps(best))
'''


def child(script, module_dir, cpu, *args):
    env = dict(os.environ, PYTHONPATH=module_dir)
    cmd = ["taskset", "-c", str(cpu), sys.executable, "-c", script, *map(str, args)]
    out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=900)
    if out.returncode != 0:
        raise SystemExit(out.stderr[-3000:])
    return json.loads(out.stdout.strip().splitlines()[-1])


def turns(sides, rounds, cpu):
    """The best time per call of each side, the sides taking turns child by child."""
    best = {}
    for r in range(rounds):
        order = sides if r % 2 == 0 else sides[::-1]
        for label, script, module_dir, args in order:
            got = child(script, module_dir, cpu, *args)
            mine = best.setdefault(label, {})
            for name, value in got.items():
                mine[name] = min(mine.get(name, float("inf")), value)
    return best


def main():
    ours = os.environ.get("PYTHONPATH", "").split(os.pathsep)[0] or "build/python"
    parser = argparse.ArgumentParser()
    parser.add_argument("--base", help="the python folder of the build to compare with (base section)")
    parser.add_argument("--cpu", type=int, default=3)
    parser.add_argument("--rounds", type=int, default=6)
    parser.add_argument("--regions", type=int, default=60000)
    parser.add_argument("--only", choices=["base", "windows", "regions"])
    a = parser.parse_args()

    if a.base and a.only in (None, "base"):
        best = turns([("ours", CHEAP, ours, (1,)), ("base", CHEAP, a.base, (1,))], a.rounds, a.cpu)
        for name in best["ours"]:
            o, b = best["ours"][name], best["base"][name]
            print(f"base    {name:<18} one window: {o:6.1f} ns, other build {b:6.1f} ns, "
                  f"ratio {o / b:5.3f} (target: at most 1.05)")
    if a.only in (None, "windows"):
        best = turns([("one", CHEAP, ours, (1,)), ("many", CHEAP, ours, (300,))], a.rounds, a.cpu)
        for name in best["one"]:
            o, m = best["one"][name], best["many"][name]
            print(f"windows {name:<18} one window: {o:6.1f} ns, 300 windows {m:6.1f} ns, "
                  f"ratio {m / o:5.3f} (target: at most 1.1)")
    if a.only in (None, "regions"):
        r = child(REGIONS, ours, a.cpu, a.regions)
        print(f"regions WindowGetWindowWidth: window made before {a.regions} region calls {r['early width']:.3f} us, "
              f"after {r['late width']:.3f} us, ratio {r['late width'] / r['early width']:5.3f} (target: at most 1.2)")
        print(f"regions 100 WindowWriteXY:    before {r['early writes']:.3f} ms, after {r['late writes']:.3f} ms, "
              f"ratio {r['late writes'] / r['early writes']:5.3f} (target: at most 1.2)")
        print(f"regions WindowGetMouseRegion: first calls {r['region first']:.3f} us, last "
              f"{r['region last']:.3f} us, ratio {r['region last'] / r['region first']:5.3f} (target: at most 2)")


if __name__ == "__main__":
    main()
