"""Per-frame cost of 1,000 random lines, and separately 1,000 random circles, on 1200x800, against
the peers a script writer would pick instead: pygame (dummy video driver, pygame.draw then
display.flip) and pycairo (antialiasing off, drawing to an ImageSurface). Every library draws the
same sequence. pygame and pycairo are installed from PyPI here when missing (never by the bootstrap
or the tests).

    PYTHONPATH=build/python python3 bench/peer_shapes_bench.py

Reported: Quorlet's time per frame divided by each peer's (target: at most 1.0 against both). A
Quorlet frame is the 1,000 shapes drawn into the window's back buffer (its update mode is off by
default, so no copy to the screen is timed; pygame's flip on the dummy driver copies nothing either).
"""

import os
import random
import time

from benchlib import ensure

os.environ.setdefault("QUORLET_DISPLAY", "headless")
# numpy (imported by the module) would otherwise keep BLAS threads spinning beside the timed loop.
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("SDL_VIDEODRIVER", "dummy")

WIDTH, HEIGHT, SHAPES, FRAMES = 1200, 800, 1000, 30


rng = random.Random(7)
LINES = [(rng.randrange(WIDTH), rng.randrange(HEIGHT), rng.randrange(WIDTH), rng.randrange(HEIGHT),
          (rng.randrange(256), rng.randrange(256), rng.randrange(256))) for _ in range(SHAPES)]
CIRCLES = [(rng.randrange(WIDTH), rng.randrange(HEIGHT), rng.randrange(5, 60),
            (rng.randrange(256), rng.randrange(256), rng.randrange(256))) for _ in range(SHAPES)]


def per_frame(frame):
    frame()  # warm-up
    times = []
    for _ in range(FRAMES):
        start = time.perf_counter()
        frame()
        times.append(time.perf_counter() - start)
    return sorted(times)[len(times) // 2]


def quorlet():
    import _quorlet as q

    win = q.NewWindow("peer bench", size=(WIDTH, HEIGHT))

    def lines():
        for x1, y1, x2, y2, c in LINES:
            q.WindowDrawLineFast(win, x1, y1, x2, y2, c, 1)

    def circles():
        for x, y, r, c in CIRCLES:
            q.WindowDrawCircleFast(win, x, y, r, c)

    return per_frame(lines), per_frame(circles)


def pygame_peer():
    pygame = ensure("pygame", "pygame")
    pygame.display.init()
    screen = pygame.display.set_mode((WIDTH, HEIGHT))

    def lines():
        for x1, y1, x2, y2, c in LINES:
            pygame.draw.line(screen, c, (x1, y1), (x2, y2), 1)
        pygame.display.flip()

    def circles():
        for x, y, r, c in CIRCLES:
            pygame.draw.circle(screen, c, (x, y), r, 1)
        pygame.display.flip()

    return per_frame(lines), per_frame(circles)


def cairo_peer():
    cairo = ensure("cairo", "pycairo")
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, WIDTH, HEIGHT)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_NONE)
    ctx.set_line_width(1)

    def lines():
        for x1, y1, x2, y2, c in LINES:
            ctx.set_source_rgb(c[0] / 255, c[1] / 255, c[2] / 255)
            ctx.move_to(x1 + 0.5, y1 + 0.5)
            ctx.line_to(x2 + 0.5, y2 + 0.5)
            ctx.stroke()
        surface.flush()

    def circles():
        for x, y, r, c in CIRCLES:
            ctx.set_source_rgb(c[0] / 255, c[1] / 255, c[2] / 255)
            ctx.new_sub_path()
            ctx.arc(x, y, r, 0, 6.283185307179586)
            ctx.stroke()
        surface.flush()

    return per_frame(lines), per_frame(circles)


if __name__ == "__main__":
    ours = quorlet()
    for name, peer in (("pygame", pygame_peer), ("pycairo", cairo_peer)):
        theirs = peer()
        for what, a, b in (("lines", ours[0], theirs[0]), ("circles", ours[1], theirs[1])):
            print(f"{what:8s} Quorlet {a * 1e3:7.2f} ms  {name} {b * 1e3:7.2f} ms  ratio {a / b:5.2f} (target <= 1.0)")
