"""The drawing state functions: answers and failure texts in one table, and what the state does to
later drawing, seen in window snapshots."""

import warnings

import numpy as np
import pytest

import _quorlet as q
import quortest
from quortest import Opt

BLACK, RED, GREEN, BLUE, WHITE = (0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)



@pytest.fixture(scope="module")
def canvas():
    win = q.NewWindow("Drawing state", Opt("AutoUpdate=3"), size=(300, 200))
    return Canvas(win)


class Canvas:
    def __init__(self, win):
        self.id = win
        self.layer = quortest.load()
        self.hwnd = quortest.binding().window_handle(win)

    def blank(self, colour=BLACK):
        q.WindowDrawFilledCircleFast(self.id, 150, 100, 400, colour, colour)

    def picture(self):
        assert self.layer.wait_idle(10000) == 1
        return self.layer.window(self.hwnd, client_only=True)

    def lit(self, picture, x0, y0, x1, y1, background=BLACK):
        """Whether any pixel of the rectangle differs from the background."""
        return any(picture.pixel(x, y) != background for y in range(y0, y1) for x in range(x0, x1))


# (function, arguments after the id, answer, or the AttributeError text)
TABLE = [
    (q.WindowSetPenSize, (3,), True),
    (q.WindowSetPenSize, (-3,), True),
    (q.WindowSetPenSize, ("thick",), True),
    (q.DrawSetDrawOpacity, (128,), True),
    (q.DrawSetDrawOpacity, ("half",), "Opacity value must be an integer or floating point value."),
    (q.DrawSetDrawOpacity, (None, 1), "Opacity value must be an integer or floating point value."),
    (q.DrawRotateTransform, (30,), True),
    (q.DrawRotateTransform, (12.5,), True),
    (q.DrawRotateTransform, ([],), "Angle value must be an integer or floating point value."),
    (q.DrawTranslateTransform, (10, 2.5), True),
    (q.DrawTranslateTransform, (10, "y"), "X and Y values must be integer or float values."),
    (q.DrawResetTransform, (), True),
    (q.WindowClipWindow, (0, 0, None, 10), "Width or Height value was not a valid integer or float value."),
    (q.WindowClipWindow, (None, 0, 10, 10), "X or Y value was not a valid integer or float value."),
    (q.WindowClipWindow, (0, 0, 10, 10.9), True),
    (q.WindowSetFgColor, (None,), True),
    (q.WindowSetBgColor, ("no colour",), True),
    (q.WindowSetWritePos, (5, 6), True),
    (q.WindowSetWritePos, ("x", None), True),
    (q.WindowSetWriteIndent, (-4,), True),
    (q.WindowSetWritePadding, (2,), True),
    (q.WindowSetBool, (1, True), False),
    (q.WindowSetBool, ("0", True), False),
    (q.WindowSetBool, (0, 1), False),
]


@pytest.mark.parametrize("fn, args, answer", TABLE,
                         ids=[f"{r[0].__name__}{r[1]!r}" for r in TABLE])
def test_answers_and_failures(canvas, fn, args, answer):
    if isinstance(answer, str):
        with pytest.raises(AttributeError) as e:
            fn(canvas.id, *args)
        assert str(e.value) == answer
    else:
        assert fn(canvas.id, *args) is answer
    q.WindowResetClip(canvas.id)


FEW = [
    (q.WindowSetPenSize, "SetPenSize(id,PenSize)"), (q.DrawSetDrawOpacity, "DrawSetDrawOpacity(id,opacity,byValue)"),
    (q.DrawTranslateTransform, "DrawTranslateTransform(id,x,y)"),
    (q.WindowClipWindow, "ClipWindow(id,x,y,width,height)"), (q.WindowSetWritePos, "SetWritePos(id,PosX,PosY)"),
    (q.WindowSetClsBitmap, "SetClsBitmap(id,bitmap,bClsNow)"), (q.WindowSetBool, "WindowSetBool(id,function_id,value)"),
]


