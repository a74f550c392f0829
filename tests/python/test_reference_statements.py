"""What the reference, the README and the guide say the module does, held against the module: each row
names the sentences as they stand in one of those files and a check that calls the module and finds
it so. The first test finds the sentences in the file, so the text cannot change without its row; the
second runs the check, so the module cannot change without the text. The colour-name table of the
reference is checked cell by cell against GetColor."""

import ctypes
import os
import pathlib
import re
import subprocess
import sys

import pytest

import _quorlet as q
import quortest
from quortest import ROOT, run_python, run_script
from widgets import INPUTBOX, control_hwnd

sys.path.insert(0, str(ROOT / "python" / "api"))
import apigen  # noqa: E402

DOCS = {
    "reference": ROOT / "docs" / "reference.md",
    "README": ROOT / "README.md",
    "guide": ROOT / "docs" / "guide.md",
    "stub": ROOT / "python" / "_quorlet.pyi",
}

CHECKS = {}  # check -> [(file, sentence)]


def says(doc, *sentences):
    """Registers the check below it as the proof of these sentences of one file (a check may prove
    sentences of several files)."""

    def register(check):
        CHECKS.setdefault(check, [])[:0] = [(doc, s) for s in sentences]
        return check

    return register


def flat(text):
    return " ".join(text.split())


# [SECTION] Helpers

_window = None


def window():
    """One window with a black background for the checks that draw or add controls."""
    global _window
    if _window is None:
        _window = q.NewWindow("Statements", size=(400, 400), bgcolor="black")
    return _window


def picture(win):
    layer, binding = quortest.load(), quortest.binding()
    q.WindowUpdate(win)
    layer.wait_idle(10000)
    return layer.window(binding.window_handle(win), client_only=True)


def client_rect(win, control):
    """The control's rectangle in the window's client coordinates."""
    layer, binding = quortest.load(), quortest.binding()
    layer.wait_idle(10000)
    ox, oy = layer.origin(binding.window_handle(win))
    left, top, right, bottom = binding.control_rect(control)
    return left - ox, top - oy, right - ox, bottom - oy


def settle():
    assert quortest.load().wait_idle(10000) == 1


def typed_with_return(box, before, after):
    """Types before, Return and after into the box; its text and whether Return was reported."""
    layer = quortest.load()
    assert control_hwnd(box, INPUTBOX) != 0  # the box takes the focus
    settle()
    assert layer.type_text(before) == 1
    assert layer.key_down(0x0D) == 1 and layer.key_up(0x0D) == 1
    assert layer.type_text(after) == 1
    settle()
    return q.InputBoxGetText(box), q.InputBoxReturnPressed(box)


# [SECTION] Drawing


@says("reference", "A float is an opacity on the same scale, cut toward zero, not a fraction: 127.9 sets 127 and "
      "0.5 sets 0, which draws nothing visible.", "above 255 counts as 255 and a negative value changes nothing")
def draw_opacity_takes_a_float_as_an_opacity_value():
    win = q.NewWindow("Opacity", size=(200, 100), bgcolor="black")
    for value, stored in [(200, 200), (127.9, 127), (300, 255), (-1, 255), (0.5, 0)]:
        assert q.DrawSetDrawOpacity(win, value) is True
        assert q.DrawGetDrawOpacity(win) == stored, value
    q.WindowDrawCircle(win, 50, 50, 30, "red", False)
    assert picture(win).pixel(50, 50) == (0, 0, 0)
    q.DrawSetDrawOpacity(win, 255)
    q.WindowDrawCircle(win, 150, 50, 30, "red", False)
    assert picture(win).pixel(150, 50) == (255, 0, 0)


@says("reference", "its last two numbers are offsets from the first point, not a second point, so (10, 10, 50, 0) "
      "draws to (60, 10). Drawn with the window's pen size (`WindowSetPenSize`)")
@says("stub", "def WindowDrawLine2(window: int, x1: int, y1: int, dx: int, dy: int, color: Color, /)")
def draw_line2_takes_an_extent():
    win = q.NewWindow("Line2", size=(200, 100), bgcolor="black")
    q.WindowDrawLine2(win, 10, 10, 50, 0, "yellow")
    q.WindowSetPenSize(win, 5)
    q.WindowDrawLine2(win, 10, 50, 50, 0, "yellow")
    pic = picture(win)
    assert pic.pixel(35, 10) == pic.pixel(58, 10) == (255, 255, 0)
    assert pic.pixel(65, 10) == (0, 0, 0) and pic.pixel(35, 12) == (0, 0, 0)  # to x 60, one pixel wide
    assert pic.pixel(35, 52) == (255, 255, 0)  # the window's pen: 5 wide


@says("reference", "the sizes no longer in use keep at most 16 MB of glyphs together, the least recently used given "
      "up first and drawn again, alike, when next used, so a script that writes in hundreds of sizes holds no more")
def sizes_no_longer_in_use_keep_at_most_16_mb():
    win = q.NewWindow("Sizes", size=(300, 200), bgcolor="black")
    budget = ctypes.c_longlong()

    def written(height):
        q.WindowCls(win)
        q.WindowWriteXY(win, 5, 5, "Hg", font=f"Arial,{height}")

    written(100)
    first = picture(win).data
    for height in range(108, 900, 8):
        written(height)
        assert quortest.load().idle_font_bytes(ctypes.byref(budget)) <= budget.value == 16 << 20, height
    # The first size, given up long ago, draws as it did.
    written(100)
    assert picture(win).data == first


# [SECTION] Colours


@says("reference", "It reads a str only: a tuple, a list or any other value gives white, as does a name it does "
      "not know or a \"#rrggbb\" text.")
def get_color_reads_colour_text_only():
    assert q.GetColor("red") == [255, 0, 0]
    assert q.GetColor("1,2,3") == [1, 2, 3]
    for value in [(1, 2, 3), [255, 0, 0], "#ff0000", "no such colour", 7]:
        assert q.GetColor(value) == [255, 255, 255], value


class RgbColor:
    """A colour object: the module reads an object of this type's name by its three attributes."""

    def __init__(self, red, green, blue):
        self.red, self.green, self.blue = red, green, blue


# Values of a colour keyword the module cannot read, and what its warning says (None: nothing).
UNREAD_KEYWORD_COLOURS = [
    ("nosuch", 'Color name "nosuch" for keyword "textcolor" is not a known color: the keyword gives no color.'),
    ("1,2", 'Color name "1,2" for keyword "textcolor" is not a known color'),
    ("#ff0000", 'Color name "#ff0000" for keyword "textcolor" is not a known color'),
    ((1, 2), 'Color value for keyword "textcolor" was not a valid color.'),
    (("a", "b", "c"), 'Color value for keyword "textcolor" was not a valid color.'),
    ((300, 0, 0), 'Color value for keyword "textcolor" was not a valid color.'),
    ((0, -1, 0), 'Color value for keyword "textcolor" was not a valid color.'),
    (None, 'Color value for keyword "textcolor" was not a valid color.'),
    (5, 'Color value for keyword "textcolor" was not a valid color.'),
    (object(), 'Color value for keyword "textcolor" was not a valid color.'),
    ("", None),
    ("\\xZZZZZZ", None),
]


@says("reference", "A colour that cannot be read is ignored and the default stays. A colour keyword says so in a "
      "warning naming the keyword: an unknown name or a text that reads as no colour (\"nosuch\", \"1,2\", "
      "\"#ff0000\")", "and any other value that is no colour (a tuple or list of fewer than three numbers or with one "
      "outside 0 to 255, None, a number, any other object)", "only the empty text \"\" (no colour) and a text that "
      "begins \"\\\\x\" are never said. A colour given by position is said by `WindowCls` (not of an (r, g, b) with a "
      "number outside 0 to 255: given one as its first colour, it clears nothing, without a word), `DevSetBgColor` and "
      "`DevControlSetBgColor`, and by no other function, even with `SetDebug` on: a drawing function draws in its "
      "default colour. A colour object is always read: an attribute that is missing or no int reads as 0. A colour "
      "read, \"r,g,b\" included, is taken without a word.")
@says("guide", "A colour keyword says so in a warning (`textcolor=\"nosuch\"`: 'Color name \"nosuch\" for keyword "
      "\"textcolor\" is not a known color: the keyword gives no color.'), except for the empty text \"\", which gives "
      "no colour. A colour given by position is said only by `WindowCls`, `DevSetBgColor` and "
      "`DevControlSetBgColor`: the drawing functions, `WindowSetFgColor` and `WindowSetBgColor` take their default "
      "colour without a word")
def a_colour_not_read_is_said_by_a_keyword_and_by_three_functions_only():
    from test_convert_color import check_colour_words

    # By position: the three functions say it, the others take their default without a word.
    check_colour_words()
    win = q.NewWindow("Colours not read", size=(60, 40), bgcolor=(7, 7, 7))
    wrong = []
    for value, words in UNREAD_KEYWORD_COLOURS:
        _, said = warned(lambda: q.WindowWrite(win, "x", textcolor=value))
        if (words is None and said) or (words is not None and not any(words in line for line in said)):
            wrong.append((value, said))
    assert wrong == []
    # WindowCls takes an (r, g, b) past 0 to 255 as no colour without a word, and clears nothing.
    q.WindowCls(win, (255, 0, 0))
    assert warned(lambda: q.WindowCls(win, (300, 0, 0))) == (True, [])
    assert picture(win).pixel(30, 20) == (255, 0, 0)
    # A colour object's attribute that is missing or no int is 0.
    assert warned(lambda: q.WindowCls(win, RgbColor("x", 5.5, 9))) == (True, [])
    assert picture(win).pixel(30, 20) == (0, 0, 9)


@says("reference", "colour values: an (r, g, b) tuple or list, a numpy array of at least three int32 or float64 "
      "values, or a colour object; unlike the `color` kind, not a name or any other str")
def set_rgb_value_takes_no_name():
    wheel = quortest.binding().new_color_wheel(window(), 10, 10)
    assert q.ColorWheel_SetRGBValue(wheel, (0, 255, 0)) is True
    assert q.ColorWheel_GetRGBValue(wheel) == [0, 255, 0]
    with pytest.raises(AttributeError):
        q.ColorWheel_SetRGBValue(wheel, "red")
    assert q.ColorWheel_GetRGBValue(wheel) == [0, 255, 0]


CONSOLE = r'''
import _quorlet as q
for colour in ["red", "SkyBlue", "1,2,3", "blue"]:
    q.ConsoleWrite("<" + colour + ">")
    q.ConsoleSetFgColor(colour)
    q.ConsoleWrite("x\n")
'''


@says("reference", "console colour name: black, blk, darkblue,", "unlike the `color` kind, none of the window colour "
      "names beyond these, no \"r,g,b\" and no tuple")
def console_colours_are_the_consoles_own_names():
    import pty

    # Colours are written only to a terminal: the child's output goes to one.
    main, child = pty.openpty()
    env = dict(os.environ, QUORLET_DISPLAY="headless", PYTHONPATH=quortest.module_dir())
    proc = subprocess.Popen([sys.executable, "-c", CONSOLE], stdout=child, stderr=child, stdin=subprocess.DEVNULL,
                            env=env)
    os.close(child)
    out = b""
    while True:
        try:
            part = os.read(main, 4096)
        except OSError:
            break
        if not part:
            break
        out += part
    os.close(main)
    assert proc.wait(timeout=60) == 0
    text = out.decode(errors="replace")
    changes = dict(re.findall(r"<([^>]+)>(\x1b\[[0-9;]*m)?x", text))
    assert changes["red"] and changes["blue"], text
    assert not changes["SkyBlue"] and not changes["1,2,3"], text


def _colour_cells():
    """(text, colour or None) for every cell of the reference's colour-name table."""
    lines = DOCS["reference"].read_text().split("## Colour names", 1)[1].split("\n## ", 1)[0].splitlines()
    head = next(line for line in lines if line.startswith("| name |"))
    prefixes = [""] + re.findall(r"`([^`]+)` \+ name", head)
    cells = []
    for line in lines:
        m = re.match(r"\| `([^`]+)` \| (.+) \|$", line)
        if not m:
            continue
        values = [v.strip() for v in m.group(2).split("|")]
        for prefix, value in zip(prefixes, values):
            colour = None if value == "—" else [int(n) for n in value.split(",")]
            cells.append((prefix + m.group(1), colour))
    return cells


def test_every_colour_name_of_the_reference_gives_its_colour():
    cells = _colour_cells()
    # The three tables: 89 dictionary names, 140 standard and 53 toolkit ones, many shared.
    assert len({text.upper() for text, _ in cells if ":" not in text}) > 200
    wrong = [(text, colour, q.GetColor(text)) for text, colour in cells
             if q.GetColor(text) != (colour or [255, 255, 255])]
    assert wrong == []


@says("reference", "\"SkyBlue\" is 40, 145, 255 and \"Purple\" 255, 0, 255, not the standard 135, 206, 235 and "
      "128, 0, 128", "\"sky blue\" is no dictionary name and gives the standard 135, 206, 235, while \"blue "
      "violet\" begins with the dictionary's \"Blue\" and gives 0, 0, 255")
def colour_names_of_the_dictionary_come_first():
    assert q.GetColor("SkyBlue") == [40, 145, 255] and q.GetColor("purple") == [255, 0, 255]
    assert q.GetColor("ZezOrida:SkyBlue") == [135, 206, 235] and q.GetColor("ZezOrida:Purple") == [128, 0, 128]
    assert q.GetColor("sky blue") == [135, 206, 235]
    assert q.GetColor("blue violet") == [0, 0, 255]


def test_the_colour_table_is_generated_from_the_colour_tables_in_the_source():
    desc = apigen.load()
    sources = apigen.read_sources(ROOT, desc)
    prefixes, names = apigen.color_names(desc, sources)
    assert prefixes == {"standard": "ZezOrida:", "toolkit": "QuorColor:"}
    by_name = {c.name.upper(): c for c in names}
    assert by_name["MIDBLUE"].alone == (0, 0, 128) and by_name["MIDBLUE"].toolkit == (0, 0, 255)
    assert by_name["DARKSEAGREEN"].alone == (143, 188, 139) and by_name["DARKSEAGREEN"].toolkit is None
    assert by_name["LG"].alone == (128, 255, 128)  # a repeated dictionary name keeps its first colour
    # A colour changed in the source changes the reference, so the currency check sees it.
    path = desc["colors"]["dictionary"]["source"]
    changed = dict(sources, **{path: sources[path].replace('{"Orange", 255, 115, 0}', '{"Orange", 1, 2, 3}')})
    assert changed[path] != sources[path]
    assert "| `Orange` | 1, 2, 3 | 255, 165, 0 | — |" in apigen.render_reference(desc, changed)
    assert "| `Orange` | 255, 115, 0 | 255, 165, 0 | — |" in apigen.render_reference(desc, sources)
    # A table the description names but the source lacks is reported.
    broken = dict(sources, **{path: sources[path].replace("kEngineColors", "kOtherColors")})
    assert any(p.startswith("colour names:") for p in apigen.check(desc, {}, broken))


# [SECTION] Controls


