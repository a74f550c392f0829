"""Images with numpy: a picture computed as an array, the row order of the two display forms, and a
bitmap whose own memory is painted through numpy.

An array's first row is the bitmap's first row in memory, which is shown at the bottom;
WindowDisplayBitmapR shows it at the top.

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/numpy_image.py
"""

import os

import numpy as np

import _quorlet as q

snapshots = os.environ.get("QUORLET_SNAPSHOT_DIR")


class Bitmap:
    """A bitmap id as the display functions take it."""

    def __init__(self, id):
        self._Bitmap__id = id


win = q.NewWindow("Numpy Image", size=(660, 330), at=(80, 80))

# A computed picture: a colour gradient with a white band in its first 24 rows.
yy, xx = np.mgrid[0:200, 0:300]
image = np.dstack([xx * 255 // 299, yy * 255 // 199, np.full_like(xx, 160)]).astype(np.uint8)
image[:24] = 255
q.WindowDisplayBitmap(win, image, at=(20, 40))
q.WindowDisplayBitmapR(win, image, at=(340, 40))
q.WindowWriteXY(win, 20, 10, "WindowDisplayBitmap: first row at the bottom")
q.WindowWriteXY(win, 340, 10, "WindowDisplayBitmapR: first row at the top")

# A bitmap of the toolkit's own, painted through the array over its memory (blue, green, red).
bitmap = q.CreateBitmap(300, 60)
pixels = q.BitmapGetMemory(bitmap)
pixels[:, :, 0] = np.linspace(255, 0, 300, dtype=np.uint8)  # blue fading out to the right
pixels[:, :, 2] = np.linspace(0, 255, 300, dtype=np.uint8)  # red fading in
q.WindowDisplayBitmap(win, Bitmap(bitmap), at=(20, 260))
q.WindowWriteXY(win, 340, 280, f"bitmap {q.BitmapGetSize(bitmap)[0]} x {q.BitmapGetSize(bitmap)[1]}")
q.WindowUpdate(win)

if not snapshots:
    while q.GetEvent():
        pass
