"""Window bitmaps, sizes and vertical sync: where and how large a bitmap shows for each option (seen
in window snapshots), the failure texts, the window sizes and the refresh queries."""

import struct
import threading
import time
import zlib

import numpy as np
import pytest

import _quorlet as q
import imagefiles
import quortest
from quortest import Opt

BLACK, RED, GREEN, BLUE = (0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)
SOURCE_W, SOURCE_H = 400, 300



class Canvas:
    def __init__(self, win):
        self.id = win
        self.layer = quortest.load()
        self.hwnd = quortest.binding().window_handle(win)

    def blank(self):
        q.WindowDrawFilledCircleFast(self.id, 300, 250, 700, BLACK, BLACK)

    def picture(self):
        assert self.layer.wait_idle(10000) == 1
        return self.layer.window(self.hwnd, client_only=True)

    def extent(self):
        """The right and bottom edge (exclusive) of what is drawn, from the top-left corner, and the
        colour at the top-left pixel."""
        p = self.picture()
        row = [p.pixel(x, 0) for x in range(p.width)]
        col = [p.pixel(0, y) for y in range(p.height)]
        width = next((x for x, c in enumerate(row) if c == BLACK), p.width)
        height = next((y for y, c in enumerate(col) if c == BLACK), p.height)
        return width, height, p.pixel(0, 0)


@pytest.fixture(scope="module")
def canvas():
    return Canvas(q.NewWindow("Bitmaps", Opt("AutoUpdate=3"), size=(600, 500)))