def is_check_box(pic, rect):
    """A check box or radio button starts with its glyph: a dark edge, a white inside, a dark edge."""
    left, top, right, bottom = rect
    y = (top + bottom) // 2
    inside = {pic.pixel(x, y) for x in range(left + 3, left + 10)}
    return inside == {(255, 255, 255)} and max(pic.pixel(left, y)) < 128 and max(pic.pixel(left + 12, y)) < 128


def row_pixels(pic, rect):
    left, top, right, bottom = rect
    return [pic.pixel(x, y) for y in range(top, bottom) for x in range(left, right)]


@says("reference", "The option word `checkbox` (or `radiobutton`) in `kw` makes a check box (a radio button) of a "
      "button without a skin: `kw=\"style=checkbox\"`, or `kw=\"checkbox\", style=\"windows\"` (the style `windows` "
      "is the plain button). `kw=\"checkbox\"` alone gives a push button, since the default skin is a push-button "
      "skin, and so does `style=\"checkbox\"`")
@says("guide", "`kw=\"checkbox\"` alone, or `style=\"checkbox\"`, makes a push button.")
def check_boxes_come_from_the_word_on_a_button_without_a_skin():
    win = q.NewWindow("Check boxes", size=(300, 300), bgcolor="black")
    forms = [dict(kw="style=checkbox"), dict(kw="checkbox", style="windows"), dict(kw="checkbox"), {},
             dict(style="checkbox"), dict(style="windows")]
    rects = [client_rect(win, q.WindowNewButton(win, "Word", 10, 10 + 45 * i, **kw)) for i, kw in enumerate(forms)]
    pic = picture(win)
    assert [is_check_box(pic, r) for r in rects] == [True, True, False, False, False, False]
    # kw="checkbox" looks exactly as the default push button, style="checkbox" as the plain one.
    assert row_pixels(pic, rects[2]) == row_pixels(pic, rects[3])
    assert row_pixels(pic, rects[4]) == row_pixels(pic, rects[5])


@says("reference", "Radio buttons of one group name (`kw=\"style=radiobutton, group=size\"`) check one at a time, the "
      "first made starting checked")
def radio_buttons_of_a_group_check_one_at_a_time():
    from test_buttons import press

    win = q.NewWindow("Radio buttons", size=(200, 100), bgcolor="black")
    small = q.WindowNewButton(win, "Small", 20, 10, kw="style=radiobutton, group=size")
    large = q.WindowNewButton(win, "Large", 20, 40, kw="style=radiobutton, group=size")
    left, top, right, bottom = client_rect(win, large)
    pic, y = picture(win), (top + bottom) // 2
    assert {pic.pixel(x, y) for x in range(left + 4, left + 9)} == {(255, 255, 255)}  # the round glyph, empty
    assert [q.ButtonChecked(small), q.ButtonChecked(large)] == [True, False]
    press(large)
    assert [q.ButtonChecked(small), q.ButtonChecked(large)] == [False, True]


@says("reference", "A new box has its first item picked and reports 0 (also while it is empty); -1 only after "
      "`ComboboxSetSelection(box, -1)` took the pick away.")
def a_new_combo_box_reports_its_first_item():
    win = window()
    full = q.WindowNewCombobox(win, 10, 300, "small\nmedium\nlarge")
    empty = q.WindowNewCombobox(win, 220, 300, "")
    assert q.ComboboxGetSelection(full) == 0 and q.ComboboxGetSelection(empty) == 0
    assert q.ComboboxSetSelection(full, -1) is True
    assert q.ComboboxGetSelection(full) == -1


@says("reference", "`wantreturn` | flag | in a multi-line input box, Return gives the text to the script "
      "(`InputBoxReturnPressed`) and starts no new line; without it Return starts a new line there and is not "
      "reported")
@says("reference", "In a multi-line box the lines typed come back separated by \"\\r\\n\" (a text set by "
      "`InputBoxSetText` keeps its own line ends).")
def return_in_a_multi_line_box():
    win = window()
    plain = q.WindowNewInputBox(win, 10, 100, 150, 60, "", multiline=True)
    wants = q.WindowNewInputBox(win, 10, 180, 150, 60, "", multiline=True, wantreturn=True)
    assert typed_with_return(plain, b"ab", b"cd") == ("ab\r\ncd", False)
    assert typed_with_return(wants, b"ab", b"cd") == ("abcd", True)
    assert q.InputBoxSetText(plain, "x\ny") is True
    assert q.InputBoxGetText(plain) == "x\ny"


@says("reference", "An empty text is refused: the old text stays and the result is False; `InputBoxClearText` "
      "empties the box.")
def an_empty_text_is_refused_by_set_text():
    box = q.WindowNewInputBox(window(), 200, 100, 150, 0, "old")
    assert q.InputBoxSetText(box, "") is False
    assert q.InputBoxGetText(box) == "old"
    assert q.InputBoxClearText(box) is True
    assert q.InputBoxGetText(box) == ""


@says("reference", "The text is not wrapped: a line longer than the box is cut at its right edge, and a newline in the "
      "text starts a new line.")
def the_text_widget_does_not_wrap():
    win = q.NewWindow("Text widget", size=(300, 120), bgcolor="black")
    long = q.WindowTextWidget(win, 10, 10, "W" * 60, 100, 90, bgcolor="navy", textcolor="white")
    two = q.WindowTextWidget(win, 150, 10, "W\nW", 100, 90, bgcolor="navy", textcolor="white")
    pic = picture(win)
    left, top, right, bottom = client_rect(win, long)

    def lit_rows(x0, x1):
        return {y for y in range(top, bottom) for x in range(x0, x1) if min(pic.pixel(x, y)) > 200}

    one = lit_rows(left, right)
    assert one and max(one) - min(one) < 30  # one line of text, however long
    assert all(pic.pixel(x, y) != (255, 255, 255) for y in range(top, bottom) for x in range(right, right + 20))
    assert max(lit_rows(150, 250)) - min(lit_rows(150, 250)) > max(one) - min(one)  # two lines


# Calls with a default, and what each gives: a truth value counts as 1 or 0 wherever a number is read.
# The dialogs are answered by pressing Ok on the text they start with.
DEFAULT_ROWS = [
    ('q.ButtonChecked(q.DevCheckbox("a", default=True))', True),
    ('q.ButtonChecked(q.DevCheckbox("b", default=False))', False),
    ('q.ButtonChecked(q.DevCheckbox("c", default=1))', True),
    ('q.ButtonChecked(q.DevControlCheckbox(col, "d", default=True))', True),
    ('q.ButtonChecked(q.DevControlCheckbox(col, "e", default=False))', False),
    ('q.ButtonChecked(q.WindowNewButton(win, "f", 10, 10, kw="style=checkbox", default=True))', True),
    ('q.ButtonChecked(q.WindowNewButton(win, "g", 10, 40, kw="style=checkbox", default=False))', False),
    ('q.SliderGetPos(q.DevSlider("h", default=True, range=(0, 10)))', 1),
    ('q.SliderGetPos(q.DevControlSlider(col, "i", default=True, range=(0, 10)))', 1),
    ('q.SliderGetPos(q.WindowNewSlider(win, "j", 10, 70, 200, default=True, range=(0, 10)))', 1),
    ('q.SliderGetPos(q.WindowNewSlider(win, "k", 10, 100, 200, default=False, range=(0, 10)))', 0),
    ('q.InputBoxGetText(q.WindowNewInputBox(win, 10, 130, default=True))', "1"),
    ('q.InputBoxGetText(q.WindowNewInputBox(win, 10, 160, default=False))', "0"),
    ('q.GetInteger("N?", default=True)', 1),
    ('q.GetInteger("N?", default=False)', 0),
    ('q.GetFloat("F?", default=True)', 1.0),
    ('q.WindowGetInteger(win, "L?", default=True)', 1),
    ('q.WindowGetFloat(win, "G?", default=True)', 1.0),
    ('q.GetString("S?", default=True)', "1"),
    ('q.GetString("S?", default=5)', "5"),
    ('q.GetString("S?", default=2.5)', "2.5"),
]

DEFAULTS = r'''
import _quorlet as q
import quortest
b = quortest.binding()
win = q.NewWindow("Defaults", size=(300, 200))
col = q.NewDevWindow()
for call in CALLS:
    dialog = call.startswith(("q.Get", "q.WindowGet"))
    if dialog:
        b.answer("Ok")
    got = eval(call)
    if dialog:
        assert b.answered()[0], call
    print(repr(got), flush=True)
'''


def run_defaults(env_extra=None):
    out = run_python(f"CALLS = {[c for c, _ in DEFAULT_ROWS]!r}\n" + DEFAULTS, env_extra=env_extra, timeout=300)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
    got = [eval(line) for line in out.stdout.splitlines()]
    assert len(got) == len(DEFAULT_ROWS), out.stdout + out.stderr
    wrong = [(call, value) for (call, want), value in zip(DEFAULT_ROWS, got)
             if value != want or type(value) is not type(want)]
    assert wrong == []
    return out


@says("reference", "the starting or default value (a number or text dialog, an input box, a slider, a check box, "
      "which 1 checks); True and False count as the numbers 1 and 0, and a text dialog (`GetString`) starts with a "
      "number's digits", "Adds a check box to the default column; `default=True` (or 1) checks it.",
      "Adds a check box to the column; `default=True` (or 1) checks it.")
@says("guide", "`default=True` starts a check box checked.")
def a_truth_value_is_a_default_of_1_or_0():
    out = run_defaults()
    assert "(answered" not in out.stderr  # every dialog answered by its Ok


@says("reference", "A skinned button takes no `bgcolor`, `textcolor` or `color` and says nothing of them: the skin "
      "gives its colours. The plain button takes them: `WindowNewButton(win, \"Go\", 20, 20, style=\"windows\", "
      "bgcolor=\"navy\", textcolor=\"white\")`.", "A button with a skin (`WindowNewButton`'s default look) takes no "
      "`bgcolor`, `textcolor` or `color`: give it `style=\"windows\"`")
@says("guide", "A button with a skin (the default look) takes no `bgcolor`, `textcolor` or `color`, and says nothing "
      "of them: its skin gives its colours. A plain button takes them: `q.WindowNewButton(win, \"Go\", 20, 20, "
      "style=\"windows\", bgcolor=\"navy\", textcolor=\"white\")`.")
def a_skinned_button_takes_no_colours():
    import warnings

    win = q.NewWindow("Button colours", size=(520, 140), bgcolor="black")
    colours = [{}, dict(bgcolor="red"), dict(textcolor="red"), dict(color="red")]
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # not a word of them
        skinned = [q.WindowNewButton(win, "Go", 10 + 120 * i, 10, **c) for i, c in enumerate(colours)]
        plain = q.WindowNewButton(win, "Go", 20, 60, style="windows")
        navy = q.WindowNewButton(win, "Go", 140, 60, style="windows", bgcolor="navy", textcolor="white")
    pic = picture(win)
    rects = [client_rect(win, b) for b in skinned]
    first = row_pixels(pic, rects[0])
    assert all(row_pixels(pic, r) == first for r in rects[1:])
    assert (255, 0, 0) not in first
    shown = set(row_pixels(pic, client_rect(win, navy)))
    assert (0, 0, 128) in shown and (255, 255, 255) in shown
    assert (0, 0, 128) not in set(row_pixels(pic, client_rect(win, plain)))


@says("reference", "`allowclose` | flag | taken without a warning, but no function reads it: a window can be closed by "
      "the user with it or without it")
def allowclose_changes_nothing():
    import warnings

    layer, binding = quortest.load(), quortest.binding()
    for given in [{}, dict(allowclose=True), dict(allowclose=False)]:
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            win = q.NewWindow("Allow close", size=(200, 100), **given)
        settle()
        assert layer.click_close_box(binding.window_handle(win)) == 1
        settle()
        assert q.WindowClosing(win) is True, given


def lit_outside(pic, rect, reach=140):
    """The extent (left, right, top, bottom) of the bright pixels near a control but outside it."""
    left, top, right, bottom = rect
    lit = [(x, y) for y in range(max(0, top - 40), bottom + 40) for x in range(max(0, left - reach), right + reach)
           if not (left <= x < right and top <= y < bottom) and max(pic.pixel(x, y)) > 100]
    if not lit:
        return None
    return min(x for x, _ in lit), max(x for x, _ in lit), min(y for _, y in lit), max(y for _, y in lit)


@says("reference", "`labelleft` | flag | with `label`, an input box's label stands left of the box (`label=\"Name\", "
      "labelleft=True`); a text given here is not read, so it places nothing",
      "`labelright` | flag | with `label`, an input box's label stands right of the box, where it stands without a "
      "side; a text given here is not read", "`labeltop` | flag | with `label`, an input box's label stands above the "
      "box; a text given here is not read", "`labelbottom` | flag | with `label`, an input box's label stands below "
      "the box; a text given here is not read")
