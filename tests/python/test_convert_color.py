"""Colour converters: names, tuples, lists, numpy arrays and RgbColor objects."""

import re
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
        # One colour in numbers is no pair, whatever its commas.
        ("255,0,0", (False, DEFAULT, DEFAULT)),
        ("{0,160,0}", (False, DEFAULT, DEFAULT)),
        (" 1, 2, 3", (False, DEFAULT, DEFAULT)),
        # Numbers that make no colour are one colour not read, never a pair: nothing names a second.
        ("255,0", (False, DEFAULT, DEFAULT)),
        ("-1,0,0", (False, DEFAULT, DEFAULT)),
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


# Colour arguments given as "r,g,b" text, with every debug message printed and every warning shown
# (both on standard error):
# a colour taken is taken without a word, a colour not taken is reported. Every function of the
# reference with a colour argument is called with "255,0,0" in each colour argument.
COLOUR_WORDS = r"""
import os, sys, tomllib, warnings
import _quorlet as q
from quortest import ROOT
os.dup2(2, 1)  # the debug lines and the warnings in one stream, in order
warnings.simplefilter("always")
q.SetDebug(3)  # every message of the module, traces included
w = q.NewWindow("colours", size=(200, 200))
dev = q.NewDevWindow()
values = {"win": w, "whole": 10, "int": 10, "num": 10, "point": (10, 10), "points": [(1, 1), (20, 20), (5, 30)],
          "bool": False, "color": "255,0,0", "devcontrols": dev}
functions = tomllib.loads((ROOT / "python" / "api" / "functions.toml").read_text())["functions"]
calls = []
for name, f in functions.items():
    kinds = [a.strip(" []").partition(":")[2] for a in f.get("args", "").split(",") if not a.strip().startswith("*")]
    if "color" in kinds and all(k in values for k in kinds) and not name.endswith("_Test"):
        calls.append((name, [values[k] for k in kinds]))
calls += [("WindowCls", [w, "{0,160,0}"]), ("WindowCls", [w, "red,blue"]), ("DevSetBgColor", ["0,160,0"]),
          ("DevSetBgColor", ["red", "0,0,255"])]
bad = [("WindowCls", [w, "nosuch"]), ("WindowCls", [w, "red,nosuch"]), ("DevSetBgColor", ["nosuch"]),
       ("DevSetBgColor", ["red,nosuch"]), ("DevControlSetBgColor", [dev, "nosuch"]),
       ("WindowDrawPixel", [w, 10, 10, "nosuch"]), ("WindowSetBgColor", [w, "nosuch"]),
       ("WindowCls", [w, "red", "nosuch"]), ("DevSetBgColor", ["red", "nosuch"]),
       ("WindowCls", [w, "1,2,nosuch"]), ("DevSetBgColor", ["1,2,nosuch"])]
for name, args in calls + bad:
    sys.stdout.flush()
    sys.stderr.flush()
    os.write(2, f"@@ {name} {args[1:] if name.startswith(('Window', 'DevControl')) else args}\n".encode())
    try:
        getattr(q, name)(*args)
    except (AttributeError, IndexError, LookupError, TypeError) as e:
        print(f"raised {e}", file=sys.stderr)
    sys.stdout.flush()
    sys.stderr.flush()
print(f"@@ calls {len(calls)}", flush=True)
"""


# The module's lines that report no fault: what it made, and its traces.
TRACE = re.compile(r"quorlet\[\*?(Info|Verbose|Debug|_debug)\]")


def words_by_call(stderr):
    """What each call wrote (its warnings and its messages of the warning level and up), by call."""
    said = {}
    call = None
    for line in stderr.splitlines():
        if line.startswith("@@ "):
            call = line[3:]
            said[call] = []
        elif call is not None and line.strip() and not TRACE.search(line):
            said[call].append(line)
    return said


def check_colour_words(env_extra=None):
    out = quortest.run_python(COLOUR_WORDS, env_extra=env_extra, timeout=300)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-3000:]
    said = words_by_call(out.stderr)
    count = [call for call in said if call.startswith("calls ")]
    assert count and int(count[0].split()[1]) >= 30, out.stderr[-2000:]  # every function with a colour argument
    taken = {call: words for call, words in said.items() if "nosuch" not in call and not call.startswith("calls ")}
    assert {call: words for call, words in taken.items() if words} == {}
    # A value not taken keeps its message.
    expected = {
        "WindowCls ['nosuch']": "Color not set because the first color was not recognized as a color.",
        "WindowCls ['red,nosuch']": "The second color specified was not recognized as a color.",
        "DevSetBgColor ['nosuch']": "Dev bgColor was not set because the first color was not recognized as a color.",
        "DevSetBgColor ['red,nosuch']": "The second color specified was not recognized as a color.",
        "DevControlSetBgColor ['nosuch']": "Dev bgColor was not set because the first color was not recognized",
        "WindowCls ['red', 'nosuch']": "The second color specified was not recognized as a color.",
        "DevSetBgColor ['red', 'nosuch']": "The second color specified was not recognized as a color.",
        "WindowCls ['1,2,nosuch']": "Color not set because the first color was not recognized as a color.",
        "DevSetBgColor ['1,2,nosuch']": "Dev bgColor was not set because the first color was not recognized",
    }
    for call, words in expected.items():
        assert any(words in line for line in said[call]), (call, said[call])
    # A text written as numbers is one colour, read or not: it names no second colour.
    for call in ("WindowCls ['1,2,nosuch']", "DevSetBgColor ['1,2,nosuch']"):
        assert not any("second color" in line for line in said[call]), (call, said[call])
    # The other functions drop a colour they cannot read without a word.
    assert said["WindowDrawPixel [10, 10, 'nosuch']"] == [] and said["WindowSetBgColor ['nosuch']"] == []
    return out


@pytest.mark.parametrize("display", ["headless", "x11"])
def test_a_colour_taken_says_nothing_and_one_not_taken_is_reported(display, request):
    env = {"QUORLET_DISPLAY": display}
    if display == "x11":
        env["DISPLAY"] = request.getfixturevalue("x_display")
    check_colour_words(env)


def test_an_rgb_text_clears_the_window_to_that_colour():
    import _quorlet as q

    layer, binding = quortest.load(), quortest.binding()
    w = q.NewWindow("rgb text", size=(120, 80))
    for text, colour in [("255,0,0", (255, 0, 0)), ("{0,160,0}", (0, 160, 0))]:
        assert q.WindowCls(w, text) is True
        q.WindowUpdate(w)
        assert layer.wait_idle(10000) == 1
        assert layer.window(binding.window_handle(w), client_only=True).pixel(60, 40) == colour, text
