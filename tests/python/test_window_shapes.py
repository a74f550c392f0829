"""Shapes with options and the fast shapes with plain arguments: their texts, their results, the
choice of outline or filled and of integer or float drawing, and the pixels they land on."""

import warnings

import numpy as np
import pytest

import _quorlet as q
import quortest
from quortest import Opt, save_png, snapshot_dir

BLACK = (0, 0, 0)
RED = (255, 0, 0)
GREEN = (0, 255, 0)



@pytest.fixture(scope="module")
def canvas():
    win = q.NewWindow("Shapes", Opt("AutoUpdate=3"), size=(320, 240))
    return win, quortest.binding().window_handle(win)


def blank(canvas):
    q.WindowDrawFilledCircleFast(canvas[0], 160, 120, 500, BLACK, BLACK)


def picture(canvas):
    return quortest.client_picture(canvas[1])


# [SECTION] Frame texts

FEW = [
    (q.WindowDrawCircle, 5, "Not Enough Parameters. Quorlet::DrawCircle(id,iX,iY,radius,color,open/closed)."),
    (q.WindowDrawEllipse, 6, "Not Enough Parameters. Quorlet::DrawEllipse(id,iX,iY,radiusX,radiusY,color,open/closed)."),
    (q.WindowDrawRectangle, 6, "Not Enough Parameters. Quorlet::DrawRectangle(id,iX,iY,width,height,color,open/closed)."),
    (q.WindowDrawLine, 5, "Not Enough Parameters. Quorlet::DrawLine(id,x1,y1,x2,y2,color,**kwargs)."),
    (q.WindowDrawLineTo, 3, "Not Enough Parameters. Quorlet::DrawLineTo(id,x1,y1,color)."),
    (q.WindowDrawLineToEx, 3, "Not Enough Parameters. Quorlet::DrawLineToEx(id,bFirst,x1,y1,color)."),
    (q.WindowDrawArc, 8,
     "Not Enough Parameters. Quorlet::DrawArc(id,iX,iY,radiusX,radiusY,startAngle,sweepAngle,color,draw_type."),
    (q.WindowDrawTriangle, 5, "Not Enough Parameters. Quorlet::DrawTriangle(id,p1,p2,p3,color1,bOpen)."),
    (q.WindowDrawQuadrangle, 6, "Not Enough Parameters. Quorlet::DrawQuadrangle(id,p1,p2,p3,p4,color1,bOpen)."),
    (q.WindowDrawBezier, 6, "Not Enough Parameters. Quorlet::DrawBezier(id,p1,p2,p3,p4,color1,bOpen)."),
    (q.WindowDrawQuadBezier, 5, "Not Enough Parameters. Quorlet::DrawQuadBezier(id,p1,p2,p3,color1,bOpen)."),
    (q.WindowDrawGrid, 1, "Not Enough Parameters. Quorlet::DrawGrid(id,spacing)."),
    (q.WindowDrawPixel, 3, "Not Enough Parameters. Quorlet::DrawPixel(id,x1,y1,color,**kwargs)."),
    (q.WindowDrawTriangle_Test, 6, "Not Enough Parameters. Quorlet::DrawTriangle_Test(ptr1,ptr2,p1,p2,p3,color1,bOpen)."),
    (q.WindowDrawRectangleFast, 6, "Not Enough Parameters. Need WindowDrawRectangle(id,x,y,width,height,color)."),
    (q.WindowDrawFilledRectangleFast, 7, "Not Enough Parameters. Need WindowDrawRectangle(id,x,y,width,height,color)."),
    (q.WindowDrawTriangleFast, 6, "Not Enough Parameters. Need WindowDrawRectangle(id,p1,p2,p3,color1,color2,Pensize)."),
    (q.WindowDrawFilledTriangleFast, 6,
     "Not Enough Parameters. Need WindowDrawRectangle(id,p1,p2,p3,color1,color2,Pensize)."),
    (q.WindowDrawQuadrangleFast, 8,
     "Not Enough Parameters. Quorlet::DrawQuadrangleFast(id,p1,p2,p3,p4,color1,color2,Pensize,bOpen)."),
    (q.WindowDrawEllipseFast, 8,
     "Not Enough Parameters. Quorlet::DrawEllipseFast(id,x,y,radiusx,radiusy,InsideColor,OutsideColor,PenSize,bOpen)."),
]


