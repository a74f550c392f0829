"""Dialogs: a yes/no question, a number in a range, a name, a Please Wait window with progress, and the
answers drawn in a window.

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/dialogs.py

On a desktop you answer each question. On the headless display nobody can, so each question answers
itself with its default (Yes, the number's and the name's defaults) and says so on standard error.
"""

import os

import _quorlet as q

snapshots = os.environ.get("QUORLET_SNAPSHOT_DIR")

win = q.NewWindow("Dialogs", size=(520, 320), at=(80, 80))
q.WindowWriteln(win, "{cyan}Questions and answers{/}", font=18)

rings, name = 0, ""
if q.YesNoWindow("+Rings\nDraw some rings?\nYou choose how many, and whose they are."):
    rings = q.GetInteger("How many rings (1 to 12)?", default=6, range=(1, 12))
    name = q.GetString("Whose rings are they?", default="Ada")
    if q.Canceled():
        name = "nobody"

# Please Wait keeps the person informed while the script works; it asks nothing.
q.PleaseWaitWindow("+Drawing\nDrawing the rings...", progressbar=True)
for i in range(rings):
    q.WindowDrawCircle(win, 260 + 12 * i, 170, 30 + 8 * i, (255 - 20 * i, 80 + 14 * i, 200), True, pensize=3)
    q.PleaseWaitSetProgress(int(100 * (i + 1) / rings))
q.ClosePleaseWait()

q.WindowWriteXY(win, 20, 280, f"{{y}}{rings} rings for {name}{{/}}")
q.WindowUpdate(win)

if not snapshots:
    q.WindowExitButton(win, "")  # keeps the window up until the button is pressed
