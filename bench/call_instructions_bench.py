"""Instructions per call of the cheapest module calls, counted by valgrind's callgrind on the calling
thread alone, against another build of the module: what a check on the way into every call costs.

Each statement is called N times in a child process of its own under callgrind (threads counted apart,
so the GUI thread's work does not count); the same loop calling a function that does nothing is taken
off, and the rest divided by N. Each count is the least of R runs (callgrind counts instructions, so
runs differ only by what the interpreter itself does now and then). The builds take turns run by run.

    PYTHONPATH=build/python python3 bench/call_instructions_bench.py [--base DIR] [--calls N] [--runs R]
        [--only NAME,NAME]

DIR is the python folder of the other build (built the same way: RelWithDebInfo, tests off). Reported:
instructions per call of each statement under each build and their ratio (this build / the other).
Headless display; needs valgrind.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from benchlib import processor

# The loop every child runs: N calls of one statement, after the window's first paint.
CHILD = r'''
import ctypes, sys
import _quorlet as q
w = q.NewWindow("instructions", size=(600, 400), at=(0, 0))
ctypes.PyDLL(q.__file__).quor_test_wait_idle(20000)
STATEMENTS = {
    "noop": lambda: None,
    "WindowClosing": lambda: q.WindowClosing(w),
    "Pixel_red": lambda: q.WindowDrawPixel(w, 100, 120, "red"),
    "Pixel_tuple": lambda: q.WindowDrawPixel(w, 100, 121, (255, 0, 0)),
    "Pixel_list": lambda: q.WindowDrawPixel(w, 100, 122, [255, 0, 0]),
    "LineFast_tuple": lambda: q.WindowDrawLineFast(w, 10, 20, 30, 25, (0, 0, 255), 1),
    "DrawLine_ints": lambda: q.WindowDrawLine(w, 10, 20, 200, 150, "blue"),
    "DrawLine_kw": lambda: q.WindowDrawLine(w, 10, 20, 200, 150, "blue", pensize=2),
    "SliderGetPos": lambda: q.SliderGetPos(s),
}
s = q.WindowNewSlider(w, "s", 10, 300, 200)
f = STATEMENTS[sys.argv[1]]
for _ in range(int(sys.argv[2])):
    f()
'''

DEFAULT = ["WindowClosing", "Pixel_red", "Pixel_tuple", "Pixel_list", "LineFast_tuple", "DrawLine_ints",
           "DrawLine_kw", "SliderGetPos"]


def count(module_dir, name, calls, folder):
    """Instructions of the calling thread for calls of one statement."""
    out = os.path.join(folder, f"cg.{name}.%p")
    # A fixed hash seed: the interpreter's own work (dictionaries, the import) then repeats run by run.
    env = dict(os.environ, PYTHONPATH=module_dir, QUORLET_DISPLAY="headless", OPENBLAS_NUM_THREADS="1",
               PYTHONHASHSEED="0")
    subprocess.run(["valgrind", "--tool=callgrind", "--separate-threads=yes", f"--callgrind-out-file={out}",
                    sys.executable, "-c", CHILD, name, str(calls)], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Thread 1 is the interpreter's own, the one calling the module.
    files = [f for f in os.listdir(folder) if f.startswith(f"cg.{name}.") and f.endswith("-01")]
    total = None
    for f in files:
        with open(os.path.join(folder, f)) as fh:
            for line in fh:
                m = re.match(r"^totals:\s+(\d+)", line)
                if m:
                    total = int(m.group(1))
        os.remove(os.path.join(folder, f))
    for f in os.listdir(folder):
        os.remove(os.path.join(folder, f))
    if total is None:
        raise RuntimeError(f"no count for {name}")
    return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--base", help="python folder of the other build")
    parser.add_argument("--calls", type=int, default=30000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", help="statements, comma separated")
    args = parser.parse_args()
    if not shutil.which("valgrind"):
        sys.exit("valgrind is not installed (Debian package valgrind)")
    ours = os.environ.get("PYTHONPATH", "").split(os.pathsep)[0]
    if not ours:
        sys.exit("PYTHONPATH names no module folder")
    builds = [("this", ours)] + ([("base", args.base)] if args.base else [])
    names = args.only.split(",") if args.only else DEFAULT
    print(f"processor: {processor()}")
    print(f"{args.calls} calls a run, least of {args.runs} runs, calling thread, less the empty loop")
    with tempfile.TemporaryDirectory() as folder:
        least = {}
        for run in range(args.runs):
            order = builds if run % 2 == 0 else builds[::-1]
            for name in ["noop"] + names:
                for label, module_dir in order:
                    n = count(module_dir, name, args.calls, folder)
                    key = (label, name)
                    least[key] = min(least.get(key, n), n)
        for name in names:
            per = {label: (least[(label, name)] - least[(label, "noop")]) / args.calls for label, _ in builds}
            line = f"{name:16s} this {per['this']:8.1f}"
            if args.base:
                line += f"   base {per['base']:8.1f}   ratio {per['this'] / per['base']:.3f}"
            print(line, flush=True)


if __name__ == "__main__":
    main()
