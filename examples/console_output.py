"""Console output: coloured lines and a box on standard output (plain text in a pipe or a file), and
the same report written into a window.

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/console_output.py
"""

import os

import _quorlet as q

snapshots = os.environ.get("QUORLET_SNAPSHOT_DIR")

results = {"parsed": 120, "skipped": 3, "failed": 1}
q.ConsoleBox("Import report")
win = q.NewWindow("Console Output", size=(420, 200), at=(80, 80))
q.WindowWriteln(win, "Import report", font=18)
for name, count in results.items():
    colour = {"parsed": "g", "skipped": "y", "failed": "r"}[name]
    line = f"{{{colour}}}{name:>8}{{/}}: {count}"
    q.ConsoleWrite(line + "\n")
    q.WindowWriteln(win, line)
q.ConsoleWrite("{c}done{/}\n")
q.WindowUpdate(win)

if not snapshots:
    while q.GetEvent():
        pass
