"""The keyword processor: option text and typed entries from keyword arguments and option objects."""

import warnings

import pytest

import quortest

HIDDEN, POS, SIZE, WIDTH, HEIGHT, TITLE, FONT_INT, TEXT_COLOR_RGB, RESIZE_OK = 31, 57, 221, 132, 134, 38, 41, 46, 32


class Opt:
    def __init__(self, text):
        self._opt__text = text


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
