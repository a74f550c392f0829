"""What a frame's copy to the window costs when only part of the canvas changed, and when the changes
cannot be cut down: CPU per frame of the script's process and, on X, of the X server too, against
another build of the module, interleaved.

    PYTHONPATH=build/python:bench python3 bench/changed_copy_bench.py OTHER_PYTHON_DIR [--x11] [MODES]

(this build's module: the first folder of PYTHONPATH)

Modes (each a frame loop in a child process of its own, FRAMES frames after a warm-up):
    diagonal   one fast line corner to corner of a 1920x1080 window (marks reach every tile row)
    realtime   50 short fast lines on a 1200x800 window in real-time mode
    scroll     5 WindowWriteln lines a frame on a 1200x800 window full of text, so that it scrolls
    array1080  a 1920x1080 numpy frame shown whole on a window of that size
    lines      1,000 fast lines on a 1200x800 window
    circles    1,000 fast circle outlines on a 1200x800 window
    scattered  40 pixels at scattered places of a 1920x1080 window
    sprites    8 moving 64x64 numpy sprites over a still 1920x1080 window
    array4k    a 3840x2160 numpy frame shown whole on a window of that size
--x11 runs every child on an Xvfb started here and counts its CPU as well (read from /proc before and
after the loop, once what was drawn has reached the server). Printed per mode: the medians of ROUNDS
runs of each build (ms a frame: the script's process, the server's, both) and the ratios this build /
other. Targets: no mode above 1.02 headless, 1.05 on X (process and server together); the first
processor's model name and vector flags are printed first.
"""

import ctypes
import os
import statistics
import subprocess
import sys
import time

from benchlib import start_xvfb

HERE = os.path.dirname(os.path.abspath(__file__))
FRAMES, ROUNDS = 120, 5
MODES = ["diagonal", "realtime", "scroll", "array1080", "lines", "circles", "scattered", "sprites", "array4k"]


def processor():
    name, flags = "unknown", []
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name") and name == "unknown":
                name = line.split(":", 1)[1].strip()
            if line.startswith("flags"):
                have = line.split(":", 1)[1].split()
                flags = [f for f in ("sse4_2", "avx", "avx2", "avx512f", "avx512bw", "avx512vl") if f in have]
                break
    return name, flags


def server_cpu(pid):
    """CPU seconds the process pid has used (user and system)."""
    if not pid:
        return 0.0
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


# [SECTION] One mode's frame loop, in a child process

def child(mode):
    import numpy as np
    import _quorlet as q

    rng = np.random.default_rng(1)
    size = {"realtime": (1200, 800), "scroll": (1200, 800), "lines": (1200, 800), "circles": (1200, 800),
            "array4k": (3840, 2160)}.get(mode, (1920, 1080))
    w = q.NewWindow("changed copy " + mode, size=size, at=(0, 0))
    if mode == "realtime":
        q.WindowSetBool(w, 0, True)
    full = rng.integers(0, 256, (size[1], size[0], 3), dtype=np.uint8)
    sprite = rng.integers(0, 256, (64, 64, 3), dtype=np.uint8)
    lines = [tuple(int(v) for v in rng.integers(0, (1200, 800, 1200, 800))) for _ in range(1000)]
    circles = [(int(rng.integers(0, 1200)), int(rng.integers(0, 800)), int(rng.integers(2, 60)))
               for _ in range(1000)]
    short = [(int(rng.integers(0, 1190)), int(rng.integers(0, 795))) for _ in range(50)]
    if mode == "sprites":
        q.WindowDisplayBitmap(w, full)
        q.WindowUpdate(w)
    if mode == "scroll":
        for i in range(60):
            q.WindowWriteln(w, f"line {i} of the text that fills the window before it scrolls")
    n = [0]

    def frame():
        n[0] += 1
        k = n[0]
        colour = "red" if k % 2 else "blue"
        if mode == "diagonal":
            q.WindowDrawLineFast(w, 0, 0, 1919, 1079, colour, 1)
        elif mode == "realtime":
            for (x, y) in short:
                q.WindowDrawLineFast(w, x, y, x + 8, y + 3, colour, 1)
        elif mode == "scroll":
            for i in range(5):
                q.WindowWriteln(w, f"frame {k} line {i}: some words that scroll the window up")
        elif mode in ("array1080", "array4k"):
            q.WindowDisplayBitmap(w, full)
        elif mode == "lines":
            for (a, b, c, d) in lines:
                q.WindowDrawLineFast(w, a, b, c, d, colour, 1)
        elif mode == "circles":
            for (x, y, r) in circles:
                q.WindowDrawCircleFast(w, x, y, r, colour)
        elif mode == "scattered":
            for i in range(40):
                q.WindowDrawPixel(w, (k * 97 + i * 1031) % 1920, (k * 53 + i * 577) % 1080, colour)
        elif mode == "sprites":
            for i in range(8):
                q.WindowDisplayBitmap(w, sprite, at=((k * 7 + i * 230) % 1800, (k * 3 + i * 130) % 1000))
        q.WindowUpdate(w)

    flush = ctypes.CDLL(q.__file__).quor_test_flush_snapshots
    for _ in range(10):
        frame()
    flush()
    pid = int(os.environ.get("CHANGED_COPY_SERVER_PID", "0"))
    server0, ours0 = server_cpu(pid), time.process_time()
    for _ in range(FRAMES):
        frame()
    flush()  # what the loop drew has reached the server
    ours, server = time.process_time() - ours0, server_cpu(pid) - server0
    print(f"frame {ours / FRAMES * 1e3:.4f} {server / FRAMES * 1e3:.4f}")


