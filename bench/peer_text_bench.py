"""Per-frame cost of text on a 1200x800 window against the peers a script writer would pick instead:
100 lines written at given points (WindowWriteXY) against pygame (font.render + blit, anti-aliased,
dummy video driver) and pycairo (show_text on an ImageSurface); and 100 lines written one under the
other with the window scrolling (WindowWriteln, once the window is full every line scrolls it)
against pygame (surface.scroll + render + blit). Every library writes the same texts in bold
Liberation Sans (what the window's default font, Arial bold of 18-pixel cells, resolves to) at 16
pixels an em. pygame and pycairo are installed from PyPI here when missing (never by the bootstrap
or the tests).

    PYTHONPATH=build/python:bench python3 bench/peer_text_bench.py

Reported: Quorlet's time per frame, the peer's and the ratio (targets: writes at most 0.8 against
pygame and 1.0 against pycairo; scrolling lines at most 1.0 against pygame). A Quorlet frame is
drawn into the window's back buffer (update mode off, the default).
"""

import os
import subprocess

os.environ.setdefault("QUORLET_DISPLAY", "headless")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("SDL_VIDEODRIVER", "dummy")

from peer_shapes_bench import ensure, per_frame  # noqa: E402

WIDTH, HEIGHT, LINES, EM = 1200, 800, 100, 16
TEXTS = [f"Line {i}: the quick brown fox jumps over the lazy dog" for i in range(LINES)]
POINTS = [((i * 37) % 700, (i * 53) % 760) for i in range(LINES)]


def bold_font_file():
    out = subprocess.run(["fc-match", "-f", "%{file}", "Liberation Sans:bold"], capture_output=True, text=True)
    return out.stdout.strip()


def quorlet():
    import _quorlet as q

    win = q.NewWindow("text bench", size=(WIDTH, HEIGHT))

    def writes():
        for (x, y), text in zip(POINTS, TEXTS):
            q.WindowWriteXY(win, x, y, text)

    def lines():
        for text in TEXTS:
            q.WindowWriteln(win, text)

    return per_frame(writes), per_frame(lines)


def pygame_peer():
    pygame = ensure("pygame", "pygame")
    pygame.display.init()
    pygame.font.init()
    screen = pygame.display.set_mode((WIDTH, HEIGHT))
    font = pygame.font.Font(bold_font_file(), EM)
    white = (255, 255, 255)
    step = font.get_linesize()
    state = {"y": 0}

    def writes():
        for (x, y), text in zip(POINTS, TEXTS):
            screen.blit(font.render(text, True, white), (x, y))
        pygame.display.flip()

    def lines():
        for text in TEXTS:
            if state["y"] + step > HEIGHT:
                screen.scroll(0, -step)
                screen.fill((0, 0, 0), (0, HEIGHT - step, WIDTH, step))
                state["y"] = HEIGHT - step
            screen.blit(font.render(text, True, white), (0, state["y"]))
            state["y"] += step
        pygame.display.flip()

    return per_frame(writes), per_frame(lines)


def cairo_peer():
    cairo = ensure("cairo", "pycairo")
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, WIDTH, HEIGHT)
    ctx = cairo.Context(surface)
    ctx.select_font_face("Liberation Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(EM)
    ascent = ctx.font_extents()[0]

    def writes():
        ctx.set_source_rgb(1, 1, 1)
        for (x, y), text in zip(POINTS, TEXTS):
            ctx.move_to(x, y + ascent)
            ctx.show_text(text)
        surface.flush()

    return per_frame(writes), None


if __name__ == "__main__":
    ours = quorlet()
    targets = {("writes", "pygame"): 0.8, ("writes", "pycairo"): 1.0, ("lines", "pygame"): 1.0}
    for name, peer in (("pygame", pygame_peer), ("pycairo", cairo_peer)):
        theirs = peer()
        for what, a, b in zip(("writes", "lines"), ours, theirs):
            if b is None:
                continue
            target = targets[(what, name)]
            print(f"{what:7s} Quorlet {a * 1e3:7.2f} ms  {name} {b * 1e3:7.2f} ms  ratio {a / b:5.2f} (target <= {target})")
