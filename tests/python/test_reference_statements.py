"""What the reference, the README and the guide say the module does, held against the module: each row
names the sentences as they stand in one of those files and a check that calls the module and finds
it so. The first test finds the sentences in the file, so the text cannot change without its row; the
second runs the check, so the module cannot change without the text. The colour-name table of the
reference is checked cell by cell against GetColor."""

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


# [SECTION] Colours


@says("reference", "It reads a str only: a tuple, a list or any other value gives white, as does a name it does "
      "not know or a \"#rrggbb\" text.")
def get_color_reads_colour_text_only():
    assert q.GetColor("red") == [255, 0, 0]
    assert q.GetColor("1,2,3") == [1, 2, 3]
    for value in [(1, 2, 3), [255, 0, 0], "#ff0000", "no such colour", 7]:
        assert q.GetColor(value) == [255, 255, 255], value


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


@says("reference", "Sizes: a window, control or text widget is at most 32,767 pixels a side (what X allows a window) "
      "and 33,554,432 pixels in all", "A larger size makes nothing", "`WindowSetWindowSize` answers False and keeps "
      "the size.", "An offset (`xoffset`, `yoffset`, `padx`, `pady`) or a `DevSetNextY` height that would carry a "
      "developer-controls column more than 32,767 pixels from its edge is refused the same way and leaves the column "
      "as it was")
def sizes_past_the_bound_are_refused():
    win = q.NewWindow("Sizes", size=(300, 200), hidden=True)
    # A side past the bound, or an area past it with both sides within, makes no window: the call
    # answers the empty window's id, the same for each.
    refused = {q.NewWindow(size=size, hidden=True) for size in [(32768, 10), (10, 32768), (8193, 4096)]}
    assert len(refused) == 1 and win not in refused
    assert q.WindowSetWindowSize(win, 32767, 1, False) is True
    assert q.WindowGetWindowSize(win, True) == [32767, 1]
    for size in [(32768, 1), (1, 32768), (8193, 4096), (32767, 1025)]:
        assert q.WindowSetWindowSize(win, *size, False) is False
        assert q.WindowGetWindowSize(win, True) == [32767, 1]
    q.WindowSetWindowSize(win, 300, 200, True)
    binding = quortest.binding()
    made = {width: binding.control_rect(q.WindowTextWidget(win, 1, 1, "a", width, 1)) for width in (32767, 32768)}
    assert made[32767][2] - made[32767][0] == 32767 and made[32768] is None
    column = q.NewDevWindow(title="Sizes column")
    empty = q.DevControlButton(column, "far", yoffset=40000)
    assert q.DevControlButton(column, "far", xoffset=-40000) == empty
    near = q.DevControlButton(column, "near", yoffset=20)
    assert near != empty and q.ButtonShow(near, True) is True
    assert q.DevControlSetNextY(column, 40000) is False
    assert q.DevControlSetNextY(column, 300) is True


# [SECTION] Keyboard input


@says("reference", "No function tells which key was pressed in a window, or whether one is held: a key pressed in a "
      "window wakes `GetEvent`, and that is all a script learns of it.")
@says("README", "A script reads what is typed, never single keys")
def no_function_reads_a_key():
    assert [name for name in dir(q) if "key" in name.lower()] == []
    assert "react to a click, a key, a control" not in DOCS["reference"].read_text()
    layer, binding = quortest.load(), quortest.binding()
    win = q.NewWindow("Keys", size=(200, 100))
    q.WindowUpdate(win)
    x, y = layer.origin(binding.window_handle(win))
    assert layer.click(0, x + 50, y + 50) == 1
    settle()
    q.EventPending()
    assert q.EventPending(True) is False
    assert layer.key_down(0x41) == 1 and layer.key_up(0x41) == 1
    settle()
    assert q.EventPending() is True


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


@pytest.fixture(scope="module")
def x_display():
    """An Xvfb of its own; skipped, saying why, without one."""
    import shutil

    if not shutil.which("Xvfb"):
        pytest.skip("Xvfb is not installed")
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        part = os.read(read, 16)
        if not part:
            break
        number += part
    os.close(read)
    if not number.endswith(b"\n"):
        server.kill()
        pytest.skip("Xvfb did not start")
    yield ":" + number.decode().strip()
    # A server asked to end now and then misses it; it is ended outright after a while.
    server.terminate()
    try:
        server.wait(timeout=10)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()


def test_each_question_returns_the_same_on_x(x_display):
    out = run_dialogs({"QUORLET_DISPLAY": "x11", "DISPLAY": x_display})
    assert "using headless" not in out.stderr and "(answered" not in out.stderr, out.stderr
