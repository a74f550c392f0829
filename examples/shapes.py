"""Shapes: the fast ones in whole pixels, and the anti-aliased ones with options (pen size,
opacity, outline or filled).

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/shapes.py
"""

import math
import os

import _quorlet as q

snapshots = os.environ.get("QUORLET_SNAPSHOT_DIR")

win = q.NewWindow("Shapes", size=(640, 400), at=(80, 80))

# Fast shapes: integer coordinates, no options.
q.WindowWriteXY(win, 20, 10, "fast")
for i in range(8):
    q.WindowDrawLineFast(win, 20, 40 + i * 10, 280, 40 + i * 25, "white", 1)
q.WindowDrawCircleFast(win, 80, 280, 50, "yellow", None, 3)
q.WindowDrawFilledCircleFast(win, 210, 280, 50, "red", "white", 2)

# Shapes with options: floats, anti-aliased, keywords.
q.WindowWriteXY(win, 340, 10, "with options")
q.WindowDrawCircle(win, 400, 100, 50, "cyan", True, pensize=4)
q.WindowDrawEllipse(win, 540, 100, 70, 40, "orange", False, opacity=180)
q.WindowDrawRectangle(win, 340, 180, 120, 70, "green", False)
q.WindowDrawTriangle(win, (480, 250), (600, 250), (540, 170), "magenta", True, pensize=3)
star = [(480 + 70 * math.cos(a), 320 + 70 * math.sin(a))
        for a in (math.pi / 2 + k * 4 * math.pi / 5 for k in range(5))]
q.WindowDrawPolygon(win, star, "gold", 0)
q.WindowDrawLine(win, 330.5, 390, 630, 280.25, "white", pensize=2)
q.WindowUpdate(win)

if not snapshots:
    while q.GetEvent():
        pass
