"""Image files read into bitmap objects, bitmaps made and copied, and windows that show a bitmap or
a numpy array."""

import numpy as np
import pytest

import _quorlet as q
import imagefiles
import quortest
from quortest import Opt

RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
QUADRANTS = [RED, GREEN, BLUE, WHITE]
NOT_BITMAP = "Could not find Bitmap: Not a quorlet Bitmap, or supported Array that can be converted to a bitmap."


class Bitmap:
    """What the package's bitmap object carries: its registry id under this name."""

    def __init__(self, bitmap_id):
        self.__id = bitmap_id



def shown(window_id):
    """The client area of a window the module opened."""
    layer = quortest.load()
    layer.wait_idle(10000)
    return layer.window(quortest.binding().window_handle(window_id), client_only=True)


def near(actual, expected, tolerance=3):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def quadrant_colours(picture, width, height):
    points = [(width // 4, height // 4), (3 * width // 4, height // 4), (width // 4, 3 * height // 4),
              (3 * width // 4, 3 * height // 4)]
    return [picture.pixel(x, y) for x, y in points]


@pytest.mark.parametrize("suffix, make", [("bmp", imagefiles.bmp), ("png", imagefiles.png),
                                          ("jpg", imagefiles.jpeg)])
def test_image_files_are_read_and_shown(tmp_path, suffix, make):
    path = tmp_path / f"quadrants.{suffix}"
    path.write_bytes(make(imagefiles.quadrants(64, 48, QUADRANTS)))
    bitmap = q.ReadImageFile(str(path))
    assert bitmap > 0
    picture = shown(q.BitmapWindow(Bitmap(bitmap)))
    assert picture.height == 48
    assert all(near(a, e) for a, e in zip(quadrant_colours(picture, 64, 48), QUADRANTS))


def test_unreadable_files(tmp_path):
    garbage = tmp_path / "garbage.png"
    garbage.write_bytes(b"\x89PNG\r\n\x1a\n" + bytes(200))
    for path in (str(tmp_path / "missing.png"), str(garbage)):
        with pytest.raises(AttributeError) as error:
            q.ReadImageFile(path)
        assert str(error.value) == NOT_BITMAP
        assert q.ReadImageFile(path, Opt("NoError")) == 0
    assert q.ReadImageFile("") == 0
    assert q.ReadImageFile(5) == 0


def test_a_header_declaring_a_huge_image_is_refused_without_its_allocation(tmp_path):
    # A PNG header claiming 60000 x 60000 pixels over a few bytes of data.
    data = imagefiles.png([[RED] * 8] * 8)
    data = data[:16] + (60000).to_bytes(4, "big") * 2 + data[24:]
    path = tmp_path / "huge.png"
    path.write_bytes(data)
    assert q.ReadImageFile(str(path), Opt("NoError")) == 0


CREATE = [
    ((640, 480), (640, 480)),
    (((640, 480),), (640, 480)),
    (([640, 480],), (640, 480)),
    ((640.7, 480.2), (640, 480)),
    ((9999, 1), (9999, 1)),
]


@pytest.mark.parametrize("args, size", CREATE)
def test_create_bitmap_is_red_and_new_each_time(args, size):
    first, second = q.CreateBitmap(*args), q.CreateBitmap(*args)
    assert first > 0 and second > first
    if size[0] <= 1000:
        picture = shown(q.BitmapWindow(Bitmap(first)))
        assert picture.height == size[1]
        assert picture.pixel(0, 0) == RED and picture.pixel(size[0] - 1, size[1] - 1) == RED


@pytest.mark.parametrize("args", [(0, 10), (10000, 10), (-5, 10), (640,), (10, 2**40), ("640", 480),
                                  ((640,),), ([0, 480],), (None,)])
def test_create_bitmap_refuses_sizes_without_raising_or_touching_canceled(args):
    before = q.Canceled()
    assert q.CreateBitmap(*args) == 0
    assert q.Canceled() == before


def test_copy_bitmap(tmp_path):
    path = tmp_path / "quadrants.png"
    path.write_bytes(imagefiles.png(imagefiles.quadrants(64, 48, QUADRANTS)))
    original = q.ReadImageFile(str(path))
    copy = q.CopyBitmap(original)
    assert copy > original
    assert quadrant_colours(shown(q.BitmapWindow(Bitmap(copy))), 64, 48) == QUADRANTS
    window = q.NewWindow("not a bitmap", hidden=True)
    assert q.CopyBitmap(window) == 0
    assert q.CopyBitmap("text") == 0


def test_bitmap_window_of_an_array_and_its_reversed_form():
    frame = np.zeros((40, 37, 3), dtype=np.uint8)  # rows of 111 bytes: not padded to four
    frame[:10] = RED
    frame[-10:] = BLUE
    plain, reversed_ = shown(q.BitmapWindow(frame)), shown(q.BitmapWindowR(frame))
    # An array's first row is the bitmap's first memory row, which the plain window shows at the
    # bottom; the reversed window shows the rows the other way, as the array is printed. The working
    # copy is gone when the call returns: the windows keep what they drew.
    assert plain.pixel(5, 2) == BLUE and plain.pixel(5, 37) == RED
    assert reversed_.pixel(5, 2) == RED and reversed_.pixel(5, 37) == BLUE
    assert plain.pixel(5, 20) == (0, 0, 0) and plain.height == 40


@pytest.mark.parametrize("width", [1, 2, 3])
def test_bitmap_window_of_four_bytes_a_pixel_where_rows_have_the_padded_length(width):
    # Each row is read as 3 * width packed bytes: here the first pixel's red, green, blue.
    frame = np.zeros((6, width, 4), dtype=np.uint8)
    frame[:, 0, :3] = RED
    assert shown(q.BitmapWindow(frame)).pixel(0, 3) == RED


@pytest.mark.parametrize("value", ["text", 5, np.zeros((4, 4, 2), dtype=np.uint8), np.zeros((6, 4, 4), np.uint8),
                                   Bitmap(999999), [1, 2]])
def test_bitmap_window_refuses_what_is_no_bitmap(value):
    for function in (q.BitmapWindow, q.BitmapWindowR):
        with pytest.raises(AttributeError) as error:
            function(value)
        assert str(error.value) == NOT_BITMAP


@pytest.mark.parametrize(
    "function, text",
    [
        (q.CreateBitmap, "Error: need Global::CreateBitmap((x,y or size)."),
        (q.CopyBitmap, "Error: need Global::CopyBitmap(bitmap)."),
        (q.BitmapWindow, "Error: need Global::BitmapWindow(BitmapID/Bitmap Memory,[optional] options)."),
        (q.BitmapWindowR, "Error: need Global::BitmapWindow(BitmapID/Bitmap Memory,[optional] options)."),
    ],
)
def test_too_few_arguments(function, text):
    with pytest.raises(AttributeError) as error:
        function()
    assert str(error.value) == text


@pytest.mark.parametrize(
    "function, text",
    [
        (q.ReadImageFile, "Global::ReadImageFile() - Parse returned fail. --> Global::ReadImageFile(filename)"),
        (q.CreateBitmap, "Global::CreateBitmap() - Parse returned fail. --> Global::CreateBitmap((x,y or size)"),
        (q.CopyBitmap, "Global::CopyBitmap() - Parse returned fail. --> Global::CopyBitmap(bitmap)"),
        (q.BitmapWindow, "Global::BitmapWindow() - Parse returned fail. --> Global::BitmapWindow(BitmapID/Bitmap "
                         "Memory,[optional] options)"),
    ],
)
def test_twenty_arguments_fail_to_parse(function, text):
    with pytest.raises(LookupError) as error:
        function(*range(20))
    assert str(error.value) == text
