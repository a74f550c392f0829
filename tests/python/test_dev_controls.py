"""Developer-controls columns from Python: the creation functions on the default column and on a
column by id, NewDevWindow, and the setting functions (bitmaps, location, next row, colours,
closing, auto-close and the keyword configuration).

Columns of the main window hold the event pump while they are shown and stay on top of other
windows, so every column these tests make in this process is let go again (auto-close on) and moved
off the screen when the test ends; the tests that need a process without a default column run in
one of their own."""

import os
import warnings

import numpy as np
import pytest

import _quorlet as q
import imagefiles
import quortest
from quortest import run_python

_columns = []


@pytest.fixture(autouse=True)
def let_columns_go():
    yield
    for column in _columns:
        q.DevControlSetConfig(column, autoclose=True, loc=(5000, 5000))
    _columns.clear()
    q.DevAllowAutoClose(True)
    q.DevAutoClose(True)
    q.DevSetLocation(5000, 5000)


def new_column(title, **keywords):
    column = q.NewDevWindow(title=title, **keywords)
    _columns.append(column)
    return column


def handle(title):
    hwnd = quortest.load().find_window(title.encode())
    assert hwnd, title
    return hwnd


def picture(title):
    layer = quortest.load()
    layer.wait_idle(10000)
    return layer.window(handle(title), True)


