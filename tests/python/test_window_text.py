"""Window text output and fonts: failure texts, where text lands, and the font option."""

import warnings

import pytest

import _quorlet as q
import quortest
from quortest import Opt



@pytest.fixture(scope="module")
def win():
    # Immediate update mode: every write reaches the screen at once.
    return q.NewWindow("Text output", Opt("AutoUpdate=3"), size=(400, 300))


def picture(win):
    layer = quortest.load()
    layer.wait_idle(10000)
    return layer.window(quortest.binding().window_handle(win), client_only=True)


def inked(p, x0, y0, x1, y1, background):
    """Pixels inside the box that differ from the background."""
    return sum(p.pixel(x, y) != background for y in range(y0, y1) for x in range(x0, x1))


FAILURES = [
    (q.WindowWrite, (), LookupError, None),
    (q.WindowWrite, ("id",), AttributeError, "Not Enough Parameters. Quorlet::Window::Writeid,string."),
    (q.WindowWriteln, ("id",), AttributeError, "Not Enough Parameters. Quorlet::Window::Writeid,string."),
    (q.WindowSetFont, ("id",), AttributeError, "Not Enough Parameters. Quorlet::Window::SetFontid,opt."),
    (q.WindowWriteXY, ("id", 10, 20), AttributeError, "Not Enough Parameters. Quorlet::WriteXY(id,x,y,text,options)."),
]


@pytest.mark.parametrize("fn, args, error, text", FAILURES[1:])
def test_too_few_arguments(fn, args, error, text):
    with pytest.raises(error) as e:
        fn(*args)
    assert str(e.value) == text


@pytest.mark.parametrize("fn, text", [
    (q.WindowWrite, "Window::Write() - Parse returned fail. --> Need Window::Writeid,string"),
    (q.WindowSetFont, "Window::SetFont() - Parse returned fail. --> Need Window::SetFontid,opt"),
    (q.WindowWriteXY, "WriteXY() - Parse returned fail. --> Need WriteXY(id,x,y,text,options)"),
])
def test_twenty_arguments_fail_to_parse(fn, text):
    with pytest.raises(LookupError) as e:
        fn(*range(20))
    assert str(e.value) == text


@pytest.mark.parametrize("fn, name", [
    (q.WindowWrite, "LocalWrite"), (q.WindowSetFont, "SetFont"), (q.WindowWriteXY, "WriteXY")])
def test_bad_window_id(fn, name):
    args = {"WriteXY": (None, 1, 2, "t")}.get(name, (None, "t"))
    with pytest.raises(IndexError) as e:
        fn(*args)
    assert str(e.value) == f"{name}() --> Bad Control Type.  Should be a Window, but is something else."


@pytest.mark.parametrize("value, text", [
    (5, "Incoming Parameter was not a string."),
    (None, "Incoming Parameter was not a string."),
    ("\ud800", "Incoming Parameter was not a UTF8 compatible string."),
])
def test_write_refuses_what_is_not_text(win, value, text):
    for fn in (q.WindowWrite, q.WindowWriteln):
        with pytest.raises(AttributeError) as e:
            fn(win, value)
        assert str(e.value) == text


@pytest.mark.parametrize("args, text", [
    (("a", 20, "t"), "(x,y) values must be valid integer or float values."),
    ((10, None, "t"), "(x,y) values must be valid integer or float values."),
    ((10, 20, 7), "text value must be a valid string."),
])
def test_writexy_refuses_bad_values(win, args, text):
    with pytest.raises(AttributeError) as e:
        q.WindowWriteXY(win, *args)
    assert str(e.value) == text


def test_empty_text_writes_nothing_and_answers_true(win):
    assert q.WindowWrite(win, "") is True


def test_text_lands_where_asked(win):
    background = picture(win).pixel(399, 299)
    assert q.WindowWriteXY(win, 200.9, 150, "XY") is True
    assert q.WindowWrite(win, "Here", at=(20, 220)) is True
    p = picture(win)
    assert inked(p, 200, 150, 240, 180, background) > 0
    assert inked(p, 190, 140, 199, 149, background) == 0
    assert inked(p, 20, 220, 70, 250, background) > 0


