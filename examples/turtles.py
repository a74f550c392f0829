"""Turtles: a spiral of squares and a filled star drawn with turtle commands.

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/turtles.py
"""

import os

import _quorlet as q

snapshots = os.environ.get("QUORLET_SNAPSHOT_DIR")

# The turtle's command numbers.
LEFT, RIGHT, PEN_SIZE, HEADING, SPEED, FORWARD = range(6)
PEN_UP, PEN_DOWN = 0, 1
BEGIN_FILL, PEN_COLOUR = 0, 1
FILL = 3

win = q.NewWindow("Turtles", size=(600, 420), at=(80, 80))
t = q.WindowNewTurtleShell(win)
q.WinTurtleGenMixedValue(t, SPEED, 0)  # no pause between steps

# A spiral of squares around the left half.
q.WinTurtleGenBool(t, PEN_UP)
q.WinTurtleSetPos(t, -150, 0)
q.WinTurtleGenBool(t, PEN_DOWN)
for i in range(36):
    q.WinTurtleGenColorValue(t, PEN_COLOUR, (40 + i * 6, 120, 255 - i * 6), None)
    for _ in range(4):
        q.WinTurtleGenMixedValue(t, FORWARD, 20 + i * 3)
        q.WinTurtleGenMixedValue(t, RIGHT, 90)
    q.WinTurtleGenMixedValue(t, RIGHT, 10)

# A filled star on the right.
q.WinTurtleGenBool(t, PEN_UP)
q.WinTurtleSetPos(t, 110, -40)
q.WinTurtleGenMixedValue(t, HEADING, 90)
q.WinTurtleGenBool(t, PEN_DOWN)
q.WinTurtleGenColorValue(t, PEN_COLOUR, "gold", None)
q.WinTurtleGenColorValue(t, BEGIN_FILL, "orange", 200)
for _ in range(5):
    q.WinTurtleGenMixedValue(t, FORWARD, 150)
    q.WinTurtleGenMixedValue(t, RIGHT, 144)
q.WinTurtleGenBool(t, FILL)
x, y = q.WinTurtleGetFloatList(t, 0)
q.WindowWriteXY(win, 10, 390, f"the turtle ended at ({x:.0f}, {y:.0f}), heading {q.WinTurtleGetFloat(t, 0):.0f}")
q.WindowUpdate(win)

if not snapshots:
    while q.GetEvent():
        pass
