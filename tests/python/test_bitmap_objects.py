"""Bitmap object functions (pixel memory shared with numpy, sizes, emptiness) and writing to a text
widget."""

import ctypes
import sys
import warnings

import numpy as np
import pytest

import _quorlet as q
import quortest
from widgets import TEXTWIDGET, new_control, text_widget_text


class Bitmap:
    """What the package's bitmap object carries: its registry id under this name."""

    def __init__(self, bitmap_id):
        self.__id = bitmap_id


def binding():
    return quortest.binding()


@pytest.mark.parametrize(
    "width, height, stride",
    [(5, 3, 16), (4, 2, 12), (1, 1, 4), (640, 480, 1920)],
)
def test_memory_is_a_view_of_the_bitmap_rows(capfd, width, height, stride):
    bitmap = q.CreateBitmap(width, height)
    capfd.readouterr()
    mem = q.BitmapGetMemory(bitmap)
    assert capfd.readouterr().out == "SetBaseObject ok\n"
    assert mem.shape == (height, width, 3)
    assert mem.dtype == np.uint8
    assert mem.strides == (stride, 3, 1)
    assert mem.flags.writeable and mem.flags.aligned
    # Padded rows leave gaps: such an array is not contiguous, whatever the flags were asked for
    # (a single row has no gap to leave).
    assert mem.flags.c_contiguous == (stride == width * 3 or height == 1)
    assert mem.base is q
    # Two arrays of one bitmap share one memory.
    again = q.BitmapGetMemory(bitmap)
    assert np.shares_memory(mem, again)
    mem[0, 0] = (1, 2, 3)
    assert tuple(again[0, 0]) == (1, 2, 3)


class LyingList(list):
    def __len__(self):
        return 5


class RaisingList(list):
    def __getitem__(self, index):
        raise RuntimeError("item access")


@pytest.mark.parametrize(
    "size, shape",
    [((7, 4), (4, 7, 3)), (RaisingList([7, 4]), (4, 7, 3)), (LyingList([7]), None), (LyingList(), None)],
    ids=lambda v: repr(v),
)
def test_create_bitmap_reads_a_size_pair_by_its_own_items(size, shape):
    # The list's own items, never its __len__ or __getitem__: a list claiming items it lacks is no
    # size, and one whose item access raises is still read (no exception left behind).
    bitmap = q.CreateBitmap(size)
    if shape is None:
        assert not bitmap
    else:
        assert q.BitmapGetMemory(bitmap).shape == shape


def test_memory_keeps_the_channels_in_memory_order():
    bitmap = q.CreateBitmap(5, 3)
    mem = q.BitmapGetMemory(bitmap)
    mem[:] = 0
    mem[0, 0, 2] = 255
    # Red is the third byte of a pixel in memory: the copy made by CopyBitmap sees it there.
    copy = q.BitmapGetMemory(q.CopyBitmap(bitmap))
    assert tuple(copy[0, 0]) == (0, 0, 255)
    raw = ctypes.string_at(mem.ctypes.data, 16)
    assert raw[:3] == b"\x00\x00\xff"


def test_a_write_through_the_array_shows_in_the_window(tmp_path):
    win = q.NewWindow("Bitmap memory", size=(200, 150))
    bitmap = q.CreateBitmap(200, 150)
    mem = q.BitmapGetMemory(bitmap)
    mem[:] = (255, 0, 0)  # blue, green, red in memory: blue
    mem[: 75] = (0, 0, 255)  # the first rows in memory: red
    assert q.WindowDisplayBitmap(win, Bitmap(bitmap)) is True
    q.WindowUpdate(win)
    layer = quortest.load()
    assert layer.wait_idle(10000) == 1
    picture = layer.window(binding().window_handle(win), client_only=True)
    # A bitmap keeps its bottom row first in memory: the rows written red show at the bottom.
    assert picture.pixel(100, 130) == (255, 0, 0)
    assert picture.pixel(100, 20) == (0, 0, 255)
    from quortest import save_png, snapshot_dir
    save_png(picture, snapshot_dir(tmp_path) / "bitmap_memory.png")


def test_the_array_keeps_the_module_and_outlives_its_name():
    mem = q.BitmapGetMemory(q.CreateBitmap(8, 8))
    count = sys.getrefcount(q)
    extra = [q.BitmapGetMemory(q.CreateBitmap(8, 8)) for _ in range(10)]
    assert sys.getrefcount(q) == count + 10
    del extra
    assert sys.getrefcount(q) == count
    mem[:] = 7
    assert int(mem.sum()) == 7 * 8 * 8 * 3


def test_a_bitmap_without_memory_answers_none_and_is_empty():
    empty = binding().register_bitmap(0, 0)
    assert q.BitmapGetMemory(empty) is None
    assert q.isEmpty(empty) is True
    assert q.isValid(empty) is False
    assert q.BitmapGetSize(empty) == [0, 0]


@pytest.mark.parametrize("fn", [q.BitmapGetSize, q.BitmapWidth, q.BitmapHeight])
def test_size_names_answer_width_and_height(fn):
    bitmap = q.CreateBitmap(7, 4)
    assert fn(bitmap) == [7, 4]
    assert q.isEmpty(bitmap) is False
    assert q.isValid(bitmap) is True


@pytest.mark.parametrize("fn, name", [(q.BitmapGetMemory, "BitmapGetMemory"), (q.BitmapGetSize, "BitmapGetSize")])
@pytest.mark.parametrize("value", ["a", None, 10**6, -1])
def test_a_bad_bitmap_id_raises_naming_the_function(fn, name, value):
    with pytest.raises(IndexError) as e:
        fn(value)
    assert str(e.value) == f"{name}() --> Bad Control Type.  Should be a <<Unknown>>, but is something else."


def test_an_id_of_another_kind_is_refused():
    win = q.NewWindow("Not a bitmap", size=(100, 80))
    with pytest.raises(IndexError, match=r"^BitmapGetMemory\(\) --> Bad Control Type"):
        q.BitmapGetMemory(win)
    with pytest.raises(IndexError, match=r"^isEmpty\(\) --> Bad Control Type"):
        q.isEmpty(win)


@pytest.fixture(scope="module")
def widget_window():
    return q.NewWindow("Text widgets", size=(300, 120))


@pytest.mark.parametrize(
    "text, shown",
    [("hello", "hello"), ("", "<invalid text>"), (5, "<invalid text>"), ("ünï", "ünï")],
)
def test_text_widget_write_replaces_the_text(widget_window, text, shown):
    widget = new_control(widget_window, TEXTWIDGET, 10, 10, 200, 30, text="start")
    assert q.TextWidgetWrite(widget, text) is True
    assert text_widget_text(widget) == shown


def test_text_widget_write_refuses_a_missing_text_and_reports_unknown_options(widget_window):
    widget = new_control(widget_window, TEXTWIDGET, 10, 50, 200, 30, text="start")
    with pytest.raises(AttributeError, match=r"^Not Enough Parameters. Quorlet::Write\(text string,\[optional\] options.$"):
        q.TextWidgetWrite(widget)
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        assert q.TextWidgetWrite(widget, "shown", nosuchoption=3) is True
    assert [(w.category, str(w.message)) for w in seen] == [
        (AttributeError, 'Write(): Do not recognize keyword "nosuchoption"')]
    assert text_widget_text(widget) == "shown"
