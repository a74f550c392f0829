"""Controls: a slider sets the size of a flower, a combo box its colour, a button draws it, an input
box names it.

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/controls.py
"""

import math
import os

import _quorlet as q

snapshots = os.environ.get("QUORLET_SNAPSHOT_DIR")

COLOURS = ["Tomato", "Gold", "MediumOrchid", "DeepSkyBlue"]
win = q.NewWindow("Controls", size=(640, 420), at=(80, 80))
slider = q.WindowNewSlider(win, "Petal size", 20, 20, 260, range=(10, 80), default=45)
colour = q.WindowNewCombobox(win, 20, 90, "\n".join(COLOURS))
q.ComboboxSetSelection(colour, 1)
name = q.WindowNewInputBox(win, 20, 140, 200, 0, "My flower")
draw = q.WindowNewButton(win, "Draw", 20, 190)


def flower():
    size = q.SliderGetPos(slider)
    petals = COLOURS[max(0, q.ComboboxGetSelection(colour))]
    q.WindowDrawRectangle(win, 300, 0, 340, 420, "black", False)
    for k in range(8):
        a = k * math.pi / 4
        q.WindowDrawCircle(win, 460 + size * math.cos(a), 210 + size * math.sin(a), size * 0.6, petals, False,
                           opacity=200)
    q.WindowDrawCircle(win, 460, 210, size * 0.5, "yellow", False)
    q.WindowWriteXY(win, 320, 390, q.InputBoxGetText(name) + f" ({petals}, {size})")
    q.WindowUpdate(win)


flower()
if not snapshots:
    while q.GetEvent():
        if q.ButtonPressed(draw) or q.SliderMoved(slider) or q.ComboboxItemSelected(colour):
            flower()
