"""First light: a window with coloured text, fast lines and circles, and the event loop.

Run it from the repository after a build:

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/first_light.py

On a desktop the window stays open until you close it. With QUORLET_SNAPSHOT_DIR set the script waits
until its drawing has reached the window, skips the event loop and ends: the headless display writes
the window's picture (First_Light-<handle>.png) into that folder as the process ends.
"""

import math
import os

import _quorlet as q

WIDTH, HEIGHT = 800, 500
SNAPSHOTS = os.environ.get("QUORLET_SNAPSHOT_DIR")
if SNAPSHOTS:
    os.makedirs(SNAPSHOTS, exist_ok=True)  # the display writes into it, but does not make it

win = q.NewWindow("First Light", size=(WIDTH, HEIGHT), at=(60, 60))

q.WindowWriteln(win, "{cyan}Quorlet{/} says {y}hello{/} from Python.", font=18)
q.WindowWriteln(win, "Fast lines and circles below, drawn with whole-pixel coordinates.")

# A fan of lines from the bottom-left corner, shading from red to blue.
for i in range(24):
    t = i / 23
    color = (int(255 * (1 - t)), 64, int(255 * t))
    x = 40 + int(700 * math.cos(t * math.pi / 2))
    y = HEIGHT - 40 - int(360 * math.sin(t * math.pi / 2))
    q.WindowDrawLineFast(win, 40, HEIGHT - 40, x, y, color, 2)

# A row of circles: outlines, then filled discs with a white border.
for i in range(6):
    cx = 470 + i * 50
    q.WindowDrawCircleFast(win, cx, 150, 20, "yellow", None, 3)
    q.WindowDrawFilledCircleFast(win, cx, 230, 20, (40 * i, 200, 255 - 40 * i), "white")

# A frame made of joined lines.
q.WindowDrawLine2(win, 440, 300, 320, 0, "green")
q.WindowDrawLineFast(win, 440, 300, 440, 440, "green", 1)
q.WindowDrawLineToFast(win, 760, 440, "green", 1)
q.WindowDrawLineToFast(win, 760, 300, "green", 1)
q.WindowWriteXY(win, 470, 360, "{g}GetEvent waits here{/}")

if SNAPSHOTS:
    # The first GetEvent brings every window's screen up to date and answers at once; a display
    # frame later the drawing is on the screen, and the picture is written as the process ends.
    q.GetEvent()
    q.VSyncWait()
else:
    while q.GetEvent():
        pass