@pytest.mark.parametrize("fn, usage", FEW, ids=[r[0].__name__ for r in FEW])
def test_too_few_arguments(canvas, fn, usage):
    with pytest.raises(AttributeError) as e:
        fn(canvas.id)
    assert str(e.value) == f"Not Enough Parameters. Quorlet::{usage}."


def test_bad_ids(canvas):
    with pytest.raises(IndexError) as e:
        q.DrawGetDrawOpacity("x")
    assert str(e.value) == "DrawGetDrawOpacity() --> Bad Control Type.  Should be a Window, but is something else."
    with pytest.raises(IndexError):
        q.WindowResetClip(None)


OPACITY = [(300, 255), (-1, 255), (0.5, 0), (77.9, 77), (float("nan"), 77), (200, 200)]


def test_opacity_sequence(canvas):
    q.DrawSetDrawOpacity(canvas.id, 255)
    for value, stored in OPACITY:
        assert q.DrawSetDrawOpacity(canvas.id, value) is True
        assert q.DrawGetDrawOpacity(canvas.id) == stored, value


@pytest.mark.parametrize("size, thick", [(9, True), (-3, False), ("wide", False)])
def test_pen_size_reaches_lines_drawn_with_the_window_pen(canvas, size, thick):
    canvas.blank()
    assert q.WindowSetPenSize(canvas.id, size) is True
    q.WindowDrawLineFast(canvas.id, 50, 100, 250, 100, RED, 0)
    p = canvas.picture()
    assert p.pixel(150, 100) == RED
    assert (p.pixel(150, 103) == RED) is thick


def test_clip_limits_drawing_until_reset(canvas):
    canvas.blank()
    assert q.WindowClipWindow(canvas.id, 20, 30, 40.7, 50) is True
    canvas.blank(GREEN)
    p = canvas.picture()
    assert p.pixel(25, 35) == GREEN and p.pixel(59, 79) == GREEN
    assert p.pixel(61, 35) == BLACK and p.pixel(25, 81) == BLACK and p.pixel(200, 150) == BLACK
    assert q.WindowResetClip(canvas.id) is True
    canvas.blank(GREEN)
    assert canvas.picture().pixel(200, 150) == GREEN
    canvas.blank()


def test_text_colours_and_position(canvas):
    canvas.blank()
    q.WindowSetFgColor(canvas.id, None)  # white
    # Text is written transparently: the background colour is kept for writers that paint it.
    assert q.WindowSetBgColor(canvas.id, RED) is True
    assert q.WindowSetWritePos(canvas.id, 150, 120) is True
    q.WindowWrite(canvas.id, "MW")
    p = canvas.picture()
    region = [p.pixel(x, y) for y in range(120, 140) for x in range(150, 175)]
    assert WHITE in region
    assert not canvas.lit(p, 0, 0, 140, 110)
    q.WindowSetBgColor(canvas.id, (-1, -1, -1))
    q.WindowSetFgColor(canvas.id, GREEN)
    q.WindowSetFgColor(canvas.id, (300, 0, 0))  # out of range: ignored
    q.WindowSetWritePos(canvas.id, 20, 20)
    q.WindowWrite(canvas.id, "MW")
    p = canvas.picture()
    region = {p.pixel(x, y) for y in range(20, 40) for x in range(20, 45)}
    assert GREEN in region and RED not in region and WHITE not in region
    q.WindowSetFgColor(canvas.id, WHITE)


def test_indent_starts_new_lines(canvas):
    canvas.blank()
    q.WindowSetWritePos(canvas.id, 0, 0)
    assert q.WindowSetWriteIndent(canvas.id, 120) is True
    q.WindowWriteln(canvas.id, "MMM")
    q.WindowWrite(canvas.id, "MMM")
    p = canvas.picture()
    assert canvas.lit(p, 120, 0, 160, 60)
    assert not canvas.lit(p, 0, 0, 115, 60)
    q.WindowSetWriteIndent(canvas.id, 0)


