"""A window's canvas is larger than its client area (it takes the screen's size): what is drawn past
the right or bottom edge is kept and shows when the window is later made larger, and the colour or
gradient the window was made with covers the whole canvas. Each case draws on a small window,
grows it and looks at the pixels the growth uncovered."""

import numpy as np
import pytest

import _quorlet as q
import quortest
from quortest import Opt

BLACK, RED, GREEN, BLUE = (0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)
SMALL, LARGE = (200, 150), (640, 400)
# Where the cases draw: past the small window's right edge, and past its bottom-right corner.
RIGHT = (420, 40, 60, 40)  # x, y, width, height
CORNER = (520, 300, 50, 40)


def grown(draw, bgcolor="black"):
    """A small window made with bgcolor, drawn on by draw(win), then grown to LARGE: its picture."""
    win = q.NewWindow("Canvas", Opt("AutoUpdate=3"), size=SMALL, bgcolor=bgcolor)
    try:
        draw(win)
        q.WindowUpdate(win)
        assert q.WindowSetWindowSize(win, *LARGE, True) is True
        q.WindowUpdate(win)
        layer = quortest.load()
        assert layer.wait_idle(10000) == 1
        return layer.window(quortest.binding().window_handle(win), client_only=True)
    finally:
        quortest.binding().close_window(win)


def square(colour):
    a = np.zeros((40, 60, 3), dtype=np.uint8)
    a[:] = colour
    return a


def points(box):
    """The middle of a box and, for boxes of three pixels and more, its corners one pixel in (the
    outermost pixels of a shape may be smoothed)."""
    x, y, w, h = box
    found = [(x + w // 2, y + h // 2)]
    if w >= 3 and h >= 3:
        found += [(x + 1, y + 1), (x + w - 2, y + 1), (x + 1, y + h - 2), (x + w - 2, y + h - 2)]
    return found


# (case, drawing, box that shows red afterwards)
DRAWN = [
    ("rectangle", lambda w: q.WindowDrawRectangle(w, *RIGHT, RED, False), RIGHT),
    ("fast rectangle", lambda w: q.WindowDrawFilledRectangleFast(w, *RIGHT, RED, RED, 1), RIGHT),
    ("fast circle", lambda w: q.WindowDrawFilledCircleFast(w, 450, 60, 15, RED, RED), (440, 50, 20, 20)),
    ("circle", lambda w: q.WindowDrawCircle(w, 450, 60, 15, RED, False), (440, 50, 20, 20)),
    ("rectangle past the corner", lambda w: q.WindowDrawRectangle(w, *CORNER, RED, False), CORNER),
    ("rectangle across the edge", lambda w: q.WindowDrawRectangle(w, 150, 40, 300, 40, RED, False),
     (150, 40, 300, 40)),
    ("pixel", lambda w: q.WindowDrawPixel(w, 450, 60, RED), (450, 60, 1, 1)),
    ("line", lambda w: q.WindowDrawLineFast(w, 420, 60, 480, 60, RED, 1), (421, 60, 58, 1)),
    ("bitmap", lambda w: q.WindowDisplayBitmap(w, square(RED), at=RIGHT[:2]), RIGHT),
    ("bitmap past the corner", lambda w: q.WindowDisplayBitmap(w, square(RED), at=CORNER[:2], size=CORNER[2:]),
     CORNER),
    ("bitmap across the edge", lambda w: q.WindowDisplayBitmap(w, square(RED), at=(180, 40), size=(300, 40)),
     (180, 40, 300, 40)),
]


@pytest.mark.parametrize("case, draw, box", DRAWN, ids=[d[0] for d in DRAWN])
def test_drawing_past_the_edge_shows_after_growing(case, draw, box):
    p = grown(draw)
    for px, py in points(box):
        assert p.pixel(px, py) == RED, (case, px, py)
    # Only there: around it the canvas keeps its colour.
    x, y, w, h = box
    for px, py in [(x - 3, y), (x + w + 2, y + h + 2), (LARGE[0] - 1, 0), (LARGE[0] - 1, LARGE[1] - 1)]:
        assert p.pixel(px, py) == BLACK, (case, px, py)


def test_text_past_the_edge_shows_after_growing():
    p = grown(lambda w: q.WindowWriteXY(w, 430, 50, "MMMM", textcolor="red"))
    reds = [(x, y) for y in range(40, 90) for x in range(400, 560) if p.pixel(x, y) == RED]
    assert reds, "no text past the edge"
    assert min(x for x, _ in reds) >= 430 and min(y for _, y in reds) >= 50
    assert p.pixel(LARGE[0] - 1, 60) == BLACK


def test_the_windows_colour_covers_the_whole_canvas():
    p = grown(lambda w: None, bgcolor="green")
    for x, y in [(0, 0), (SMALL[0], 0), (LARGE[0] - 1, 0), (LARGE[0] - 1, LARGE[1] - 1), (0, LARGE[1] - 1)]:
        assert p.pixel(x, y) == GREEN, (x, y)


def test_a_clear_of_the_client_area_leaves_the_rest_of_the_canvas():
    p = grown(lambda w: q.WindowCls(w, "blue"), bgcolor="green")
    assert p.pixel(0, 0) == BLUE and p.pixel(SMALL[0] - 1, SMALL[1] - 1) == BLUE
    assert p.pixel(SMALL[0], 0) == GREEN and p.pixel(0, SMALL[1]) == GREEN
    assert p.pixel(LARGE[0] - 1, LARGE[1] - 1) == GREEN


def gradient_rows_hold(p, columns):
    """Every row of the grown picture is one colour over the columns given."""
    for y in range(0, LARGE[1], 7):
        row = {p.pixel(x, y) for x in columns}
        assert len(row) == 1, (y, row)


def test_the_windows_gradient_covers_the_whole_canvas():
    p = grown(lambda w: None, bgcolor="red,blue")
    # The gradient runs down the whole canvas, the screen's height: one colour a row, the columns
    # uncovered by the growth included.
    gradient_rows_hold(p, (SMALL[0], 300, LARGE[0] - 1))
    assert p.pixel(LARGE[0] - 1, 0) == RED
    assert p.pixel(LARGE[0] - 1, 0) != p.pixel(LARGE[0] - 1, LARGE[1] - 1)


def test_drawing_on_a_gradient_past_the_edge_keeps_the_gradient_around_it():
    p = grown(lambda w: q.WindowDrawRectangle(w, *RIGHT, GREEN, False), bgcolor="red,blue")
    x, y, w, h = RIGHT
    for px, py in points(RIGHT):
        assert p.pixel(px, py) == GREEN, (px, py)
    # Around it (past the smoothed edge) each row keeps its colour of the gradient.
    for row in (y - 2, y + 1, y + h - 2, y + h + 1):
        assert p.pixel(x - 2, row) == p.pixel(SMALL[0], row) == p.pixel(LARGE[0] - 1, row), row
        assert p.pixel(x + w + 1, row) == p.pixel(LARGE[0] - 1, row), row
