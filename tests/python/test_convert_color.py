"""Colour converters: names, tuples, lists, numpy arrays and RgbColor objects."""

from collections import namedtuple

import numpy as np
import pytest

import quortest

DEFAULT = (7, 8, 9)
UNSET = (-1, -1, -1)


@pytest.fixture(scope="module")
def conv():
    return quortest.binding().conv


class RgbColor:
    def __init__(self, **parts):
        self.__dict__.update(parts)


# A tuple subclass: read as a tuple, never as a plain three-int tuple.
Rgb3 = namedtuple("Rgb3", "r g b")


class NotAColour:
    red, green, blue = 1, 2, 3


@pytest.mark.parametrize(
    "value, expected",
    [
        ((255, 0.5, 7), (255, 0, 7)),
        ((255, "x", 7), (255, 8, 7)),
        ((1, 2), DEFAULT),
        ([255, 128, 0.0], DEFAULT),
        ([10, 20, 30, 40], (10, 20, 30)),
        ("red", (255, 0, 0)),
        ("no such colour", UNSET),
        ("\ud800", DEFAULT),
        (np.array([255, 128, 0], dtype=np.uint8), (255, 128, 0)),
        (np.array([255, 128, 0]), (255, 128, 0)),  # the default integer: 8 bytes here
        (np.array([255, 128, 0], dtype=np.int32), (255, 128, 0)),
        (np.array([255, 128, 0], dtype=np.int64), (255, 128, 0)),
        (np.array([255, 128, 0], dtype=np.longlong), DEFAULT),
        # 8- and 16-bit elements are read unsigned, whatever their sign
        (np.array([-1, 0, 0], dtype=np.int8), (255, 0, 0)),
        (np.array([-128, 127, -2], dtype=np.int8), (128, 127, 254)),
        (np.array([-1, 300, 0], dtype=np.int16), (65535, 300, 0)),
        (np.array([65535, 1, 2], dtype=np.uint16), (65535, 1, 2)),
        (np.array([0.5, 1.0, 0.25]), (0, 1, 0)),
        (np.array([9.9, 1.0, 200.7], dtype=np.float32), (9, 1, 200)),
        (np.array([1, 2]), DEFAULT),
        # Three rows and not one element: nothing to read.
        (np.zeros((3, 0), dtype=np.int32), DEFAULT),
        (np.zeros((4, 0), dtype=np.uint8), DEFAULT),
        (np.array([2**40, 0, 0]), DEFAULT),
        (RgbColor(red=1, green=2, blue=3), (1, 2, 3)),
        (RgbColor(red=1), (1, 0, 0)),
        (NotAColour(), DEFAULT),
        (None, DEFAULT),
        (5, DEFAULT),
    ],
    ids=lambda v: repr(v)[:40],
)
def test_get_py_color(conv, value, expected):
    assert conv("color", value) == expected


def colour_a(colour, op1=255, has1=False):
    return ((has1, False, op1, 255, colour, UNSET), b"")


@pytest.mark.parametrize(
    "value, expected",
    [
        ((10, 20, 30), colour_a((10, 20, 30))),
        ((10, 20, 30, 64), colour_a((10, 20, 30), 64, True)),
        ((10, 20, 30, "x"), colour_a((10, 20, 30), 128, True)),
        ((10, "x", 30), colour_a((10, -1, 30))),
        # Three items that are not all small ints leave the shorter path for the general one.
        ((10.9, 20, 30), colour_a((10, 20, 30))),
        ((2**40, 20, 30), colour_a((-1, 20, 30))),
        ((-(2**31), 20, 2**31 - 1), colour_a((-(2**31), 20, 2**31 - 1))),
        (Rgb3(17, 18, 19), colour_a((17, 18, 19))),
        ((10, 20), colour_a(DEFAULT, 77, True)),
        ([1, "x", 3], colour_a(UNSET)),
        ([1, 2, 3, 4], colour_a((1, 2, 3))),
        (np.array([1, 2, 3, 4], dtype=np.uint8), colour_a((1, 2, 3), 4, True)),
        (np.array([-1, 0, 0, -128], dtype=np.int8), colour_a((255, 0, 0), 128, True)),
        (np.array([-1, 0, 0], dtype=np.int16), colour_a((65535, 0, 0))),
        (np.array([1.9, 2.9, 3.9]), colour_a((1, 2, 3))),
        (np.array([1, 2, 3]), colour_a((1, 2, 3))),
        (np.array([1, 2]), colour_a(DEFAULT, 77, True)),
        (np.zeros((4, 0), dtype=np.uint8), colour_a(DEFAULT, 77, True)),
        (RgbColor(red=4, green=5, blue=6), colour_a((4, 5, 6), 77, True)),
        (None, colour_a(DEFAULT, 77, True)),
    ],
    ids=lambda v: repr(v)[:40],
)
def test_get_py_color_a(conv, value, expected):
    assert conv("colora", value) == expected


