"""Text and colour tags: writing lines, colouring words, fonts, and text placed at a point.

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/text_and_colors.py
"""

import os

import _quorlet as q

snapshots = os.environ.get("QUORLET_SNAPSHOT_DIR")

win = q.NewWindow("Text and Colours", size=(560, 320), at=(80, 80))
q.WindowWriteln(win, "Plain text goes where the last line ended.")
q.WindowWriteln(win, "Tags colour words: {r}red{/}, {g}green{/}, {b}blue{/}, {y}yellow{/}, {c}cyan{/}.")
q.WindowWriteln(win, "")
q.WindowWriteln(win, "A bigger font", font=22)
q.WindowWriteln(win, "A chosen colour for a whole line", textcolor="Orange")
q.WindowWrite(win, "Write keeps going ")
q.WindowWrite(win, "on the same line")
q.WindowWriteln(win, ".")
for column, name in enumerate(["Tomato", "Gold", "LimeGreen", "DeepSkyBlue", "Violet"]):
    q.WindowWriteXY(win, 20 + column * 105, 270, name, textcolor=name)
q.WindowUpdate(win)

if not snapshots:
    while q.GetEvent():
        pass
