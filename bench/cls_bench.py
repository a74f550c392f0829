"""Clearing a window, and a whole frame that starts with the clear.

    PYTHONPATH=build/python:bench python3 bench/cls_bench.py [--beside N] [ROUNDS [K]]
    PYTHONPATH=build/python:bench python3 bench/cls_bench.py --frame OTHER_PYTHON_DIR [--beside N] [RUNS]

(this build's module: the first folder of PYTHONPATH)

The clear: WindowCls of a 1200x800, a 1920x1080 and a 3840x2160 window, in each form (a colour, two
colours for a gradient, no colour: the background again), against pygame's Surface.fill of a surface of
the same size (dummy video driver), numpy's fill of a buffer of as many bytes and a memset of them
(ctypes), all in one process. Each round calls each of them K times, the order turning every round and
backwards every other round;
printed per size and form: the median time of each and the medians of the per-round ratios (the
median of ours over that round's median of theirs). Targets at 1920x1080 and 3840x2160: at most 1.0
against pygame's fill and numpy's.

--frame: the process's CPU time of one frame (a clear, 100 filled circles, an update), the median
of 60 frames after 10, in a child process, RUNS times (5) for this build and for the module in
OTHER_PYTHON_DIR in turn; printed per size: the medians of each and the ratio this / other (target:
at most 1.0, a clear that is faster alone making the drawing and the update after it no slower).

Before either, what this build's fills choose their stores by (the processor's features and cache
sizes as the layer reads them) and the kind of store each size's clear is written with.

--beside N runs N processes beside the measurement, each copying 64 MB to and fro with numpy (memory
traffic that shares the caches, as other work on the machine does), and says so. The processor
(model and vector flags) and the load average are printed first. pygame is installed from PyPI here
when missing.
"""

import ctypes
import multiprocessing
import os
import statistics
import subprocess
import sys
import time

os.environ.setdefault("QUORLET_DISPLAY", "headless")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("SDL_VIDEODRIVER", "dummy")
os.environ.setdefault("PYGAME_HIDE_SUPPORT_PROMPT", "1")

from benchlib import ensure, processor  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = ((1200, 800), (1920, 1080), (3840, 2160))
# (what, WindowCls's colour arguments)
FORMS = (("a colour", ("blue",)), ("two colours", ("navy", "orange")), ("no colour", ()))
FRAME_SIZES = ((1200, 800), (1920, 1080), (3840, 2160))


# [SECTION] The clear's stores

def fill_choice(sizes):
    """Lines saying what this build's fills choose their stores by and the kind each size's clear gets
    (a build without the layer's entry points for it says so)."""
    import _quorlet as q

    layer = ctypes.CDLL(q.__file__)
    if not hasattr(layer, "quor_test_fill_processor"):
        return ["fills: this build does not say how it chooses their stores"]
    text = ctypes.create_string_buffer(256)
    layer.quor_test_fill_processor(text, len(text))
    layer.quor_test_fill_kind.restype = ctypes.c_char_p
    layer.quor_test_fill_kind.argtypes = [ctypes.c_longlong]
    kinds = ", ".join(f"{w}x{h} {layer.quor_test_fill_kind(w * h * 4).decode()}" for w, h in sizes)
    return [f"fills choose by: {text.value.decode()}", f"a window's clear is written with stores: {kinds}"]


# [SECTION] The clear against its peers

def contenders(width, height, arguments):
    import numpy as np
    import _quorlet as q

    pygame = ensure("pygame", "pygame")
    pygame.display.init()
    win = q.NewWindow(f"cls bench {width}x{height}", size=(width, height), at=(0, 0))
    q.WindowCls(win, *arguments)  # the form a colourless clear repeats
    surface = pygame.Surface((width, height))
    size = width * height * 4
    buffer = np.empty(size, np.uint8)
    memory = ctypes.create_string_buffer(size)
    return [("WindowCls", lambda: q.WindowCls(win, *arguments)), ("pygame fill", lambda: surface.fill((0, 0, 255))),
            ("numpy fill", lambda: buffer.fill(3)), ("memset", lambda: ctypes.memset(memory, 3, size))]


