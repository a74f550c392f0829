"""First light: a window with coloured text, fast lines and circles, controls, a question in a
dialog, an image made with numpy, and the event loop.

Run it from the repository after a build:

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/first_light.py

On a desktop the window stays open until you close it, and you answer the dialog yourself. On the
headless display nobody can answer it, so the dialog answers itself with its default button ("Yes")
and says so on standard error. With QUORLET_SNAPSHOT_DIR set the script then skips the event loop
and ends: the headless display writes the window's picture (First_Light-<handle>.png) into that
folder as the process ends, making the folder when it is missing.
"""

import math
import os

import numpy as np

import _quorlet as q

WIDTH, HEIGHT = 800, 620
BASE = 460  # the bottom of the drawing; controls and the image sit below it
SNAPSHOTS = os.environ.get("QUORLET_SNAPSHOT_DIR")

win = q.NewWindow("First Light", size=(WIDTH, HEIGHT), at=(60, 60))

q.WindowWriteln(win, "{cyan}Quorlet{/} says {y}hello{/} from Python.", font=18)
q.WindowWriteln(win, "Fast lines and circles below, drawn with whole-pixel coordinates.")

# A fan of lines from the bottom-left corner, shading from red to blue.
for i in range(24):
    t = i / 23
    color = (int(255 * (1 - t)), 64, int(255 * t))
    x = 40 + int(700 * math.cos(t * math.pi / 2))
    y = BASE - int(360 * math.sin(t * math.pi / 2))
    q.WindowDrawLineFast(win, 40, BASE, x, y, color, 2)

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

# Controls: a button and a slider, read back in the event loop.
button = q.WindowNewButton(win, "Redraw the rings", 40, 500)
slider = q.WindowNewSlider(win, "Ring width", 40, 550, 300)

# An image computed with numpy: rings of colour, shown as a bitmap below the frame.
yy, xx = np.mgrid[0:130, 0:320]
r = np.hypot(xx - 160, yy - 65)
image = np.dstack([(127 + 127 * np.sin(r / 6)), (127 + 127 * np.cos(r / 9)), 255 - 2 * yy]).astype(np.uint8)
q.WindowDisplayBitmap(win, image, at=(440, 470))

# A question in a dialog; the answer goes into the window.
answer = q.YesNoWindow("First light is on the screen.\nDid it draw?")
q.WindowWriteXY(win, 470, 390, "{y}You answered " + ("Yes" if answer else "No") + "{/}")


def draw_rings(width):
    for i in range(6):
        q.WindowDrawCircleFast(win, 470 + i * 50, 150, 20, "yellow", None, width)


if SNAPSHOTS:
    # One pass of the event loop, then the window's screen brought up to date at once; the picture
    # is written as the process ends.
    q.GetEvent()
    q.WindowUpdate(win)
else:
    while q.GetEvent():
        if q.ButtonPressed(button):
            draw_rings(1 + q.SliderGetPos(slider) // 20)
