"""Per-frame cost of text on a 1200x800 window against the peers a script writer would pick instead:
100 lines written at given points (WindowWriteXY) against pygame (font.render + blit, anti-aliased,
dummy video driver) and pycairo (show_text on an ImageSurface); and 100 lines written one under the
other with the window scrolling (WindowWriteln, once the window is full every line scrolls it)
against pygame (surface.scroll + render + blit, the same line step as ours).

Like with like: every library writes the same texts, new ones each frame (so that nothing may be
kept from the frame before), in bold Liberation Sans at 16 pixels an em, anti-aliased. The window's
font is set so once ("Arial,16,bold"; its default font, Arial bold of 18-pixel cells, is the same face
squeezed to 7/8 of its width). The ink width of one line on each side is printed first as the check.
No side shows its frame on a screen: ours stays in the window's back buffer (update mode off, the
default), pygame's flip on the dummy driver copies nothing and pycairo draws into memory. The
contenders take turns frame by frame, the order changing every round, so that a busy moment of the
machine falls on all of them; the median frame of each counts. pygame and pycairo are installed from
PyPI here when missing (never by the bootstrap or the tests).

    PYTHONPATH=build/python:bench python3 bench/peer_text_bench.py

Reported: Quorlet's time per frame, the peer's and the ratio (targets: writes at most 0.8 against
pygame and 1.0 against pycairo; scrolling lines at most 1.0 against pygame).
"""

import os
import pathlib
import statistics
import sys
import time

os.environ.setdefault("QUORLET_DISPLAY", "headless")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("SDL_VIDEODRIVER", "dummy")

from benchlib import FontOption, bold_font_file, ensure  # noqa: E402

WIDTH, HEIGHT, LINES, EM, ROUNDS = 1200, 800, 100, 16, 40
FONT = "Arial,16,bold"
POINTS = [((i * 37) % 700, (i * 53) % 760) for i in range(LINES)]
SAMPLE = "0000.00 the quick brown fox jumps over the lazy dog"


def texts(frame):
    """The frame's 100 texts, all of the sample's length, none seen in another frame."""
    return [f"{frame:04d}.{i:02d} the quick brown fox jumps over the lazy dog" for i in range(LINES)]


def ink_columns(width, height, inked):
    """(first, last) column holding ink, where inked(x, y) says whether a pixel differs from the ground."""
    columns = [x for x in range(width) if any(inked(x, y) for y in range(height))]
    return (columns[0], columns[-1]) if columns else (0, -1)


def quorlet_window_picture(q, win):
    """The window's client area as the layer's test entry points read it (shown first)."""
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "python"))
    import quortest

    q.WindowUpdate(win)
    layer = quortest.load()
    layer.wait_idle(10000)
    return layer.window(quortest.binding().window_handle(win), client_only=True)


def quorlet_measure(q):
    """(ink width of the sample line, line step of WindowWriteln, background colour) in the bench's font,
    read on a window of its own: showing it turns automatic screen updates on, which the timed window
    must not have."""
    win = q.NewWindow("text bench ink", size=(600, 120))
    q.WindowSetFont(win, FontOption(f"font='{FONT}'"))
    q.WindowWriteln(win, SAMPLE)
    q.WindowWriteln(win, SAMPLE)
    pic = quorlet_window_picture(q, win)
    ground = pic.pixel(pic.width - 1, pic.height - 1)
    first, last = ink_columns(pic.width, pic.height, lambda x, y: pic.pixel(x, y) != ground)
    rows = [y for y in range(pic.height) if any(pic.pixel(x, y) != ground for x in range(first, last + 1))]
    # The two lines are the same text: the second starts one line step below the first.
    tops = [y for y in rows if y - 1 not in rows]
    return last - first + 1, tops[1] - tops[0], ground


def quorlet():
    import _quorlet as q

    ink, step, ground = quorlet_measure(q)
    win = q.NewWindow("text bench", size=(WIDTH, HEIGHT))
    q.WindowSetFont(win, FontOption(f"font='{FONT}'"))

    def writes(frame_texts):
        for (x, y), text in zip(POINTS, frame_texts):
            q.WindowWriteXY(win, x, y, text)

    def lines(frame_texts):
        for text in frame_texts:
            q.WindowWriteln(win, text)
        # A run of scrolls is held back beside the back buffer until the buffer is next drawn on: a
        # pixel of the background where no text reaches brings the frame's lines into the buffer,
        # as pygame's frame ends with its lines in its surface.
        q.WindowDrawPixel(win, WIDTH - 1, HEIGHT - 1, ground)

    return ink, step, writes, lines


