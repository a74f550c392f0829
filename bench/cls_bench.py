"""Clearing a window: WindowCls of a 1200x800 and of a 1920x1080 window to a colour (a different one
each call), against pygame's Surface.fill of a surface of the same size (dummy video driver) and a
memset of the same number of bytes (ctypes, into a buffer of its own). The three take turns call by
call, the order changing every round; the median of each counts. pygame is installed from PyPI here
when missing.

    PYTHONPATH=build/python:bench python3 bench/cls_bench.py

Reported per size: the time per clear of each and Quorlet's ratio to each (targets: at most 1.0
against pygame's fill and at most 1.3 against memset).
"""

import ctypes
import os
import statistics
import time

os.environ.setdefault("QUORLET_DISPLAY", "headless")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("SDL_VIDEODRIVER", "dummy")

from benchlib import ensure  # noqa: E402

SIZES = ((1200, 800), (1920, 1080))
ROUNDS = 60
COLOURS = [(30, 60, 90), (200, 100, 50), (10, 220, 120), (250, 250, 250)]


def contenders(width, height):
    import _quorlet as q

    pygame = ensure("pygame", "pygame")
    pygame.display.init()
    win = q.NewWindow(f"cls bench {width}x{height}", size=(width, height))
    surface = pygame.Surface((width, height), depth=32)
    size = width * height * 4
    memory = ctypes.create_string_buffer(size)
    state = {"n": 0}

    def colour():
        state["n"] += 1
        return COLOURS[state["n"] % len(COLOURS)]

    def ours():
        q.WindowCls(win, colour())

    def fill():
        surface.fill(colour())

    def memset():
        ctypes.memset(memory, colour()[0], size)

    return [("Quorlet", ours), ("pygame", fill), ("memset", memset)]


if __name__ == "__main__":
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; median of {ROUNDS} calls each")
    for width, height in SIZES:
        runners = contenders(width, height)
        times = {name: [] for name, _ in runners}
        for _, run in runners:
            run()
        for round_number in range(ROUNDS):
            for name, run in runners if round_number % 2 == 0 else runners[::-1]:
                start = time.perf_counter()
                run()
                times[name].append(time.perf_counter() - start)
        m = {name: statistics.median(t) for name, t in times.items()}
        ours = m["Quorlet"]
        print(f"{width}x{height}  Quorlet {ours * 1e3:6.3f} ms  pygame fill {m['pygame'] * 1e3:6.3f} ms "
              f"ratio {ours / m['pygame']:4.2f} (target <= 1.0)  memset {m['memset'] * 1e3:6.3f} ms "
              f"ratio {ours / m['memset']:4.2f} (target <= 1.3)")
