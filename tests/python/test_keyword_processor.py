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


@pytest.mark.parametrize("keywords", [{"colour": "red"}, {"popup": 1}, {"textcolor": "nosuchcolour"}],
                         ids=["unknown", "bad-value", "unknown-colour-name"])
def test_a_warning_made_an_error_is_raised(b, keywords):
    with warnings.catch_warnings():
        warnings.simplefilter("error", AttributeError)
        with pytest.raises(AttributeError, match="^TestKeywords\\(\\): "):
            b.process_keywords(**keywords, hidden=True)
    # Nothing of the refused call is left for the next one to read.
    text, ids, main, warned = run(b)
    assert (text, ids, warned) == (",", [], [])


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
        (AttributeError, 'Quorkit::NewWindow(): Do not recognize keyword "colour"'),
        (AttributeError, 'Quorkit::NewWindow(): Keyword "hidden" should be a boolean value (True or False).'),
    ]
    assert (client_picture(win).width, client_picture(win).height) == (200, 100)


# Every warning of the keyword pass made an error is raised, and the call makes nothing behind it.
UNDER_THE_ERROR_FILTER = [
    lambda w: q.NewWindow("strict", colour="red", size=(150, 90)),
    lambda w: q.NewWindow("strict", hidden=1, size=(150, 90)),
    lambda w: q.WindowNewButton(w, "k", 10, 60, nosuchword=1),
    lambda w: q.WindowNewButton(w, "k", 10, 60, width="wide"),
    lambda w: q.WindowNewListbox(w, 10, 10, "a\nb", textcolor="nosuchcolour"),
    lambda w: q.WindowNewSlider(w, "s", 10, 10, 150, nosuchword=1),
    lambda w: q.WindowGetMouseRegion(w, nosuchword=1),
]


@pytest.mark.parametrize("category", [AttributeError, Exception], ids=["attribute-error", "every-exception"])
@pytest.mark.parametrize("call", UNDER_THE_ERROR_FILTER)
def test_a_keyword_warning_made_an_error_raises_and_makes_nothing(call, category):
    binding = quortest.binding()
    w = q.NewWindow("keywords", size=(300, 200), hidden=True)
    before = binding.registry_counts()
    with warnings.catch_warnings():
        warnings.simplefilter("error", category)
        with pytest.raises(AttributeError):
            call(w)
    after = binding.registry_counts()
    assert (after["records"], after["engine_listed"]) == (before["records"], before["engine_listed"])
    # The next call reads no option of the refused one.
    assert client_picture(q.NewWindow("after", size=(120, 80))).width == 120
    # Ignored, the same warning leaves the call as it was: it makes what it makes.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", AttributeError)
        assert call(w) > 0


UNKNOWN_COLOUR_NAMES = [
    ({"textcolor": "nosuchcolour"}, ['Color name "nosuchcolour" for keyword "textcolor" is not a known '
                                     'color: the keyword gives no color.']),
    ({"bg_color": "Blu"}, ['Color name "Blu" for keyword "bg_color" is not a known color: the keyword '
                           'gives no color.']),
    ({"textcolor": "red"}, []),
    ({"textcolor": "Light Blue"}, []),
    ({"textcolor": (1, 2, 3)}, []),
]


def test_an_unknown_colour_name_is_said_and_a_known_one_is_not():
    w = q.NewWindow("colours", size=(200, 100), hidden=True)
    for keywords, said in UNKNOWN_COLOUR_NAMES:
        with warnings.catch_warnings(record=True) as record:
            warnings.simplefilter("always", AttributeError)
            assert q.WindowWrite(w, "x", **keywords)
        # Said under the function's own name, as its other warnings are.
        assert [str(r.message).split("(): ", 1)[1] for r in record] == said, keywords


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
