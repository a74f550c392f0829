"""Frames per second of showing a 1920x1080 numpy frame in an image view: the frame written into a
bitmap object's memory (the array BitmapGetMemory answers) and that bitmap shown with ImgView,
against pygame's surfarray.blit_array followed by display.flip (dummy video driver), in the same
run. pygame is installed from PyPI here when missing (never by the bootstrap or the tests).

    PYTHONPATH=build/python python3 bench/image_view_bench.py

Reported: frames per second of each and Quorlet's rate divided by pygame's (target: at least 1.5).
A Quorlet frame is the copy into the bitmap's memory plus one ImgView call, which copies the bitmap
into a new view and draws it zoomed to fit a window of 0.9 of the desktop. Each view is closed after
its frame, outside the timed part, so that the run does not pile up windows.
"""

import os
import sys

os.environ.setdefault("QUORLET_DISPLAY", "headless")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("SDL_VIDEODRIVER", "dummy")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from bitmap_window_bench import HEIGHT, WIDTH, compare, frames_per_second  # noqa: E402


class Bitmap:
    """What the package's bitmap object carries: its registry id under this name."""

    def __init__(self, bitmap_id):
        self.__id = bitmap_id


def quorlet(frame_array):
    import _quorlet as q
    import quortest

    layer = quortest.load()
    bitmap_id = q.CreateBitmap(WIDTH, HEIGHT)
    memory = q.BitmapGetMemory(bitmap_id)
    bitmap = Bitmap(bitmap_id)
    shown = []

    def frame():
        memory[:] = frame_array
        shown.append(q.ImgView(bitmap))

    def close():
        q.ImgViewCloseWindow(shown[-1])
        layer.wait_idle(10000)

    return frames_per_second(frame, close)


def main():
    compare("ImgView 1920x1080", quorlet)


if __name__ == "__main__":
    main()
