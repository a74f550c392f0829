"""Text at the bottom edge: 100 WindowWriteXY calls per frame on a 1200x800 window whose line crosses
the window's bottom, so that each scrolls the text area up, against the same 100 writes inside the
window (the window's own cost of a write, without the scroll). The two take turns frame by frame, the
order changing every round, on two windows of the same size; the median frame of each counts.

    PYTHONPATH=build/python:bench python3 bench/bottom_text_bench.py

Reported: the time per frame of each and the ratio (target: at most 3). Then the same with an update
of each window after each frame, which ends the bottom window's run of held-back scrolls every frame
(printed, no target); and the memory a fresh window holds after 30 lines and an update, written
across its bottom and inside it: right after the update (printed, no target: the bottom window keeps
its side rows' pages for its next frame) and after a second of idle, when it has given them back
(target: within 1 MB of each other).
"""

import os
import statistics
import time

os.environ.setdefault("QUORLET_DISPLAY", "headless")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")

import _quorlet as q  # noqa: E402

WIDTH, HEIGHT, WRITES, ROUNDS = 1200, 800, 100, 40
TARGET = 3.0
MEMORY_TARGET_MB = 1.0
IDLE_SECONDS = 1.0


def texts(frame):
    return [f"{frame:05d} line {i:02d} text" for i in range(WRITES)]


def contender(y, update=False):
    win = q.NewWindow(f"bottom text bench {y}", size=(WIDTH, HEIGHT))

    def frame(lines):
        for i, text in enumerate(lines):
            q.WindowWriteXY(win, (i * 37) % 700, y, text)
        if update:
            q.WindowUpdate(win)

    return frame


def resident_mb():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def held_after_update(bottom):
    """What the process holds more after 30 lines on a fresh window and an update: right after it and
    after a second of idle."""
    win = q.NewWindow("bottom text memory", size=(WIDTH, HEIGHT))
    width, height = q.WindowGetWindowSize(win)
    q.WindowDrawPixel(win, width - 1, height - 1, "red")  # the canvas laid out to its corner first
    q.WindowUpdate(win)
    before = resident_mb()
    for k in range(30):
        y = height - 8 if bottom else height // 2
        q.WindowWriteXY(win, 10 + k * 3, y, f"line {k:02d} of text written here")
    q.WindowUpdate(win)
    right_after = resident_mb() - before
    time.sleep(IDLE_SECONDS)
    return right_after, resident_mb() - before


def median_frames(contenders, number):
    times = {name: [] for name, _ in contenders}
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
    return [statistics.median(times[name]) for name, _ in contenders], number


if __name__ == "__main__":
    (bottom, inside), number = median_frames(
        [("bottom", contender(HEIGHT - 8)), ("inside", contender(HEIGHT // 2))], 0
    )
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; median of {ROUNDS} frames each")
    print(f"100 writes crossing the bottom {bottom * 1e3:6.2f} ms  inside the window {inside * 1e3:6.2f} ms  "
          f"ratio {bottom / inside:5.2f} (target <= {TARGET})")
    (bottom, inside), number = median_frames(
        [("bottom", contender(HEIGHT - 8, True)), ("inside", contender(HEIGHT // 2, True))], number
    )
    print(f"  with an update after each frame {bottom * 1e3:6.2f} ms  "
          f"inside the window {inside * 1e3:6.2f} ms  ratio {bottom / inside:5.2f}")
    time.sleep(IDLE_SECONDS)  # the frames' windows give their side rows back before memory is read
    held_inside = held_after_update(False)
    held_bottom = held_after_update(True)
    print(f"held after 30 lines and an update: crossing the bottom {held_bottom[0]:+.1f} MB  inside the window "
          f"{held_inside[0]:+.1f} MB")
    print(f"  after {IDLE_SECONDS:.0f} s of idle: crossing the bottom {held_bottom[1]:+.1f} MB  inside the window "
          f"{held_inside[1]:+.1f} MB  (target: within {MEMORY_TARGET_MB:.0f} MB of each other)")
