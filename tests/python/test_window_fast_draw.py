"""The fast line and circle functions: their failure texts, and the pixels they draw."""

import pytest

import _quorlet as q
import quortest
from quortest import Opt

BLACK = (0, 0, 0)



@pytest.fixture(scope="module")
def canvas():
    """A window that copies every drawing to the screen at once, its id and platform window."""
    win = q.NewWindow("Fast shapes", Opt("AutoUpdate=3"), size=(300, 200))
    b = quortest.binding()
    return win, b.window_handle(win)


def clear(canvas):
    win, _ = canvas
    # A black filled circle larger than the window blanks it, without needing the clear functions.
    q.WindowDrawFilledCircleFast(win, 150, 100, 400, BLACK, BLACK)


def picture(canvas):
    return quortest.client_picture(canvas[1])


FEW = [
    (q.WindowDrawLineFast, (1, 0, 0, 5, 5), "Not Enough Parameters. Need WindowDrawLine(id,x1,y1,x2,y2,color,PenSize)."),
    (q.WindowDrawLine2, (1, 0, 0, 5), "Not Enough Parameters. Need WindowDrawLine(id,x1,y1,x2,y2,color)."),
    (q.WindowDrawLineToFast, (1, 0, 0), "Not Enough Parameters. Need WindowDrawLineto(id,x1,y1,color,PenSize)."),
    (q.WindowDrawCircleFast, (1, 0, 0, 5), "Not Enough Parameters. Need WindowDrawCircle(id,x,y,radius,color)."),
    (q.WindowDrawFilledCircleFast, (1, 0, 0), "Not Enough Parameters. Need WindowDrawCircle(id,x,y,radius,color)."),
]


@pytest.mark.parametrize("fn, args, text", FEW, ids=[f[0].__name__ for f in FEW])
def test_too_few_arguments(fn, args, text):
    with pytest.raises(AttributeError) as e:
        fn(*args)
    assert str(e.value) == text


PARSE = [
    (q.WindowDrawLineFast, "WindowDrawLineFast() - Parse returned fail. --> Need WindowDrawLine(id,x1,y1,x2,y2,color,PenSize)."),
    (q.WindowDrawLine2, "WindowDrawLine2() - Parse returned fail. --> Need WindowDrawLine(id,x1,y1,x2,y2,color)."),
    (q.WindowDrawLineToFast, "WindowDrawLineToFast() - Parse returned fail. --> Need WindowDrawLineto(id,x1,y1,color,PenSize)."),
    (q.WindowDrawCircleFast, "WindowDrawCircle() - Parse returned fail. --> Need WindowDrawCircle(id,x,y,radius,color)."),
]


@pytest.mark.parametrize("fn, text", PARSE, ids=[f[0].__name__ for f in PARSE])
def test_twenty_arguments_fail_to_parse(fn, text):
    with pytest.raises(LookupError) as e:
        fn(*range(20))
    assert str(e.value) == text


def test_bad_window_ids_raise_index_error(canvas):
    for bad in (None, "one", 10**6, 2**32 + canvas[0]):
        with pytest.raises(IndexError) as e:
            q.WindowDrawLineFast(bad, 0, 0, 5, 5, "red", 1)
        assert str(e.value) == "WindowDrawLineFast() --> Bad Control Type.  Should be a Window, but is something else."


BAD_COORDINATES = [
    (q.WindowDrawLineFast, (0, "a", 0, 5, 5, "red", 1), "x1,y2, x2, and y2 must be integer or float values."),
    (q.WindowDrawLine2, (0, 10, 10.5, 50, 0, "red"), "<bad format.  See function description>"),
    (q.WindowDrawLineToFast, (0, 5, None, "red", 1), "x1 and y2 must be integer or float values."),
    (q.WindowDrawCircleFast, (0, "x", 5, 5, "red"), "<bad format. X value is not int or float. See function description>"),
    (q.WindowDrawCircleFast, (0, 5, [], 5, "red"), "<bad format. Y value is not int or float. See function description>"),
    (q.WindowDrawFilledCircleFast, (0, 5, 5, "r", "red"),
     "<bad format. Radius value is not int or float. See function description>"),
    (q.WindowDrawCircleFast, (0, 2**31, 5, 5, "red"), "<bad format. X value is not int or float. See function description>"),
]


@pytest.mark.parametrize("fn, args, text", BAD_COORDINATES)
def test_bad_coordinates_raise_attribute_error(canvas, fn, args, text):
    with pytest.raises(AttributeError) as e:
        fn(canvas[0], *args[1:])
    assert str(e.value) == text


def test_line2_refuses_floats_before_looking_at_the_window():
    # The id is never examined when a coordinate is not an int.
    with pytest.raises(AttributeError, match="bad format"):
        q.WindowDrawLine2(None, 1, 2, 3.0, 4, "red")


def test_lines_land_on_their_pixels(canvas):
    win = canvas[0]
    clear(canvas)
    # Floats are truncated toward zero: from (10, 20) to (60, 20).
    assert q.WindowDrawLineFast(win, 10.7, 20.2, 60, 20, (255, 0, 0), 1) is True
    # Start and extent: (10, 40) to (60, 40).
    assert q.WindowDrawLine2(win, 10, 40, 50, 0, (0, 255, 0)) is True
    # From the current point (the end of the last fast line) down.
    assert q.WindowDrawLineFast(win, 100, 10, 100, 10, (0, 0, 255), 1) is True
    assert q.WindowDrawLineToFast(win, 100.9, 60, (0, 0, 255), 1) is True
    p = picture(canvas)
    assert p.pixel(30, 20) == (255, 0, 0)
    assert p.pixel(30, 19) == BLACK and p.pixel(30, 21) == BLACK
    assert p.pixel(30, 40) == (0, 255, 0)
    assert p.pixel(100, 40) == (0, 0, 255)
    assert p.pixel(101, 40) == BLACK


def test_circle_outlines_its_box_and_filled_circle_has_a_border(canvas):
    win = canvas[0]
    clear(canvas)
    assert q.WindowDrawCircleFast(win, 100, 100, 10, "white") is True
    p = picture(canvas)
    # The box runs from (91, 91), 20 by 20: its left and right edges touch x 91 and x 110.
    assert p.pixel(91, 100) != BLACK or p.pixel(91, 101) != BLACK
    assert p.pixel(90, 100) == BLACK and p.pixel(112, 100) == BLACK
    assert p.pixel(100, 100) == BLACK  # not filled
    assert q.WindowDrawFilledCircleFast(win, 200, 100, 20, (255, 0, 0), (0, 255, 0), 3) is True
    p = picture(canvas)
    assert p.pixel(200, 100) == (255, 0, 0)
    assert p.pixel(181, 100) == (0, 255, 0) or p.pixel(182, 100) == (0, 255, 0)


def test_unknown_colour_and_pen_size_fall_back(canvas):
    win = canvas[0]
    clear(canvas)
    # Neither is an error: white, and the window's own pen size.
    assert q.WindowDrawLineFast(win, 10, 150, 60, 150, object(), "thick") is True
    assert picture(canvas).pixel(30, 150) == (255, 255, 255)