def the_label_sides_are_flags():
    win = q.NewWindow("Label sides", size=(640, 420), bgcolor="black")
    # (keywords, where the label stands, or None for no label at all)
    rows = [(dict(label="Name"), "right"), (dict(label="Name", labelleft=True), "left"),
            (dict(label="Name", labelright=True), "right"), (dict(label="Name", labeltop=True), "above"),
            (dict(label="Name", labelbottom=True), "below"), (dict(labelleft="Name"), None),
            (dict(label="Name", labelleft="Name"), "right")]
    boxes = [q.WindowNewInputBox(win, 160 + 320 * (i % 2), 50 + 90 * (i // 2), 100, 0, "", **kw)
             for i, (kw, _) in enumerate(rows)]
    pic = picture(win)
    for (kw, side), box in zip(rows, boxes):
        left, top, right, bottom = rect = client_rect(win, box)
        extent = lit_outside(pic, rect)
        if side is None:
            assert extent is None, kw
            continue
        x0, x1, y0, y1 = extent
        found = ("left" if x1 < left else "right" if x0 >= right else "above" if y1 < top else
                 "below" if y0 >= bottom else "over")
        assert found == side, (kw, extent, rect)


@says("reference", "the angle of a gradient fill, in degrees: 0 (without it too) runs from the shape's colour at the "
      "top to `gradientcolor` at the bottom, 90 from the right to the left, 180 from the bottom to the top, 270 from "
      "the left to the right")
def the_gradient_angle_turns_the_fill():
    win = q.NewWindow("Gradient angle", size=(420, 130), bgcolor="black")
    angles = [None, 0, 90, 180, 270]
    for i, angle in enumerate(angles):
        kw = {} if angle is None else dict(gradientangle=angle)
        q.WindowDrawRectangle(win, 10 + 80 * i, 10, 70, 100, (0, 0, 255), False, gradientcolor=(255, 0, 0), **kw)
    pic = picture(win)

    def ends(i):
        x = 10 + 80 * i
        return {"top": pic.pixel(x + 35, 12), "bottom": pic.pixel(x + 35, 107), "left": pic.pixel(x + 2, 60),
                "right": pic.pixel(x + 67, 60)}

    def blue(p):
        return p[2] > 200 and p[0] < 50

    def red(p):
        return p[0] > 200 and p[2] < 50

    for i, (first, second) in enumerate([("top", "bottom"), ("top", "bottom"), ("right", "left"), ("bottom", "top"),
                                         ("left", "right")]):
        e = ends(i)
        assert blue(e[first]) and red(e[second]), (angles[i], e)


@says("reference", "the second colour of a gradient fill (a name, \"r,g,b\" or (r, g, b), as the other colour keywords "
      "take); the shape's own colour is the first", "the second colour of a gradient pen (a name, \"r,g,b\" or (r, g, "
      "b), as the other colour keywords take)")
def the_gradient_colours_take_colour_text():
    win = q.NewWindow("Gradient colours", size=(420, 260), bgcolor="black")
    forms = [None, (255, 0, 0), "red", "255,0,0"]
    for i, colour in enumerate(forms):
        fill = {} if colour is None else dict(gradientcolor=colour)
        pen = {} if colour is None else dict(pengradientcolor=colour)
        q.WindowDrawRectangle(win, 10 + 100 * i, 10, 90, 90, (0, 0, 255), False, **fill)
        q.WindowDrawRectangle(win, 10 + 100 * i, 130, 90, 90, (0, 0, 255), True, pensize=8, **pen)
    pic = picture(win)
    fills = [pic.pixel(10 + 100 * i + 45, 95) for i in range(4)]
    pens = [pic.pixel(10 + 100 * i + 45, 218) for i in range(4)]
    assert fills[1] == fills[2] == fills[3] != fills[0], fills
    assert pens[1] == pens[2] == pens[3] != pens[0], pens


@says("reference", "Sizes: a window, control or text widget is at most 32,767 pixels a side (what X allows a window) "
      "and 33,554,432 pixels in all", "a window counted whole, with its frame", "A larger size makes nothing, and the "
      "call says so on standard error", "for which `WindowClosing` answers True (so `while not WindowClosing(w): "
      "GetEvent()` ends at once) and any other call raises IndexError", "`WindowSetWindowSize` answers False and "
      "keeps the size.", "An offset (`xoffset`, `yoffset`, `padx`, `pady`) or a `DevSetNextY` height that would carry "
      "a developer-controls column more than 32,767 pixels from its edge is refused the same way and leaves the "
      "column as it was")
def sizes_past_the_bound_are_refused():
    import warnings
    win = q.NewWindow("Sizes", size=(300, 200), hidden=True)
    # A side past the bound, an area past it with both sides within, or a frame that carries the whole
    # window past it makes no window: the call says so and answers the id of what was never made.
    with warnings.catch_warnings(record=True) as said:
        warnings.simplefilter("always")
        refused = {q.NewWindow(size=size, hidden=True) for size in [(32768, 10), (10, 32768), (8193, 4096), (32767, 10)]}
    assert len(refused) == 1 and win not in refused and len(said) == 4
    assert all("32767" in str(w.message) and "33554432" in str(w.message) for w in said)
    never = refused.pop()
    assert q.WindowClosing(never) is True
    with pytest.raises(IndexError):
        q.WindowWriteln(never, "nothing")
    assert q.WindowSetWindowSize(win, 32767, 1, False) is True
    assert q.WindowGetWindowSize(win, True) == [32767, 1]
    for size in [(32768, 1), (1, 32768), (8193, 4096), (32767, 1025)]:
        assert q.WindowSetWindowSize(win, *size, False) is False
        assert q.WindowGetWindowSize(win, True) == [32767, 1]
    q.WindowSetWindowSize(win, 300, 200, True)
    binding = quortest.binding()
    made = q.WindowTextWidget(win, 1, 1, "a", 32767, 1)
    assert binding.control_rect(made)[2] - binding.control_rect(made)[0] == 32767
    assert q.WindowTextWidget(win, 1, 1, "a", 32768, 1) == never
    column = q.NewDevWindow(title="Sizes column")
    empty = q.DevControlButton(column, "far", yoffset=40000)
    assert q.DevControlButton(column, "far", xoffset=-40000) == empty
    near = q.DevControlButton(column, "near", yoffset=20)
    assert near != empty and q.ButtonShow(near, True) is True
    assert q.DevControlSetNextY(column, 40000) is False
    assert q.DevControlSetNextY(column, 300) is True


# [SECTION] Keyboard input


# A window without controls, clicked; each key is pressed and let go with nothing pending before it,
# and whether it woke the event wait is read once the GUI thread is idle.
WINDOW_KEYS = r'''
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()
def settle(): assert layer.wait_idle(10000) == 1
win = q.NewWindow("Keys", size=(200, 100))
q.WindowUpdate(win)
settle()
x, y = layer.origin(binding.window_handle(win))
assert layer.click(0, x + 50, y + 50) == 1
got = {}
for name, vk in KEYS:
    settle(); q.EventPending(); settle()
    assert q.EventPending(True) is False
    assert layer.key_down(vk) == 1 and layer.key_up(vk) == 1
    settle()
    got[name] = q.EventPending(True)
print(repr(got))
'''

# (key, its virtual key, whether it wakes GetEvent): the keys that type a character wake it.
WINDOW_KEY_ROWS = [
    ("A", 0x41, True), ("5", 0x35, True), ("Space", 0x20, True), ("Return", 0x0D, True), ("Escape", 0x1B, True),
    ("Tab", 0x09, True), ("Backspace", 0x08, True),
    ("Left", 0x25, False), ("Up", 0x26, False), ("Right", 0x27, False), ("Down", 0x28, False), ("Home", 0x24, False),
    ("End", 0x23, False), ("Page Up", 0x21, False), ("Page Down", 0x22, False), ("Insert", 0x2D, False),
    ("Delete", 0x2E, False), ("F5", 0x74, False), ("Shift", 0x10, False), ("Control", 0x11, False),
]


def keys_in_a_window(env_extra=None):
    keys = [(name, vk) for name, vk, _ in WINDOW_KEY_ROWS]
    out = run_python(f"KEYS = {keys!r}\n" + WINDOW_KEYS, env_extra=env_extra, timeout=120)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-2000:]
    assert eval(out.stdout.splitlines()[-1]) == {name: wakes for name, _, wakes in WINDOW_KEY_ROWS}
    return out


@says("reference", "No function tells which key was pressed in a window, or whether one is held: a key pressed in a "
      "window wakes `GetEvent` when it types a character (a letter, a digit, Space, Return, Escape, Tab, Backspace), "
      "and that is all a script learns of it; a key that types none (an arrow, Home, End, Page Up, Page Down, "
      "Insert, Delete, a function key such as F5, Shift, Control) does not wake it, on either display.")
@says("README", "A script reads what is typed, never single keys")
def no_function_reads_a_key():
    assert [name for name in dir(q) if "key" in name.lower()] == []
    assert "react to a click, a key, a control" not in DOCS["reference"].read_text()
    keys_in_a_window()


# A window with a list box, an input box, a button and a slider; each action is given with nothing
# pending before it, and whether it woke the event wait is read once the GUI thread is idle.
KEYS = r'''
import _quorlet as q, quortest
from widgets import control_hwnd, LISTBOX, INPUTBOX
binding, layer = quortest.binding(), quortest.load()
def settle(): assert layer.wait_idle(10000) == 1
w = q.NewWindow("Keys", size=(400, 300))
box = q.WindowNewListbox(w, 10, 10, "red\ngreen\nblue\ncyan", width=150, height=120)
entry = q.WindowNewInputBox(w, 200, 10, 150, 0, "abc")
button = q.WindowNewButton(w, "Go", 10, 200)
slider = q.WindowNewSlider(w, "Level", 200, 200, 150)
q.WindowUpdate(w)
settle()
x, y = layer.origin(control_hwnd(box, LISTBOX))
def key(vk): return lambda: layer.key_down(vk) and layer.key_up(vk)
def centre(c):
    left, top, right, bottom = binding.control_rect(c)
    return (left + right) // 2, (top + bottom) // 2
def woke(action):
    settle(); q.EventPending(); settle()
    assert q.EventPending(True) is False
    assert action()
    settle()
    return q.EventPending(True)
got = {}
got["click on a line"] = woke(lambda: layer.click(0, x + 20, y + 25))
for name, vk in [("Down", 0x28), ("End", 0x23), ("Home", 0x24), ("Page Down", 0x22), ("letter", 0x47)]:
    got[name + " in the list"] = woke(key(vk))
got["double click on a line"] = woke(lambda: layer.double_click(0, x + 20, y + 25))
got["selected"] = q.ListboxGetSelection(box)
control_hwnd(entry, INPUTBOX)  # the box takes the focus
got["Escape in the box"] = woke(key(0x1B))
got["emptied"] = q.InputBoxGetText(entry)
got["typed in the box"] = woke(lambda: layer.type_text(b"x"))
got["Tab in the box"] = woke(key(0x09))
layer.click(0, *centre(button))
got["Space on the button"] = woke(key(0x20))
got["Return on the button"] = woke(key(0x0D))
left, top, _, _ = binding.control_rect(slider)
layer.click(0, left + 8, top + 8)
got["Right on the slider"] = woke(key(0x27))
print(repr(got))
'''

KEYS_EXPECTED = {
    "click on a line": False, "Down in the list": False, "End in the list": False, "Home in the list": False,
    "Page Down in the list": False, "letter in the list": False, "double click on a line": True, "selected": 1,
    "Escape in the box": False, "emptied": "", "typed in the box": True, "Tab in the box": False,
    "Space on the button": True, "Return on the button": True, "Right on the slider": True,
}


def keys_that_wake(env_extra=None):
    out = run_python(KEYS, env_extra=env_extra, timeout=120)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-2000:]
    assert eval(out.stdout.splitlines()[-1]) == KEYS_EXPECTED
    return out


@says("reference", "A key that a focused control takes wakes `GetEvent` only when the control reports it: Space or "
      "Return on a button (a press), an arrow on a slider (a move), a character typed into an input box. Escape in "
      "an input box (which empties it) and Tab (which moves the focus on) do not wake it; nor do the keys of a "
      "focused list box (the arrows, Home, End, Page Up, Page Down, a letter), which only move its selection, nor a "
      "click that selects a line: a list box wakes `GetEvent` only when a line is double-clicked.")
def keys_a_focused_control_takes_wake_only_what_it_reports():
    keys_that_wake()


@says("reference", "It copies moved sliders into their linked Python lists before it waits and again when the wait "
      "returns, so a linked list holds its slider's position whenever `GetEvent` has returned, also after a drag made "
      "while the script waited.")
@says("guide", "then the `GetEvent` after each move writes the position into it")
def a_linked_list_holds_the_position_whenever_get_event_returned():
    from test_slider import dragged_while_waiting

    dragged_while_waiting("linked")


# A colour selector beside the script's window: its OK pressed, then the window closed, each once the
# script waits.
SELECTOR = r'''
import sys
import _quorlet as q, quortest
how = sys.argv[1]
binding, layer = quortest.binding(), quortest.load()
w = q.NewWindow("Main", size=(300, 200))
window = binding.window_handle(w)
# Where nothing places it, a selector lies over a window left at its default place, and a click on
# that window's close box lands on the selector; this one is placed clear of it.
near = binding.color_selector_handle(q.ColorSelector(0, hidden=True), 0)
selector = q.ColorSelector(0, at=(700, 50))
shown = binding.color_selector_handle(selector, 0)
q.WindowUpdate(w)
layer.wait_idle(10000)
got = [layer.origin(near) == layer.origin(window), layer.origin(shown) != layer.origin(window)]
assert q.GetEvent() is True  # the first call answers at once
binding.input_while_waiting([("press", "Ok"), ("close", window)])
woken = []
while not binding.input_given():
    woken.append(q.GetEvent())
layer.wait_idle(10000)
got += [binding.answered()[0], all(woken), q.ColorSelector_OkPressed(selector), window in layer.shown(),
        shown in layer.shown()]
if how == "hidden":
    q.ColorSelector_Hide(selector, True)
else:
    binding.input_while_waiting([("close", shown)])
while q.GetEvent():  # the loop ends once the selector is gone too
    pass
if how == "closed":
    assert binding.answered()[0]
got.append(shown in layer.shown())
print(repr(got), flush=True)
'''


@says("reference", "It opens at (50, 50) on the screen, over a window left at its default place, unless `at=(x, y)` "
      "places it or `popup=True` puts it at the right of the screen. It stays open until it is closed with its close "
      "box or hidden with `ColorSelector_Hide(selector, True)`, also after its OK button was pressed. While it is "
      "shown it counts as an open window: closing the script's windows does not end a `while GetEvent():` loop "
      "(`GetEvent` returns True for the close and goes on waiting); once the selector is hidden or closed too, the "
      "next `GetEvent` returns False.",
      "Pressing OK leaves the selector open: hide it with `ColorSelector_Hide(selector, True)`.")
def the_colour_selector_stays_open_until_hidden(tmp_path):
    script = tmp_path / "selector.py"
    script.write_text(SELECTOR)
    for how in ("hidden", "closed"):
        out = quortest.run_watched(script, how, watchdog=60)
        assert out.returncode == 0, how + out.stdout[-2000:] + out.stderr[-2000:]
        # Placed over the default window unless placed; every step given, every wait woken with True,
        # OK seen; the script's window hidden by its close box, the selector still shown; then the
        # loop ends and the selector is gone.
        assert eval(out.stdout.splitlines()[-1]) == [True, True, True, True, True, False, True, False], how


# [SECTION] Dialogs and files


# (row of the reference's table, call, how it is answered (a button, or "close" and the title), the
# result, Canceled() afterwards with False before the call)
DIALOG_ROWS = [
    ("| `InfoWindow`, `QuickButton` | True | | | True | — (`QuickButton`: False) |",
     [('q.InfoWindow("Saved.")', "close Info Window Dialog", True, False),
      ('q.QuickButton("Next", "Step")', "close Step", True, False)]),
    ("| `ExitButton`, `WindowExitButton` | 0 | | | 0 | — |",
     [("q.ExitButton()", "Ok", 0, False), ("q.ExitButton()", "close End Program.", 0, False)]),
    ("| `YesNoWindow` | True | False | | False | — |",
     [('q.YesNoWindow("Sure?")', "No", False, False), ('q.YesNoWindow("Sure?")', "close Info Window Dialog",
                                                        False, False)]),
    ("| `YesNoCancelWindow` | 1 | 0 | 2 | 2 | True after 2, else False |",
     [('q.YesNoCancelWindow("Go?")', "Yes", 1, False), ('q.YesNoCancelWindow("Go?")', "Cancel", 2, True),
      ('q.YesNoCancelWindow("Go?")', "close Info Window Dialog", 2, True)]),
    ("| `OkCancelWindow` | True | | False | False | True after False, else False |",
     [('q.OkCancelWindow("Go?")', "Cancel", False, True), ('q.OkCancelWindow("Go?")', "close Window Dialog",
                                                             False, True)]),
    ("| `GetInteger`, `GetFloat` | the number typed | | the `default` (0 without one) | as Cancel | True after "
     "Cancel or close, else False |",
     [('q.GetInteger("N?", default=7)', "Cancel", 7, True), ('q.GetInteger("N?")', "Cancel", 0, True),
      ('q.GetInteger("N?", default=7)', "close Get Integer Dialog", 7, True),
      ('q.GetFloat("F?", default=2.5)', "close Get Float Dialog", 2.5, True),
      ('q.GetFloat("F?")', "Ok 4.5", 4.5, False)]),
    ("| `WindowGetInteger`, `WindowGetFloat` | the number typed | | the `default` (0 without one) | as Cancel | — |",
     [('q.WindowGetInteger(win, "L?", default=3)', "Cancel", 3, False),
      ('q.WindowGetFloat(win, "G?", default=1.5)', "close Get Float Dialog", 1.5, False)]),
    ("| `GetString` | the text typed | | the empty text, also with a `default` | as Cancel | True after Cancel or "
     "close, else False |",
     [('q.GetString("S?", default="Ada")', "Cancel", "", True),
      ('q.GetString("S?", default="Ada")', "close Get String Dialog", "", True),
      ('q.GetString("S?")', "Ok Bea", "Bea", False)]),
]

