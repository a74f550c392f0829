"""Mouse regions: five handles on a curve that the user can drag; the curve follows them.

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/mouse_regions.py
"""

import os

import _quorlet as q

snapshots = os.environ.get("QUORLET_SNAPSHOT_DIR")

win = q.NewWindow("Mouse Regions", size=(560, 360), at=(80, 80))
region = q.WindowGetMouseRegion(win)
for x, y in [(60, 280), (170, 80), (280, 250), (390, 70), (500, 260)]:
    q.MouseRegionAddPoint(region, x, y, 14, 14, True)  # a 14 x 14 handle centred on (x, y)


def draw():
    q.WindowDontUpdate(win)
    q.WindowCls(win)
    points = []
    for i in range(q.MouseRegionGetNumIndexes(region, 0)):
        _, x, y, *_ = q.MouseRegionGetPoint(region, i)
        points.append((x, y))
    for a, b in zip(points, points[1:]):
        q.WindowDrawLine(win, a[0], a[1], b[0], b[1], "SkyBlue", pensize=3)
    q.MouseRegionAutoDraw(region, -1)
    q.WindowWriteXY(win, 10, 10, "Drag the handles.")
    q.WindowUpdate(win)


draw()
if not snapshots:
    while q.GetEvent():
        if q.MouseRegionMouseDragEvent(region, 0) or q.MouseRegionMouseDragEnded(region, 0):
            draw()