def clear_against_peers(rounds, k):
    for width, height in SIZES:
        for what, arguments in FORMS:
            runners = contenders(width, height, arguments)
            for _, run in runners:
                run()
            times = [[] for _ in runners]
            ratios = [[] for _ in runners[1:]]
            for r in range(rounds):
                this = [[] for _ in runners]
                # The order turns every round and runs backwards every other one, so that each
                # follows a different contender in turn: a fill through the caches leaves their
                # lines dirty, and whichever comes next pays for their write-back.
                order = [(r + j) % len(runners) for j in range(len(runners))]
                if r % 2:
                    order.reverse()
                for _ in range(k):
                    for i in order:
                        start = time.perf_counter()
                        runners[i][1]()
                        this[i].append(time.perf_counter() - start)
                m = [statistics.median(t) for t in this]
                for j in range(1, len(runners)):
                    ratios[j - 1].append(m[0] / m[j])
                for i, t in enumerate(this):
                    times[i] += t
            line = f"{width}x{height} {what:12s} WindowCls {statistics.median(times[0]) * 1e3:6.3f} ms"
            for j in range(1, len(runners)):
                line += (f" | {runners[j][0]} {statistics.median(times[j]) * 1e3:6.3f} ms"
                         f" ratio {statistics.median(ratios[j - 1]):.2f}")
            print(line, flush=True)


# [SECTION] A whole frame against another build

def frame_child(width, height):
    import _quorlet as q

    win = q.NewWindow("frame", size=(width, height), at=(0, 0))
    spots = [((i * 7919) % width, (i * 104729) % height) for i in range(100)]
    costs = []
    for f in range(70):
        start = time.process_time()
        q.WindowCls(win, "navy")
        for x, y in spots:
            q.WindowDrawFilledCircleFast(win, (x + f) % width, y, 12, "orange")
        q.WindowUpdate(win)
        if f >= 10:
            costs.append(time.process_time() - start)
    print(f"frame {statistics.median(costs) * 1e3:.4f}")


def run_frame_child(python_dir, width, height):
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join([python_dir, HERE])
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--frame-child", str(width), str(height)],
                         env=env, capture_output=True, text=True, timeout=600)
    lines = [line for line in out.stdout.splitlines() if line.startswith("frame ")]
    if out.returncode != 0 or not lines:
        raise RuntimeError(f"{width}x{height} failed ({out.returncode}): {out.stderr.strip()[-800:]}")
    return float(lines[-1].split()[1])


def frame_against_build(other, runs):
    this = os.path.abspath(os.environ.get("PYTHONPATH", "build/python").split(os.pathsep)[0])
    print(f"this build: {this}; other: {other}")
    for width, height in FRAME_SIZES:
        costs = {"this": [], "other": []}
        for r in range(runs):  # interleaved, the order turning every run
            order = [("this", this), ("other", other)]
            for label, path in order if r % 2 == 0 else order[::-1]:
                costs[label].append(run_frame_child(path, width, height))
        m = {label: statistics.median(c) for label, c in costs.items()}
        print(f"{width}x{height} frame: this {m['this']:.3f} ms, other {m['other']:.3f} ms, "
              f"ratio {m['this'] / m['other']:.3f}", flush=True)


# [SECTION] Work beside the measurement

def copy_to_and_fro(stop):
    import numpy as np

    a, b = np.ones(8 << 20), np.empty(8 << 20)  # 64 MB each
    while not stop.is_set():
        np.copyto(b, a)
        np.copyto(a, b)


def main():
    args = sys.argv[1:]
    beside = 0
    if "--beside" in args:
        at = args.index("--beside")
        beside = int(args[at + 1])
        del args[at:at + 2]
    print(f"processor: {processor()}")
    for line in fill_choice(sorted(set(SIZES + FRAME_SIZES))):
        print(line)
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; "
          f"{beside} processes copying memory beside the measurement")
    stop = multiprocessing.Event()
    workers = [multiprocessing.Process(target=copy_to_and_fro, args=(stop,), daemon=True) for _ in range(beside)]
    for w in workers:
        w.start()
    try:
        if args and args[0] == "--frame":
            if len(args) < 2:
                sys.exit(__doc__)
            frame_against_build(os.path.abspath(args[1]), int(args[2]) if len(args) > 2 else 5)
        else:
            clear_against_peers(int(args[0]) if args else 7, int(args[1]) if len(args) > 1 else 5)
    finally:
        stop.set()
        for w in workers:
            w.join()


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--frame-child":
        frame_child(int(sys.argv[2]), int(sys.argv[3]))
    else:
        main()