DIALOGS = r'''
import _quorlet as q
import quortest
b = quortest.binding()
win = q.NewWindow("Owner", size=(300, 200))
for call, how in CALLS:
    q.PleaseWaitCanceled()  # Canceled() False before each call
    if how.startswith("close "):
        b.close(how[6:])
    else:
        button, _, typed = how.partition(" ")
        b.answer(button, typed or None)
    got = eval(call)
    answered = b.answered()[0]
    print(repr((got, q.Canceled(), answered)), flush=True)
'''


def run_dialogs(env_extra=None):
    rows = [case for _, cases in DIALOG_ROWS for case in cases]
    out = run_python(f"CALLS = {[(c, h) for c, h, _, _ in rows]!r}\n" + DIALOGS, env_extra=env_extra, timeout=300)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
    got = [eval(line) for line in out.stdout.splitlines()]
    assert len(got) == len(rows), out.stdout + out.stderr
    for (call, how, result, canceled), (value, was_canceled, answered) in zip(rows, got):
        assert answered, (call, how)
        assert (value, was_canceled) == (result, canceled) and type(value) is type(result), (call, how, value)
    return out


@says("reference", *[row for row, _ in DIALOG_ROWS])
def each_question_returns_what_the_table_gives():
    out = run_dialogs()
    assert "(answered" not in out.stderr  # every one answered by a click, none by itself


@says("README", "otherwise Cancel, which returns what a person's Cancel returns: a number dialog its default (0 "
      "without one), a text dialog the empty text, with `Canceled()` true")
def unattended_cancel_returns_the_default():
    code = r'''
import _quorlet as q
for call in ['q.GetInteger("N?", default=500, range=(1, 100))', 'q.GetFloat("F?", default=-1.5, range=(0, 1))',
             'q.GetInteger("N?")', 'q.GetString("S?")']:
    q.PleaseWaitCanceled()
    print(repr((eval(call), q.Canceled())), flush=True)
'''
    out = run_python(code)
    assert out.returncode == 0, out.stderr
    assert [eval(line) for line in out.stdout.splitlines()] == [(500, True), (-1.5, True), (0, True), ("", True)]
    assert out.stderr.count("(answered Cancel") == 4


@says("reference", "The dialog opens in the current folder, and a name typed without a folder is taken there. When "
      "the file chosen exists, the dialog itself asks whether to replace it")
def the_save_dialog_asks_before_replacing(tmp_path):
    layer = quortest.load()
    (tmp_path / "old.png").write_bytes(b"")
    before = os.getcwd()
    os.chdir(tmp_path)
    try:
        layer.answer_file_dialog(b"new.png")
        assert q.GetSaveFile("*.png") == str(tmp_path / "new.png")
        layer.answer_file_dialog(b"old.png")
        assert q.GetOpenFile() == str(tmp_path / "old.png")
        # An existing name: the question comes; Yes takes the name, No leaves the dialog without one.
        layer.answer_file_dialog(b"old.png")
        layer.answer_message_box(6)  # Yes
        assert q.GetSaveFile("*.png") == str(tmp_path / "old.png")
        layer.answer_file_dialog(b"old.png")
        layer.answer_message_box(7)  # No
        assert q.GetSaveFile("*.png") == "" and q.Canceled() is True
        assert (tmp_path / "old.png").read_bytes() == b""
    finally:
        os.chdir(before)


# A question of the program is up while its user closes another window (a second window, an image
# view) and then either answers it or closes the script's last window. Each close and press is given
# once the question waits; a question that ended at the first close would leave the rest ungiven.
# (call, the other window, "last" or the button pressed after its close, the answer, Canceled())
QUESTIONS_UNDER_CLOSES = [
    ('q.YesNoCancelWindow("Save?")', "view", "last", 2, True),
    ('q.YesNoCancelWindow("Save?")', "window", "No", 0, False),
    ('q.GetInteger("N?", default=3)', "window", "last", 3, True),
    ('q.GetInteger("N?", default=3)', "view", "Ok", 3, False),
    ('q.InfoWindow("Saved.")', "window", "last", True, False),
    ('q.QuickButton("Next", "Step")', "view", "last", True, False),
    ("q.ExitButton()", "view", "last", 0, False),
    ('q.YesNoWindow("Sure?")', "window", "last", False, False),
    ('q.YesNoWindow("Sure?")', "view", "Yes", True, False),
    ('q.OkCancelWindow("Go?")', "window", "last", False, True),
    ('q.GetFloat("F?", default=2.5)', "view", "last", 2.5, True),
    ('q.GetString("S?", default="Ada")', "window", "last", "", True),
    ('q.WindowGetInteger(main, "L?", default=4)', "window", "last", 4, False),
    ('q.WindowGetFloat(main, "G?", default=1.5)', "view", "last", 1.5, False),
]

QUESTION_UNDER_CLOSES = r"""
import numpy as np
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()
TITLES = [b"Info Window Dialog", b"Window Dialog", b"Get Integer Dialog", b"Get Float Dialog", b"Get String Dialog",
          b"Step", b"End Program."]
for call, kind, then in CASES:
    main = q.NewWindow("Editor", size=(300, 200))
    if kind == "view":
        other = binding.viewer_handle(q.ImgView(np.zeros((60, 80, 3), dtype=np.uint8)), 1)
    else:
        other = binding.window_handle(q.NewWindow("Log", size=(200, 100)))
    layer.wait_idle(10000)
    last = ("close", binding.window_handle(main))
    binding.input_while_waiting([("close", other), last if then == "last" else ("press", then)], 30000)
    q.PleaseWaitCanceled()  # Canceled() False before each call
    got = eval(call)
    canceled, given = q.Canceled(), binding.answered()[0]
    layer.wait_idle(10000)
    dialogs = [layer.find_window(title) for title in TITLES]
    dialog_left = any(h and h in layer.shown() for h in dialogs)
    open_after = q.WindowClosing(main) is False
    if then != "last":  # answered with the script's window still open: the script closes it now
        layer.click_close_box(binding.window_handle(main))
        layer.wait_idle(10000)
    print(repr((got, canceled, given, dialog_left, open_after, q.GetEvent())), flush=True)
"""


def questions_under_closes(env_extra=None):
    cases = [(call, kind, then) for call, kind, then, _, _ in QUESTIONS_UNDER_CLOSES]
    out = run_python(f"CASES = {cases!r}\n" + QUESTION_UNDER_CLOSES, env_extra=env_extra, timeout=300)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
    got = [eval(line) for line in out.stdout.splitlines()]
    assert len(got) == len(QUESTIONS_UNDER_CLOSES), out.stdout + out.stderr
    for (call, kind, then, answer, canceled), row in zip(QUESTIONS_UNDER_CLOSES, got):
        # The answer with its type, every step given, the dialog gone, the script's window open after a
        # button (closed after the last close), and the script's loop ended once that window closed.
        assert row == (answer, canceled, True, False, then != "last", False), (call, kind, then, row)
        assert type(row[0]) is type(answer), (call, row)
    return out


QUESTION_CLOSES = "Closing another window (a second window of the script, an image view) while it is up leaves it " \
                  "up; closing the script's last open window, after which `GetEvent` answers False, ends it as " \
                  "closing the dialog does"


@says("reference", "Closing the dialog also answers 2. Closing another window (a second window of the script, an "
      "image view) while the question is up leaves it up; closing the script's last open window, after which "
      "`GetEvent` answers False, answers 2 as well and takes the dialog away.",
      *[QUESTION_CLOSES + end for end in (
          ": True.", ".", ": 0.", ": False.", ": False, with `Canceled()` True.",
          ": the `default` (else 0), with `Canceled()` True.", ": the `default` (else 0.0), with `Canceled()` True.",
          ": the empty text, with `Canceled()` True.", ": the `default` (else 0).", ": the `default` (else 0.0).")])
def a_question_ends_with_the_scripts_last_window():
    questions_under_closes()


NO_CLOSE_BOX = r"""
import _quorlet as q
import quortest
b = quortest.binding()
win = q.NewWindow("Owner", size=(300, 200))
for call, title in [('q.GetInteger("N?", default=7)', "Get Integer Dialog"),
                    ('q.GetFloat("F?", default=2.5)', "Get Float Dialog"), ('q.GetString("S?")', "Get String Dialog")]:
    q.PleaseWaitCanceled()
    b.close(title)
    got = eval(call)
    print(repr((got, q.Canceled(), b.answered()[0], b.closed_by_close_box())), flush=True)
"""


# Windows made with `noclose` (and one without, last), each closed one way: its close box, the system
# menu's Close, Alt+F4 and, on an X server, the close an X window manager sends (WM_DELETE_WINDOW to
# its X window). The script waits in GetEvent for the press itself.
NO_CLOSE = r"""
import ctypes, os
import _quorlet as q, quortest
b, layer = quortest.binding(), quortest.load()
def settle(): assert layer.wait_idle(10000) == 1

def x_close(title):
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    dpy = x11.XOpenDisplay(os.environ["DISPLAY"].encode())
    root, parent, children, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    x11.XQueryTree(dpy, x11.XDefaultRootWindow(dpy), root, parent, children, count)
    found = []
    for i in range(count.value):
        name = ctypes.c_char_p()
        if x11.XFetchName(dpy, children[i], ctypes.byref(name)) and name.value == title.encode():
            found.append(children[i])
    assert len(found) == 1, found

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("l", ctypes.c_long * 5), ("pad", ctypes.c_long * 24)]

    event = ClientMessage(type=33, window=found[0], message_type=x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0), format=32)
    event.l[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    assert x11.XSendEvent(dpy, found[0], 0, 0, ctypes.byref(event))
    x11.XSync(dpy, 0)
    return True

def alt_f4():
    return (layer.key_down(0x12) == 1 and layer.key_down(0x73) == 1 and layer.key_up(0x73) == 1
            and layer.key_up(0x12) == 1)

ways = ["box", "menu", "Alt+F4"] + (["X"] if os.environ.get("QUORLET_DISPLAY") == "x11" else [])
got = []
for noclose, way in [(True, w) for w in ways] + [(False, "box")]:
    title = f"Closing {way} {noclose}"
    flag = {"noclose": True} if noclose else {}
    win = q.NewWindow(title, size=(200, 100), at=(100 + 220 * len(got), 300), **flag)
    q.WindowUpdate(win)
    settle()
    hwnd = b.window_handle(win)
    x, y = layer.origin(hwnd)
    assert layer.click(0, x + 50, y + 50) == 1
    settle(); q.EventPending(); settle()
    done = {"box": lambda: layer.click_close_box(hwnd) == 1,
            "menu": lambda: layer.choose_system_menu_item(hwnd, b"Close") == 1,
            "Alt+F4": alt_f4, "X": lambda: x_close(title)}[way]()
    assert done, way
    woken = True
    while not q.WindowCloseButtonPressed(win):  # the close's own event
        woken = woken and q.GetEvent()
    settle()
    got.append((way, noclose, woken, q.WindowClosing(win), hwnd in layer.shown()))
print(repr(got))
"""


def closes_of_a_noclose_window(env_extra=None):
    out = run_python(NO_CLOSE, env_extra=env_extra, timeout=120)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-2000:]
    ways = ["box", "menu", "Alt+F4"] + (["X"] if env_extra else [])
    # (way, noclose, GetEvent True throughout, WindowClosing, still shown)
    assert eval(out.stdout.splitlines()[-1]) == [(way, True, True, False, True) for way in ways] + [
        ("box", False, True, True, False)]
    return out


@says("reference", "`noclose` | flag | the window keeps its close box, but neither a click on it nor a window "
      "manager's close (the system menu's Close, Alt+F4, the close of an X window manager) closes the window: "
      "`WindowClosing` stays False and `GetEvent` goes on answering True; the click still wakes `GetEvent` and turns "
      "`WindowCloseButtonPressed` True, so a script can tell that it was pressed")
def noclose_keeps_a_close_box_that_closes_nothing():
    closes_of_a_noclose_window()


def run_no_close_box(env_extra=None):
    out = run_python(NO_CLOSE_BOX, env_extra=env_extra, timeout=300)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
    # Closed, with no close box to click: the close a window manager sends, taken as Cancel.
    assert [eval(line) for line in out.stdout.splitlines()] == [(7, True, True, 0), (2.5, True, True, 0),
                                                                 ("", True, True, 0)]
    return out


@says("reference", "Asks for a whole number in a dialog; `default` and `range` apply. The dialog draws no close box; "
      "closing it otherwise (a window manager's close) counts as Cancel: the `default` (else 0) comes back and "
      "`Canceled()` turns True.", "Asks for a number in a dialog. The dialog draws no close box; closing it otherwise "
      "(a window manager's close) counts as Cancel: the `default` (else 0.0) comes back and `Canceled()` turns True.",
      "Asks for a line of text in a dialog; empty when canceled. The dialog draws no close box; closing it otherwise "
      "(a window manager's close) counts as Cancel (`Canceled()` turns True).")
def the_input_dialogs_draw_no_close_box():
    run_no_close_box()


def test_the_close_hook_tells_a_close_box_from_a_managers_close():
    """The hook the check above reads: a window that has a close box is closed by it."""
    out = run_python(r"""
        import _quorlet as q
        import quortest
        b = quortest.binding()
        b.close("Fresh")
        win = q.NewWindow("Fresh", size=(200, 100))
        print(b.closed_by_close_box(), b.answered()[0], q.WindowClosing(win))
        """, timeout=120)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["1", "True", "True"]


@says("stub", "def ExitButton(text: str = ..., /) -> int:")
@says("reference", "a way to keep windows on screen at the end of a script. 0.")
def exit_button_returns_0():
    out = run_python("import _quorlet as q\nprint(repr(q.ExitButton()), repr(q.ExitButton('Done')))")
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["0", "0"]


CONSOLE_CLOSING = r"""
import _quorlet as q
import quortest
b, layer = quortest.binding(), quortest.load()
for call in ["q.WinConsoleGetNumber(win, 'N? ', default=7)", "q.WinConsoleGetFloat(win, 'F? ', default=2.5)"]:
    win = q.NewWindow("Closing", size=(300, 200))
    layer.wait_idle(10000)
    assert layer.click_close_box(b.window_handle(win)) == 1
    layer.wait_idle(10000)
    before = q.WindowClosing(win)
    got = eval(call)
    print(repr((before, got, q.WindowClosing(win), q.WindowClosing(win))), flush=True)
"""


