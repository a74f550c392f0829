"""Text at the bottom edge: 100 WindowWriteXY calls per frame on a 1200x800 window whose line crosses
the window's bottom, so that each scrolls the text area up, against the same 100 writes inside the
window (the window's own cost of a write, without the scroll). The two take turns frame by frame, the
order changing every round, on two windows of the same size; the median frame of each counts.

    PYTHONPATH=build/python:bench python3 bench/bottom_text_bench.py

Reported: the time per frame of each and the ratio (target: at most 3).
"""

import os
import statistics
import time

os.environ.setdefault("QUORLET_DISPLAY", "headless")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")

import _quorlet as q  # noqa: E402

WIDTH, HEIGHT, WRITES, ROUNDS = 1200, 800, 100, 40
TARGET = 3.0


def texts(frame):
    return [f"{frame:05d} line {i:02d} text" for i in range(WRITES)]


def contender(y):
    win = q.NewWindow(f"bottom text bench {y}", size=(WIDTH, HEIGHT))

    def frame(lines):
        for i, text in enumerate(lines):
            q.WindowWriteXY(win, (i * 37) % 700, y, text)

    return frame


if __name__ == "__main__":
    contenders = [("bottom", contender(HEIGHT - 8)), ("inside", contender(HEIGHT // 2))]
    times = {name: [] for name, _ in contenders}
    number = 0
    for name, frame in contenders:
        frame(texts(number))
        number += 1
    for round_number in range(ROUNDS):
        for name, frame in contenders if round_number % 2 == 0 else contenders[::-1]:
            lines = texts(number)
            number += 1
            start = time.perf_counter()
            frame(lines)
            times[name].append(time.perf_counter() - start)
    bottom, inside = (statistics.median(times[n]) for n in ("bottom", "inside"))
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; median of {ROUNDS} frames each")
    print(f"100 writes crossing the bottom {bottom * 1e3:6.2f} ms  inside the window {inside * 1e3:6.2f} ms  "
          f"ratio {bottom / inside:5.2f} (target <= {TARGET})")
