"""Point lists, vectors and line segments: the readers' messages, the point-count warnings, the numpy
layouts they accept, and the pixels drawn."""

import warnings

import numpy as np
import pytest

import _quorlet as q
import quortest
from quortest import Opt

BLACK = (0, 0, 0)
RED = (255, 0, 0)
GREEN = (0, 255, 0)
SQUARE = [[100, 100], [160, 100], [160, 160], [100, 160]]



@pytest.fixture(scope="module")
def canvas():
    win = q.NewWindow("Points", Opt("AutoUpdate=3"), size=(320, 240))
    return win, quortest.binding().window_handle(win)


def blank(canvas):
    q.WindowDrawFilledCircleFast(canvas[0], 160, 120, 500, BLACK, BLACK)


def picture(canvas):
    return quortest.client_picture(canvas[1])


def untouched(canvas):
    p = picture(canvas)
    return all(p.pixel(x, y) == BLACK for x in range(90, 170, 5) for y in range(90, 170, 5))


# [SECTION] WindowDrawPolygon

COUNT_WARNINGS = [
    ([[0, 0], [10, 0]], 0, "Polygons require at least 3 points. 2 points were given."),
    ([[0, 0], [10, 0], [5, 5]], 2,
     "Beziers require at least 4 points. 3 points were given."
     "Beziers require two control points for each point that is not the last point. 3 points were given."),
    ([[0, 0], [10, 0], [5, 5], [1, 1]], 4,
     "Beziers require one control point for each point that is not the last point. 4 points were given."),
    ([], 6, "No Points were given for Curve function"),
    ([], 9, "No Points were given for Closed Curve function"),
    ([], 25, "No Points were given for Draw Lines or Fill Lines) function"),
]


@pytest.mark.parametrize("points, kind, text", COUNT_WARNINGS)
def test_point_count_problems_warn_and_draw_nothing(canvas, points, kind, text):
    blank(canvas)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert q.WindowDrawPolygon(canvas[0], points, RED, kind) is True
    assert [str(w.message) for w in caught] == ["DrawPolygon(): " + text]
    assert caught[0].category is AttributeError
    assert untouched(canvas)


def test_point_count_warning_as_error_raises(canvas):
    with warnings.catch_warnings():
        # The category is AttributeError, which a plain "error" filter (Warning only) does not match.
        warnings.simplefilter("error", AttributeError)
        with pytest.raises(AttributeError, match="Polygons require at least 3 points"):
            q.WindowDrawPolygon(canvas[0], [[0, 0]], RED, 0)


READER_ERRORS = [
    (tuple(SQUARE), 0, "Location values for Polygonmust be an (x,y) list or array of integer or float values."),
    ("points", 2, "Location values for Beziersmust be an (x,y) list or array of integer or float values."),
    ([[1, 2], 3], 0, "Polygon location value inside of a list must be an (x,y) location list or tuple."),
    ([[1, 2], [3]], 10, "Draw Lines location value inside of a list must be an (x,y) location list or tuple."),
    ([[1, 2], ["a", 3], [4, 5]], 0, "Polygon location value inside of a list must be an (x,y) location list or tuple."),
    (np.zeros((5, 1)), 0, "Polygon location array must have at least two entries (X and Y values) for each member."),
    # One dimension: no second dimension to read, so no second entry.
    (np.zeros(10), 0, "Polygon location array must have at least two entries (X and Y values) for each member."),
    (np.zeros((4, 2), dtype=np.int16), 0,
     "Polygon Location array must be of type integer or float (specifically one of float32,float64,int,unsigned int,"
     " long, or unsigned long)."),
    (np.zeros((4, 2), dtype=np.complex64), 11,
     "Fill Lines Location array must be of type integer or float (specifically one of float32,float64,int,unsigned"
     " int, long, or unsigned long)."),
]


@pytest.mark.parametrize("points, kind, text", READER_ERRORS)
def test_unreadable_points_raise(canvas, points, kind, text):
    blank(canvas)
    with pytest.raises(AttributeError) as e:
        q.WindowDrawPolygon(canvas[0], points, RED, kind)
    assert str(e.value) == text
    assert untouched(canvas)


def unaligned_int32(points):
    """An int32 (n, 2) view starting one byte into a buffer: writeable but not aligned."""
    raw = np.zeros(len(points) * 8 + 1, dtype=np.uint8)
    view = raw[1:].view(np.int32).reshape(len(points), 2)
    view[:] = points
    assert not view.flags.aligned
    return view


