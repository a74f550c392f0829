"""Image viewers: a zoomable view of a computed picture, and a before/after comparison of it and its
blurred copy. Without snapshots it waits until the view is closed.

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/image_viewers.py
"""

import os

import numpy as np

import _quorlet as q

snapshots = os.environ.get("QUORLET_SNAPSHOT_DIR")

yy, xx = np.mgrid[0:240, 0:320]
rings = (np.sin(np.hypot(xx - 160, yy - 120) / 5) > 0).astype(np.uint8)
image = np.dstack([rings * 230, 60 + rings * 120, 255 - rings * 200]).astype(np.uint8)
soft = image.astype(np.float64)
for _ in range(25):
    soft = (soft + np.roll(soft, 1, 0) + np.roll(soft, -1, 0) + np.roll(soft, 1, 1) + np.roll(soft, -1, 1)) / 5
blurred = soft.astype(np.uint8)

view = q.ImgViewR(image, title="Rings", at=(60, 60))
compare = q.ImgBeforeAfterR(image, blurred, title="Rings: before and after the blur", at=(500, 60))
print("image views open:", q.ImgViewWindowWindowCount(0))

if not snapshots:
    q.ImgViewWaitforClose(view)