def source():
    """400 x 300: the top half red, the bottom half blue."""
    a = np.zeros((SOURCE_H, SOURCE_W, 3), dtype=np.uint8)
    a[: SOURCE_H // 2] = RED
    a[SOURCE_H // 2:] = BLUE
    return a


# Bitmaps keep their bottom row first in memory, and an array's first row becomes the bitmap's
# first: the plain form shows an array bottom side up (blue on top), the reversed forms upright.
UP, DOWN = RED, BLUE

# (case, function, extra positional arguments, keywords, (width, height) shown, colour at the top left)
SHOW = [
    ("plain", q.WindowDisplayBitmap, (), {}, (400, 300), DOWN),
    ("tuple ignored", q.WindowDisplayBitmap, ((10, 10),), {}, (400, 300), DOWN),
    ("both sizes", q.WindowDisplayBitmap, (), {"size": (100, 50)}, (100, 50), DOWN),
    ("width keeps aspect", q.WindowDisplayBitmap, (), {"size": (200, 0)}, (200, 150), DOWN),
    ("height keeps aspect", q.WindowDisplayBitmap, (), {"size": (0, 60)}, (80, 60), DOWN),
    ("percent", q.WindowDisplayBitmap, (), {"percent": 50}, (200, 150), DOWN),
    ("percent of a size", q.WindowDisplayBitmap, (), {"size": (100, 100), "percent": 200}, (200, 200), DOWN),
    ("percent too large", q.WindowDisplayBitmap, (), {"percent": 10000}, (400, 300), DOWN),
    ("percent past 32 bits", q.WindowDisplayBitmap, (), {"percent": 2**31 - 1}, (400, 300), DOWN),
    # 42949674 percent of 400 x 300 is 4 x 3 when counted in 32 bits; it is far past any size.
    ("percent wrapping in 32 bits", q.WindowDisplayBitmap, (), {"percent": 42949674}, (400, 300), DOWN),
    ("size too large", q.WindowDisplayBitmap, (), {"size": (100000, 0)}, (400, 300), DOWN),
    ("aspect wrapping in 32 bits", q.WindowDisplayBitmap, (), {"size": (0, 10737419)}, (400, 300), DOWN),
    ("both sizes too large", q.WindowDisplayBitmap, (), {"size": (30000, 20)}, (400, 300), DOWN),
    ("aspect past the limit", q.WindowDisplayBitmap, (), {"size": (0, 19000)}, (400, 300), DOWN),
    ("negative size", q.WindowDisplayBitmap, (), {"size": (-100, 50)}, (400, 300), DOWN),
    ("reversed", q.WindowDisplayBitmap, (), {"reversed": True}, (400, 300), UP),
    ("reverse", q.WindowDisplayBitmap, (), {"reverse": True, "size": (200, 0)}, (200, 150), UP),
    ("R form", q.WindowDisplayBitmapR, (), {}, (400, 300), UP),
    ("R form sized", q.WindowDisplayBitmapR, (), {"size": (40, 30)}, (40, 30), UP),
    ("option object", q.WindowDisplayBitmap, (Opt("SizeX=120,SizeY=90"),), {}, (120, 90), DOWN),
]


@pytest.mark.parametrize("case, fn, extra, keywords, size, corner", SHOW, ids=[r[0] for r in SHOW])
def test_display_bitmap_sizes(canvas, case, fn, extra, keywords, size, corner):
    canvas.blank()
    assert fn(canvas.id, source(), *extra, **keywords) is True
    width, height, top_left = canvas.extent()
    assert (width, height) == size
    assert top_left == corner


def test_display_bitmap_at_a_position(canvas):
    canvas.blank()
    assert q.WindowDisplayBitmap(canvas.id, source(), at=(50, 60), size=(40, 30)) is True
    p = canvas.picture()
    assert p.pixel(49, 60) == BLACK and p.pixel(50, 59) == BLACK
    assert p.pixel(50, 60) == DOWN and p.pixel(89, 89) == UP
    assert p.pixel(90, 60) == BLACK and p.pixel(50, 90) == BLACK


@pytest.mark.parametrize("text, at", [("LocX=30", (30, 0)), ("LocY=40", (0, 40)), ("LocX=30,LocY=40", (30, 40))])
def test_display_bitmap_takes_either_location_part_alone(canvas, text, at):
    canvas.blank()
    assert q.WindowDisplayBitmap(canvas.id, source(), Opt(text), size=(20, 20)) is True
    p = canvas.picture()
    x, y = at
    assert p.pixel(x, y) == DOWN and p.pixel(x + 19, y + 19) == UP
    assert p.pixel(x + 20, y) == BLACK and p.pixel(x, y + 20) == BLACK
    if x:
        assert p.pixel(x - 1, y) == BLACK
    if y:
        assert p.pixel(x, y - 1) == BLACK


def test_display_bitmap_failures(canvas):
    usage = "WindowDisplayBitmap(id,Bitmap,[optional] Size, [optional] At, [optional] quorlet options)"
    with pytest.raises(LookupError) as e:
        q.WindowDisplayBitmapR(*range(20))
    assert str(e.value) == f"WindowDisplayBitmap() - Parse returned fail. --> {usage}"
    with pytest.raises(AttributeError) as e:
        q.WindowDisplayBitmap(canvas.id)
    assert str(e.value) == f"Error: need {usage}."
    with pytest.raises(IndexError) as e:
        q.WindowDisplayBitmap("no window", source())
    assert "Should be a Window" in str(e.value)
    for bad in ([1, 2, 3], None, np.zeros((4, 5), dtype=np.complex64), source()[:, :, 2:3]):
        with pytest.raises(AttributeError) as e:
            q.WindowDisplayBitmap(canvas.id, bad)
        assert str(e.value) == ("Could not find Bitmap: Not a quorlet Bitmap, or supported Array that can be "
                                "converted to a bitmap.")


def test_transform_bitmap(canvas):
    canvas.blank()
    small = np.zeros((40, 60, 3), dtype=np.uint8)
    small[:20] = RED
    small[20:] = BLUE
    assert q.WindowTransformBitmap(canvas.id, 300, 250, small, 0.0, 2.0, False) is True
    p = canvas.picture()
    # Centred on (300, 250) at twice the size: 120 x 80. The transform lays the first memory row on
    # top, so the array shows upright, and reversed upside down.
    assert p.pixel(300, 220) == RED and p.pixel(300, 280) == BLUE
    assert p.pixel(300, 200) == BLACK and p.pixel(230, 250) == BLACK
    canvas.blank()
    assert q.WindowTransformBitmap(canvas.id, 300, 250, small, 0.0, 1.0, True) is True
    p = canvas.picture()
    assert p.pixel(300, 240) == BLUE and p.pixel(300, 260) == RED
    # A zoom of nothing draws nothing and still answers True.
    canvas.blank()
    assert q.WindowTransformBitmap(canvas.id, 300, 250, small, 0.0, 0.0, False) is True
    assert canvas.picture().pixel(300, 250) == BLACK
    with pytest.raises(AttributeError) as e:
        q.WindowTransformBitmap(canvas.id, 0, 0, [small], 0.0, 1.0, False)
    assert str(e.value) == "Bitmap was not a recognized Quorkit or array-based 24-bit bitmap."
    with pytest.raises(AttributeError) as e:
        q.WindowTransformBitmap(canvas.id, 0, 0, small, 0.0, 1.0)
    assert str(e.value) == "Not Enough Parameters. Quorlet::TransformBitmap(id,iX,iY,Bitmap,Angle,Zoom,bReverse)."


# [SECTION] Image arrays shown one to one

FRAME_W, FRAME_H = 160, 120
FILL = (7, 77, 177)


@pytest.fixture(scope="module")
def frame_window():
    return Canvas(q.NewWindow("Frames", Opt("AutoUpdate=3,innersize"), size=(FRAME_W, FRAME_H)))


def pixels(seed, *shape):
    return np.random.default_rng(seed).integers(0, 256, size=shape, dtype=np.uint8)


# Arrays of every kind the bitmap conversion meets: red-green-blue bytes in odd widths, one to three
# pixels wide, views whose rows are padded or spaced out, four channels and grey (None where the
# conversion refuses the array).
ARRAYS = [
    ("odd width", pixels(1, 7, 5, 3)),
    ("one wide", pixels(2, 6, 1, 3)),
    ("two wide", pixels(3, 5, 2, 3)),
    ("three wide", pixels(4, 4, 3, 3)),
    ("wide", pixels(5, 31, 45, 3)),
    ("padded rows view", pixels(6, 5, 8, 3)[:, :7]),
    ("every other row", pixels(7, 10, 4, 3)[::2]),
    ("channels reversed", pixels(8, 4, 4, 3)[:, :, ::-1]),
    ("four channels three wide", pixels(9, 4, 3, 4)),
    ("four channels", pixels(10, 4, 5, 4)),
    ("first three of four channels", pixels(11, 4, 3, 4)[:, :, :3]),
    ("grey", pixels(12, 6, 5)),
]


def shown(window, fn, array, **keywords):
    """The window's client area after fn(window, array, **keywords) on a filled window, or the
    AttributeError's text."""
    q.WindowCls(window.id, FILL)
    try:
        assert fn(window.id, array, **keywords) is True
    except AttributeError as e:
        return str(e)
    return window.picture().data


def frame_size(array):
    return array.shape[1], array.shape[0]


@pytest.mark.parametrize("fn, keywords", [(q.WindowDisplayBitmap, {}), (q.WindowDisplayBitmap, {"reversed": True}),
                                          (q.WindowDisplayBitmapR, {})], ids=["plain", "reversed", "R form"])
@pytest.mark.parametrize("case, array", ARRAYS, ids=[a[0] for a in ARRAYS])
def test_image_arrays_show_as_their_bitmaps_do(frame_window, case, array, fn, keywords):
    # A size equal to the array's own takes the general path (a bitmap made, then copied); without
    # one an array of red-green-blue bytes goes straight into the window. Both leave the same pixels,
    # at every place: inside, at and beyond each edge of the window.
    w, h = frame_size(array)
    for at in [(0, 0), (13, 9), (-3, -2), (FRAME_W - 2, FRAME_H - 3), (FRAME_W, FRAME_H), (-w, 0), (5, -h + 1)]:
        direct = shown(frame_window, fn, array, at=at, **keywords)
        general = shown(frame_window, fn, array, at=at, size=(w, h), **keywords)
        assert direct == general, f"{case} at {at}"


def test_image_arrays_larger_than_any_bitmap_are_refused(frame_window):
    # 24000 rows of 30000 pixels are past the largest bitmap; the array is refused before any of its
    # pixels is read (here a view that claims them over a few bytes).
    huge = np.lib.stride_tricks.as_strided(np.zeros(16, np.uint8), shape=(24000, 30000, 3),
                                           strides=(90000, 3, 1))
    with pytest.raises(AttributeError) as e:
        q.WindowDisplayBitmap(frame_window.id, huge)
    assert str(e.value).startswith("Could not find Bitmap")


def test_image_array_rows_land_bottom_row_first(frame_window):
    # The array's first row is the bitmap's first row in memory: its bottom row, unless reversed.
    array = pixels(20, 9, 11, 3)
    for keywords, first_row_at in [({}, 8), ({"reversed": True}, 0)]:
        q.WindowCls(frame_window.id, FILL)
        assert q.WindowDisplayBitmap(frame_window.id, array, at=(30, 40), **keywords) is True
        p = frame_window.picture()
        for r in range(9):
            y = 40 + (first_row_at - r if first_row_at else r)
            assert [p.pixel(30 + c, y) for c in range(11)] == [tuple(int(v) for v in array[r, c]) for c in range(11)]
        assert p.pixel(29, 40) == p.pixel(41, 48) == p.pixel(30, 39) == p.pixel(30, 49) == FILL


def nearest(i, n, m):
    """The source index a stretch of m to n takes for destination index i."""
    return (2 * i + 1) * m // (2 * n)


@pytest.mark.parametrize("keywords, size", [({"size": (33, 18)}, (33, 18)), ({"size": (0, 27)}, (33, 27)),
                                            ({"percent": 50}, (5, 4)), ({"size": (7, 5), "reversed": True}, (7, 5))])
def test_image_arrays_scaled(frame_window, keywords, size):
    array = pixels(30, 9, 11, 3)
    q.WindowCls(frame_window.id, FILL)
    assert q.WindowDisplayBitmap(frame_window.id, array, at=(10, 20), **keywords) is True
    p = frame_window.picture()
    dw, dh = size
    for i in range(dh):
        r = nearest(i, dh, 9)
        row = r if keywords.get("reversed") else 8 - r
        assert [p.pixel(10 + j, 20 + i) for j in range(dw)] == [
            tuple(int(v) for v in array[row, nearest(j, dw, 11)]) for j in range(dw)]
    assert p.pixel(10 + dw, 20) == FILL and p.pixel(10, 20 + dh) == FILL


def test_image_arrays_inside_a_clip(frame_window):
    array = pixels(40, 30, 40, 3)
    # A clear inside the clip fills the clip alone: the rest of the window is filled first.
    q.WindowCls(frame_window.id, FILL)
    assert q.WindowClipWindow(frame_window.id, 20, 15, 25, 10) is True
    try:
        direct = shown(frame_window, q.WindowDisplayBitmap, array, at=(10, 10))
        general = shown(frame_window, q.WindowDisplayBitmap, array, at=(10, 10), size=(40, 30))
    finally:
        q.WindowResetClip(frame_window.id)
    assert direct == general
    p = quortest.Picture(FRAME_W, FRAME_H, direct)
    assert p.pixel(19, 20) == FILL and p.pixel(20, 14) == FILL and p.pixel(45, 20) == FILL
    assert p.pixel(20, 15) == tuple(int(v) for v in array[29 - 5, 10])


def test_a_clip_set_on_a_window_made_a_moment_before():
    # Its first paint has come; the clear is not copied to the screen by itself, and the drawing in
    # the clip copies the whole back buffer, the clear outside the clip with it.
    canvas = Canvas(q.NewWindow("Clipped", Opt("AutoUpdate=3,innersize"), size=(FRAME_W, FRAME_H)))
    try:
        canvas.picture()
        q.WindowCls(canvas.id, FILL)
        assert q.WindowClipWindow(canvas.id, 20, 15, 25, 10) is True
        array = pixels(41, 30, 40, 3)
        assert q.WindowDisplayBitmap(canvas.id, array, at=(10, 10)) is True
        p = canvas.picture()
        assert [p.pixel(x, y) for x, y in [(19, 20), (20, 14), (45, 20), (20, 25), (5, 5), (100, 100)]] == [FILL] * 6
        assert p.pixel(20, 15) == tuple(int(v) for v in array[29 - 5, 10])
        assert p.pixel(44, 24) == tuple(int(v) for v in array[29 - 14, 34])
    finally:
        q.WindowResetClip(canvas.id)
        quortest.binding().close_window(canvas.id)


def test_window_sizes(canvas):
    with pytest.raises(AttributeError) as e:
        q.WindowGetWindowWidth(canvas.id)
    assert str(e.value) == "Not Enough Parameters. Quorlet::GetWindowWidth(id)."
    with pytest.raises(AttributeError) as e:
        q.WindowGetWindowHeight(canvas.id)
    assert str(e.value) == "Not Enough Parameters. Quorlet::GetWindowHeight(id)."
    p = canvas.picture()
    assert q.WindowGetWindowWidth(canvas.id, False) == p.width == 600
    assert q.WindowGetWindowHeight(canvas.id, 1) == p.height == 500  # only True asks for the outer size
    assert q.WindowGetWindowWidth(canvas.id, True) > 600
    assert q.WindowGetWindowHeight(canvas.id, True) > 500


def test_vsync_wait_and_ready(canvas):
    assert q.WindowVSyncWait(canvas.id) is True
    # The first query starts the refresh thread; a refresh then shows as True once.
    q.WindowVsyncReady(canvas.id)
    deadline = time.monotonic() + 20
    while not q.WindowVsyncReady(canvas.id):
        assert time.monotonic() < deadline, "no display refresh was reported"
    # The flag was taken: the very next query reports only a newer refresh (mostly False, never an
    # error); the wait stops the thread again.
    assert q.WindowVsyncReady(canvas.id) in (True, False)
    assert q.WindowVSyncWait(canvas.id) is True
    with pytest.raises(IndexError):
        q.WindowVSyncWait(None)


def test_vsync_wait_on_a_closing_window():
    c = Canvas(q.NewWindow("Vsync closing", size=(100, 80)))
    c.layer.wait_idle(10000)
    assert c.layer.click_close_box(c.hwnd) == 1
    c.layer.wait_idle(10000)
    assert q.WindowVSyncWait(c.id) is False


@pytest.mark.parametrize("text", [None, "All done", 5])
def test_exit_button_waits_for_its_press(text):
    win = q.NewWindow("Exit button", size=(300, 200))
    b = quortest.binding()
    # The engine draws the button's caption; its window keeps the name the engine gave it.
    b.answer("Sys Button")
    assert q.WindowExitButton(win, text) == 0
    answered, title, _ = b.answered()
    assert answered and title == "Exit button"


def test_exit_button_needs_its_text_argument(canvas):
    with pytest.raises(AttributeError):
        q.WindowExitButton(canvas)


# (function, typed, keywords, result): a number typed on the window's console line, Return ending it.
CONSOLE_ROWS = [
    (q.WinConsoleGetNumber, "42", {}, 42),
    (q.WinConsoleGetNumber, "", {"default": 5}, 5),
    (q.WinConsoleGetFloat, "2.5", {}, 2.5),
    (q.WinConsoleGetFloat, "", {}, 0.0),
]


@pytest.mark.parametrize("fn,typed,keywords,result", CONSOLE_ROWS)
def test_console_numbers_typed_in_a_window(fn, typed, keywords, result):
    win = q.NewWindow("Console line", size=(300, 200))
    b = quortest.binding()
    b.answer("", typed)
    got = fn(win, "Value: ", **keywords)
    assert b.answered()[0]
    assert got == result and type(got) is type(result)


# [SECTION] Bitmap objects shown beside the arrays of the same picture

class Bitmap:
    """A bitmap object as a script's helper class makes it: the registry id under this name."""

    def __init__(self, bitmap_id):
        self.__id = bitmap_id


def bitmap_of(array):
    """A bitmap made once holding array's picture: bitmaps keep blue first, and an array's first row
    is the bitmap's first row in memory, so the same rows with the channels turned round."""
    h, w, _ = array.shape
    made = q.CreateBitmap(w, h)
    q.BitmapGetMemory(made)[:] = array[:, :, ::-1]
    return Bitmap(made)


def array_of(bitmap_id):
    """The array that shows as the bitmap does (a copy, red first)."""
    return q.BitmapGetMemory(bitmap_id)[:, :, ::-1].copy()


# Places inside, at and beyond each edge of the window for a picture w x h.
def places(w, h):
    return [(0, 0), (13, 9), (-3, -2), (FRAME_W - 2, FRAME_H - 3), (FRAME_W, FRAME_H), (-w, 0), (5, -h + 1),
            (FRAME_W - w, FRAME_H - h), (-w + 1, FRAME_H - 1)]


FORMS = [
    ("plain", q.WindowDisplayBitmap, {}),
    ("reversed", q.WindowDisplayBitmap, {"reversed": True}),
    ("R form", q.WindowDisplayBitmapR, {}),
    ("R form reversed", q.WindowDisplayBitmapR, {"reversed": True}),
]
SIZES = [
    ("unscaled", lambda w, h: {}),
    ("own size", lambda w, h: {"size": (w, h)}),
    ("stretched", lambda w, h: {"size": (2 * w + 1, h + 3)}),
    ("shrunk", lambda w, h: {"size": (max(1, w // 2), max(1, h // 3))}),
    ("percent", lambda w, h: {"percent": 150}),
]


@pytest.mark.parametrize("size_case, size_of", SIZES, ids=[s[0] for s in SIZES])
@pytest.mark.parametrize("form, fn, keywords", FORMS, ids=[f[0] for f in FORMS])
@pytest.mark.parametrize("case, array", ARRAYS[:5], ids=[a[0] for a in ARRAYS[:5]])
def test_bitmap_objects_show_as_their_arrays_do(frame_window, case, array, form, fn, keywords, size_case, size_of):
    bitmap = bitmap_of(array)
    w, h = frame_size(array)
    for at in places(w, h):
        options = dict(keywords, at=at, **size_of(w, h))
        from_array = shown(frame_window, fn, array, **options)
        from_bitmap = shown(frame_window, fn, bitmap, **options)
        assert isinstance(from_bitmap, bytes) and from_bitmap == from_array, f"{case} {form} {size_case} at {at}"


def test_bitmap_objects_inside_a_clip(frame_window):
    array = pixels(42, 30, 40, 3)
    bitmap = bitmap_of(array)
    q.WindowCls(frame_window.id, FILL)
    assert q.WindowClipWindow(frame_window.id, 20, 15, 25, 10) is True
    try:
        pictures = [shown(frame_window, fn, source, at=(10, 10)) for fn in (q.WindowDisplayBitmap, q.WindowDisplayBitmapR)
                    for source in (array, bitmap)]
    finally:
        q.WindowResetClip(frame_window.id)
    assert pictures[0] == pictures[1] and pictures[2] == pictures[3]
    p = quortest.Picture(FRAME_W, FRAME_H, pictures[1])
    assert p.pixel(19, 20) == FILL and p.pixel(20, 14) == FILL and p.pixel(45, 20) == FILL
    assert p.pixel(20, 15) == tuple(int(v) for v in array[29 - 5, 10])


def write_png(path, width, height, colour_type, rows, palette=None):
    """rows: top first, each the raw bytes of one row in the colour type's 8-bit layout."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    body = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    if palette:
        body += chunk(b"PLTE", bytes(v for rgb in palette for v in rgb))
    body += chunk(b"IDAT", zlib.compress(b"".join(b"\0" + r for r in rows)))
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + body + chunk(b"IEND", b""))


def write_bmp32(path, array_rgba):
    """A 32-bit BMP of an (h, w, 4) red-green-blue-alpha array, stored bottom row first."""
    h, w, _ = array_rgba.shape
    pixels32 = array_rgba[::-1][:, :, [2, 1, 0, 3]].tobytes()
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 32, 0, len(pixels32), 2835, 2835, 0, 0)
    path.write_bytes(b"BM" + struct.pack("<IHHI", 54 + len(pixels32), 0, 0, 54) + header + pixels32)


def image_files(folder):
    """(name, path) of a file of each kind ReadImageFile reads into a bitmap: with and without an
    alpha mask, grey, palette, 24 and 32-bit BMP, JPEG; odd widths, so that rows are padded."""
    rgb = pixels(50, 11, 13, 3)
    alpha = pixels(51, 11, 13, 1)
    grey = pixels(52, 11, 13)
    index = pixels(53, 11, 13) % 4
    files = {
        "png rgb": lambda p: write_png(p, 13, 11, 2, [r.tobytes() for r in rgb]),
        "png rgba": lambda p: write_png(p, 13, 11, 6, [r.tobytes() for r in np.concatenate([rgb, alpha], 2)]),
        "png grey": lambda p: write_png(p, 13, 11, 0, [r.tobytes() for r in grey]),
        "png palette": lambda p: write_png(p, 13, 11, 3, [r.tobytes() for r in index],
                                           [(250, 0, 0), (0, 250, 0), (0, 0, 250), (90, 80, 70)]),
        "bmp 24": lambda p: p.write_bytes(imagefiles.bmp([[tuple(int(v) for v in px) for px in row] for row in rgb])),
        "bmp 32": lambda p: write_bmp32(p, np.concatenate([rgb, alpha], 2)),
        "jpeg": lambda p: p.write_bytes(imagefiles.jpeg(imagefiles.quadrants(16, 8, [RED, GREEN, BLUE, FILL]))),
    }
    out = []
    for name, write in files.items():
        path = folder / (name.replace(" ", "_") + (".jpg" if name == "jpeg" else "." + name[:3]))
        write(path)
        out.append((name, str(path)))
    return out


def test_bitmaps_read_from_files_show_as_their_arrays_do(frame_window, tmp_path):
    for name, path in image_files(tmp_path):
        made = q.ReadImageFile(path)
        assert made, name
        array, bitmap = array_of(made), Bitmap(made)
        w, h = frame_size(array)
        for fn, keywords in [(q.WindowDisplayBitmap, {}), (q.WindowDisplayBitmapR, {}),
                             (q.WindowDisplayBitmap, {"size": (w, h)}), (q.WindowDisplayBitmap, {"percent": 200})]:
            for at in [(0, 0), (-2, 3), (FRAME_W - w + 1, FRAME_H - h + 2)]:
                expected = shown(frame_window, fn, array, at=at, **keywords)
                assert isinstance(expected, bytes), f"{name}: {expected}"
                assert shown(frame_window, fn, bitmap, at=at, **keywords) == expected, f"{name} {keywords} at {at}"


def test_bitmap_memory_changed_between_draws_shows_on_the_next(frame_window):
    array = pixels(60, 20, 30, 3)
    bitmap = bitmap_of(array)
    memory = q.BitmapGetMemory(bitmap._Bitmap__id)
    for step in range(4):
        for fn, keywords in [(q.WindowDisplayBitmap, {}), (q.WindowDisplayBitmapR, {}),
                             (q.WindowDisplayBitmap, {"size": (45, 20)})]:
            expected = shown(frame_window, fn, array, at=(7, 5), **keywords)
            assert shown(frame_window, fn, bitmap, at=(7, 5), **keywords) == expected, f"step {step} {keywords}"
        # Change a band, one pixel and then the whole picture through the shared memory.
        if step == 0:
            array[3:9] = (255, 0, 255)
        elif step == 1:
            array[19, 29] = (1, 2, 3)
        else:
            array[:] = pixels(61 + step, 20, 30, 3)
        memory[:] = array[:, :, ::-1]


def test_bitmap_objects_replaced_or_let_go(frame_window):
    first, second = pixels(70, 9, 12, 3), pixels(71, 9, 12, 3)
    bitmap = bitmap_of(first)
    assert shown(frame_window, q.WindowDisplayBitmap, bitmap) == shown(frame_window, q.WindowDisplayBitmap, first)
    # The object now names another bitmap: the next draw shows that one.
    bitmap._Bitmap__id = bitmap_of(second)._Bitmap__id
    assert shown(frame_window, q.WindowDisplayBitmap, bitmap) == shown(frame_window, q.WindowDisplayBitmap, second)
    # A new object for the first bitmap after the old one is gone shows the first again.
    first_id = q.CreateBitmap(12, 9)
    q.BitmapGetMemory(first_id)[:] = first[:, :, ::-1]
    del bitmap
    again = Bitmap(first_id)
    assert shown(frame_window, q.WindowDisplayBitmapR, again) == shown(frame_window, q.WindowDisplayBitmapR, first)

    refused = ("Could not find Bitmap: Not a quorlet Bitmap, or supported Array that can be converted to a bitmap.")

    class Raising:
        @property
        def _Bitmap__id(self):
            raise RuntimeError("no id")

    class Named:
        def __init__(self, value):
            self._Bitmap__id = value

    for bad in (Raising(), Named(10**12), Named("1"), Named(-1), Named(frame_window.id)):
        assert shown(frame_window, q.WindowDisplayBitmap, bad) == refused
    # Nothing of a refused object is left behind: the next draw is as before.
    assert shown(frame_window, q.WindowDisplayBitmap, again) == shown(frame_window, q.WindowDisplayBitmap, first)


def test_two_threads_draw_one_bitmap_into_two_windows():
    # Each thread's first draw reads the bitmap's id through Python code that waits until the other
    # thread is inside its own draw, so the two calls overlap; then each draws on into its own
    # window. Both windows end as one thread drawing alone leaves a window.
    array = pixels(80, 23, 31, 3)
    made = bitmap_of(array)._Bitmap__id
    inside = threading.Barrier(2, timeout=60)
    where = [((i * 37) % 150 - 10, (i * 23) % 110 - 8) for i in range(40)]

    class Meeting:
        def __init__(self):
            self.met = False

        @property
        def _Bitmap__id(self):
            if not self.met:
                self.met = True
                inside.wait()
            return made

    windows = [Canvas(q.NewWindow(f"Thread {k}", Opt("AutoUpdate=3,innersize"), size=(FRAME_W, FRAME_H)))
               for k in range(3)]
    failures = []

    def draw(canvas, source, fn):
        try:
            q.WindowCls(canvas.id, FILL)
            for at in where:
                assert fn(canvas.id, source, at=at) is True
                assert fn(canvas.id, source, at=(at[1], at[0]), size=(20, 40)) is True
        except BaseException as e:  # reported by the main thread
            failures.append(e)

    try:
        threads = [threading.Thread(target=draw, args=(windows[k], Meeting(), fn))
                   for k, fn in enumerate((q.WindowDisplayBitmap, q.WindowDisplayBitmapR))]
        for t in threads:
            t.start()
        for t in threads:
            t.join(120)
            assert not t.is_alive(), "a drawing thread did not end"
        assert not failures, failures
        for k, fn in enumerate((q.WindowDisplayBitmap, q.WindowDisplayBitmapR)):
            draw(windows[2], array, fn)
            assert not failures, failures
            assert windows[k].picture().data == windows[2].picture().data, f"thread {k}"
    finally:
        for canvas in windows:
            quortest.binding().close_window(canvas.id)
