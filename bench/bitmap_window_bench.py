"""Frames per second of showing a 1920x1080 numpy frame: Quorlet's BitmapWindow against pygame's
surfarray.blit_array followed by display.flip (dummy video driver), in the same run. pygame is
installed from PyPI here when missing (never by the bootstrap or the tests).

    PYTHONPATH=build/python python3 bench/bitmap_window_bench.py

Reported: frames per second of each and Quorlet's rate divided by pygame's (target: at least 1.5).
A Quorlet frame is one BitmapWindow call: the array converted to a bitmap and drawn into a new
window sized to it. Each window is closed after its frame, outside the timed part, so that the run
does not pile up windows.
"""

import importlib
import os
import sys
import time

from benchlib import ensure

os.environ.setdefault("QUORLET_DISPLAY", "headless")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("SDL_VIDEODRIVER", "dummy")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "python"))

WIDTH, HEIGHT, FRAMES = 1920, 1080, 30


def frames_per_second(frame, after=lambda: None):
    frame()  # warm-up
    after()
    times = []
    for _ in range(FRAMES):
        start = time.perf_counter()
        frame()
        times.append(time.perf_counter() - start)
        after()
    return 1.0 / sorted(times)[len(times) // 2]


def quorlet(frame_array):
    import _quorlet as q
    import quortest

    layer = quortest.load()
    binding = quortest.binding()
    shown = []

    def frame():
        shown.append(q.BitmapWindow(frame_array))

    def close():
        layer.click_close_box(binding.window_handle(shown[-1]))
        layer.wait_idle(10000)

    return frames_per_second(frame, close)


def pygame_rate(frame_array):
    pygame = ensure("pygame", "pygame")
    pygame.display.init()
    screen = pygame.display.set_mode((WIDTH, HEIGHT))
    # surfarray indexes (x, y): the same pixels as the (y, x) frame, transposed as a view.
    columns = frame_array.transpose(1, 0, 2)

    def frame():
        pygame.surfarray.blit_array(screen, columns)
        pygame.display.flip()

    return frames_per_second(frame)


def compare(label, ours_for):
    """Runs ours_for(frame) and pygame on one random frame; prints both rates and their ratio."""
    np = importlib.import_module("numpy")
    rng = np.random.default_rng(7)
    frame_array = rng.integers(0, 256, size=(HEIGHT, WIDTH, 3), dtype=np.uint8)
    ours = ours_for(frame_array)
    theirs = pygame_rate(frame_array)
    print(f"{label + ':':23s} {ours:8.1f} fps")
    print(f"pygame blit_array+flip: {theirs:8.1f} fps")
    print(f"ratio (target >= 1.5):  {ours / theirs:8.2f}")


def main():
    compare("BitmapWindow 1920x1080", quorlet)


if __name__ == "__main__":
    main()