def run_console_closing(env_extra=None):
    """A window closing before its console line asks: the line takes its default, and the window is closing after."""
    out = run_python(CONSOLE_CLOSING, env_extra=env_extra, timeout=300)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
    assert [eval(line) for line in out.stdout.splitlines()] == [(True, 7, True, True), (True, 2.5, True, True)]
    return out


@says("reference", "Reads a whole number typed on the window's text console, after the prompt (a value that is not a "
      "str, such as None, gives no prompt). A window that was closing before the call still is after it.",
      "Reads a number typed on the window's text console, after the prompt (a value that is not a str, such as None, "
      "gives no prompt). A window that was closing before the call still is after it.")
def the_window_console_leaves_a_closing_window_closing():
    run_console_closing()


# WindowExitButton with an empty text, no str and a text, answered by nobody on the headless display:
# each writes the text its button shows.
EXIT_BUTTON_TEXTS = r"""
import sys
import _quorlet as q
win = q.NewWindow("Exit texts", size=(500, 300))
for text in ["", None, 5, "Done"]:
    assert q.WindowExitButton(win, text) == 0
    sys.stderr.write("--end of call--\n")
    sys.stderr.flush()
"""


@says("reference", "labelled with the text (an empty text, or a value that is not a str, such as None, gives "
      "\"  Program Finished. Press Button to Continue  \")")
def an_empty_exit_button_text_gives_the_default_text():
    out = run_python(EXIT_BUTTON_TEXTS, timeout=120)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-2000:]
    said = [re.findall(r'\(answered "([^"]*)"', part) for part in out.stderr.split("--end of call--\n")[:4]]
    assert said == [["Program Finished. Press Button to Continue"]] * 3 + [["Done"]], out.stderr


# [SECTION] Debug output


DEBUG_LEVELS = r"""
import _quorlet as q
win = q.NewWindow("Levels", size=(300, 200))
q.SetDebugStr(LEVEL) if isinstance(LEVEL, str) else q.SetDebug(LEVEL)
q.WindowNewButton(win, "b", 10, 10)  # Info lines: its name, size and place
q.WindowNewInputBox(win, 10, 60, numbersonly=True)  # an internal trace of its options
try:
    q.ButtonPressed(99999)  # an Error line: the id names no button
except Exception:
    pass
try:
    q.WindowDrawLine(win)  # a Fatal line: too few arguments
except Exception:
    pass
"""


def debug_labels(level):
    import re

    out = run_python(f"LEVEL = {level!r}\n" + DEBUG_LEVELS)
    assert out.returncode == 0, out.stderr
    text = re.sub(r"\x1b\[[0-9;]*m", "", out.stdout + out.stderr)
    # The labels of the lines the calls above print (not of the level's own confirmation).
    lines = [line for line in text.splitlines()
             if "quorlet debug:" in line and any(m in line for m in ("NewButton", "Pressed()", "DrawLine()", "opts ="))]
    return {label for line in lines for label in re.findall(r"\[(Info|Warning|Error|Fatal|_debug)\]", line)}


@says("reference", "Chooses how many of the module's own messages reach the console; each number prints all that the "
      "one below it prints, and more. 1 (the level `warning`) prints its Info, Verbose, Debug and Warning lines, "
      "such as the name, size and place of each control made, and its Fatal lines (an argument list it cannot read); 2 "
      "(`error`) adds its Error lines (an id of the wrong kind, or that names nothing); 3 (`_debug`) adds its internal "
      "traces. So `SetDebug(2)` still prints a line for each button made. Any other number turns them off.",
      "The words stand on one scale, in this order: each prints the lines of its own level and of every level before "
      "it, and Fatal lines at every level but \"off\".")
@says("guide", "`SetDebug(1)` (or `SetDebugStr(\"warning\")`) lets the module's own notes and warnings through to the "
      "console (a line for each control made, and one for an argument list it cannot read); `SetDebug(2)` adds its "
      "errors (an id of the wrong kind) and still prints the notes: each level prints all that the one below it does.")
def the_debug_levels_add_lines():
    assert debug_labels(0) == set()
    assert debug_labels(1) == debug_labels("warning") == {"Info", "Fatal"}
    assert debug_labels(2) == debug_labels("error") == {"Info", "Error", "Fatal"}
    assert debug_labels(3) == debug_labels("_debug") == {"Info", "Error", "Fatal", "_debug"}
    assert debug_labels("info") == {"Info", "Fatal"}
    assert debug_labels(4) == set()


PLAIN_LINES = r"""
import _quorlet as q
q.SetDebug(0)
bitmap = q.CreateBitmap(4, 2)
q.BitmapGetMemory(bitmap)
print("-- text", flush=True)
q.DevText("sized", 20)
q.DevText("unsized")
print("-- none", flush=True)
q.DevSlider("plain", posvalue=None)
print("-- linked", flush=True)
linked = [0]
slider = q.DevSlider("linked", posvalue=linked, range=(0, 10))
q.SliderSetPos(slider, 3)
q.GetEvent()
print("-- pointer", flush=True)
q.WindowGetWindowPointer(q.NewWindow("Pointer", size=(100, 50)))
"""


@says("reference", "they are off at load. A few plain lines go to standard output whatever the level: "
      "`BitmapGetMemory` writes \"SetBaseObject ok\" for each array it makes, and `GetEvent`, while a slider is "
      "linked to a list (`DevSlider`'s `posvalue`) and an event is waiting, writes \"Looking for exec event -- num "
      "controls = N\", then \"Found active count in slider exec\" for each linked slider and \"Setting slider "
      "position\" for one the script set (`SliderSetPos`, `SliderSetPosf`) or the user moved since the last "
      "`GetEvent` returned; a move made while `GetEvent` waited is copied into the list when the wait returns, "
      "without the line; `DevText` writes its height (\"opHeight = N\" or \"no Height "
      "found.\"), `DevSlider` with `posvalue=None` \"Found none type\", and `WindowGetWindowPointer` three "
      "\"get_pointer():\" lines.", "Each array made writes the line \"SetBaseObject ok\" to standard output, "
      "whatever `SetDebug` says.")
@says("guide", "They are off at load, but for a few plain lines on standard output that the reference lists "
      "(\"SetBaseObject ok\" from `BitmapGetMemory`, \"Looking for exec event ...\" from `GetEvent` while a slider "
      "is linked).")
def a_few_plain_lines_go_to_standard_output():
    import re

    out = run_python(PLAIN_LINES)
    assert out.returncode == 0, out.stderr
    assert "quorlet debug" not in out.stdout + out.stderr
    lines = out.stdout.splitlines()
    assert lines[:5] == ["SetBaseObject ok", "-- text", "opHeight = 20", "no Height found.", "-- none"]
    assert lines[5:7] == ["Found none type", "-- linked"]
    assert re.fullmatch(r"Looking for exec event -- num controls = \d+", lines[7]), lines
    assert lines[8:11] == ["Found active count in slider exec", "Setting slider position", "-- pointer"]
    assert len(lines) == 14 and all(line.startswith("get_pointer(): ") for line in lines[11:]), lines


# A linked slider set by the script, moved by a key while the script is busy, and moved by a key
# while it waits; the GetEvent after the last move is woken by a click beside the slider.
SLIDER_LINE = r"""
import _quorlet as q, quortest
b, layer = quortest.binding(), quortest.load()
def settle(): assert layer.wait_idle(10000) == 1
w = q.NewWindow("Line", size=(300, 100), at=(40, 40))
linked = [0]
s = q.DevSlider("Level", range=(0, 100), default=0, posvalue=linked)
assert q.GetEvent() is True  # the first call answers at once
settle()
left, top, _, _ = b.control_rect(s)
ox, oy = layer.origin(b.window_handle(w))
def right(): return layer.key_down(0x27) == 1 and layer.key_up(0x27) == 1
assert layer.click(0, left + 8, top + 8) == 1  # the slider takes the focus; its thumb stays
settle()
q.GetEvent()
print("-- set", flush=True)
q.SliderSetPos(s, 40)
q.GetEvent()
print("-- moved before the wait", linked, flush=True)
assert right()
settle()
q.GetEvent()
print("-- moved while waiting", linked, flush=True)
b.input_while_waiting([("key", 0x27)])
while not b.input_given():
    q.GetEvent()
assert b.answered()[0]
print("-- woken by a click, no move", linked, flush=True)
assert layer.click(0, ox + 280, oy + 90) == 1
settle()
q.GetEvent()
print("-- end", linked, q.SliderGetPos(s), flush=True)
"""


def the_slider_line(env_extra=None):
    out = run_python(SLIDER_LINE, env_extra=env_extra, timeout=120)
    assert out.returncode == 0, out.stdout[-2000:] + out.stderr[-2000:]
    # Each part of the output by the mark before it: the trace lines each GetEvent of that step wrote
    # (how many times the loop through the wait called GetEvent, and traced, is not fixed).
    parts = {}
    mark = "start"
    for line in out.stdout.splitlines():
        if line.startswith("-- "):
            mark = line
            parts[mark] = []
        else:
            parts.setdefault(mark, []).append(line)
    assert list(parts) == ["start", "-- set", "-- moved before the wait [40.0]", "-- moved while waiting [41.0]",
                           "-- woken by a click, no move [42.0]", "-- end [42.0] 42"], out.stdout
    looked = ["Looking for exec event -- num controls = 2", "Found active count in slider exec"]
    setting = "Setting slider position"
    assert parts["-- set"] == looked + [setting], out.stdout
    assert parts["-- moved before the wait [40.0]"] == looked + [setting], out.stdout
    assert setting not in parts["-- moved while waiting [41.0]"], out.stdout
    assert parts["-- woken by a click, no move [42.0]"] == looked, out.stdout
    return out


@says("reference", "\"Setting slider position\" for one the script set (`SliderSetPos`, `SliderSetPosf`) or the user "
      "moved since the last `GetEvent` returned; a move made while `GetEvent` waited is copied into the list when "
      "the wait returns, without the line;")
def the_slider_line_is_for_a_set_or_a_move_between_waits():
    the_slider_line()


# [SECTION] Text over text


@says("reference", "Text is drawn over what the window shows there: only the letters are drawn, and what was under "
      "them shows between them, so a text written again at the same place over another piles up on it. With "
      "`bgcolor` the text's whole cell, from its top to its bottom and from its first character to its last, blanks "
      "included, is painted in that colour first; a blank is narrower than a digit, though, so a shorter text still "
      "leaves the end of a longer one. To write a text over an older one, clear its place first, as with "
      "`WindowDrawFilledRectangleFast(win, x, y, width, height, colour, colour, 0)` in the window's background colour.")
@says("guide", "Text has no background of its own: what was there shows between the letters. `bgcolor` paints the "
      "text's whole cell first, blanks included; a blank is narrower than a digit, so to put a shorter text over a "
      "longer one, clear the place first")
def text_meets_what_is_under_it():
    win = q.NewWindow("Over", size=(300, 200), bgcolor="black")
    white = (255, 255, 255)

    def inked(pic, y0, x0, x1):
        return {x for x in range(x0, x1) for y in range(y0, y0 + 20) if pic.pixel(x, y) == white}

    q.WindowWriteXY(win, 10, 10, "1", textcolor="white")
    alone = inked(picture(win), 10, 0, 300)
    # Letters only: a 1 over an 8 leaves the 8's ink.
    q.WindowWriteXY(win, 10, 40, "8", textcolor="white")
    eight = inked(picture(win), 40, 0, 300)
    q.WindowWriteXY(win, 10, 40, "1", textcolor="white")
    assert inked(picture(win), 40, 0, 300) == eight | {x for x in alone}
    assert eight - alone
    # A cell: the blanks are painted too, but they end before the longer text does.
    q.WindowWriteXY(win, 10, 70, "88888888", textcolor="white")
    q.WindowWriteXY(win, 10, 70, "1        ", textcolor="white", bgcolor="red")
    pic = picture(win)
    red = [x for x in range(300) if pic.pixel(x, 85) == (255, 0, 0)]
    assert red and red[-1] > max(alone) + 20  # past the "1": the blanks are painted
    assert inked(pic, 70, red[-1] + 1, 300)  # the end of the eights still shows
    # A cleared place takes the new text alone.
    q.WindowDrawFilledRectangleFast(win, 10, 100, 200, 30, "black", "black", 0)
    q.WindowWriteXY(win, 10, 100, "8888", textcolor="white")
    q.WindowDrawFilledRectangleFast(win, 10, 100, 200, 30, "black", "black", 0)
    q.WindowWriteXY(win, 10, 100, "1", textcolor="white")
    assert inked(picture(win), 100, 0, 300) == alone


# [SECTION] The module's warnings

WARN_LOOP = r"""
import warnings, _quorlet as q
SETUP
win = q.NewWindow("Warns", size=(200, 100))
for i in range(3):
    try:
        q.WindowWrite(win, "x", colour="red")
    except AttributeError as e:
        print("raised", e)
"""