def pygame_peer(step):
    pygame = ensure("pygame", "pygame")
    pygame.display.init()
    pygame.font.init()
    screen = pygame.display.set_mode((WIDTH, HEIGHT))
    font = pygame.font.Font(bold_font_file(), EM)
    white = (255, 255, 255)
    state = {"y": 0}
    ink = font.render(SAMPLE, True, white).get_bounding_rect().width

    def writes(frame_texts):
        for (x, y), text in zip(POINTS, frame_texts):
            screen.blit(font.render(text, True, white), (x, y))
        pygame.display.flip()

    def lines(frame_texts):
        for text in frame_texts:
            if state["y"] + step > HEIGHT:
                screen.scroll(0, -step)
                screen.fill((0, 0, 0), (0, HEIGHT - step, WIDTH, step))
                state["y"] = HEIGHT - step
            screen.blit(font.render(text, True, white), (0, state["y"]))
            state["y"] += step
        pygame.display.flip()

    return ink, writes, lines


def cairo_peer():
    cairo = ensure("cairo", "pycairo")

    def context(surface):
        ctx = cairo.Context(surface)
        ctx.select_font_face("Liberation Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(EM)
        ctx.set_source_rgb(1, 1, 1)
        return ctx

    probe = cairo.ImageSurface(cairo.FORMAT_RGB24, 600, 40)
    ctx = context(probe)
    ctx.move_to(10, 10 + ctx.font_extents()[0])
    ctx.show_text(SAMPLE)
    probe.flush()
    data, stride = bytes(probe.get_data()), probe.get_stride()
    first, last = ink_columns(600, 40, lambda x, y: any(data[y * stride + x * 4: y * stride + x * 4 + 3]))

    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, WIDTH, HEIGHT)
    ctx = context(surface)
    ascent = ctx.font_extents()[0]

    def writes(frame_texts):
        for (x, y), text in zip(POINTS, frame_texts):
            ctx.move_to(x, y + ascent)
            ctx.show_text(text)
        surface.flush()

    return last - first + 1, writes


def run(contenders):
    """The median time per frame of each (name, frame) pair, taking turns."""
    times = {name: [] for name, _ in contenders}
    frame_number = 0
    for name, frame in contenders:  # warm-up: fonts and glyph caches, and a full window to scroll
        frame(texts(frame_number))
        frame_number += 1
    for round_number in range(ROUNDS):
        order = contenders if round_number % 2 == 0 else contenders[::-1]
        for name, frame in order:
            lines = texts(frame_number)
            frame_number += 1
            start = time.perf_counter()
            frame(lines)
            times[name].append(time.perf_counter() - start)
    return {name: statistics.median(t) for name, t in times.items()}


if __name__ == "__main__":
    ink, step, our_writes, our_lines = quorlet()
    pygame_ink, pygame_writes, pygame_lines = pygame_peer(step)
    cairo_ink, cairo_writes = cairo_peer()
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; median of {ROUNDS} frames each")
    print(f"ink width of {SAMPLE!r}: Quorlet {ink} px, pygame {pygame_ink} px, pycairo {cairo_ink} px; "
          f"line step {step} px")
    rows = (
        ("writes", [("Quorlet", our_writes), ("pygame", pygame_writes), ("pycairo", cairo_writes)],
         {"pygame": 0.8, "pycairo": 1.0}),
        ("lines", [("Quorlet", our_lines), ("pygame", pygame_lines)], {"pygame": 1.0}),
    )
    for what, contenders, targets in rows:
        m = run(contenders)
        ours = m["Quorlet"]
        for peer, target in targets.items():
            print(f"{what:7s} Quorlet {ours * 1e3:7.2f} ms  {peer} {m[peer] * 1e3:7.2f} ms  "
                  f"ratio {ours / m[peer]:5.2f} (target <= {target})")
