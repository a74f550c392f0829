"""Short text writes: 100 WindowWriteXY calls per frame on a 1200x800 window, each frame a new text
(so that nothing may be kept from the frame before), at 10, 19, 50 and 200 characters, against
pycairo's show_text on an ImageSurface and pygame's font.render + blit (anti-aliased, dummy video
driver). Every library writes the same texts at the same points in bold Liberation Sans at 16 pixels
an em, anti-aliased: the window's font is set so once ("Arial,16,bold"; the default font, Arial bold
of 18-pixel cells and 7-pixel average width, is the same face squeezed to 7/8 of its width). The three take
turns frame by frame, the order changing every round, so that a busy moment of the machine falls on
all of them; the median frame of each counts. pygame and pycairo are installed from PyPI here when
missing.

    PYTHONPATH=build/python:bench python3 bench/short_text_bench.py

Reported per length: Quorlet's time per frame, each peer's and the ratio (targets: at most 0.8
against both at 10, 19 and 50 characters, at most 1.0 at 200). A Quorlet frame is drawn into the
window's back buffer (update mode off, the default).
"""

import os
import statistics
import time

os.environ.setdefault("QUORLET_DISPLAY", "headless")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("SDL_VIDEODRIVER", "dummy")

from benchlib import FontOption, bold_font_file, ensure  # noqa: E402

WIDTH, HEIGHT, WRITES, EM, ROUNDS = 1200, 800, 100, 16, 40
LENGTHS = ((10, 0.8), (19, 0.8), (50, 0.8), (200, 1.0))
POINTS = [((i * 37) % 700, (i * 53) % 760) for i in range(WRITES)]
WORDS = "the quick brown fox jumps over the lazy dog and keeps on running past the old mill "


def texts(length, frame):
    """The frame's 100 texts of `length` characters, none seen in another frame."""
    out = []
    for i in range(WRITES):
        head = f"{frame:04d}.{i:02d} "
        body = (head + WORDS * (1 + length // len(WORDS)))[:length]
        out.append(body)
    return out


def quorlet():
    import _quorlet as q

    win = q.NewWindow("short text bench", size=(WIDTH, HEIGHT))
    q.WindowSetFont(win, FontOption("font='Arial,16,bold'"))

    def frame(lines):
        for (x, y), text in zip(POINTS, lines):
            q.WindowWriteXY(win, x, y, text)

    return frame


def pygame_peer():
    pygame = ensure("pygame", "pygame")
    pygame.display.init()
    pygame.font.init()
    screen = pygame.display.set_mode((WIDTH, HEIGHT))
    font = pygame.font.Font(bold_font_file(), EM)
    white = (255, 255, 255)

    def frame(lines):
        for (x, y), text in zip(POINTS, lines):
            screen.blit(font.render(text, True, white), (x, y))
        pygame.display.flip()

    return frame


def cairo_peer():
    cairo = ensure("cairo", "pycairo")
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, WIDTH, HEIGHT)
    ctx = cairo.Context(surface)
    ctx.select_font_face("Liberation Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(EM)
    ascent = ctx.font_extents()[0]

    def frame(lines):
        ctx.set_source_rgb(1, 1, 1)
        for (x, y), text in zip(POINTS, lines):
            ctx.move_to(x, y + ascent)
            ctx.show_text(text)
        surface.flush()

    return frame


def run(contenders, length):
    times = {name: [] for name, _ in contenders}
    frame_number = 0
    for name, frame in contenders:  # warm-up: fonts and glyph caches
        frame(texts(length, frame_number))
        frame_number += 1
    for round_number in range(ROUNDS):
        order = contenders if round_number % 2 == 0 else contenders[::-1]
        for name, frame in order:
            lines = texts(length, frame_number)
            frame_number += 1
            start = time.perf_counter()
            frame(lines)
            times[name].append(time.perf_counter() - start)
    return {name: statistics.median(t) for name, t in times.items()}


if __name__ == "__main__":
    contenders = [("Quorlet", quorlet()), ("pycairo", cairo_peer()), ("pygame", pygame_peer())]
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; median of {ROUNDS} frames each")
    for length, target in LENGTHS:
        m = run(contenders, length)
        ours = m["Quorlet"]
        row = f"{length:3d} chars  Quorlet {ours * 1e3:6.2f} ms"
        for peer in ("pycairo", "pygame"):
            row += f"  {peer} {m[peer] * 1e3:6.2f} ms ratio {ours / m[peer]:4.2f}"
        print(row + f"  (target <= {target})")
