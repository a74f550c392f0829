"""Per-frame cost of 1,000 anti-aliased circle outlines with pen 1 on 1200x800 (whole centres,
radii 5..59), against pygame's gfxdraw.aacircle (dummy video driver, then display.flip) and pycairo
(default antialiasing, arc and stroke of width 1 on an ImageSurface), all in one process, the
libraries taking turns frame by frame (A B A B, the order swapped each round) so that a busy
machine slows them alike.

Rows:
- warm: the same 1,000 circles every frame, as the peer benchmarks draw them. After the first frames
  Quorlet replays each ring's kept coverage.
- cold: every frame's circles are new to Quorlet's kept rings (a fractional radius that changes each
  frame, so no ring repeats), against aacircle of the rounded radius and pycairo of the same radius.

Pin it to one core (the numbers are noisy otherwise):

    PYTHONPATH=build/python:bench taskset -c 3 python3 bench/circle_outline_bench.py [rounds]

Reported per row: each library's median time per frame with its spread (lowest to highest), and
the median with spread of the per-round ratio Quorlet / peer (target for warm against aacircle:
at most 1.0). pygame and pycairo are installed from PyPI here when missing (never by the bootstrap
or the tests).
"""

import os
import random
import statistics
import sys
import time

os.environ.setdefault("QUORLET_DISPLAY", "headless")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("SDL_VIDEODRIVER", "dummy")

from benchlib import ensure  # noqa: E402

WIDTH, HEIGHT, SHAPES = 1200, 800, 1000
ROUNDS = int(sys.argv[1]) if len(sys.argv) > 1 else 30

rng = random.Random(11)
CIRCLES = [(rng.randrange(WIDTH), rng.randrange(HEIGHT), rng.randrange(5, 60),
            (rng.randrange(256), rng.randrange(256), rng.randrange(256))) for _ in range(SHAPES)]


def cold_circles(frame):
    """The frame's circles with a fractional radius no earlier frame used."""
    step = (frame * 0.6180339887) % 1
    return [(x, y, r + (step + i * 0.37) % 1 * 0.98 + 0.01, c) for i, (x, y, r, c) in enumerate(CIRCLES)]


def quorlet():
    import _quorlet as q

    win = q.NewWindow("circle outline bench", size=(WIDTH, HEIGHT))

    def frame(circles):
        for x, y, r, c in circles:
            q.WindowDrawCircle(win, x, y, r, c, True, pensize=1)

    return frame


def pygame_peer():
    pygame = ensure("pygame", "pygame")
    import pygame.gfxdraw as gfxdraw

    pygame.display.init()
    screen = pygame.display.set_mode((WIDTH, HEIGHT))

    def frame(circles):
        for x, y, r, c in circles:
            gfxdraw.aacircle(screen, x, y, round(r), c)
        pygame.display.flip()

    return frame


def cairo_peer():
    cairo = ensure("cairo", "pycairo")
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, WIDTH, HEIGHT)
    ctx = cairo.Context(surface)
    ctx.set_line_width(1)

    def frame(circles):
        for x, y, r, c in circles:
            ctx.set_source_rgb(c[0] / 255, c[1] / 255, c[2] / 255)
            ctx.new_sub_path()
            ctx.arc(x, y, r, 0, 6.283185307179586)
            ctx.stroke()
        surface.flush()

    return frame


def timed(frame, circles):
    start = time.perf_counter()
    frame(circles)
    return time.perf_counter() - start


def spread(values, scale=1.0, digits=2):
    values = sorted(v * scale for v in values)
    return f"{statistics.median(values):.{digits}f} ({values[0]:.{digits}f}-{values[-1]:.{digits}f})"


def main():
    ours = quorlet()
    peers = {"aacircle": pygame_peer(), "pycairo": cairo_peer()}
    for row in ("warm", "cold"):
        for name, peer in peers.items():
            # A warm-up frame each (for warm, Quorlet keeps rings on their second sighting).
            for _ in range(2):
                ours(CIRCLES)
                peer(CIRCLES)
            a_times, b_times, ratios = [], [], []
            for k in range(ROUNDS):
                circles = CIRCLES if row == "warm" else cold_circles(k + 1000 * (name == "pycairo"))
                if k % 2:
                    b = timed(peer, circles)
                    a = timed(ours, circles)
                else:
                    a = timed(ours, circles)
                    b = timed(peer, circles)
                a_times.append(a)
                b_times.append(b)
                ratios.append(a / b)
            print(f"{row:4s} Quorlet {spread(a_times, 1e3)} ms  {name} {spread(b_times, 1e3)} ms  "
                  f"ratio {spread(ratios)}")


if __name__ == "__main__":
    main()
