"""Start-up: `import _quorlet` (numpy already imported) plus the first window shown, against tkinter's
`import tkinter`, `Tk()` and `update()`, each in fresh processes, runs interleaved.

    PYTHONPATH=build/python python3 bench/startup_bench.py [RUNS]

Quorlet is timed on its headless display and on an X server; tkinter only on the X server. The X
server is the one DISPLAY names, or an Xvfb started here. Each child prints its phases in
milliseconds; the medians are reported, with numpy's own import apart (it is not counted), and
the best total beside the median: on a busy machine the median moves with the load, the best much
less.

Targets: Quorlet's import plus first window at most 30 ms headless and 40 ms on an X server.
"""

import os
import statistics
import subprocess
import sys

from benchlib import XServer

RUNS = int(sys.argv[1]) if len(sys.argv) > 1 and sys.argv[1].isdigit() else 15

QUORLET_CHILD = r"""
import time, os, ctypes
t0 = time.perf_counter()
import numpy
t1 = time.perf_counter()
import _quorlet as q
t2 = time.perf_counter()
win = q.NewWindow("start-up", size=(400, 300))
q.WindowUpdate(win)
ctypes.CDLL(q.__file__).quor_test_wait_idle(10000)
t3 = time.perf_counter()
print((t1 - t0) * 1e3, (t2 - t1) * 1e3, (t3 - t2) * 1e3)
os._exit(0)
"""

TKINTER_CHILD = r"""
import time, os
t0 = time.perf_counter()
import tkinter
t1 = time.perf_counter()
root = tkinter.Tk()
root.geometry("400x300")
root.update()
t2 = time.perf_counter()
print((t1 - t0) * 1e3, (t2 - t1) * 1e3)
os._exit(0)
"""


def child(code, env):
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env, check=True)
    return [float(v) for v in out.stdout.split()]


def main():
    server = XServer()
    base = dict(os.environ, OPENBLAS_NUM_THREADS="1")
    headless = dict(base, QUORLET_DISPLAY="headless")
    headless.pop("DISPLAY", None)
    on_x = dict(base, QUORLET_DISPLAY="x11", DISPLAY=server.display or "")
    runs = {"headless": [], "x11": [], "tkinter": []}
    try:
        for _ in range(RUNS):
            runs["headless"].append(child(QUORLET_CHILD, headless))
            if server.display:
                runs["x11"].append(child(QUORLET_CHILD, on_x))
                runs["tkinter"].append(child(TKINTER_CHILD, on_x))
    finally:
        server.close()

    def median(rows, i):
        return statistics.median(r[i] for r in rows)

    print(f"median of {RUNS} runs, milliseconds")
    tk = None
    if runs["tkinter"]:
        tk = median(runs["tkinter"], 0) + median(runs["tkinter"], 1)
        print(f"tkinter (X server):  import {median(runs['tkinter'], 0):6.1f}  Tk()+update {median(runs['tkinter'], 1):6.1f}"
              f"  total {tk:6.1f}")
    for name, target in (("headless", 30.0), ("x11", 40.0)):
        rows = runs[name]
        if not rows:
            print(f"Quorlet ({name}): skipped, no X server (DISPLAY unset and Xvfb not installed)")
            continue
        total = statistics.median(r[1] + r[2] for r in rows)
        line = (f"Quorlet ({name + '):':<10} numpy {median(rows, 0):6.1f} (not counted)  import _quorlet "
                f"{median(rows, 1):6.1f}  first window {median(rows, 2):6.1f}  total {total:6.1f}"
                f" (best {min(r[1] + r[2] for r in rows):5.1f})  (target: at most {target:.0f})")
        if tk:
            line += f"  ratio to tkinter {total / tk:.2f}"
        print(line)


if __name__ == "__main__":
    main()