ACCEPTED = [
    ("list of ints", SQUARE),
    ("list of floats", [[100.5, 100.2], [160.0, 100], [160, 160.9], [100, 160]]),
    ("tuples in a list", [tuple(p) for p in SQUARE]),
    ("float64", np.array(SQUARE, dtype=np.float64)),
    ("float32", np.array(SQUARE, dtype=np.float32)),
    ("int64", np.array(SQUARE, dtype=np.int64)),
    ("int32", np.array(SQUARE, dtype=np.int32)),
    ("uint32", np.array(SQUARE, dtype=np.uint32)),
    ("strided columns", np.array([[x, 0, y] for x, y in SQUARE], dtype=np.float64)[:, ::2]),
    ("every other member", np.array([p for pt in SQUARE for p in (pt, [0, 0])], dtype=np.int64)[::2]),
    ("unaligned", unaligned_int32(SQUARE)),
    ("three entries", np.array([p + [7] for p in SQUARE], dtype=np.float64)),
]


@pytest.mark.parametrize("name, points", ACCEPTED, ids=[a[0] for a in ACCEPTED])
def test_filled_square_from_every_accepted_form(canvas, name, points):
    blank(canvas)
    assert q.WindowDrawPolygon(canvas[0], points, RED, 1) is True
    p = picture(canvas)
    assert p.pixel(130, 130) == RED
    assert p.pixel(90, 130) == BLACK and p.pixel(170, 130) == BLACK and p.pixel(130, 170) == BLACK


def test_outline_leaves_the_inside(canvas):
    blank(canvas)
    q.WindowDrawPolygon(canvas[0], SQUARE, GREEN, 0, pensize=3)
    p = picture(canvas)
    assert p.pixel(130, 130) == BLACK and p.pixel(130, 100) != BLACK


ZIGZAG = [[40, 200], [100, 60], [160, 200], [220, 60]]


def test_a_filled_open_curve_takes_no_tension(canvas):
    pictures = {}
    for name, kind, options in [("smooth", 7, {}), ("tension 0", 7, {"tension": 0}),
                                ("tension 2", 7, {"tension": 2.0}), ("joined lines", 11, {})]:
        blank(canvas)
        assert q.WindowDrawPolygon(canvas[0], ZIGZAG, RED, kind, **options) is True
        pictures[name] = picture(canvas).data
    assert pictures["tension 0"] == pictures["smooth"]
    assert pictures["tension 2"] == pictures["smooth"]
    assert pictures["joined lines"] != pictures["smooth"]


def test_draw_type_above_eleven_fills_lines(canvas):
    blank(canvas)
    assert q.WindowDrawPolygon(canvas[0], SQUARE, RED, 25) is True
    assert picture(canvas).pixel(130, 130) == RED


# Arrays without elements, whatever their first dimension says: no point is read.
@pytest.mark.parametrize("points", [np.zeros((0, 2)), np.zeros((5, 2, 0)), np.zeros((4, 3, 0), dtype=np.int32)],
                         ids=lambda a: str(a.shape))
def test_empty_array_warns_as_no_points(canvas, points):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert q.WindowDrawPolygon(canvas[0], points, RED, 0) is True
    assert [str(w.message) for w in caught] == ["DrawPolygon(): Polygons require at least 3 points. 0 points were given."]


def test_many_points_go_to_the_heap(canvas):
    # More than the 200 points kept inline.
    import math

    ring = [[160 + 60 * math.cos(a / 100), 120 + 60 * math.sin(a / 100)] for a in range(629)]
    blank(canvas)
    q.WindowDrawPolygon(canvas[0], ring, RED, 1)
    q.WindowDrawPolygon(canvas[0], np.array(ring), GREEN, 1)
    p = picture(canvas)
    assert p.pixel(160, 120) == GREEN and p.pixel(20, 20) == BLACK


def test_polygon_too_few_raises_the_template_text():
    with pytest.raises(AttributeError) as e:
        q.WindowDrawPolygon(None, SQUARE, RED)
    assert str(e.value) == "Not Enough Parameters. Quorlet::DrawPolygon(id,Array,color,filled)."


# [SECTION] WindowDrawVector

def test_vector_draws_and_answers_false(canvas):
    blank(canvas)
    assert q.WindowDrawVector(canvas[0], 20, 120, 300.5, 120, 6, RED) is False
    assert picture(canvas).pixel(160, 120) != BLACK


def test_vector_takes_its_keywords(canvas):
    # The line colour keyword replaces the colour argument along the line.
    blank(canvas)
    assert q.WindowDrawVector(canvas[0], 20, 120, 300, 120, 6, RED, linecolor=(0, 255, 0)) is False
    r, g, b = picture(canvas).pixel(160, 120)[:3]
    assert g > 200 and r < 60, (r, g, b)


@pytest.mark.parametrize("args", [(20, 120, "300", 120), (None, 1, 2, 3), (1, 2, 3, [4])])
def test_vector_refuses_non_numbers(canvas, args):
    blank(canvas)
    with pytest.raises(AttributeError) as e:
        q.WindowDrawVector(canvas[0], *args, 6, RED)
    assert str(e.value) == "p1 and p2 values must consist of either integer or float values."


# [SECTION] WindowDrawLineSegments

def segments(canvas, *args):
    return q.WindowDrawLineSegments(canvas[0], *args)