# [SECTION] Running and comparing

def run_child(python_dir, mode, extra):
    env = dict(os.environ)
    env.update(extra)
    env.setdefault("OPENBLAS_NUM_THREADS", "1")
    env.setdefault("QUORLET_DISPLAY", "headless")
    env["PYTHONPATH"] = os.pathsep.join([python_dir, HERE])
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--child", mode], env=env,
                         capture_output=True, text=True, timeout=600)
    lines = [line for line in out.stdout.splitlines() if line.startswith("frame ")]
    if out.returncode != 0 or not lines:
        raise RuntimeError(f"{mode} failed ({out.returncode}): {out.stderr.strip()[-800:]}")
    ours, server = (float(v) for v in lines[-1].split()[1:])
    return ours, server


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if not args:
        sys.exit(__doc__)
    other = os.path.abspath(args[0])
    this = os.path.abspath(os.environ.get("PYTHONPATH", "build/python").split(os.pathsep)[0])
    modes = args[1:] or MODES
    name, flags = processor()
    print(f"processor: {name}; vector flags: {' '.join(flags) or 'none'}")
    extra, proc = {}, None
    if "--x11" in sys.argv:
        proc, display = start_xvfb("3840x2160x24")
        if proc is None:
            sys.exit(f"no X server: {display}")
        extra = {"QUORLET_DISPLAY": "x11", "DISPLAY": display, "CHANGED_COPY_SERVER_PID": str(proc.pid)}
    try:
        for mode in modes:
            runs = {"this": [], "other": []}
            for r in range(ROUNDS):  # interleaved, the order turning every round
                order = [("this", this), ("other", other)]
                for label, path in order if r % 2 == 0 else order[::-1]:
                    runs[label].append(run_child(path, mode, extra))
            med = {k: [statistics.median(v[i] for v in runs[k]) for i in (0, 1)] +
                   [statistics.median(a + b for a, b in runs[k])] for k in runs}
            ratio = [med["this"][i] / med["other"][i] if med["other"][i] else float("nan") for i in range(3)]
            print(f"{mode:10s} this {med['this'][0]:8.3f} + server {med['this'][1]:7.3f} ms | other "
                  f"{med['other'][0]:8.3f} + server {med['other'][1]:7.3f} ms | ratios process {ratio[0]:.3f} "
                  f"server {ratio[1]:.3f} both {ratio[2]:.3f}", flush=True)
    finally:
        if proc:
            proc.terminate()
            proc.wait()


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--child":
        child(sys.argv[2])
    else:
        main()