@pytest.mark.parametrize("fn, given, text", FEW, ids=[f[0].__name__ for f in FEW])
def test_one_argument_short_raises_the_too_few_text(fn, given, text):
    # The id is never examined: None would fail the lookup.
    with pytest.raises(AttributeError) as e:
        fn(None, *([0] * (given - 1)))
    assert str(e.value) == text


PARSE = [
    (q.WindowDrawCircle, "DrawCircle() - Parse returned fail. --> Need DrawCircle(id,iX,iY,radius,color,open/closed)"),
    (q.WindowDrawRectangleFast,
     "WindowDrawRectangle() - Parse returned fail. --> Need WindowDrawRectangle(id,x,y,width,height,color)."),
    (q.WindowDrawTriangleFast,
     "WindowDrawTriangle() - Parse returned fail. --> Need WindowDrawRectangle(id,[list],[list],[list],color,Pensize)."),
]


@pytest.mark.parametrize("fn, text", PARSE, ids=[p[0].__name__ for p in PARSE])
def test_twenty_arguments_fail_to_parse(fn, text):
    with pytest.raises(LookupError) as e:
        fn(*range(20))
    assert str(e.value) == text


# [SECTION] Argument checks

P = [1, 2]
BAD = [
    (q.WindowDrawCircle, (None, 5, 5, "red", True), "X and Y values must be either integer or float values."),
    (q.WindowDrawCircle, (5, 5, "r", "red", True), "Radius value must be an integer or float value."),
    (q.WindowDrawEllipse, (5, [], 5, 5, "red", True), "X and Y values must be either integer or float values."),
    (q.WindowDrawEllipse, (5, 5, 5, None, "red", True), "Radius values must be an integer or float value."),
    (q.WindowDrawRectangle, ("5", 5, 5, 5, "red", True), "X and Y values must be either integer or float values."),
    (q.WindowDrawRectangle, (5, 5, 5, "h", "red", True), "Width and Height values must be an integer or float value."),
    (q.WindowDrawLine, (5, 5, 5, "9", "red"), "X and Y values must be either integer or float values."),
    (q.WindowDrawLineTo, (None, 5, "red"), "X and Y values must be either integer or float values."),
    (q.WindowDrawLineToEx, (True, 5, "y", "red"), "X and Y values must be either integer or float values."),
    (q.WindowDrawArc, ("x", 5, 5, 5, 0, 90, "red", 0), "X and Y values must both be integer or float values."),
    (q.WindowDrawArc, (5, 5, 5, "r", 0, 90, "red", 0), "Radius values must be an integer or float value."),
    (q.WindowDrawArc, (5, 5, 5, 5, None, 90, "red", 0), "start_angle value must be an integer or float value."),
    (q.WindowDrawArc, (5, 5, 5, 5, 0, [], "red", 0), "sweep_angle value must be an integer or float value."),
    (q.WindowDrawTriangle, (P, P, 3, "red", True),
     "p1,p2,p3 need to be (x,y) list or tuple values (may be float or int vlaues)."),
    (q.WindowDrawQuadrangle, (P, P, P, [1], "red", True),
     "p1,p2,p3,p4 need to be (x,y) list or tuple values (may be float or int vlaues)."),
    (q.WindowDrawBezier, ("ab", P, P, P, "red", True),
     "p1,p2,p3,p4 need to be (x,y) list or tuple values (may be float or int vlaues)."),
    (q.WindowDrawQuadBezier, (P, None, P, "red", True),
     "p1,p2,p3, need to be (x,y) list or tuple values (may be float or int vlaues)."),
    (q.WindowDrawPixel, (1, "y", "red"), "x and y values must consist of either integer or float values."),
    (q.WindowDrawRectangleFast, (5, 5, None, 5, "red", None, 1), "x,y, width and height must be integer or float values."),
    (q.WindowDrawQuadrangleFast, (P, P, P, 5, "red", "red", 1, True),
     "p1,p2,p3,p4 need to be (x,y) list or tuple values (may be float or int vlaues)."),
]


