"""Menus: a menu bar built from one text; choosing an item changes what the window shows.

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/menus.py
"""

import os

import _quorlet as q

snapshots = os.environ.get("QUORLET_SNAPSHOT_DIR")

win = q.NewWindow("Menus", size=(420, 240), at=(80, 80))
q.WindowCreateMenuString(win, "Shape[Circle,Square],Colour[Red,Green,Blue]")
SHAPES = {q.WindowGetMenuItemID(win, "Shape:Circle"): "circle", q.WindowGetMenuItemID(win, "Shape:Square"): "square"}
COLOURS = {q.WindowGetMenuItemID(win, f"Colour:{c}"): c for c in ("Red", "Green", "Blue")}
shape, colour = "circle", "Red"


def draw():
    q.WindowCls(win)
    for item, name in COLOURS.items():
        q.WindowSetMenuItemCheck(win, item, name == colour)
    if shape == "circle":
        q.WindowDrawCircle(win, 210, 110, 70, colour, False)
    else:
        q.WindowDrawRectangle(win, 140, 40, 140, 140, colour, False)
    q.WindowWriteXY(win, 10, 10, f"{colour} {shape}: choose another in the menus")
    q.WindowUpdate(win)


draw()
if not snapshots:
    while q.GetEvent():
        if q.WindowMenuItemSelected(win):
            item = q.WindowGetSelectedMenuItem(win)
            shape = SHAPES.get(item, shape)
            colour = COLOURS.get(item, colour)
            draw()
