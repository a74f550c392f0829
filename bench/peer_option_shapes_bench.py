"""Per-frame cost of 1,000 anti-aliased lines with options, 1,000 anti-aliased circle outlines with
options (pen 2, and again with pen 1), 1,000 anti-aliased filled circles and 1,000 point-list
polygons (five points each) on 1200x800, against pygame's anti-aliased functions (dummy video
driver) and pycairo (default antialiasing, drawing to an ImageSurface), every library drawing the
same sequence.
pygame's peers are its anti-aliased calls: draw.aaline for the lines (one pixel wide: pygame has no
wide anti-aliased line), gfxdraw.aacircle for the outlines, gfxdraw.filled_circle with
gfxdraw.aacircle round it for the filled circles, and gfxdraw.filled_polygon with gfxdraw.aapolygon
round it for the polygons. aacircle draws a ring one pixel wide: the "circles1" row (our outlines
with pen 1) is its like-for-like pair, the "circles" row (pen 2) a wider ring than pygame draws.
pycairo strokes with the same pen as ours in both rows. pygame and pycairo are installed from PyPI
here when missing (never by the bootstrap or the tests).

    PYTHONPATH=build/python:bench python3 bench/peer_option_shapes_bench.py

Reported: Quorlet's time per frame, each peer's, and the ratio. The targets (at most 1.0) are the
filled circles against pygame and every row against pycairo; the other rows against pygame are
shown for comparison (pygame's functions there draw other shapes than ours: a one-pixel line without
the pen's round caps, a ring one pixel wide).
A Quorlet frame is the 1,000 shapes drawn into the window's back buffer (update mode off, the
default).
"""

import os
import random
import time

os.environ.setdefault("QUORLET_DISPLAY", "headless")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("SDL_VIDEODRIVER", "dummy")

from peer_shapes_bench import ensure, per_frame  # noqa: E402

WIDTH, HEIGHT, SHAPES = 1200, 800, 1000

rng = random.Random(11)


def colour():
    return (rng.randrange(256), rng.randrange(256), rng.randrange(256))


LINES = [(rng.randrange(WIDTH), rng.randrange(HEIGHT), rng.randrange(WIDTH), rng.randrange(HEIGHT), colour())
         for _ in range(SHAPES)]
CIRCLES = [(rng.randrange(WIDTH), rng.randrange(HEIGHT), rng.randrange(5, 60), colour()) for _ in range(SHAPES)]


def polygon():
    cx, cy = rng.randrange(40, WIDTH - 40), rng.randrange(40, HEIGHT - 40)
    return [[cx + rng.randrange(-40, 40), cy + rng.randrange(-40, 40)] for _ in range(5)], colour()


POLYGONS = [polygon() for _ in range(SHAPES)]
PEN = 2


def quorlet():
    import _quorlet as q

    win = q.NewWindow("option shapes bench", size=(WIDTH, HEIGHT))

    def lines():
        for x1, y1, x2, y2, c in LINES:
            q.WindowDrawLine(win, x1, y1, x2, y2, c, pensize=PEN)

    def circles():
        for x, y, r, c in CIRCLES:
            q.WindowDrawCircle(win, x, y, r, c, True, pensize=PEN)

    def circles1():
        for x, y, r, c in CIRCLES:
            q.WindowDrawCircle(win, x, y, r, c, True, pensize=1)

    def filled():
        for x, y, r, c in CIRCLES:
            q.WindowDrawCircle(win, x, y, r, c, False)

    def polygons():
        for points, c in POLYGONS:
            q.WindowDrawPolygon(win, points, c, 1)

    return per_frame(lines), per_frame(circles), per_frame(circles1), per_frame(filled), per_frame(polygons)


def pygame_peer():
    pygame = ensure("pygame", "pygame")
    import pygame.gfxdraw as gfxdraw

    pygame.display.init()
    screen = pygame.display.set_mode((WIDTH, HEIGHT))
    draw = pygame.draw

    def lines():
        for x1, y1, x2, y2, c in LINES:
            draw.aaline(screen, c, (x1, y1), (x2, y2))
        pygame.display.flip()

    def circles():
        for x, y, r, c in CIRCLES:
            gfxdraw.aacircle(screen, x, y, r, c)
        pygame.display.flip()

    def filled():
        for x, y, r, c in CIRCLES:
            gfxdraw.filled_circle(screen, x, y, r, c)
            gfxdraw.aacircle(screen, x, y, r, c)
        pygame.display.flip()

    def polygons():
        for points, c in POLYGONS:
            gfxdraw.filled_polygon(screen, points, c)
            gfxdraw.aapolygon(screen, points, c)
        pygame.display.flip()

    # aacircle has no pen: the same one-pixel ring is the peer of both outline rows.
    outlines = per_frame(circles)
    return per_frame(lines), outlines, outlines, per_frame(filled), per_frame(polygons)


def cairo_peer():
    cairo = ensure("cairo", "pycairo")
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, WIDTH, HEIGHT)
    ctx = cairo.Context(surface)
    ctx.set_line_width(PEN)

    def lines():
        # Quorlet's option lines end in round caps: the same shapes here.
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        for x1, y1, x2, y2, c in LINES:
            ctx.set_source_rgb(c[0] / 255, c[1] / 255, c[2] / 255)
            ctx.move_to(x1, y1)
            ctx.line_to(x2, y2)
            ctx.stroke()
        ctx.set_line_cap(cairo.LINE_CAP_BUTT)
        surface.flush()

    def circles(pen=PEN):
        ctx.set_line_width(pen)
        for x, y, r, c in CIRCLES:
            ctx.set_source_rgb(c[0] / 255, c[1] / 255, c[2] / 255)
            ctx.new_sub_path()
            ctx.arc(x, y, r, 0, 6.283185307179586)
            ctx.stroke()
        ctx.set_line_width(PEN)
        surface.flush()

    def filled():
        for x, y, r, c in CIRCLES:
            ctx.set_source_rgb(c[0] / 255, c[1] / 255, c[2] / 255)
            ctx.new_sub_path()
            ctx.arc(x, y, r, 0, 6.283185307179586)
            ctx.fill()
        surface.flush()

    def polygons():
        for points, c in POLYGONS:
            ctx.set_source_rgb(c[0] / 255, c[1] / 255, c[2] / 255)
            ctx.move_to(*points[0])
            for p in points[1:]:
                ctx.line_to(*p)
            ctx.close_path()
            ctx.fill()
        surface.flush()

    outlines1 = per_frame(lambda: circles(1))
    return per_frame(lines), per_frame(circles), outlines1, per_frame(filled), per_frame(polygons)


if __name__ == "__main__":
    ours = quorlet()
    for name, peer in (("pygame", pygame_peer), ("pycairo", cairo_peer)):
        theirs = peer()
        for what, a, b in zip(("lines", "circles", "circles1", "filled", "polygons"), ours, theirs):
            target = name == "pycairo" or what == "filled"
            note = "(target <= 1.0)" if target else "(for comparison)"
            print(f"{what:9s} Quorlet {a * 1e3:7.2f} ms  {name} {b * 1e3:7.2f} ms  ratio {a / b:5.2f} {note}")