@pytest.mark.parametrize("turned", [{"angle": 30}, {"opacity": 128}])
def test_turned_or_translucent_text_at_a_point_keeps_the_write_position(turned):
    own = q.NewWindow("Text position", Opt("AutoUpdate=3"), size=(400, 300), at=(600, 100))
    background = picture(own).pixel(399, 299)
    q.WindowWrite(own, "Start", at=(20, 20))
    q.WindowWriteXY(own, 200, 200, "Turned", **turned)
    q.WindowWrite(own, "Next")
    p = picture(own)
    # "Next" follows "Start" on its line; nothing is written beside the turned text's point.
    assert inked(p, 70, 18, 140, 40, background) > 0
    assert inked(p, 280, 190, 399, 260, background) == 0


def test_writeln_with_a_position_starts_a_new_line_below_it(win):
    background = picture(win).pixel(399, 299)
    q.WindowWriteln(win, "First", at=(300, 20))
    q.WindowWrite(win, "Next")
    p = picture(win)
    # The next write starts at the left margin of a lower line, not beside "First".
    assert inked(p, 300, 20, 390, 40, background) > 0
    assert inked(p, 0, 30, 60, 70, background) > 0


def test_set_font_takes_the_font_of_an_option_object(win):
    background = picture(win).pixel(399, 299)
    assert q.WindowSetFont(win, Opt("Font=40")) is True
    q.WindowWriteXY(win, 20, 80, "Big")
    big = inked(picture(win), 20, 80, 200, 140, background)
    # A plain text is no option object: nothing changes, and the call still answers True.
    assert q.WindowSetFont(win, "Font=8") is True
    q.WindowSetFont(win, Opt("Font=12"))
    q.WindowWriteXY(win, 220, 80, "Big")
    small = inked(picture(win), 220, 80, 400, 140, background)
    assert big > small > 0


NO_FONT = ("SetFont(): no font was given, the font stays as it was: the font comes in an option object whose "
           "_opt__text holds a text such as \"font=Arial,28\".")


@pytest.mark.parametrize("font, warned", [("Arial,28", [NO_FONT]), (28, [NO_FONT]), (None, [NO_FONT]),
                                          (Opt("size=3"), [NO_FONT]), (Opt("Font=Arial,28"), [])])
def test_set_font_says_when_it_takes_no_font(win, font, warned):
    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always", AttributeError)
        assert q.WindowSetFont(win, font) is True
    assert [str(w.message) for w in record] == warned


def test_unknown_keyword_warns_and_the_write_goes_on(win):
    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always")
        assert q.WindowWrite(win, "still written", colour="red") is True
    assert any('Do not recognize keyword "colour"' in str(w.message) for w in record)


def test_text_far_past_a_huge_windows_canvas_costs_no_memory():
    """A text written wholly past a window's canvas (and past any size a window may be given) lays
    nothing out and keeps no note per row it passes (in a fresh process, whose peak resident size
    is read around the write)."""
    out = quortest.run_python(
        """
        import resource
        import _quorlet as q
        w = q.NewWindow("far", size=(200, 150))
        q.WindowWriteXY(w, 5, 5, "near")
        before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
        assert q.WindowWriteXY(w, 1 << 28, 1 << 28, "far") is True
        print("grown", (resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before) // 1024)
        """,
        timeout=120,
    )
    assert out.returncode == 0, out.stdout + out.stderr
    grown = int(out.stdout.split("grown")[1])
    assert grown < 200, f"one text past the canvas took {grown} MB"


BOTTOM_TAGS = [
    ("plain", ""),
    ("colour tags", "{red}r{}{BG=yellow}b{} "),
    ("a size tag", "{24}big{} "),
]


@pytest.mark.parametrize("name, tags", BOTTOM_TAGS)
def test_lines_across_the_bottom_show_as_when_each_is_shown_at_once(name, tags):
    # One window takes a run of lines written across its bottom edge and is shown once at the end;
    # the other is shown after every line. Both must show the same picture.
    run, stepped = (q.NewWindow(f"Bottom lines {name} {kind}", size=(300, 160)) for kind in ("run", "stepped"))
    for i in range(60):
        for w in (run, stepped):
            q.WindowWriteXY(w, (i * 37) % 150, 154, f"{tags}line {i}")
        q.WindowUpdate(stepped)
    q.WindowUpdate(run)
    shown = [picture(w) for w in (run, stepped)]
    assert shown[0].width == shown[1].width and shown[0].height == shown[1].height
    assert shown[0].data == shown[1].data
    assert inked(shown[0], 0, 130, 300, 160, shown[0].pixel(299, 0)) > 0