def warnings_printed(setup="", flags=()):
    env = dict(os.environ, QUORLET_DISPLAY="headless",
               PYTHONPATH=os.pathsep.join([quortest.module_dir(), str(quortest.HERE)]))
    run = subprocess.run([sys.executable, *flags, "-c", WARN_LOOP.replace("SETUP", setup)], env=env,
                         capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    lines = [l for l in run.stderr.splitlines() if "AttributeError: LocalWrite(): Do not recognize keyword" in l]
    return len(lines), run.stdout.count("raised"), run.stderr, lines


@says("reference", "Warnings: a keyword the module does not know, a refused size, an argument it does not use and the "
      "like are said as Python warnings of category `AttributeError` (an exception class, not a `Warning` subclass), "
      "printed on standard error as \"file:line: AttributeError: Function(): text\", and the call goes on. So the "
      "usual switches miss them: `python -W ignore` and `warnings.simplefilter(\"ignore\")` leave them printed, and "
      "`-W ignore::AttributeError` is refused (\"invalid warning category\"). Name the category instead: "
      "`warnings.simplefilter(\"ignore\", AttributeError)` silences them, and "
      "`warnings.simplefilter(\"always\", AttributeError)` prints every one, where Python by default prints a "
      "warning once for each line of the script and text (a loop that repeats a call shows its warning once).")
def the_modules_warnings_and_how_to_filter_them():
    shown, raised, _, lines = warnings_printed()
    assert (shown, raised) == (1, 0)
    assert re.match(r'<string>:\d+: AttributeError: LocalWrite\(\): Do not recognize keyword "colour"', lines[0])
    assert warnings_printed(flags=("-W", "ignore"))[:2] == (1, 0)
    assert warnings_printed('warnings.simplefilter("ignore")')[:2] == (1, 0)
    shown, raised, stderr, _ = warnings_printed(flags=("-W", "ignore::AttributeError"))
    assert (shown, raised) == (1, 0) and "invalid warning category" in stderr
    assert warnings_printed('warnings.simplefilter("ignore", AttributeError)')[:2] == (0, 0)
    assert warnings_printed('warnings.simplefilter("always", AttributeError)')[:2] == (3, 0)


# [SECTION] What a call does not take


def warned(call):
    import warnings

    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always", AttributeError)
        answer = call()
    return answer, [str(w.message) for w in record]


@says("reference", "A font given otherwise (`WindowSetFont(win, \"Arial,28\")`, `WindowSetFont(win, 28)`) or an option "
      "object without a font changes nothing: the call answers True and says so in a warning (\"SetFont(): no font "
      "was given, the font stays as it was: ...\").")
def set_font_says_when_it_takes_no_font():
    for font in ("Arial,28", 28, quortest.Opt("size=3")):
        answer, said = warned(lambda: q.WindowSetFont(window(), font))
        assert answer is True and len(said) == 1 and said[0].startswith(
            "SetFont(): no font was given, the font stays as it was: ")


@says("reference", "The size comes only as `width` and `height`: a number given by position after x and y "
      "(`WindowNewButton(win, \"b\", 10, 10, 120, 30)`) is not used, and a warning says so (\"NewButton(): the "
      "number 120 after x and y is not used: ...\").",
      "A number given by position after the items is not used, and a warning says so.")
def a_size_by_position_is_not_used_and_said():
    button, said = warned(lambda: q.WindowNewButton(window(), "b", 10, 10, 120, 30))
    assert [s.split(":")[0:2] for s in said] == [["NewButton()", " the number 120 after x and y is not used"],
                                                ["NewButton()", " the number 30 after x and y is not used"]]
    left, top, right, bottom = client_rect(window(), button)
    assert right - left != 120
    _, said = warned(lambda: q.WindowNewListbox(window(), 10, 10, "a\nb", 120))
    assert len(said) == 1 and said[0].startswith("NewListbox(): the number 120 after x and y is not used")


@says("reference", "The slider shows the window's own picture behind it: it takes no `bgcolor`, and a warning says so "
      "(\"NewSlider(): the keyword \\\"bgcolor\\\" is not used: ...\").")
def a_slider_takes_no_bgcolor_and_says_so():
    win = q.NewWindow("Slider ground", size=(300, 120), bgcolor="black")
    _, said = warned(lambda: q.WindowNewSlider(win, "Level", 20, 20, 200, bgcolor="red"))
    assert said == ["NewSlider(): the keyword \"bgcolor\" is not used: a slider shows the window's own picture "
                    "behind it."]
    pic = picture(win)
    assert not [1 for y in range(120) for x in range(300) if pic.pixel(x, y) == (255, 0, 0)]


@says("reference", "All eight arguments must be given, the outline colour and the pen size too: with fewer (six, say) "
      "it raises AttributeError \"Not Enough Parameters. Need WindowDrawRectangle(id,x,y,width,height,color).\", the "
      "text the fast rectangles share, which names `WindowDrawRectangle` and six arguments whatever was given.",
      "All eight arguments must be given: with fewer it raises AttributeError \"Not Enough Parameters. Need "
      "WindowDrawRectangle(id,x,y,width,height,color).\", the text the fast rectangles share, which names six of them.")
def the_fast_rectangles_need_eight_arguments():
    text = "Not Enough Parameters. Need WindowDrawRectangle(id,x,y,width,height,color)."
    for fn in (q.WindowDrawFilledRectangleFast, q.WindowDrawRectangleFast):
        for args in [(10, 10, 50, 50, "red"), (10, 10, 50, 50, "red", "white")]:
            with pytest.raises(AttributeError) as e:
                fn(window(), *args)
            assert str(e.value) == text
        assert fn(window(), 10, 10, 50, 50, "red", "white", 1) is True


# [SECTION] The window's console line under a close, and the windows of pictures

CONSOLE_LINE_CLOSES = r"""
import _quorlet as q
import quortest
b, layer = quortest.binding(), quortest.load()

def fresh():
    win = q.NewWindow("Console closes", size=(300, 200))
    layer.wait_idle(10000)
    return win, b.window_handle(win)


# The close box while the line waits: after a 5 was typed, then with nothing typed.
for typed, call in [([("key", 0x35)], "q.WinConsoleGetNumber(win, 'N? ', default=7)"),
                    ([], "q.WinConsoleGetNumber(win, 'N? ', default=7)"),
                    ([], "q.WinConsoleGetNumber(win, 'N? ')"),
                    ([], "q.WinConsoleGetFloat(win, 'F? ')")]:
    win, h = fresh()
    b.input_while_waiting(typed + [("close", h)])
    got = eval(call)
    assert b.answered()[0]
    layer.wait_idle(10000)
    print(repr(("during", got, q.WindowClosing(win), h in layer.shown())), flush=True)
# Its user closes the window; the line answers at once, the window left hidden and closing.
win, h = fresh()
assert layer.click_close_box(h) == 1
layer.wait_idle(10000)
for call in ["q.WinConsoleGetNumber(win, 'N? ', default=7)", "q.WinConsoleGetNumber(win, 'N? ')",
             "q.WinConsoleGetFloat(win, 'F? ', default=2.5)", "q.WinConsoleGetFloat(win, 'F? ')"]:
    got = eval(call)
    layer.wait_idle(10000)
    print(repr(("closed", got, q.WindowClosing(win), h in layer.shown())), flush=True)
"""


def run_console_line_closes(env_extra=None):
    out = run_python(CONSOLE_LINE_CLOSES, env_extra=env_extra, timeout=300)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
    assert [eval(line) for line in out.stdout.splitlines()] == [
        ("during", 5, False, True), ("during", 7, False, True), ("during", 0, False, True),
        ("during", 0.0, False, True),
        ("closed", 7, True, False), ("closed", 0, True, False), ("closed", 2.5, True, False),
        ("closed", 0.0, True, False)], out.stdout + out.stderr[-2000:]
    return out


@says("reference", "While the line waits, the window's close box ends it with what stands in the line (what was typed, "
      "else the default, else 0) and does not close the window: it stays on screen and `WindowClosing` answers False. "
      "A window its user already closed is not shown again: the call answers at once with the default (else 0); a "
      "window made hidden and never shown is shown for the line.",
      "The close box and a window its user already closed are as for `WinConsoleGetNumber`: the close box ends the "
      "line with what stands in it, and a closed window answers the default (else 0.0) at once.")
def the_console_line_under_the_close_box():
    run_console_line_closes()
    hidden = q.NewWindow("Made hidden", size=(200, 100), hidden=True)
    handle = quortest.binding().window_handle(hidden)
    assert handle not in quortest.load().shown()
    quortest.binding().answer("", "42")
    assert q.WinConsoleGetNumber(hidden, "N? ") == 42
    assert quortest.binding().answered()[0]
    assert handle in quortest.load().shown()


PICTURE_WINDOWS = r"""
import numpy as np
import _quorlet as q
import quortest
b, layer = quortest.binding(), quortest.load()
screen = layer.desktop()
W, H = screen.width, screen.height
print(repr(("screen", W, H)), flush=True)
for w, h in [(300, 200), (W + 600, H + 400), (W + 600, 300)]:
    img = np.zeros((h, w, 3), np.uint8)
    img[-10:, :10] = (255, 0, 0)  # the shown picture's top-left corner (a numpy image's last rows), red
    win = q.BitmapWindow(img)
    layer.wait_idle(10000)
    whole = layer.window(b.window_handle(win))
    inside = layer.window(b.window_handle(win), client_only=True)
    print(repr(("bitmap", (w, h), tuple(q.WindowGetWindowSize(win)), (whole.width, whole.height),
                inside.pixel(2, 2))), flush=True)
for make, kw in [("ImgView", {}), ("ImgView", {"percent": 25}), ("ImgView", {"percent": 10}),
                 ("ImgView", {"percent": 50}), ("ImgBeforeAfter", {"percent": 20})]:
    before = set(layer.shown())
    pic = np.zeros((800, 1200, 3), np.uint8)
    getattr(q, make)(*([pic] * (2 if make == "ImgBeforeAfter" else 1)), **kw)
    layer.wait_idle(10000)
    sizes = sorted((p.width, p.height) for p in (layer.window(h, client_only=True)
                                                  for h in layer.shown() if h not in before))
    print(repr(("view", make, kw.get("percent"), sizes[-1])), flush=True)
"""


def run_picture_windows(env_extra=None):
    out = run_python(PICTURE_WINDOWS, env_extra=env_extra, timeout=300)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
    lines = [eval(line) for line in out.stdout.splitlines()]
    _, W, H = lines[0]
    # Bitmap windows: the picture's size up to the screen's, the whole window at most 20 more each way.
    for _, (w, h), client, whole, corner in lines[1:4]:
        assert client == (min(w, W + 4), min(h, H - 19)), lines
        assert whole[0] <= W + 20 and whole[1] <= H + 20, lines
        assert corner == (255, 0, 0), lines
    # Image views: 90% of the screen or the share `percent` gives, the picture's aspect kept.
    def fit(share):
        s = min(H * share / 800, W * share / 1200)
        return int(1200 * min(s, 1)) if share == 0.9 else int(1200 * s), int(800 * min(s, 1)) if share == 0.9 \
            else int(800 * s)
    assert [line[3] for line in lines[4:8]] == [fit(0.9), fit(0.25), fit(0.25), fit(0.5)], lines
    assert lines[8][3] == (int(W * 0.35), int(H * 0.35)), lines
    return out, (W, H)


@says("reference", "The window's client area is the picture's size up to the screen's: a window, frame and all, is at "
      "most 20 pixels wider and higher than the screen (on a 1920 x 1080 screen a client area of at most 1924 x "
      "1061), so the window of a larger picture is cut there, on either display, and shows the picture's top-left "
      "part.", "A picture larger than the screen, or past the size bound, is not refused: its window is cut to the "
      "screen.")
@says("reference", "Without a size the window fits the picture into 90% of the screen, never larger than the picture; "
      "`percent` gives that share of the screen instead (24 or less counts as 25, 100 or more opens the window "
      "maximised): `ImgView(image, percent=25)` of a 1200 x 800 picture on a 1920 x 1080 screen opens a view of 405 "
      "x 270.", "a percentage: `WindowDisplayBitmap` scales the picture by it; an image view's window is that share "
      "of the screen (`ImgView`, `ImgViewR`: 24 or less counts as 25) and so is a before/after window "
      "(`ImgBeforeAfter`: below 35 counts as 35); from 100 on, both open maximised")
def picture_windows_are_held_to_the_screen():
    _, screen = run_picture_windows({"QUORLET_SCREEN": "1920x1080"})
    assert screen == (1920, 1080)


# [SECTION] Screen updates

# One window per update mode, each drawn on in a burst of three dots after it is up; after each step
# the script prints which of its dots the screen shows. "Time passes" is waited for as an event: a
# window in the timer mode is drawn on anew and looked at until the timer has copied it, twice, so the
# GUI thread has run its timer after the burst. Run headless and on X.
UPDATES = """
import os, sys, time
import _quorlet as q
import quortest

layer, binding = quortest.load(), quortest.binding()
DOTS = [(30, 30), (70, 30), (110, 30)]


def shows(win, dots=DOTS):
    layer.wait_idle(10000)
    pic = layer.window(binding.window_handle(win), client_only=True)
    return [int(pic.pixel(x, y) != (0, 0, 0)) for x, y in dots]


def until(done):
    deadline = time.monotonic() + 60  # the watchdog: a check that never comes true fails
    while not done():
        assert time.monotonic() < deadline, "waited a minute"
        time.sleep(0.005)


witness = q.NewWindow("Witness", size=(120, 60), at=(600, 40), bgcolor="black")
q.WindowSetAutoUpdate(witness, "timer")
turn = [0]


def time_passes():
    for _ in range(2):
        turn[0] += 1
        x = 10 + 12 * (turn[0] % 8)
        q.WindowDrawFilledRectangleFast(witness, 0, 0, 120, 60, "black", "black", 0)
        q.WindowDrawFilledRectangleFast(witness, x, 20, 8, 8, "white", "white", 0)
        until(lambda: shows(witness, [(x + 4, 24)]) == [1])


def burst(win):
    # Three calls within 10 ms of each other, more than 10 ms after the window's last copy. A burst
    # that the machine stretched past 5 ms is wiped off the window and drawn again.
    for attempt in range(200):
        time.sleep(0.02)
        start = time.perf_counter()
        for x, y in DOTS:
            q.WindowDrawFilledCircleFast(win, x, y, 8, "red")
        if time.perf_counter() - start < 0.005:
            return
        q.WindowDrawFilledRectangleFast(win, 0, 0, 140, 60, "black", "black", 0)
        q.WindowUpdate(win)
    raise AssertionError("no burst of three calls within 5 ms")


def report(mode, step, value):
    print(repr((mode, step, value)), flush=True)


def window(mode):
    win = q.NewWindow("Mode-" + (mode or "new"), size=(140, 60), at=(40, 40 + 80 * len(made)), bgcolor="black")
    made.append(win)
    layer.wait_idle(10000)  # its first paint, which shows what the back buffer holds, is behind it
    if mode:
        q.WindowSetAutoUpdate(win, mode)
    q.WindowUpdate(win)
    return win


made = []
for mode in [None, "off", "on", "timer", "immediate"]:
    win = window(mode)
    burst(win)
    report(mode, "burst", shows(win))
    time_passes()
    report(mode, "time", shows(win))
    q.EventPending()
    q.VSyncWait()
    report(mode, "EventPending VSyncWait", shows(win))
    time.sleep(0.02)
    q.WindowClosing(win)
    report(mode, "WindowClosing", shows(win))
    q.WindowUpdate(win)

# "on": the rest of a burst also shows at WindowVSyncWait once 10 ms have passed.
win = window("on")
burst(win)
time.sleep(0.02)
q.WindowVSyncWait(win)
report("on", "WindowVSyncWait", shows(win))

# A new window's mode: GetEvent (its first call returns at once) copies every window drawn on; so
# does a mode set on another window.
win = window(None)
burst(win)
q.GetEvent()
report(None, "GetEvent", shows(win))
q.WindowDrawFilledRectangleFast(win, 0, 0, 140, 60, "black", "black", 0)
q.WindowSetAutoUpdate(witness, "timer")
report(None, "a mode set on another window", shows(win))
q.WindowDrawFilledCircleFast(win, 70, 30, 8, "red")
q.WindowGetEvent(win)  # its first call on a window returns at once
report(None, "WindowGetEvent", shows(win))

# What is drawn last, with nothing after it that copies, is not in the picture written at the end.
win = q.NewWindow("Last", size=(140, 60), at=(40, 600), bgcolor="black")
layer.wait_idle(10000)
q.WindowDrawFilledCircleFast(win, 30, 30, 8, "red")
q.WindowUpdate(win)
q.WindowDrawFilledCircleFast(win, 70, 30, 8, "red")
"""

SHOWN_AFTER = {  # mode -> step -> which of the three dots the screen shows
    None: {"burst": [0, 0, 0], "time": [0, 0, 0], "EventPending VSyncWait": [0, 0, 0], "WindowClosing": [0, 0, 0],
           "GetEvent": [1, 1, 1], "a mode set on another window": [0, 0, 0], "WindowGetEvent": [0, 1, 0]},
    "off": {"burst": [0, 0, 0], "time": [0, 0, 0], "EventPending VSyncWait": [0, 0, 0], "WindowClosing": [0, 0, 0]},
    "on": {"burst": [1, 0, 0], "time": [1, 0, 0], "EventPending VSyncWait": [1, 0, 0], "WindowClosing": [1, 1, 1],
           "WindowVSyncWait": [1, 1, 1]},
    "timer": {"time": [1, 1, 1], "EventPending VSyncWait": [1, 1, 1], "WindowClosing": [1, 1, 1]},
    "immediate": {"burst": [1, 1, 1], "time": [1, 1, 1], "EventPending VSyncWait": [1, 1, 1],
                  "WindowClosing": [1, 1, 1]},
}


def run_updates(env_extra=None):
    import tempfile

    with tempfile.TemporaryDirectory() as folder:
        env = {"QUORLET_SNAPSHOT_DIR": folder, **(env_extra or {})}
        out = run_python(UPDATES, env_extra=env, timeout=300)
        assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
        lines = [eval(line) for line in out.stdout.splitlines()]
        wrong = [(mode, step, got) for mode, step, got in lines
                 if step in SHOWN_AFTER[mode] and got != SHOWN_AFTER[mode][step]]
        assert wrong == [], lines
        # The timer mode's burst may meet a tick; each other step is reported.
        assert {(m, s) for m, s, _ in lines} >= {(m, s) for m, steps in SHOWN_AFTER.items() for s in steps}
        if "DISPLAY" not in (env_extra or {}):
            last = quortest.read_png(next(pathlib.Path(folder).glob("Last-*.png")))
            # The picture has the window's frame: the first dot is there, the second, 40 pixels on, not.
            reds = [x for y in range(last.height) for x in range(last.width) if last.pixel(x, y) == (255, 0, 0)]
            assert reds and max(reds) - min(reds) <= 16, (min(reds, default=None), max(reds, default=None))
    return out


@says("guide", "A new window does not copy it by itself: drawing reaches the screen when the script calls "
      "`WindowUpdate(win)` or waits in `GetEvent()`, never a moment later by itself.",
      "\"off\", the mode of every new window (`NewWindow` sets no other): a drawing call never copies. The back "
      "buffer is copied by `WindowUpdate(win)`, by `GetEvent()` and `WindowGetEvent(win)` (each first copies every "
      "window that was drawn on) and by `WindowSetAutoUpdate` (which copies every window before it changes the "
      "mode). Time alone never copies it, in a sleep or a computation, and neither do `EventPending()`, "
      "`VSyncWait()` and `WindowClosing(win)`, nor the end of the script.",
      "\"on\": a drawing call copies when at least 10 ms have passed since the last copy; the calls that follow it "
      "within 10 ms stay in the back buffer until the next copy: a drawing call after the 10 ms, "
      "`WindowClosing(win)` or `WindowVSyncWait(win)` once 10 ms have passed, or any call that copies in \"off\". "
      "A burst of calls followed by a sleep shows only its first call.",
      "\"timer\": the toolkit's update timer copies a window that was drawn on, every 22 ms unless "
      "`SetWinTimerUpdateMs` or the defaults file says otherwise, also while the script sleeps or computes.",
      "\"immediate\": every drawing call copies at once.",
      "in \"off\" and \"on\" its last drawing otherwise never shows.")
@says("reference", "\"off\", the mode of every new window: a drawing call never copies; `WindowUpdate`, `GetEvent` and "
      "`WindowGetEvent` do, and so does this function when it sets a mode (it first copies every window that was "
      "drawn on); a sleep, a computation, `EventPending`, `VSyncWait`, `WindowClosing` and the end of the script "
      "do not.", "\"on\": a drawing call copies when at least 10 ms have passed since the last copy, so the calls "
      "that follow within 10 ms wait for the next copy (a drawing call after the 10 ms, `WindowClosing` or "
      "`WindowVSyncWait` once 10 ms have passed, or a call that copies in \"off\"): a burst of calls followed by a "
      "sleep shows only its first call.", "the update timer copies a window that was drawn on, every 22 ms unless "
      "`SetWinTimerUpdateMs` or the defaults file says otherwise, also while the script sleeps or computes",
      "\"immediate\": every drawing call copies.",
      "Before it waits it copies every window that was drawn on to the screen, whatever its update mode",
      "It copies nothing to the screen: a loop that polls it calls `WindowUpdate` after drawing",
      "It copies no window to the screen: a frame loop calls `WindowUpdate` after drawing each frame",
      "In the \"on\" update mode it first copies what was drawn to the screen when at least 10 ms have passed since "
      "the last copy; in \"off\" it copies nothing")
def drawing_reaches_the_screen_by_the_update_mode():
    run_updates()


# The guide's polling loop, run as it stands and without its WindowUpdate; the epilogue says whether
# the screen shows the status line (any pixel of its band that is not the background).
STATUS_EPILOGUE = """
import quortest
layer, binding = quortest.load(), quortest.binding()
layer.wait_idle(10000)
pic = layer.window(binding.window_handle(win), client_only=True)
print(any(pic.pixel(x, y) != (0, 0, 128) for y in range(40, 64) for x in range(10, 290)))
"""


def run_status_loop(env_extra=None):
    import re

    snippets = re.findall(r"```python\n(.*?)```", DOCS["guide"].read_text(), re.S)
    loop = next(s for s in snippets if "step {step} of 5 done" in s)
    # The window's first paint, which shows what its back buffer holds, comes before the loop draws.
    made = 'bgcolor="navy")\n'
    assert made in loop
    loop = loop.replace(made, made + "import quortest\nquortest.load().wait_idle(10000)\n")
    shown = []
    for code in [loop, loop.replace("    q.WindowUpdate(win)", "    pass")]:
        out = run_python(code + STATUS_EPILOGUE, env_extra=env_extra, timeout=120)
        assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
        shown.append(out.stdout.split())
    assert shown == [["True"], ["False"]]
    return out


@says("guide", "A loop that never calls `GetEvent` (a status line or a clock in a polling loop, a long computation "
      "that shows its progress) must therefore call `WindowUpdate(win)` after each round of drawing")
def a_polling_loop_shows_its_status_line_by_windowupdate():
    run_status_loop()


# [SECTION] Examples


@says("README", "the folder is made, with its parents, when it is missing")
@says("guide", "The display makes the folder, with its parents, when it is missing.")
def the_display_makes_the_snapshot_folder(tmp_path):
    examples = list((ROOT / "examples").glob("*.py"))
    assert examples and not [p.name for p in examples if "makedirs" in p.read_text()]
    script = tmp_path / "snap.py"
    script.write_text("import _quorlet as q\nwin = q.NewWindow('Made', size=(100, 50))\nq.WindowUpdate(win)\n")
    run = run_script(script, tmp_path / "a" / "b", cwd=tmp_path)
    assert run.returncode == 0, run.stderr
    assert list((tmp_path / "a" / "b").glob("Made-*.png"))


# [SECTION] What a first-hour script meets


def lit_rows(pic, background):
    return [y for y in range(pic.height) if any(pic.pixel(x, y) != background for x in range(pic.width))]


@says("reference", "Removes nothing: the items stay and the answer is False, as the module has no way to empty a "
      "list box.", "for a list rebuilt, make a new list box with the new lines at the same place (`WindowNewListbox`), "
      "move the old one out of the window (`ListboxSetLocation(old, -1000, -1000)`) and read only the new one from "
      "then on")
def a_list_box_is_not_emptied_and_a_new_one_takes_its_place():
    win = q.NewWindow("Rebuilt list", size=(300, 200))
    old = q.WindowNewListbox(win, 10, 10, "a\nb\nc", width=200, height=150)
    assert q.ListboxClearList(old) is False and q.ListboxGetNumItems(old) == 3
    q.ListboxSetLocation(old, -1000, -1000)
    new = q.WindowNewListbox(win, 10, 10, "x\ny", width=200, height=150)
    assert q.ListboxGetNumItems(new) == 2
    assert client_rect(win, new)[:2] == (10, 10)
    left, top, right, bottom = client_rect(win, old)
    assert right < 0 and bottom < 0


def written(text, size=(600, 40)):
    win = q.NewWindow("Tags", size=size, bgcolor="black")
    q.WindowWriteXY(win, 5, 5, text)
    return picture(win)


@says("reference", "A text of 1,000 characters or more is written as it stands, its tags shown as typed "
      "(`{r}red{/}`)", "A brace group that is no tag (no colour, font or setting) is dropped with its braces: "
      "`payload={'id': 3} end` shows \"payload= end\". `{{` writes a literal brace: `payload={{'id': 3} end` shows "
      "\"payload={'id': 3} end\" (a `}` alone is written as it is); in a text of 1,000 characters or more `{{` "
      "stays two braces.")
@says("guide", "A text of 1,000 characters or more is written as it stands, its tags shown as typed", "A brace "
      "group that is no tag is dropped, braces and all (`payload={'id': 3} end` shows \"payload= end\"); `{{` "
      "writes a literal brace (`payload={{'id': 3} end`), a lone `}` is written as it is.")
def long_tagged_text_and_braces():
    def has_red(pic):
        return any(pic.pixel(x, y)[0] > 150 and pic.pixel(x, y)[1] < 80 for x in range(0, 60) for y in range(40))

    for length, tags_taken in [(999, True), (1000, False), (2000, False)]:
        assert has_red(written("{r}red{/} " + "x" * (length - 10))) is tags_taken, length
    def right_edge(text):
        pic = written(text)
        return max(x for x in range(pic.width) for y in range(pic.height) if pic.pixel(x, y) != (0, 0, 0))

    # "{{" is one brace, drawn: wider than nothing, narrower than two; in a long text it stays two.
    assert right_edge("x") < right_edge("x{{") < right_edge("x{{{{")
    assert right_edge("x{{" + " " * 1000) > right_edge("x{{")
    assert right_edge("x}") > right_edge("x")
    assert abs(right_edge("payload={'id': 3} end") - right_edge("payload= end")) <= 1



@says("reference", "A brace group runs to the next `}`, across line breaks. A `{` with no `}` after it, and a group "
      "whose first word holds `x`, `fg` or `bg` (in any case, anywhere in the word: `{index}`, `{max}`, `{text}`) with "
      "no `=` after that word, stop the tags there: a text that took a tag before loses the rest (`{r}ERR{/} bad "
      "{index} end` shows \"ERR bad\"), and a text that took none is written whole as it stands, braces and tags "
      "shown (`plain {index} end`). So write every literal `{` as `{{`.",
      "a `{` with no `}` after it, or a group whose word holds `x`, `fg` or `bg` with no `=`, stops the tags there, "
      "dropping the rest after a tag; `{{` writes a brace, so write every literal `{` as `{{`).")
@says("guide", "A group runs to the next `}`, across line breaks, and a lone `{`, or a group whose word holds `x`, "
      "`fg` or `bg` with no `=` (`{index}`, `{max}`, `{text}`), stops the tags: after a tag the rest of the text is "
      "dropped (`{r}ERR{/} bad {index} end` shows \"ERR bad\"), else the whole text is written as typed. So a log "
      "line of outside text doubles every `{` first: `line.replace(\"{\", \"{{\")`.")
def a_lone_brace_or_a_setting_word_stops_the_tags():
    def right_edge(text):
        pic = written(text, size=(600, 60))
        return max(x for x in range(pic.width) for y in range(pic.height) if pic.pixel(x, y) != (0, 0, 0))

    def same(a, b):  # pieces drawn apart may land a pixel from one run drawn whole
        return abs(right_edge(a) - right_edge(b)) <= 1

    # text as written -> what it must look like (written without any brace group)
    cases = [
        ("{r}ERR{/} bad {index} end", "{r}ERR{/} bad "),
        ("{r}ERR{/} bad {MAX} end", "{r}ERR{/} bad "),
        ("{r}ERR{/} bad {bg} end", "{r}ERR{/} bad "),
        ("{r}ERR{/} bad {oops end", "{r}ERR{/} bad "),
        ("plain {index} end", "plain {{index} end"),
        ("plain {index} {r}x", "plain {{index} {{r}x"),
        ("plain {oops", "plain {{oops"),
        ("{r}ERR{/} bad {name} end", "{r}ERR{/} bad  end"),
        ("a {q\nz} end", "a  end"),
        ("{r}E{/} " + "{index}".replace("{", "{{") + " end", "{r}E{/} {{index} end"),
    ]
    for text, looks in cases:
        assert same(text, looks), text
    # the same rule in a text widget: the rest after a tag is gone
    win = q.NewWindow("Widget braces", size=(400, 100), bgcolor="black")
    layer, binding = quortest.load(), quortest.binding()

    def widget(text):
        tw = q.WindowTextWidget(win, 0, 0, "", 400, 100, textjust="top", bgcolor="black")
        q.TextWidgetWrite(tw, text)
        q.WindowUpdate(win)
        layer.wait_idle(10000)
        return lit_rows(layer.window(binding.control_handle(tw), client_only=True), (0, 0, 0))

    assert widget("{r}E{/} one {index}\ntwo\nthree") == widget("{r}E{/} one ")
    assert max(widget("{r}E{/} one {{index}\ntwo\nthree")) == max(widget("{r}E{/} one\ntwo\nthree"))

@says("reference", "The first line stands at the box's vertical middle, the lines after it below, and lines past "
      "the box's bottom are cut: a 150-pixel box given 30 lines shows lines 1 to 5, and its upper half stays empty. "
      "`textjust=\"top\"` puts the first line at the top of the box instead", "Keywords are read, and an unknown "
      "one warned about, but change nothing: `TextWidgetWrite(tw, text, textcolor=\"red\")` writes in the widget's "
      "own colour, which `WindowTextWidget` sets (`textcolor=` there)")
@says("guide", "keywords of `TextWidgetWrite` change nothing. Its first line stands at the box's vertical middle, "
      "and lines past its bottom are cut; `textjust=\"top\"` starts the text at the top of the box.")
def a_text_widget_places_its_text_and_keeps_its_colour():
    layer, binding = quortest.load(), quortest.binding()
    win = q.NewWindow("Widgets", size=(400, 200), bgcolor="black")

    def drawn(write_keywords=None, **made):
        tw = q.WindowTextWidget(win, 10, 20, "", 200, 150, bgcolor="black", **made)
        q.TextWidgetWrite(tw, "\n".join(f"line {i}" for i in range(1, 31)), **(write_keywords or {}))
        q.WindowUpdate(win)
        layer.wait_idle(10000)
        return layer.window(binding.control_handle(tw), client_only=True)

    middle = lit_rows(drawn(), (0, 0, 0))
    assert 60 <= middle[0] and middle[-1] >= 140, middle[:1] + middle[-1:]
    top = lit_rows(drawn(textjust="top"), (0, 0, 0))
    assert top[0] < 10 and top[-1] >= 140, top[:1] + top[-1:]

    def reds(pic):
        return sum(1 for y in range(0, pic.height, 2) for x in range(0, 80)
                   if pic.pixel(x, y)[0] > 150 and pic.pixel(x, y)[1] < 80)

    assert reds(drawn({"textcolor": "red"})) == 0
    assert reds(drawn(textcolor="red")) > 0


@says("reference", "a new window's is the dark blue 20, 40, 121, the colour named `DefaultBgColor`, unless "
      "`bgcolor` gave another")
@says("guide", "A window's background colour is a dark blue, (20, 40, 121), named `DefaultBgColor`, unless "
      "`bgcolor` gives another")
def the_default_background_is_named():
    pic = picture(q.NewWindow("Default background", size=(100, 60)))
    assert pic.pixel(50, 30) == pic.pixel(2, 2) == (20, 40, 121)


@says("reference", "with `point` true a point centred on (x, y) whose width and height are half its size, so "
      "(100, 100, 10, 10) covers 90 to 110 each way, 20 x 20, drawn as 19 whole pixels a side and a half-lit pixel "
      "on each edge")
@says("guide", "# half sizes: a 20 x 20 point centred on (100, 100)")
def a_points_sizes_are_half_sizes():
    win = q.NewWindow("Point", size=(300, 200), bgcolor="black")
    region = q.WindowGetMouseRegion(win)
    q.MouseRegionAddPoint(region, 100, 100, 10, 10, True)
    q.MouseRegionAutoDraw(region, -1)
    pic = picture(win)
    for along in [lambda i: pic.pixel(i, 100), lambda i: pic.pixel(100, i)]:
        row = [along(i) for i in range(88, 113)]
        full = [i + 88 for i, c in enumerate(row) if c != (0, 0, 0) and c == along(100)]
        half = [i + 88 for i, c in enumerate(row) if c != (0, 0, 0) and c != along(100)]
        assert (full[0], full[-1], len(full), half) == (91, 109, 19, [90, 110]), row


FIRST_SCRIPT = re.search(r"```python\n(import _quorlet as q\n\nwin = q.NewWindow\(\"Hello\".*?)```",
                         (ROOT / "README.md").read_text(), re.S)


@says("README", 'button = q.WindowNewButton(win, "Press me", 280, 20)  # beside the lines the presses write')
def the_first_scripts_presses_stay_clear_of_its_button():
    # Its loop pressed twelve times without a person: the lines written never reach the button.
    code = FIRST_SCRIPT.group(1).replace("while q.GetEvent():", "for _ in range(12):").replace(
        "if q.ButtonPressed(button):", "if True:")
    scope = {}
    exec(compile(code, "README", "exec"), scope)
    win, button = scope["win"], scope["button"]
    left, top, right, bottom = client_rect(win, button)
    pic = picture(win)
    text = [x for x in range(pic.width) for y in range(0, pic.height, 2) if pic.pixel(x, y) == (255, 255, 255)
            and not (left <= x < right and top <= y < bottom)]
    assert text and max(text) < left, (max(text), left)


EXIT_ON_CLOSED = r"""
import _quorlet as q
import quortest
b, layer = quortest.binding(), quortest.load()
win = q.NewWindow("Closed exit", size=(300, 200))
h = b.window_handle(win)
layer.wait_idle(10000)
assert layer.click_close_box(h) == 1
layer.wait_idle(10000)
before = h in layer.shown()
# The press looks for the button (its control is named "Sys Button") among the windows shown while
# the call waits: a window left hidden would leave it unpressed.
b.input_while_waiting([("press", "Sys Button")], 60000)
got = q.WindowExitButton(win, "Done")
pressed = b.answered()[0]
layer.wait_idle(10000)
print(repr((before, got, pressed, h in layer.shown(), q.WindowClosing(win))), flush=True)
"""


def run_exit_on_closed(env_extra=None):
    out = run_python(EXIT_ON_CLOSED, env_extra=env_extra, timeout=120)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
    # Hidden before, shown for the wait (its button pressed there), hidden and closing after.
    assert [eval(line) for line in out.stdout.splitlines()] == [(False, 0, True, False, True)], out.stdout + out.stderr
    return out


@says("reference", "A window its user already closed (hidden by its close box) is shown again for the wait and "
      "hidden again after it")
def an_exit_button_on_a_closed_window_shows_it_for_the_wait():
    run_exit_on_closed()
    # Answered by nobody on the headless display, it is hidden again after as well.
    layer, binding = quortest.load(), quortest.binding()
    win = q.NewWindow("Closed exit", size=(300, 200))
    handle = binding.window_handle(win)
    layer.wait_idle(10000)
    assert layer.click_close_box(handle) == 1
    settle()
    assert handle not in layer.shown()
    assert q.WindowExitButton(win, "Done") == 0  # answers itself here, once shown
    settle()
    assert handle not in layer.shown() and q.WindowClosing(win)


WINDOW_QUESTION_PLACES = r"""
import _quorlet as q
import quortest
b, layer = quortest.binding(), quortest.load()
screen = layer.desktop()
print(repr((screen.width, screen.height)), flush=True)
for call, title in [('q.WindowGetInteger(win, "L?", default=4)', "Get Integer Dialog"),
                    ('q.WindowGetFloat(win, "G?", default=1.5)', "Get Float Dialog")]:
    for at in [(0, 0), (screen.width - 320, screen.height - 240)]:
        win = q.NewWindow("Owner", size=(300, 200), at=at)
        layer.wait_idle(10000)
        h = b.window_handle(win)
        b.place_of(title)  # noted while the question waits, then closed
        got = eval(call)
        x, y = layer.origin(h)
        owner = layer.window(h)
        print(repr((call, got, b.noted_place(), (x, y, x + owner.width, y + owner.height))), flush=True)
        layer.hide_window(h)
"""


def run_window_question_places(env_extra=None):
    out = run_python(WINDOW_QUESTION_PLACES, env_extra=env_extra, timeout=240)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
    lines = [eval(line) for line in out.stdout.splitlines()]
    (width, height), rows = lines[0], lines[1:]
    # Each closed while it waited: its default.
    assert [got for _, got, _, _ in rows] == [4, 4, 1.5, 1.5], rows
    for call, _, place, owner in rows:
        assert place is not None, (call, out.stderr[-2000:])
        left, top, right, bottom = place
        # Centred across the screen and two fifths of the way down its free height, whichever corner
        # the window stands in, and clear of the window.
        free = height - (bottom - top)
        assert abs((left + right) - width) <= 1 and abs(5 * top - 2 * free) <= 5, (call, place, width, height)
        assert right <= owner[0] or left >= owner[2] or bottom <= owner[1] or top >= owner[3], (call, place, owner)
    return out


@says("reference", "Asks for a whole number in a small dialog centred across the screen and a little above its "
      "middle (two fifths of the height it leaves free lie above it), as `GetInteger` does: the window is only "
      "checked to exist, and the dialog opens over it only when it stands at the centre",
      "Asks for a number in a small dialog centred across the screen and a little above its middle (two fifths of "
      "the height it leaves free lie above it), as `WindowGetInteger` does.")
def the_window_questions_open_at_the_screens_centre():
    run_window_question_places()


@says("reference", "The window opens at one place of the screen, near its top-left corner, whatever `at=` says: it "
      "takes no place (an image view of `ImgView` does).")
def a_before_after_window_takes_no_place():
    import numpy as np
    layer, binding = quortest.load(), quortest.binding()
    image = np.zeros((100, 150, 3), np.uint8)

    def origin(make, kind, **at):
        viewer = make(image, 255 - image, **at) if kind == 2 else make(image, **at)
        settle()
        return layer.origin(binding.viewer_handle(viewer, kind))

    first = origin(q.ImgBeforeAfter, 2)
    assert first[0] < 300 and first[1] < 200
    for at in [(300, 300), (600, 500)]:
        assert origin(q.ImgBeforeAfter, 2, at=at) == first, at
    assert origin(q.ImgView, 1, at=(600, 500)) != origin(q.ImgView, 1, at=(300, 300))


EMPTY_TEXT = r"""
import os
import _quorlet as q
import quortest
b, layer = quortest.binding(), quortest.load()
win = q.NewWindow("Owner", size=(300, 150))
layer.wait_idle(10000)
if os.environ["QUORLET_DISPLAY"] == "headless":
    # Nobody answers: Ok would take an empty box, so the dialog ends as closed.
    print(repr((q.GetString("S?", nocancel=True), q.Canceled())), flush=True)
    # Return on the empty box, then a letter and Return; the refusal answers itself.
    b.input_while_waiting([("key", 0x0D), ("key", ord("A")), ("key", 0x0D)], 60000)
    print(repr((q.GetString("S?"), q.Canceled(), b.answered()[0])), flush=True)
    # From here on the refusal is shown and waits for its own Return, as on a screen.
    layer.questions_wait(1)
# Return, or Ok, on the empty box; a letter typed while the refusal is up does not reach the dialog;
# Return at the refusal's OK; then a letter and Return in the dialog.
for refused in [("key", 0x0D), ("press", "Ok")]:
    b.input_while_waiting([refused, ("shown", "Entry Blank"), ("key", ord("B")), ("key", 0x0D), ("gone", "Entry Blank"),
                           ("key", ord("A")), ("key", 0x0D)], 60000)
    print(repr((q.GetString("S?"), q.Canceled(), b.answered()[0])), flush=True)
"""


def run_empty_text(env_extra=None):
    out = run_python(EMPTY_TEXT, env_extra=env_extra, timeout=240)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
    got = [eval(line) for line in out.stdout.splitlines()]
    shown = [("a", False, True), ("a", False, True)]
    if (env_extra or {}).get("QUORLET_DISPLAY", "headless") == "headless":
        assert got == [("", True), ("a", False, True)] + shown, out.stdout + out.stderr
        assert out.stderr.count("[Entry Blank]") == 1, out.stderr  # the empty box refused, by itself once
    else:
        assert got == shown, out.stdout + out.stderr
    return out


@says("README", "and so is an empty box, in `GetString` too: an \"Entry Blank\" box, after which the dialog waits "
      "on; Ok on an empty box does the same, so only Cancel answers the empty text", "and so does a text dialog "
      "without a default (the empty text, with `Canceled()` true): as a person's Ok, the self-answer never takes an "
      "empty box")
def an_empty_text_box_is_no_answer():
    run_empty_text()


AFTER_A_QUESTION = r"""
import _quorlet as q
import quortest
from widgets import INPUTBOX, control_hwnd
b, layer = quortest.binding(), quortest.load()
win = q.NewWindow("Main", size=(420, 200))
box = q.WindowNewInputBox(win, 20, 100, 250, 0, "")
assert control_hwnd(box, INPUTBOX) != 0  # clicked: the box takes the focus
layer.wait_idle(10000)
assert layer.type_text("hi".encode()) == 1
layer.wait_idle(10000)
print(repr(q.InputBoxGetText(box)), flush=True)
# The question's Ok pressed as a person presses it, on either display.
b.answer("Ok")
assert q.InfoWindow("Saved.") is True
assert b.answered()[0]
layer.wait_idle(10000)
assert layer.type_text("abc".encode()) == 1
layer.wait_idle(10000)
print(repr(q.InputBoxGetText(box)), flush=True)
assert control_hwnd(box, INPUTBOX) != 0
layer.wait_idle(10000)
assert layer.type_text("d".encode()) == 1
layer.wait_idle(10000)
print(repr(q.InputBoxGetText(box)), flush=True)
"""


def run_after_a_question(env_extra=None):
    out = run_python(AFTER_A_QUESTION, env_extra=env_extra, timeout=240)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
    assert [eval(line) for line in out.stdout.splitlines()] == ["hi", "hi", "hid"], out.stdout + out.stderr
    return out


@says("README", "after a question ends no control has the keys, the window keeping no focus of its own to give "
      "back, so typing reaches nothing until the input box is clicked again")
def no_control_has_the_keys_after_a_question():
    run_after_a_question()


# The rows that read what a window shows, run again whole in a child on the X display: the same
# checks must hold there.
PICTURE_ROWS = ["a_list_box_is_not_emptied_and_a_new_one_takes_its_place", "long_tagged_text_and_braces",
                "a_lone_brace_or_a_setting_word_stops_the_tags", "a_text_widget_places_its_text_and_keeps_its_colour",
                "the_default_background_is_named", "a_points_sizes_are_half_sizes",
                "the_first_scripts_presses_stay_clear_of_its_button", "a_before_after_window_takes_no_place"]


def run_picture_rows(env_extra=None):
    out = run_python(f"""
        import sys
        sys.path.insert(0, {str(pathlib.Path(__file__).parent)!r})
        import test_reference_statements as rows
        for name in {PICTURE_ROWS!r}:
            getattr(rows, name)()
            print(name)
    """, env_extra=env_extra, timeout=600)
    assert out.returncode == 0 and out.stdout.split() == PICTURE_ROWS, out.stdout[-3000:] + out.stderr[-3000:]
    return out


# [SECTION] The table's two tests


def rows():
    return [pytest.param(check, said, id=check.__name__) for check, said in CHECKS.items()]


@pytest.mark.parametrize("check,said", rows())
def test_the_docs_say_it(check, said):
    for doc, sentence in said:
        assert flat(sentence) in flat(DOCS[doc].read_text()), f"{DOCS[doc].name} no longer says: {sentence}"


@pytest.mark.parametrize("check,said", rows())
def test_the_module_does_it(check, said, request):
    names = check.__code__.co_varnames[:check.__code__.co_argcount]
    check(**{name: request.getfixturevalue(name) for name in names})


# [SECTION] On the X display

# The statements that speak of questions, keys and dialogs, checked again on an X server: each runner
# asserts what it asserts headless; no line may say the run fell back to headless, and where the
# questions must wait for their answers, none may have answered itself.
X_RUNS = [
    ("each_question_returns_the_same", lambda env: run_dialogs(env), True),
    ("drawing_reaches_the_screen_the_same", lambda env: run_updates(env), False),
    ("a_polling_loop_shows_its_status_line_the_same", lambda env: run_status_loop(env), False),
    ("a_question_ends_with_the_scripts_last_window", lambda env: questions_under_closes(env), False),
    ("keys_a_focused_control_takes_wake_the_same", lambda env: keys_that_wake(env), False),
    ("a_truth_value_is_a_default", lambda env: run_defaults(env), True),
    ("the_input_dialogs_draw_no_close_box", lambda env: run_no_close_box(env), True),
    ("the_window_console_leaves_a_closing_window_closing", lambda env: run_console_closing(env), False),
    ("keys_in_a_window_wake_the_same", lambda env: keys_in_a_window(env), False),
    ("noclose_closes_nothing_the_same", lambda env: closes_of_a_noclose_window(env), False),
    ("the_slider_line_the_same", lambda env: the_slider_line(env), False),
    ("the_console_line_under_the_close_box_the_same", lambda env: run_console_line_closes(env), True),
    ("picture_windows_are_held_to_the_screen_the_same", lambda env: run_picture_windows(env)[0], False),
    ("no_control_has_the_keys_after_a_question_the_same", lambda env: run_after_a_question(env), True),
    ("an_empty_text_box_is_no_answer_the_same", lambda env: run_empty_text(env), True),
    ("the_window_questions_open_at_the_screens_centre_the_same", lambda env: run_window_question_places(env), True),
    ("an_exit_button_on_a_closed_window_shows_it_the_same", lambda env: run_exit_on_closed(env), True),
    ("what_windows_show_the_same", lambda env: run_picture_rows(env), False),
]


@pytest.mark.parametrize("run, waits", [(r, w) for _, r, w in X_RUNS], ids=[name for name, _, _ in X_RUNS])
def test_on_x(x_display, run, waits):
    out = run({"QUORLET_DISPLAY": "x11", "DISPLAY": x_display})
    assert "using headless" not in out.stderr, out.stderr
    if waits:
        assert "(answered" not in out.stderr, out.stderr