def test_get_py_color_a_text_hands_the_text_back(conv):
    (gradient, text) = conv("colora", "red")
    assert gradient[4] == (255, 0, 0)
    assert text == b"red"


@pytest.mark.parametrize(
    "value, expected",
    [
        ("red,blue", (True, (255, 0, 0), (0, 0, 255))),
        (",red", (False, DEFAULT, DEFAULT)),
        ("red,", (False, DEFAULT, DEFAULT)),
        ("red", (False, DEFAULT, DEFAULT)),
        (5, (False, DEFAULT, DEFAULT)),
    ],
)
def test_get_py_gradient(conv, value, expected):
    assert conv("gradient", value) == expected


def test_get_py_gradient_second_name_is_everything_after_the_first_comma(conv):
    ok, first, second = conv("gradient", "red,blue,green")
    assert (ok, first) == (True, (255, 0, 0))
    assert second == conv("color", "blue,green")


@pytest.mark.parametrize(
    "value, expected",
    [
        ((1, 2, 3), ((1, 2, 3), True)),
        ([1.9, 2, 3], ((1, 2, 3), True)),
        (np.array([10.7, 20.2, 30.9]), ((10, 20, 30), True)),
        (np.array([10, 20, 30]), ((10, 20, 30), True)),  # the default integer is "long"
        (RgbColor(red=1, green=2, blue=3), ((1, 2, 3), True)),
        ("red", (UNSET, False)),  # unrecognised: no error here, the caller reports
        (5, (UNSET, False)),
    ],
    ids=lambda v: repr(v)[:40],
)
def test_strict_color(conv, value, expected):
    assert conv("quorcolor", value) == expected


@pytest.mark.parametrize(
    "value, error, text",
    [
        ((1, 2), AttributeError, "Tuple is not correct (R,G,B) format for RGB color."),
        ((1, "x", 3), AttributeError, "Tuple is not correct (R,G,B) format for RGB color."),
        ([1, 2], AttributeError, "List is not correct (R,G,B) format for RGB color."),
        (RgbColor(red=1, green=2), AttributeError, "RgbColor object is not correct (R,G,B) format for RGB color."),
        (RgbColor(red=1, green=2, blue="x"), AttributeError,
         "RgbColor object is not correct (R,G,B) format for RGB color."),
        (np.zeros((3, 3)), AttributeError, "Array is not correct (R,G,B) format for RGB color."),
        (np.zeros(2), AttributeError, "Array is not correct (R,G,B) format for RGB color."),
        (np.zeros(6)[::-2], AttributeError, "Array is not correct (R,G,B) format for RGB color."),
        (np.zeros(3, dtype=np.int16), AttributeError, "Array is must be LONG or FLOAT for Rgb Value."),
        (np.array([2**40, 0, 0]), AttributeError, "Array is not correct (R,G,B) format for RGB color."),
    ],
    ids=lambda v: repr(v)[:40],
)
def test_strict_color_errors(conv, value, error, text):
    with pytest.raises(error) as caught:
        conv("quorcolor", value)
    assert str(caught.value) == text