def warned(fn, *args, **keywords):
    """(result, texts of the warnings) of one call."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = fn(*args, **keywords)
    return result, [str(w.message) for w in caught]


# [SECTION] Creation functions (default column and column by id)

CREATORS = [
    # name, call on the default column, call on a column by id, registry kind of the id
    ("button", lambda: q.DevButton("Go"), lambda c: q.DevControlButton(c, "Go")),
    ("checkbox", lambda: q.DevCheckbox("Tick"), lambda c: q.DevControlCheckbox(c, "Tick")),
    ("combobox", lambda: q.DevCombobox("a\nb"), lambda c: q.DevControlCombobox(c, "a\nb")),
    ("input box", lambda: q.DevInputBox("Name"), lambda c: q.DevControlInputBox(c, "Name")),
    ("radio buttons", lambda: q.DevRadioButtons("x\ny"), lambda c: q.DevControlRadioButtons(c, "x\ny")),
    ("slider", lambda: q.DevSlider("Level"), lambda c: q.DevControlSlider(c, "Level")),
    ("text widget", lambda: q.DevTextWidget("Hello"), lambda c: q.DevControlTextWidget(c, "Hello")),
    ("window", lambda: q.DevWindow("Out", 3), lambda c: q.DevControlWindow(c, "Out", 3)),
]


@pytest.mark.parametrize("on_default,on_column", [c[1:] for c in CREATORS], ids=[c[0] for c in CREATORS])
def test_each_creator_answers_a_new_id(on_default, on_column):
    first, second = on_default(), on_default()
    assert first > 0 and second > 0 and first != second
    column = new_column("creators")
    third, fourth = on_column(column), on_column(column)
    assert third > 0 and fourth > 0 and third != fourth and {third, fourth}.isdisjoint({first, second})


def test_dev_text_reads_its_height(capfd):
    assert q.DevText("two\nlines", 2.5) > 0
    assert q.DevText("sized to its text") > 0
    assert q.DevText("int", 40) > 0
    out = capfd.readouterr().out
    assert "opHeight = 2.5\n" in out
    assert "no Height found.\n" in out
    assert "opHeight = 40\n" in out


def test_controls_of_a_column_answer_their_functions():
    column = new_column("answers")
    box = q.DevControlCheckbox(column, "Starts checked", default=True)
    assert q.ButtonChecked(box) is True
    # A truth value is the default 1 or 0, as a number is, in both columns.
    assert q.ButtonChecked(q.DevCheckbox("Checked", default=True)) is True
    assert q.ButtonChecked(q.DevCheckbox("Checked", default=1)) is True
    assert q.ButtonChecked(q.DevCheckbox("Not checked", default=False)) is False
    assert q.ButtonChecked(q.DevControlCheckbox(column, "Not checked", default=False)) is False
    slider = q.DevControlSlider(column)
    assert q.SliderGetPos(slider) == 0
    combo = q.DevControlCombobox(column, "one\ntwo\nthree", default=2)
    assert q.ComboboxGetSelection(combo) == 2


def test_a_slider_links_a_list_to_its_position(capfd):
    position = [0]
    slider, caught = warned(q.DevSlider, "Linked", posvalue=position, eventfunc=print, movevalue=3)
    assert slider > 0
    assert position[0] == pytest.approx(9876.123)
    assert not [t for t in caught if "recognize" in t]
    slider, caught = warned(q.DevSlider, "Empty list", posvalue=[])
    assert slider > 0
    assert any("list was found but it does not contain any items" in t for t in caught)
    slider, caught = warned(q.DevSlider, "Not a list", posvalue=5)
    assert slider > 0
    assert any("requires a list with at least one value" in t for t in caught)
    assert q.DevSlider("None", posvalue=None) > 0
    assert "Found none type\n" in capfd.readouterr().out


def test_new_dev_window_places_a_topmost_closeable_column():
    column = new_column("Placed column", pos=(100, 100))
    assert column > 0
    q.DevControlButton(column, "shows it")
    layer = quortest.load()
    layer.wait_idle(10000)
    assert layer.origin(handle("Placed column")) == (100, 100)
    # The close box sits at the right end of the title bar: red, not the bar's blue.
    pic = picture("Placed column")
    assert pic.pixel(pic.width - 8, 8) != (14, 101, 198)
    assert q.DevControlWindowClosed(column, False) is False


def test_creators_on_an_id_of_another_kind_fail():
    window = q.NewWindow("not a column", hidden=True)
    with pytest.raises((IndexError, AttributeError, LookupError)):
        q.DevControlButton(window, "x")
    with pytest.raises(AttributeError):
        q.DevControlWindowClosed(new_column("min two"))


# [SECTION] Warnings

WARNINGS = [
    # call (given a column by id), a part of the warning's text
    (lambda c: q.DevSetNextY("a"), "Y Value needs to be an integer or float value."),
    (lambda c: q.DevControlSetNextY(c, "a"), "Y Value needs to be an integer or float value."),
    (lambda c: q.DevSetBgColor("no such colour"), "first color was not recognized"),
    (lambda c: q.DevControlSetBgColor(c, "red,no such colour"), "second color specified was not recognized"),
    (lambda c: q.DevSetBgBitmap(5), "Bitmap must be a valid bitmap or path"),
    (lambda c: q.DevBitmap(np.zeros((4, 4, 2), np.uint8)), "could not be loaded"),
    (lambda c: q.DevControlBitmap(c, "/no/such/file.png"), "Bitmap was not valid."),
    (lambda c: q.DevControlSetConfig(c, loc=5), "Location value must be an x,y pair"),
    (lambda c: q.DevControlSetConfig(c, bgbitmap=5), "Bitmap must be a valid bitmap or path"),
    (lambda c: q.DevSlider("Not a list", posvalue=5), "requires a list with at least one value"),
    (lambda c: q.DevSlider("Empty list", posvalue=[]), "list was found but it does not contain any items"),
    (lambda c: q.DevControlButton(c, "b", no_such_keyword=1), "Do not recognize keyword"),
]


@pytest.mark.parametrize("call, text", WARNINGS, ids=[w[1][:30] for w in WARNINGS])
def test_warnings_of_developer_functions_are_attribute_errors(call, text):
    column = new_column("warnings")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        call(column)
    matching = [w for w in caught if text in str(w.message)]
    assert matching, [str(w.message) for w in caught]
    assert all(w.category is AttributeError for w in matching)


# [SECTION] Setting functions

def test_set_next_y_and_location():
    column = new_column("settings")
    assert q.DevControlSetNextY(column, 12.9) is True
    result, caught = warned(q.DevControlSetNextY, column, "text")
    assert result is False
    assert any("Y Value needs to be an integer or float value." in t for t in caught)
    assert q.DevSetNextY(30) is True
    with pytest.raises(AttributeError, match="X and Y values must be float or integer values."):
        q.DevSetLocation("x", 10)
    with pytest.raises(AttributeError, match=r"Not Enough Parameters\. Quorlet::DevSetLocation\(x,y\)\."):
        q.DevSetLocation(5)
    assert q.DevSetLocation(300, 200) is True


BG_COLOURS = [
    # args, warning expected (part of the text) or None, top pixel (r, g, b) or None when unchanged
    (("red,blue",), None, (255, 0, 0)),
    (("red,nosuchcolour",), "second color", (255, 0, 0)),
    (("nosuchcolour",), "first color", None),
    (((0, 128, 0), None, False), None, (0, 128, 0)),
    (("navy",), None, (0, 0, 128)),
]


@pytest.mark.parametrize("args,warning,top", BG_COLOURS, ids=[str(c[0]) for c in BG_COLOURS])
def test_background_colours(args, warning, top):
    title = "bg %s" % (args,)
    column = new_column(title)
    q.DevControlButton(column, "b")
    before = picture(title).pixel(200, 40)
    result, caught = warned(q.DevControlSetBgColor, column, *args)
    assert result is True
    if warning:
        assert any(warning in t for t in caught), caught
    pic = picture(title)
    if top is None:
        assert pic.pixel(200, 40) == before
    else:
        # Without the bar the first colour reaches the top row.
        y = 1 if len(args) > 2 and args[2] is False else 20
        r, g, b = pic.pixel(200, y)
        assert abs(r - top[0]) <= 6 and abs(g - top[1]) <= 6 and abs(b - top[2]) <= 6, pic.pixel(200, y)


BITMAPS = [
    # argument (made from tmp_path), result, warning text part
    ("png path", True, None),
    ("array", True, None),
    ("registered bitmap", True, None),
    ("missing path", False, "Bitmap was not valid."),
    ("int", False, "Bitmap must be a valid bitmap or path"),
]


class Bitmap:
    """A script's bitmap object: the registered bitmap's id under the name the binding looks for."""

    def __init__(self, bitmap_id):
        self.__id = bitmap_id


def bitmap_argument(kind, tmp_path):
    if kind == "png path":
        path = tmp_path / "bg.png"
        path.write_bytes(imagefiles.png(imagefiles.quadrants(40, 30, [(250, 0, 0), (0, 250, 0), (0, 0, 250),
                                                                      (250, 250, 0)])))
        return str(path)
    if kind == "array":
        a = np.zeros((30, 40, 3), dtype=np.uint8)
        a[:, :] = (0, 200, 0)
        return a
    if kind == "registered bitmap":
        return Bitmap(q.CreateBitmap(20, 10))
    if kind == "missing path":
        return str(tmp_path / "missing.png")
    return 5


@pytest.mark.parametrize("kind,ok,warning", BITMAPS, ids=[b[0] for b in BITMAPS])
def test_bitmap_items_and_backgrounds(kind, ok, warning, tmp_path):
    column = new_column("bitmaps " + kind)
    value = bitmap_argument(kind, tmp_path)
    for fn, args in ((q.DevControlBitmap, (column, value, "caption")),
                     (q.DevControlSetBgBitmap, (column, value)),
                     (q.DevBitmap, (value,)),
                     (q.DevSetBgBitmap, (value, True))):
        result, caught = warned(fn, *args)
        assert result is ok, fn.__name__
        if warning:
            assert any(warning in t for t in caught), (fn.__name__, caught)


def test_a_png_background_shows_under_the_controls(tmp_path):
    column = new_column("png background")
    path = bitmap_argument("png path", tmp_path)
    assert q.DevControlSetBgBitmap(column, path) is True
    q.DevControlButton(column, "over the picture")
    pic = picture("png background")
    r, g, b = pic.pixel(5, 5)  # no bar: the picture's red corner is at the top left
    assert r > 200 and g < 40 and b < 40


def test_checkboxes_and_buttons_show_the_column_gradient_behind_them():
    title = "gradient behind"
    column = new_column(title)
    assert q.DevControlSetBgColor(column, "red,blue") is True
    checkbox = q.DevControlCheckbox(column, "Check me")
    button = q.DevControlButton(column, "Press me")
    pic = picture(title)
    binding, layer = quortest.binding(), quortest.load()
    ox, oy = layer.origin(handle(title))

    def inside(control):
        left, top, right, bottom = binding.control_rect(control)
        return left - ox, top - oy, right - ox, bottom - oy

    def near(a, b, tolerance=2):
        return all(abs(x - y) <= tolerance for x, y in zip(a, b))

    # Right of its caption a checkbox is all background: row by row, the gradient just left of it.
    left, top, right, bottom = inside(checkbox)
    for y in range(top, bottom):
        beside = pic.pixel(left - 2, y)
        for x in range(right - 4, right):
            assert near(pic.pixel(x, y), beside), (x, y, pic.pixel(x, y), beside)
    # A button's corners and the shadow under it follow the gradient: the rows of its rectangle
    # under the face shade what is beside them by the same amount at both ends of the button.
    left, top, right, bottom = inside(button)
    beside = pic.pixel(left - 2, bottom - 1)
    corner = pic.pixel(left, top)
    assert near(corner, pic.pixel(left - 2, top), 12), (corner, pic.pixel(left - 2, top))
    assert pic.pixel(left + 20, bottom - 1)[0] <= beside[0] and pic.pixel(left + 20, bottom - 1)[2] <= beside[2]


CONFIG = [
    # keywords, what the column shows afterwards: (top pixel at y, colour) or a location
    ({"topbar": False, "bgcolor": (0, 0, 200)}, ("pixel", 1, (0, 0, 200))),
    ({"bgcolor": (0, 0, 200), "topbar": False}, ("pixel", 1, (14, 101, 198))),
    ({"topbar": False, "bgcolor": "green"}, ("pixel", 1, (14, 101, 198))),
    ({"loc": (10.5, 20)}, ("origin", 0, 20)),
    ({"Location": [40, 50]}, ("origin", 40, 50)),
    ({"no_such_key": 1, "ypos": 30}, None),
]


@pytest.mark.parametrize("keywords,expect", CONFIG, ids=[str(c[0]) for c in CONFIG])
def test_set_config(keywords, expect):
    title = "config %s" % (sorted(keywords),)
    column = new_column(title)
    q.DevControlButton(column, "b")
    assert q.DevControlSetConfig(column, **keywords) is True
    if expect is None:
        return
    if expect[0] == "origin":
        quortest.load().wait_idle(10000)
        assert quortest.load().origin(handle(title)) == (expect[1], expect[2])
    else:
        r, g, b = picture(title).pixel(200, expect[1])
        assert max(abs(r - expect[2][0]), abs(g - expect[2][1]), abs(b - expect[2][2])) <= 6, (r, g, b)


def test_set_config_location_must_be_a_pair():
    column = new_column("bad loc")
    result, caught = warned(q.DevControlSetConfig, column, loc=5)
    assert result is True
    assert any("Location value must be an x,y pair" in t for t in caught)


class LyingList(list):
    def __len__(self):
        return 10


class RaisingList(list):
    def __getitem__(self, index):
        raise RuntimeError("item access")


def test_set_config_location_reads_the_lists_own_items():
    # A list that claims items it does not have is no pair; one whose item access raises is read
    # from its own items, its __getitem__ never asked.
    column = new_column("lying loc")
    for value in (LyingList(), LyingList([5])):
        result, caught = warned(q.DevControlSetConfig, column, loc=value)
        assert result is True
        assert any("Location value must be an x,y pair" in t for t in caught), value
    assert q.DevControlSetConfig(column, loc=RaisingList([30, 40])) is True
    quortest.load().wait_idle(10000)
    assert quortest.load().origin(handle("lying loc")) == (30, 40)


def test_flag_keys_take_any_non_bool_as_true_and_underscores_are_dropped():
    column = new_column("flags")
    q.DevControlButton(column, "b")
    assert q.DevControlSetConfig(column, Auto_Close=0) is True
    # Auto-close on: the close box now hides the column.
    hwnd = handle("flags")
    pic = picture("flags")
    layer = quortest.load()
    ox, oy = layer.origin(hwnd)
    layer.mouse_move(ox + pic.width - 6, oy + 5)
    layer.click(0, ox + pic.width - 6, oy + 5)
    layer.wait_idle(10000)
    assert q.DevControlWindowClosed(column, False) is True
    assert layer.window(hwnd, True) is not None


def test_auto_close_switches_take_false_without_arguments():
    assert q.DevAutoClose() is True
    assert q.DevAllowAutoClose() is True


# [SECTION] A process of its own

def test_dev_window_closed_makes_no_column(tmp_path):
    out = run_python(
        """
        import _quorlet as q, quortest
        assert q.DevWindowClosed(False) is False
        assert quortest.load().find_window(b"Dev Controls Window") == 0
        assert q.DevButton() > 0
        assert quortest.load().find_window(b"Dev Controls Window") != 0
        assert q.DevWindowClosed(False) is False
        assert q.DevWindowClosed(True) is False
        q.DevAutoClose(True)
        print("ok")
        """, tmp_path)
    assert out.returncode == 0, out.stderr
    assert "ok" in out.stdout


def test_a_column_with_every_kind(tmp_path):
    snapshots = tmp_path / "snaps"
    snapshots.mkdir()
    out = run_python(
        """
        import numpy as np, _quorlet as q, quortest
        q.DevButton("Run"); q.DevButton("+Stop")
        q.DevCheckbox("Show grid"); q.DevCheckbox("-Snap")
        q.DevRadioButtons("Red\\nGreen\\nBlue", title="Colour")
        q.DevSlider("Speed")
        q.DevInputBox("Name")
        q.DevCombobox("Small\\nMedium\\nLarge", title="Size", default=1)
        q.DevTextWidget("A text widget line")
        q.DevText("A text window\\nof two lines")
        a = np.zeros((24, 40, 3), dtype=np.uint8); a[:, :] = (250, 180, 40)
        assert q.DevBitmap(a, "A bitmap")
        w = q.DevWindow("Output", 3)
        q.WindowWrite(w, "child window text")
        layer = quortest.load()
        layer.wait_idle(10000)
        hwnd = layer.find_window(b"Dev Controls Window")
        pic = layer.window(hwnd, True)
        print(pic.width, pic.height)
        layer.flush_snapshots()
        q.DevAutoClose(True)
        """, tmp_path, env_extra={"QUORLET_SNAPSHOT_DIR": str(snapshots)})
    assert out.returncode == 0, out.stderr
    width, height = map(int, out.stdout.split()[-2:])
    assert width == 410 and height > 380
    assert any(p.name.startswith("Dev_Controls_Window") for p in snapshots.iterdir())
