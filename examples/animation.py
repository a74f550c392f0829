"""Animation: a ball bounces for a few seconds, one frame per display refresh. Each frame is drawn
whole before it is shown.

    QUORLET_SNAPSHOT_DIR=snapshots PYTHONPATH=build/python python3 examples/animation.py
"""

import _quorlet as q

WIDTH, HEIGHT = 480, 300
win = q.NewWindow("Animation", size=(WIDTH, HEIGHT), at=(80, 80))
x, y, dx, dy, radius = 60.0, 60.0, 5.0, 3.5, 24
trail: list[tuple[float, float]] = []
for frame in range(240):  # about four seconds at 60 frames a second
    x, y = x + dx, y + dy
    if not radius <= x <= WIDTH - radius:
        dx = -dx
    if not radius <= y <= HEIGHT - radius:
        dy = -dy
    trail = (trail + [(x, y)])[-12:]
    q.WindowDontUpdate(win)
    q.WindowCls(win, "MidnightBlue", "black")
    for i, (tx, ty) in enumerate(trail):
        q.WindowDrawFilledCircleFast(win, int(tx), int(ty), 2 + i, "SteelBlue")
    q.WindowDrawFilledCircleFast(win, int(x), int(y), radius, "orange", "white", 2)
    q.WindowWriteXY(win, 10, 10, f"frame {frame + 1}")
    q.WindowUpdate(win)
    if not q.VSyncWait():  # False once the window was closed
        break
