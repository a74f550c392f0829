"""Image views and before/after compare windows opened from Python: the sources they take and the
ones they refuse, which way up they show an image, the instructions window, and the functions that
wait for, ask about and close what was opened."""

import numpy as np
import pytest

import _quorlet as q
import imagefiles
import quortest

RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
NOT_BITMAP = "Could not find Bitmap: Not a quorlet Bitmap, or supported Array that can be converted to a bitmap."
IMAGE_VIEW, BEFORE_AFTER = 1, 2


class Bitmap:
    """What the package's bitmap object carries: its registry id under this name."""

    def __init__(self, bitmap_id):
        self.__id = bitmap_id


def top_red_array(width=120, height=100):
    """Red rows above blue rows, in the array's own row order."""
    a = np.zeros((height, width, 3), dtype=np.uint8)
    a[: height // 2] = RED
    a[height // 2:] = BLUE
    return a


@pytest.fixture
def layer():
    layer = quortest.load()
    yield layer
    q.ImgViewCloseAll(0)
    layer.wait_idle(10000)


def viewer(layer, viewer_id, kind):
    """(window handle, client-area picture) of an open viewer."""
    layer.wait_idle(10000)
    hwnd = quortest.binding().viewer_handle(viewer_id, kind)
    assert hwnd != 0
    return hwnd, layer.window(hwnd, client_only=True)


def top_and_bottom(picture, x=None, y=None, reach=25):
    """The colours a little above and below a point (the middle of the picture by default)."""
    x = picture.width // 2 if x is None else x
    y = picture.height // 2 if y is None else y
    return picture.pixel(x, y - reach), picture.pixel(x, y + reach)


# Which colour a view shows on top, for each source and each form. A file and a bitmap object read
# from it show the same way; an array's rows are taken bottom row first, as BitmapWindow takes them;
# the R form turns each over exactly once.
def _sources(tmp_path):
    path = tmp_path / "red-on-top.png"
    path.write_bytes(imagefiles.png(imagefiles.quadrants(120, 100, [RED, RED, BLUE, BLUE])))
    return {"file": str(path), "bitmap": Bitmap(q.ReadImageFile(str(path))), "array": top_red_array()}


ORIENTATION = [
    ("file", q.ImgView, RED),
    ("file", q.ImgViewR, BLUE),
    ("bitmap", q.ImgView, RED),
    ("bitmap", q.ImgViewR, BLUE),
    ("array", q.ImgView, BLUE),
    ("array", q.ImgViewR, RED),
]


@pytest.mark.parametrize("source, open_view, top", ORIENTATION,
                         ids=[f"{s}-{f.__name__}" for s, f, _ in ORIENTATION])
def test_which_way_up_a_view_shows_its_source(tmp_path, layer, source, open_view, top):
    view = open_view(_sources(tmp_path)[source])
    assert view > 0
    _, picture = viewer(layer, view, IMAGE_VIEW)
    upper, lower = top_and_bottom(picture)
    assert upper == top
    assert lower == (BLUE if top == RED else RED)
    assert q.ImgViewWindowClosed(view) is False


REFUSED = [
    ("no source", q.ImgView, (), "Error: need Global::ImgView_Local(bitmapID/Bitmap Memory,[optional] options)."),
    ("missing file", q.ImgView, ("/no/such/file.png",), 'Could open image file "/no/such/file.png".'),
    ("empty path", q.ImgViewR, ("",), 'Could open image file "".'),
    ("not an image", q.ImgView, (5,), NOT_BITMAP),
    ("one bitmap", q.ImgBeforeAfter, (top_red_array(),),
     "Error: need Global::ImgBeforeAfter_Local(bitmap1ID/Bitmap1 Memory,,bitmap1ID/Bitmap1 Memory,[optional] "
     "options)."),
    ("first not an image", q.ImgBeforeAfter, (5, top_red_array()), "Bitmap 1 is not a valid bitmap/memory array."),
    ("second not an image", q.ImgBeforeAfterR, (top_red_array(), "x"), "Bitmap 2 is not a valid bitmap/memory array."),
    ("sizes differ", q.ImgBeforeAfter, (top_red_array(100, 100), top_red_array(100, 101)),
     "Before and After Bitmaps must be of the same width and height."),
]


@pytest.mark.parametrize("name, open_viewer, args, text", REFUSED, ids=[r[0] for r in REFUSED])
def test_refused_sources_raise_and_open_nothing(layer, name, open_viewer, args, text):
    count = q.ImgViewWindowWindowCount(0)
    with pytest.raises(AttributeError) as error:
        open_viewer(*args)
    assert str(error.value) == text
    assert q.ImgViewWindowWindowCount(0) == count


@pytest.mark.parametrize("open_pair, left_top", [(q.ImgBeforeAfter, BLUE), (q.ImgBeforeAfterR, RED)],
                         ids=["plain", "R"])
def test_a_compare_window_shows_both_images(layer, open_pair, left_top):
    before = top_red_array()
    after = before.copy()
    after[:, :, 1] = 200  # the after image tinted green
    pair = open_pair(before, after, title="Compared")
    assert pair > 0
    hwnd, picture = viewer(layer, pair, BEFORE_AFTER)
    assert picture.width == 1632 and picture.height == 918
    # Each pane is about half the width; the images sit in their middles, shown at 100%.
    pane_width = (1632 - 120) // 2
    left_x, right_x = 50 + pane_width // 2, 70 + pane_width + pane_width // 2
    upper, lower = top_and_bottom(picture, left_x, 20 + (918 - 70) // 2)
    assert (upper, lower) == (left_top, BLUE if left_top == RED else RED)
    upper, _ = top_and_bottom(picture, right_x, 20 + (918 - 70) // 2)
    assert upper[1] == 200
    assert q.ImgBeforeAfterWindowClosed(pair) is False
    assert q.ImgBeforeAfterCloseWindow(pair) is True
    assert q.ImgBeforeAfterWindowClosed(pair) is True


def test_the_instructions_window_shows(layer):
    assert q.ShowImgViewInstructions() is True
    layer.wait_idle(10000)
    hwnd = layer.find_window(b"Image Window Instructions")
    assert hwnd != 0
    picture = layer.window(hwnd, client_only=True)
    assert picture.width > 300 and picture.height > 200
    assert q.ShowImgViewInstructions() is True
    assert layer.find_window(b"Image Window Instructions") == hwnd
    # It stays on top of everything: put it away, as a person would, for the tests that follow.
    assert layer.click_close_box(hwnd) == 1
    layer.wait_idle(10000)


# The functions on views and compare windows: what each answers while open, after the person
# closed the window, and for an id of the other kind.
def test_a_view_closed_by_its_close_box_keeps_its_id_and_reports_once(layer):
    q.ImgViewCloseAll(0)
    assert q.ImgViewWaitforCloseAll(0) is True
    assert q.ImgViewWaitforCloseAny(0) is True
    assert q.ImgViewWindowWindowCount(0) == 0
    views = [q.ImgView(top_red_array()) for _ in range(3)]
    layer.wait_idle(10000)
    assert q.ImgViewWindowWindowCount(0) == 3
    hwnd, _ = viewer(layer, views[1], IMAGE_VIEW)
    assert q.ImgViewWindowCloseEvent(views[1]) is False
    assert layer.click_close_box(hwnd) == 1
    layer.wait_idle(10000)
    assert q.ImgViewWindowWindowCount(0) == 2
    assert [q.ImgViewWindowClosed(v) for v in views] == [False, True, False]
    assert q.ImgViewWindowCloseEvent(views[1]) is True
    assert q.ImgViewWindowCloseEvent(views[1]) is False
    assert q.ImgViewWindowClosed(views[1]) is True
    # Waiting on, and closing, a closed view answer at once.
    assert q.ImgViewWaitforClose(views[1]) is True
    assert q.ImgViewCloseWindow(views[1]) is True
    assert q.ImgViewCloseWindow(views[0]) is True
    assert q.ImgViewWindowClosed(views[0]) is True
    assert q.ImgViewCloseAll(0) is True
    assert q.ImgViewWindowWindowCount(0) == 0
    assert q.ImgViewWaitforCloseAny(0) is True


def test_a_compare_window_closed_by_its_close_box(layer):
    pair = q.ImgBeforeAfter(top_red_array(), top_red_array())
    hwnd, _ = viewer(layer, pair, BEFORE_AFTER)
    assert q.ImgBeforeAfterWindowCloseEvent(pair) is False
    assert layer.bring_to_top(hwnd) == 1
    assert layer.click_close_box(hwnd) == 1
    layer.wait_idle(10000)
    assert q.ImgBeforeAfterWindowClosed(pair) is True
    assert q.ImgBeforeAfterWindowCloseEvent(pair) is True
    assert q.ImgBeforeAfterWindowCloseEvent(pair) is False
    assert q.ImgBeforeAfterWaitforClose(pair) is True
    assert q.ImgBeforeAfterCloseWindow(pair) is True
    assert quortest.binding().viewer_handle(pair, BEFORE_AFTER) == 0


WRONG_KIND = [
    (q.ImgViewWaitforClose, "WaitforClose", "ImageView", "pair"),
    (q.ImgViewWindowClosed, "WindowClosed", "ImageView", "pair"),
    (q.ImgViewWindowCloseEvent, "WindowCloseEvent", "ImageView", "pair"),
    (q.ImgBeforeAfterWaitforClose, "WaitforClose", "BeforeAfterImage", "view"),
    (q.ImgBeforeAfterWindowClosed, "WindowClosed", "BeforeAfterImage", "view"),
    (q.ImgBeforeAfterWindowCloseEvent, "WindowCloseEvent", "BeforeAfterImage", "view"),
    (q.ImgBeforeAfterCloseWindow, "CloseWindow", "BeforeAfterImage", "view"),
]


@pytest.mark.parametrize("fn, short, kind, given", WRONG_KIND, ids=[f"{w[0].__name__}" for w in WRONG_KIND])
def test_an_id_of_the_other_kind_is_refused(layer, fn, short, kind, given):
    ids = {"view": q.ImgView(top_red_array()), "pair": q.ImgBeforeAfter(top_red_array(), top_red_array())}
    with pytest.raises(IndexError) as error:
        fn(ids[given])
    assert str(error.value) == f"{short}() --> Bad Control Type.  Should be a {kind}, but is something else."
    q.ImgBeforeAfterCloseWindow(ids["pair"])


def test_the_unread_argument_is_still_required():
    for fn in (q.ImgViewWindowWindowCount, q.ImgViewCloseAll, q.ImgViewWaitforCloseAll, q.ImgViewWaitforCloseAny):
        with pytest.raises(TypeError):
            fn()
