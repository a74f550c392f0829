"""The keyword processor: option text and typed entries from keyword arguments and option objects."""

import warnings

import pytest

import quortest
from quortest import Opt

HIDDEN, POS, SIZE, WIDTH, HEIGHT, TITLE, FONT_INT, TEXT_COLOR_RGB, RESIZE_OK = 31, 57, 221, 132, 134, 38, 41, 46, 32



@pytest.fixture(scope="module")
def b():
    return quortest.binding()


def run(b, *args, **keywords):
    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always")
        text, ids, main = b.process_keywords(*args, **keywords)
    return text, ids, main, [str(w.message) for w in record]


def test_words_locations_and_entries_in_order(b):
    text, ids, main, warned = run(b, hidden=True, x=10, y=20, font=12)
    assert text == ",LocX=10,LocY=20,,hidden,font=12,"
    assert ids == [HIDDEN, FONT_INT, POS]
    assert main and not warned


@pytest.mark.parametrize("keywords, text, ids", [
    ({}, ",", []),
    ({"x": 5}, ",LocX=5,,", []),
    ({"x": "5"}, ",", []),
    ({"Text_Color": (255, 0, 0)}, ",textcolor=\\x0000ff ,", [TEXT_COLOR_RGB]),
    ({"size": (640.5, 480)}, ",SizeX =640.5,SizeY=480,", [SIZE, WIDTH, HEIGHT]),
    ({"at": (3, 4)}, ",LocX=3,LocY=4,", [POS]),
    ({"title": "Hi"}, ',title="Hi",', [TITLE]),
    ({"hide": False}, ",", [HIDDEN]),
], ids=["empty", "x-alone", "x-as-text", "colour", "float-size", "at", "title", "false-flag"])
def test_keyword_table(b, keywords, text, ids):
    got_text, got_ids, main, warned = run(b, **keywords)
    assert (got_text, got_ids, warned) == (text, ids, [])


def test_no_dictionary_and_no_options_answer_no_window(b):
    assert b.keywords((), None) == ("", [], False)


def test_option_objects_come_first_with_underscores_removed(b):
    text, ids, main, _ = run(b, Opt("Size_X=300,"), Opt('title="a_b"'), width=5)
    assert text.startswith('SizeX=300,title="a_b"')
    assert main


@pytest.mark.parametrize("keywords, message", [
    ({"colour": "red"}, 'TestKeywords(): Do not recognize keyword "colour"'),
    ({"popup": 1}, 'TestKeywords(): Keyword "popup" should be a boolean value (True or False).'),
    ({"width": "wide"}, 'TestKeywords(): Keyword "width" must be a valid number (integer or float).'),
    ({"title": 5}, 'TestKeywords(): Option keyword "title" should be a text string.'),
])
def test_bad_keywords_warn_and_the_rest_still_count(b, keywords, message):
    text, ids, main, warned = run(b, **keywords, hidden=True)
    assert warned == [message]
    assert HIDDEN in ids


def test_flag_options_listed_as_text_take_a_bool(b):
    # resizeok is a flag of the window: True must reach it, not be refused as "not a text".
    text, ids, _, warned = run(b, resizeok=True)
    assert warned == [] and ids == [RESIZE_OK]


def test_warnings_turned_into_errors_do_not_stop_the_call(b):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        text, ids, main = b.process_keywords(colour="red", hidden=True)
    assert ids == [HIDDEN]


# What a script sees through the module's own functions.

import _quorlet as q


def client_picture(win):
    layer = quortest.load()
    layer.wait_idle(10000)
    return layer.window(quortest.binding().window_handle(win), client_only=True)


def test_a_float_size_sizes_the_window():
    p = client_picture(q.NewWindow("float size", size=(320.7, 200)))
    assert (p.width, p.height) == (320, 200)


def test_unknown_keywords_and_bad_values_warn_and_the_window_still_comes():
    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always")
        win = q.NewWindow("warned", colour="red", hidden=1, size=(200, 100))
    assert isinstance(win, int)
    assert [(w.category, str(w.message)) for w in record] == [
        (AttributeError, 'Quorkit::NewWindow()(): Do not recognize keyword "colour"'),
        (AttributeError, 'Quorkit::NewWindow()(): Keyword "hidden" should be a boolean value (True or False).'),
    ]
    assert (client_picture(win).width, client_picture(win).height) == (200, 100)


def test_warnings_turned_into_errors_never_raise_from_a_module_function():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        win = q.NewWindow("strict", colour="red", size=(150, 90))
    assert isinstance(win, int)
    assert client_picture(win).width == 150


@pytest.mark.parametrize("option, text", [
    ("Font(20)", "Font=20"),
    ("range(0, 100)", "MinValue=0,MaxValue= 100"),
    ("Title('My Window')", "Title='My Window',"),
    ("TextColor(red) Font(12)", "fgColor=red Font=12"),
    ("Title='Set Font(3) now'", "Title='Set Font(3) now'"),
    ('Label="a Color(red)",Color(blue)', 'Label="a Color(red)",fgColor=blue'),
    ("x" * 1500 + ",Font(2)", "x" * 1500 + ",Font=2"),
], ids=["font", "range", "quoted-title", "two", "inside-single-quotes", "inside-double-quotes", "long"])
def test_option_object_macros_expand_outside_quoted_values(b, option, text):
    got, ids, main, warned = run(b, Opt(option))
    # The option objects' text, then the comma that ends the (empty) keyword part.
    assert (got, warned) == (text + ",", [])


def test_plain_option_text_is_passed_on_unexpanded(b):
    text, ids, _, warned = run(b, opts="Font(12)")
    assert text == ",Font(12)," and warned == []


class Nested:
    """An option object whose text comes from code that itself makes a keyword call."""

    def __init__(self, win):
        self.win = win

    @property
    def _opt__text(self):
        q.WindowWriteXY(self.win, 250, 10, "inner", textcolor="lime")
        return "Font(12)"


def red_pixels(p, x0, y0, x1, y1):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if p.pixel(x, y)[0] > 150 and p.pixel(x, y)[1] < 100 and p.pixel(x, y)[2] < 100)


def green_pixels(p, x0, y0, x1, y1):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if p.pixel(x, y)[1] > 150 and p.pixel(x, y)[0] < 100 and p.pixel(x, y)[2] < 100)


def test_a_keyword_call_inside_a_keyword_call_leaves_the_outer_values_alone():
    win = q.NewWindow("nested", Opt("AutoUpdate=3"), size=(400, 120), bgcolor="white")
    # The outer call's colour text is held while the option object's code writes in another colour.
    assert q.WindowWriteXY(win, 10, 10, "OUTER TEXT", textcolor="red", kw=Nested(win)) is True
    p = client_picture(win)
    assert red_pixels(p, 0, 0, 240, 60) > 20
    assert green_pixels(p, 0, 0, 240, 60) == 0
    assert green_pixels(p, 240, 0, 400, 60) > 5
