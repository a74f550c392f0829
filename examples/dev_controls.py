"""Developer controls: a column of controls beside the window, made without placing anything. The
sliders' positions arrive in one-item lists that every GetEvent updates.

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/dev_controls.py
"""

import math
import os

import _quorlet as q

snapshots = os.environ.get("QUORLET_SNAPSHOT_DIR")

win = q.NewWindow("Developer Controls", size=(480, 360), at=(80, 80))
lobes: list[float] = [0]
scale: list[float] = [0]
lobes_slider = q.DevSlider("Lobes", range=(1, 12), default=5, posvalue=lobes)
scale_slider = q.DevSlider("Scale", range=(20, 160), default=120, posvalue=scale)
# A linked list holds a marker until its slider first moves: start from the sliders' positions.
lobes[0], scale[0] = q.SliderGetPos(lobes_slider), q.SliderGetPos(scale_slider)
dots = q.DevCheckbox("Dots")
redraw = q.DevButton("Redraw")


def draw():
    q.WindowDontUpdate(win)
    q.WindowCls(win)
    n, r = int(lobes[0]), scale[0]
    previous = None
    for step in range(361):
        a = math.radians(step)
        rho = r * math.cos(n * a)
        point = (240 + rho * math.cos(a), 180 + rho * math.sin(a))
        if q.ButtonChecked(dots):
            q.WindowDrawPixel(win, point[0], point[1], "yellow")
        elif previous:
            q.WindowDrawLine(win, previous[0], previous[1], point[0], point[1], "yellow", pensize=2)
        previous = point
    q.WindowWriteXY(win, 10, 10, f"rose with {n} lobes, scale {r:.0f}")
    q.WindowUpdate(win)


draw()
if not snapshots:
    while q.GetEvent():
        draw()