SEGMENT_ERRORS = [
    ([[0, 0], [5, 5]], None, 0, "Location value must be an array of (x,y) values (float or integer)."),
    (np.zeros((4, 1)), None, 0, "Location array must have at least two entries (X and Y values) for each member."),
    (np.zeros(8), None, 0, "Location array must have at least two entries (X and Y values) for each member."),
    (np.zeros((4, 2), dtype=np.uint8), None, 0,
     "Location array must be of type integer or float (specifically one of float32,float64,int,unsigned int, long,"
     " or unsigned long)."),
    (np.zeros((4, 2)), np.zeros((4, 2)), 0,
     "Location array must have at least 3 entries (Red,Green, and Blue) for each member."),
    (np.zeros((4, 2)), np.zeros((4, 3), dtype=np.complex64), 0,
     "Color array must be of type byte, integer or float (specifically one of float32,float64,int,unsigned int, long,"
     " or unsigned long,byte, or unsigned byte)."),
    (np.zeros((10, 2)), np.zeros((8, 3)), 0,
     "When the Array Size is not specified, the Location and Color data must be the same size."),
    (np.zeros((10, 2)), np.zeros((8, 3)), 9, "Color Array is smaller than the specified array size ('ArraySize')."),
    (np.zeros((10, 2)), None, 11, "Location Array is smaller than the specified array size ('ArraySize')."),
]


@pytest.mark.parametrize("loc, col, size, text", SEGMENT_ERRORS)
def test_segment_errors(canvas, loc, col, size, text):
    with pytest.raises(AttributeError) as e:
        segments(canvas, loc, col, size, 1, RED)
    assert str(e.value) == text


def test_one_member_answers_true_and_draws_nothing(canvas):
    blank(canvas)
    assert segments(canvas, np.array([[100, 100]]), None, 0, 3, RED) is True
    assert untouched(canvas)


def test_segments_take_their_own_colours(canvas):
    blank(canvas)
    loc = np.array([[20, 50], [150, 50], [150, 200], [20, 200], [300, 10]], dtype=np.int64)
    col = np.array([[0, 0, 0], [255, 0, 0], [0, 255, 0], [0, 0, 255], [9, 9, 9]], dtype=np.uint8)
    # An array size of 4 draws three segments: the fourth member is the last.
    assert segments(canvas, loc, col, 4, 3) is False
    p = picture(canvas)
    assert p.pixel(80, 50) == RED
    assert p.pixel(150, 120) == GREEN
    assert p.pixel(80, 200) == (0, 0, 255)
    assert p.pixel(250, 50) == BLACK  # the fifth member was not used


def test_segments_with_float_locations_and_one_colour(canvas):
    blank(canvas)
    loc = np.array([[20.5, 60.2], [300.9, 60.2]], dtype=np.float32)
    assert segments(canvas, loc, "no colours", 0, 3, GREEN) is False
    assert picture(canvas).pixel(150, 60) != BLACK


def test_eight_of_ten_locations_draw_seven_segments(canvas):
    blank(canvas)
    loc = np.array([[20 + 30 * i, 120] for i in range(10)], dtype=np.float64)
    col = np.tile(np.array([[255, 0, 0]], dtype=np.int32), (8, 1))
    segments(canvas, loc, col, 8, 3)
    p = picture(canvas)
    assert p.pixel(20 + 30 * 6 + 15, 120) == RED
    assert p.pixel(20 + 30 * 7 + 15, 120) == BLACK


# [SECTION] The size-rectangle reader (through its test entry point)

def size_rects(value):
    import ctypes

    fn = ctypes.PyDLL(q.__file__).quor_py_test_size_rects
    fn.restype, fn.argtypes = ctypes.py_object, [ctypes.py_object]
    return fn(value)


SIZE_RECTS = [
    ([[1, 2, 3, 4], (5, 6, 7, 8, 9)], [(1, 2, 3, 4), (5, 6, 7, 8)]),
    ([], []),
    (np.array([[1.9, 2.5, -3.7, 4], [5, 6, 7, 8]]), [(1, 2, -3, 4), (5, 6, 7, 8)]),
    (np.arange(10, dtype=np.int64).reshape(2, 5), [(0, 1, 2, 3), (5, 6, 7, 8)]),
    (np.zeros((2, 3)), "Test location array must have at least four entries (x,y,w,h) for each member."),
    (np.zeros(8), "Test location array must have at least four entries (x,y,w,h) for each member."),
    ([[1, 2, 3]], "Test size rect value inside of a list must be a size rect (x,y,w,h) location list or tuple."),
    ([[1, 2, 3, 4.5]], "Test size rect value inside of a list must be a size rect (x,y,w,h) location list or tuple."),
    ((1, 2, 3, 4), " size rect location values for Testmust be an (x,y,w,h) list or array of integer or float values."),
]


@pytest.mark.parametrize("value, expected", SIZE_RECTS)
def test_size_rect_reader(value, expected):
    assert size_rects(value) == expected