def _picture_array():
    a = np.zeros((200, 300, 3), dtype=np.uint8)
    a[:, :150] = BLUE
    a[:, 150:] = GREEN
    return a


def test_cls_bitmap_from_an_array_clears_now(canvas):
    canvas.blank()
    assert q.WindowSetClsBitmap(canvas.id, _picture_array(), False) is True
    assert canvas.picture().pixel(50, 50) == BLACK
    assert q.WindowSetClsBitmap(canvas.id, _picture_array(), True) is True
    p = canvas.picture()
    assert p.pixel(50, 50) == BLUE and p.pixel(250, 50) == GREEN


def test_cls_bitmap_from_a_file(canvas, tmp_path):
    canvas.blank()
    path = tmp_path / "cls.bmp"
    _write_bmp(path, 300, 200, RED)
    assert q.WindowSetClsBitmap(canvas.id, str(path), True) is True
    assert canvas.picture().pixel(10, 10) == RED


def _write_bmp(path, w, h, colour):
    import struct
    row = bytes([colour[2], colour[1], colour[0]]) * w
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * h
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    path.write_bytes(header + info + pixels)


CLS_PROBLEMS = [
    ("", "SetClsBitmap(): Bitmap path was an empty string."),
    ("/no/such/file.png", 'SetClsBitmap(): Bitmap "/no/such/file.png" was not found or could not be loaded.'),
    ([1, 2, 3], "SetClsBitmap(): Could not find Bitmap: Not a quorlet Bitmap, valid text string path, or supported "
                "Array that can be converted to a bitmap."),
    (np.zeros((4, 5), dtype=np.complex64), "SetClsBitmap(): Could not find Bitmap: Not a quorlet Bitmap, valid text "
                                           "string path, or supported Array that can be converted to a bitmap."),
]


@pytest.mark.parametrize("bitmap, warning", CLS_PROBLEMS, ids=["empty", "missing", "list", "complex"])
def test_cls_bitmap_problems_warn_and_keep_the_old_one(canvas, bitmap, warning):
    q.WindowSetClsBitmap(canvas.id, _picture_array(), False)
    canvas.blank()
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        assert q.WindowSetClsBitmap(canvas.id, bitmap, True) is True
    assert [(w.category, str(w.message)) for w in seen] == [(AttributeError, warning)]
    # Nothing was cleared.
    assert canvas.picture().pixel(50, 50) == BLACK
    # As errors, the warning is the call's exception.
    with warnings.catch_warnings():
        warnings.simplefilter("error", AttributeError)
        with pytest.raises(AttributeError) as e:
            q.WindowSetClsBitmap(canvas.id, bitmap, True)
    assert str(e.value) == warning


def test_window_contents_as_cls_bitmap(canvas):
    canvas.blank(GREEN)
    assert q.WindowUseWinasCls(canvas.id, True) is True
    assert q.WindowUseWinasCls(canvas.id, False) is True


def test_set_bool_real_time():
    win = q.NewWindow("Real time", Opt("AutoUpdate=3"), size=(120, 80))
    layer = quortest.load()
    hwnd = quortest.binding().window_handle(win)
    # False asks for nothing: the window keeps updating by itself.
    assert q.WindowSetBool(win, 0, False) is False
    q.WindowDrawFilledCircleFast(win, 60, 40, 200, RED, RED)
    layer.wait_idle(10000)
    assert layer.window(hwnd, client_only=True).pixel(60, 40) == RED
    # Real time turns automatic updates off: drawing waits for WindowUpdate.
    assert q.WindowSetBool(win, 0, True) is True
    q.WindowDrawFilledCircleFast(win, 60, 40, 200, BLUE, BLUE)
    layer.wait_idle(10000)
    assert layer.window(hwnd, client_only=True).pixel(60, 40) == RED
    q.WindowUpdate(win)
    layer.wait_idle(10000)
    assert layer.window(hwnd, client_only=True).pixel(60, 40) == BLUE