def test_a_coordinate_past_32_bits_is_read_as_minus_one(canvas):
    # Numbers are read as 32-bit values: an int the reading cannot hold is -1, not an error.
    blank(canvas)
    q.WindowDrawLine(canvas[0], 5, 40, 30, -1, "red")
    expected = picture(canvas).data
    blank(canvas)
    q.WindowDrawLine(canvas[0], 5, 40, 30, 2**31, "red")
    assert picture(canvas).data == expected
    blank(canvas)
    assert picture(canvas).data != expected


@pytest.mark.parametrize("fn, args, text", BAD, ids=[f"{b[0].__name__}-{i}" for i, b in enumerate(BAD)])
def test_unusable_coordinates_raise_and_draw_nothing(canvas, fn, args, text):
    blank(canvas)
    with pytest.raises(AttributeError) as e:
        fn(canvas[0], *args)
    assert str(e.value) == text
    p = picture(canvas)
    assert all(p.pixel(x, y) == BLACK for x in range(0, 12) for y in range(0, 12))


def test_fast_triangle_checks_its_points_before_the_window():
    with pytest.raises(AttributeError) as e:
        q.WindowDrawTriangleFast(None, 5, [1, 2], [3, 4], "red", None, 1)
    assert str(e.value) == "Bad Format. p1,p2,p3 must be (x,y) list or tuple vertex values."


def test_bad_window_id_raises_index_error():
    with pytest.raises(IndexError) as e:
        q.WindowDrawCircle("nope", 5, 5, 5, "red", True)
    assert str(e.value) == "DrawCircle() --> Bad Control Type.  Should be a Window, but is something else."


def test_pixel_takes_no_keywords():
    with pytest.raises(TypeError):
        q.WindowDrawPixel(1, 2, 3, "red", opacity=50)


# [SECTION] Results and drawing

RESULTS = [
    (q.WindowDrawCircle, (60, 60, 20, RED, True), False),
    (q.WindowDrawEllipse, (60, 60, 20, 10, RED, True), False),
    (q.WindowDrawRectangle, (40, 40, 30, 30, RED, True), False),
    (q.WindowDrawLine, (10, 10, 50, 50, RED), False),
    (q.WindowDrawLineTo, (60, 60, RED), False),
    (q.WindowDrawLineToEx, (True, 60, 60, RED), False),
    (q.WindowDrawArc, (60, 60, 20, 20, 0, 90, RED, 0), False),
    (q.WindowDrawPixel, (3, 4, RED), False),
    (q.WindowDrawTriangle, ([10, 10], [50, 10], [30, 40], RED, True), True),
    (q.WindowDrawQuadrangle, ([10, 10], [50, 10], [50, 40], [10, 40], RED, True), True),
    (q.WindowDrawBezier, ([10, 10], [20, 40], [40, 40], [50, 10], RED, True), True),
    (q.WindowDrawQuadBezier, ([10, 10], [30, 40], [50, 10], RED, True), True),
    (q.WindowDrawRectangleFast, (10, 10, 20, 20, RED, None, 1), True),
    (q.WindowDrawFilledRectangleFast, (10, 10, 20, 20, RED, None, 1), True),
    (q.WindowDrawTriangleFast, ([10, 10], [40, 10], [20, 30], RED, None, 1), True),
    (q.WindowDrawFilledTriangleFast, ([10, 10], [40, 10], [20, 30], RED, None, 1), True),
    (q.WindowDrawQuadrangleFast, ([10, 10], [40, 10], [40, 30], [10, 30], RED, None, 1, True), True),
    (q.WindowDrawEllipseFast, (60, 60, 20, 10, RED, None, 1, False), True),
]


@pytest.mark.parametrize("fn, args, result", RESULTS, ids=[r[0].__name__ for r in RESULTS])
def test_fixed_results(canvas, fn, args, result):
    assert fn(canvas[0], *args) is result


def test_grid_answers_what_the_operation_did(canvas):
    assert q.WindowDrawGrid(canvas[0], 0) is True


def test_open_flag_only_true_draws_the_outline(canvas):
    win = canvas[0]
    for flag, filled in [(True, False), (1, True), (None, True), ("yes", True), (False, True)]:
        blank(canvas)
        q.WindowDrawCircle(win, 100, 100, 30, RED, flag)
        p = picture(canvas)
        assert (p.pixel(100, 100) == RED) is filled, flag
        assert p.pixel(70, 100) != BLACK or p.pixel(71, 100) != BLACK, flag


@pytest.mark.parametrize("colour", [
    np.array([-1, 0, 0], np.int8), np.array([255, 0, 0], np.uint8), np.array([-1, 0, 0, -1], np.int8),
], ids=repr)
@pytest.mark.parametrize("draw", [
    lambda win, c: q.WindowDrawRectangle(win, 20, 20, 40, 30, c, False),
    lambda win, c: q.WindowDrawFilledCircleFast(win, 40, 35, 12, c, c),
], ids=["option shape", "fast shape"])
def test_an_array_of_bytes_is_a_colour_whatever_their_sign(canvas, draw, colour):
    blank(canvas)
    draw(canvas[0], colour)
    assert picture(canvas).pixel(40, 35) == RED


def test_float_and_int_coordinates_both_draw(canvas):
    win = canvas[0]
    blank(canvas)
    q.WindowDrawRectangle(win, 20, 20, 40, 30, GREEN, False)
    q.WindowDrawRectangle(win, 100.5, 20, 40, 30.25, RED, False)
    p = picture(canvas)
    assert p.pixel(40, 35) == GREEN and p.pixel(120, 35) == RED
    assert p.pixel(65, 35) == BLACK and p.pixel(150, 35) == BLACK


def test_keyword_options_reach_the_shape(canvas):
    win = canvas[0]
    blank(canvas)
    q.WindowDrawLine(win, 20, 100, 200, 100, RED, pensize=9)
    q.WindowDrawLine(win, 20, 150, 200, 150, RED, pensize=1)
    p = picture(canvas)
    assert p.pixel(100, 104) == RED
    assert p.pixel(100, 154) == BLACK


def test_unknown_keyword_still_draws(canvas):
    win = canvas[0]
    blank(canvas)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        q.WindowDrawCircle(win, 100, 100, 20, RED, False, pensizze=3)
    assert any("pensizze" in str(w.message) for w in caught)
    assert picture(canvas).pixel(100, 100) == RED


def test_arc_draw_type_is_clamped(canvas):
    win = canvas[0]
    # -4 is an arc outline (centre untouched); 9 a filled pie (inside of the swept quarter filled).
    blank(canvas)
    q.WindowDrawArc(win, 100, 100, 40, 40, 0, 90, RED, -4)
    p = picture(canvas)
    assert p.pixel(115, 115) == BLACK
    blank(canvas)
    q.WindowDrawArc(win, 100, 100, 40, 40, 0, 90, RED, 9)
    assert picture(canvas).pixel(115, 115) == RED


def test_line_to_ex_float_flag_truncates(canvas):
    win = canvas[0]
    blank(canvas)
    q.WindowDrawLineToEx(win, True, 20, 200, RED)
    # 0.7 truncates to 0: a line is drawn from (20, 200).
    q.WindowDrawLineToEx(win, 0.7, 200, 200, RED, pensize=3)
    assert picture(canvas).pixel(100, 200) != BLACK
    blank(canvas)
    q.WindowDrawLineToEx(win, 1.5, 200, 200, RED)
    assert picture(canvas).pixel(100, 200) == BLACK


def test_pixel_truncates_float_coordinates(canvas):
    win = canvas[0]
    blank(canvas)
    q.WindowDrawPixel(win, 3.9, 4.2, RED)
    p = picture(canvas)
    assert p.pixel(3, 4) == RED
    assert p.pixel(4, 4) == BLACK and p.pixel(3, 5) == BLACK


def test_fast_quadrangle_truncates_float_points(canvas):
    # A float vertex is truncated, not read as 0: the filled shape stays where the points say.
    win = canvas[0]
    blank(canvas)
    q.WindowDrawQuadrangleFast(win, [100.5, 100], [160.9, 100], [160, 150.2], [100, 150], RED, RED, 1, False)
    p = picture(canvas)
    assert p.pixel(130, 125) == RED
    assert p.pixel(30, 125) == BLACK and p.pixel(5, 110) == BLACK


def test_fast_triangle_truncates_float_points(canvas):
    win = canvas[0]
    blank(canvas)
    q.WindowDrawFilledTriangleFast(win, [100.7, 100], [200, 100.2], [150, 180.9], RED, RED, 1)
    p = picture(canvas)
    assert p.pixel(150, 120) == RED
    assert p.pixel(20, 110) == BLACK


def test_fast_ellipse_reads_unusable_numbers_as_zero(canvas):
    win = canvas[0]
    blank(canvas)
    assert q.WindowDrawEllipseFast(win, "x", 100, 20, 20, RED, RED, 1, False) is True
    p = picture(canvas)
    assert p.pixel(5, 100) == RED
    assert p.pixel(60, 100) == BLACK


def test_fast_rectangles_outline_and_fill(canvas):
    win = canvas[0]
    blank(canvas)
    q.WindowDrawRectangleFast(win, 20, 20, 40, 40, RED, None, 1)
    q.WindowDrawFilledRectangleFast(win, 100.9, 20, 40, 40, GREEN, RED, 1)
    p = picture(canvas)
    assert p.pixel(20, 40) == RED and p.pixel(40, 40) == BLACK
    assert p.pixel(120, 40) == GREEN


def test_triangle_test_reaches_the_window_by_its_pointer(canvas, capfd):
    win = canvas[0]
    low, high = q.WindowGetWindowPointer(win)
    assert (low, high) == (win, 0)
    capfd.readouterr()
    blank(canvas)
    assert q.WindowDrawTriangle_Test(low, high, [100.9, 100], [200, 100], [150, 180], RED, False) is True
    assert picture(canvas).pixel(150, 120) == RED
    for pair in [(low, 1), (10**6, 0), ("a", 0)]:
        with pytest.raises(IndexError) as e:
            q.WindowDrawTriangle_Test(*pair, [1, 1], [2, 2], [3, 1], RED, False)
        assert str(e.value) == "DrawTriangle_Test() --> Bad Control Type.  Should be a Window, but is something else."


def test_shapes_snapshot(canvas, tmp_path):
    """A picture of every option shape, to look at."""
    win = canvas[0]
    blank(canvas)
    q.WindowDrawCircle(win, 40, 40, 25, RED, True, pensize=3)
    q.WindowDrawEllipse(win, 110, 40, 35, 20, GREEN, False)
    q.WindowDrawRectangle(win, 160, 15, 60, 50, (0, 128, 255), True, pensize=2)
    q.WindowDrawArc(win, 270, 40, 30, 30, 0, 270, (255, 255, 0), 3)
    q.WindowDrawTriangle(win, [15, 180], [75, 180], [45, 120], (255, 0, 255), False)
    q.WindowDrawQuadrangle(win, [90, 120], [150, 130], [140, 180], [95, 175], (0, 255, 255), True)
    q.WindowDrawBezier(win, [160, 180], [180, 100], [220, 220], [240, 120], (255, 255, 255), True, pensize=2)
    q.WindowDrawQuadBezier(win, [250, 180], [280, 100], [310, 180], (255, 128, 0), False)
    q.WindowDrawLine(win, 10, 220, 310, 200, (200, 200, 200), pensize=4)
    p = picture(canvas)
    save_png(p, snapshot_dir(tmp_path) / "shapes.png")
    assert p.pixel(110, 40) == GREEN

