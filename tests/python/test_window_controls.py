"""Controls made in a window from Python: where each lands and how big, the texts of refused calls, the
colour pickers' placement, and what a closed window's controls answer."""

import os
import pathlib

import pytest

import _quorlet as q
import quortest
from quortest import run_python


@pytest.fixture
def window():
    return q.NewWindow("Controls", size=(600, 500))


def placed(window, control):
    """(x, y, width, height) of the control's window, x and y in the window's client area."""
    binding, layer = quortest.binding(), quortest.load()
    ox, oy = layer.origin(binding.window_handle(window))
    left, top, right, bottom = binding.control_rect(control)
    return left - ox, top - oy, right - left, bottom - top


MAKERS = [
    ("button", lambda w: q.WindowNewButton(w, "Go", 10, 20)),
    ("combobox", lambda w: q.WindowNewCombobox(w, 10, 60, "one\ntwo")),
    ("listbox", lambda w: q.WindowNewListbox(w, 300, 10, "one\ntwo")),
    ("inputbox", lambda w: q.WindowNewInputBox(w, 10, 100)),
    ("slider", lambda w: q.WindowNewSlider(w, "Level", 10, 140, 150)),
    ("text widget", lambda w: q.WindowTextWidget(w, 10, 200, "Hello", 80, 20)),
    ("colour selector", lambda w: q.WindowColorSelector(w, None)),
    ("colour wheel", lambda w: q.WindowColorWheel(w, None, pos=(300, 300))),
]


@pytest.mark.parametrize("make", [m[1] for m in MAKERS], ids=[m[0] for m in MAKERS])
def test_each_creator_gives_a_new_id_per_control(window, make):
    first, second = make(window), make(window)
    assert first > 0 and second > 0 and first != second
    assert quortest.binding().control_handle(first) != 0


PLACES = [
    # A float coordinate is truncated; width and height 0 fit the button to its text.
    ("button at 10.9", lambda w: q.WindowNewButton(w, "", 10.9, 20), (10, 20, None, None)),
    ("listbox default size", lambda w: q.WindowNewListbox(w, 200, 10, "a"), (200, 10, 200, 400)),
    ("listbox sized", lambda w: q.WindowNewListbox(w, 200, 10, "a", width=120, height=60), (200, 10, 120, 60)),
    ("inputbox default width", lambda w: q.WindowNewInputBox(w, 20, 300), (20, 300, 200, None)),
    ("inputbox pos wins", lambda w: q.WindowNewInputBox(w, 1, 2, 150, None, "start", pos=(30, 40)),
     (30, 40, 150, None)),
    ("slider width not a number", lambda w: q.WindowNewSlider(w, "S", 10, 400, "wide"), (10, 400, 200, None)),
    ("combobox always 200", lambda w: q.WindowNewCombobox(w, 5, 6, "a"), (5, 6, 200, None)),
    ("text widget width not a number", lambda w: q.WindowTextWidget(w, 10, 150, "Hello", "x", 20),
     (10, 150, None, 20)),
    ("selector default", lambda w: q.WindowColorSelector(w, None), (50, 50, None, None)),
    ("selector popup=False stays", lambda w: q.WindowColorSelector(w, None, popup=False), (50, 50, None, None)),
    ("selector pos", lambda w: q.WindowColorSelector(w, None, pos=(5, 6)), (5, 6, None, None)),
]


@pytest.mark.parametrize("make, expected", [p[1:] for p in PLACES], ids=[p[0] for p in PLACES])
def test_where_controls_land(window, make, expected):
    got = placed(window, make(window))
    for value, want in zip(got, expected):
        if want is not None:
            assert value == want, got


FEW = [
    (q.WindowNewButton, 3, "Not Enough Parameters. Quorlet::NewButton(window id,Title,X,Y,[optional] options)."),
    (q.WindowNewCombobox, 3, "Not Enough Parameters. Quorlet::NewCombobox(window id,Title,X,Y,[optional] options)."),
    (q.WindowNewListbox, 3, "Not Enough Parameters. Quorlet::NewListbox(window id,Title,X,Y,[optional] options)."),
    (q.WindowNewInputBox, 2,
     "Not Enough Parameters. Quorlet::NewInputBox(window id,X,Y,[optional] width, [optional] height, "
     "[optional] default text, [optional] opts, [optional] quorlet options)."),
    (q.WindowNewSlider, 4, "Not Enough Parameters. Quorlet::NewSlider(window id,X,Y,title,width,[optional] options)."),
    (q.WindowTextWidget, 5, "Not Enough Parameters. Quorlet::NewTextWidget(window id,X,Y,text,width,height,[options])."),
    (q.WindowColorSelector, 1, "Not Enough Parameters. Quorlet::ColorSelector(window id,options)."),
    (q.WindowColorWheel, 1, "Not Enough Parameters. Quorlet::ColorWheel(window id,options)."),
]


@pytest.mark.parametrize("fn, count, text", FEW, ids=[f[0].__name__ for f in FEW])
def test_too_few_arguments(window, fn, count, text):
    with pytest.raises(AttributeError) as e:
        fn(window, *([1] * (count - 1)))
    assert str(e.value) == text


def test_too_many_arguments():
    with pytest.raises(LookupError) as e:
        q.WindowNewListbox(*range(20))
    assert str(e.value) == "NewListbox() - Parse returned fail. --> Need NewListbox(window id,Title,X,Y,[optional] options)"


BAD_XY = [
    ("button text third", q.WindowNewButton, (10, 20, "Go")),
    ("combobox", q.WindowNewCombobox, ("10", 20, "a")),
    ("listbox", q.WindowNewListbox, (10, None, "a")),
    ("inputbox", q.WindowNewInputBox, ([1], 2)),
    ("slider", q.WindowNewSlider, ("S", 10, "y", 100)),
    ("out of 32 bits", q.WindowNewButton, ("Go", 2**40, 20)),
]


@pytest.mark.parametrize("fn, args", [b[1:] for b in BAD_XY], ids=[b[0] for b in BAD_XY])
def test_x_and_y_must_be_numbers(window, fn, args):
    with pytest.raises(AttributeError) as e:
        fn(window, *args)
    assert str(e.value) == "X and or Y values were not integer or float values."


def test_a_window_id_that_names_no_window_fails():
    button_host = q.NewWindow("host", size=(100, 100))
    button = q.WindowNewButton(button_host, "b", 1, 1)
    with pytest.raises(IndexError):
        q.WindowNewButton(button, "b", 1, 1)


def test_the_combobox_takes_no_keywords(window):
    with pytest.raises(TypeError):
        q.WindowNewCombobox(window, 1, 2, "a", width=300)


def test_a_popup_selector_stays_on_a_narrow_desktop(tmp_path):
    # The popup's usual place is x = 1400; on a desktop 1280 wide it must still be wholly visible.
    out = run_python(
        """
        import _quorlet as q, quortest
        w = q.NewWindow("narrow", size=(300, 200))
        r = quortest.binding().control_rect(q.WindowColorSelector(w, None, popup=True))
        print("rect", r)
        assert r[0] >= 0 and r[2] <= 1280, r
        print("ok")
        """,
        tmp_path, env_extra={"QUORLET_SCREEN": "1280x800"})
    assert out.returncode == 0 and "ok" in out.stdout, out.stdout + out.stderr


def test_a_popup_selector_goes_right_on_a_wide_desktop(window):
    left, top, _, _ = quortest.binding().control_rect(q.WindowColorSelector(window, None, popup=True))
    assert (left, top) == (1400, 50)


CLOSED = """
import _quorlet as q, quortest
layer, binding = quortest.load(), quortest.binding()
w = q.NewWindow("closing", size=(300, 300))
made = dict(button=q.WindowNewButton(w, "b", 1, 1), slider=q.WindowNewSlider(w, "s", 1, 40, 100),
            box=q.WindowNewInputBox(w, 1, 80), items=q.WindowNewListbox(w, 150, 1, "a"),
            combo=q.WindowNewCombobox(w, 1, 120, "a"), label=q.WindowTextWidget(w, 1, 160, "t", 50, 20))
layer.wait_idle(10000)
assert binding.close_window(w) == 1
layer.wait_idle(10000)
# Every control function still answers for the controls of the closed window, with a value of its
# kind and no fault (the sanitizer build of this test is what shows no freed memory is reached).
for fn in (q.ButtonPressed, q.ButtonUnpressed, q.ButtonChecked):
    assert fn(made["button"]) in (True, False)
assert q.ButtonShow(made["button"], False) in (True, False)
assert q.ButtonSetText(made["button"], "x") in (True, False)
assert q.ButtonSetLocation(made["button"], 1, 2) in (True, False)
assert type(q.SliderGetPos(made["slider"])) is int
assert q.SliderMoved(made["slider"]) in (True, False)
assert q.SliderSetPos(made["slider"], 5) is True
assert type(q.SliderGetPosf(made["slider"])) is float
assert type(q.SliderSetPosf(made["slider"], 5)) is float
# A closed window hands out its shared empty controls: one id each, the slider's included.
buttons = {q.WindowNewButton(w, "b", 1, 1) for _ in range(3)}
sliders = {q.WindowNewSlider(w, "s", 1, 1, 100) for _ in range(3)}
assert len(buttons) == 1 and len(sliders) == 1, (buttons, sliders)
print("ended")
"""


def test_a_control_the_engine_refuses_is_answered_with_0(window):
    # No control, no id: the creators answer 0 and register nothing; only the input box comes back
    # as a box of its own that is bound to nothing.
    binding = quortest.binding()
    assert binding.refuse_controls(window, 1) == 1
    try:
        refused = {name: make(window) for name, make in MAKERS[:5]}
    finally:
        binding.refuse_controls(window, 0)
    assert refused["button"] == refused["combobox"] == refused["listbox"] == refused["slider"] == 0, refused
    assert refused["inputbox"] > 0
    assert binding.control_handle(refused["inputbox"]) == 0
    with pytest.raises(IndexError):
        q.ButtonSetText(refused["button"], "x")
    # The window takes controls again.
    assert q.WindowNewButton(window, "Go", 10, 20) > 0


def test_controls_of_a_closed_window_answer_neutrally(tmp_path):
    out = run_python(CLOSED, tmp_path, timeout=120)
    assert out.returncode == 0 and "ended" in out.stdout, out.stdout[-2000:] + out.stderr[-2000:]


def test_snapshot_of_one_control_of_each_kind(tmp_path):
    """Writes the window with one of each control as PNG (kept in the test's folder for a look)."""
    out = run_python(
        """
        import _quorlet as q, quortest
        layer, binding = quortest.load(), quortest.binding()
        w = q.NewWindow("One of each", size=(640, 540))
        q.WindowNewButton(w, "Press me", 10, 10)
        q.WindowNewCombobox(w, 10, 50, "Apple\\nPear\\nPlum")
        q.WindowNewListbox(w, 230, 10, "Red\\nGreen\\nBlue", width=120, height=90)
        q.WindowNewInputBox(w, 10, 100, 150, None, "typed here")
        q.WindowNewSlider(w, "Level", 10, 140, 200)
        q.WindowTextWidget(w, 10, 200, "A text widget", 150, 24, bgcolor="yellow")
        q.WindowColorWheel(w, None, pos=(380, 10))
        q.WindowColorSelector(w, None, pos=(230, 250))
        layer.wait_idle(10000)
        pic = layer.window(binding.window_handle(w), True)
        import zlib, struct
        rows = b"".join(b"\\0" + bytes(c for x in range(pic.width) for c in pic.pixel(x, y))
                        for y in range(pic.height))
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        png = (b"\\x89PNG\\r\\n\\x1a\\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", pic.width, pic.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
        open("controls.png", "wb").write(png)
        print("size", pic.width, pic.height)
        """,
        tmp_path, timeout=120)
    assert out.returncode == 0, out.stdout + out.stderr
    shot = quortest.read_png(tmp_path / "controls.png")
    # The button face is not the window's plain background.
    colours = {shot.pixel(x, 20) for x in range(12, 80)}
    assert len(colours) > 1
    keep = os.environ.get("QUOR_KEEP_SNAPSHOTS")
    if keep:
        pathlib.Path(keep, "controls.png").write_bytes((tmp_path / "controls.png").read_bytes())


@pytest.mark.parametrize("keywords, yellow", [({}, False), ({"bgcolor": "yellow"}, True),
                                              ({"bgcolor": "no such colour"}, False)])
def test_a_text_widget_is_transparent_without_a_known_background(keywords, yellow):
    w = q.NewWindow("Labels", size=(300, 200))
    q.WindowTextWidget(w, 20, 20, "", 120, 40, **keywords)
    layer, binding = quortest.load(), quortest.binding()
    layer.wait_idle(10000)
    shot = layer.window(binding.window_handle(w), True)
    r, g, b = shot.pixel(100, 50)
    assert ((r, g, b) == (255, 255, 0)) is yellow, (r, g, b)
    assert shot.pixel(200, 150) != (255, 255, 0)


def test_an_input_box_asked_for_an_arrow_box_gets_one():
    w = q.NewWindow("Arrows", size=(300, 200))
    q.WindowNewInputBox(w, 10, 10, 100, None, "5", arrowbox=True)
    q.WindowNewInputBox(w, 10, 60, 100, None, "5")
    layer, binding = quortest.load(), quortest.binding()
    layer.wait_idle(10000)
    shot = layer.window(binding.window_handle(w), True)
    background = shot.pixel(250, 150)
    # Just right of the box: the arrow box's face, or the window's background where there is none.
    assert shot.pixel(112, 20) != background
    assert shot.pixel(112, 70) == background


def test_creators_trace_what_they_hand_the_toolkit(window, capfd):
    import re
    ansi = re.compile(r"\x1b\[[0-9;]*[A-Za-z]")
    q.SetDebugStr("info")
    try:
        capfd.readouterr()
        q.WindowNewButton(window, "", 10.9, 20)
        shown = ansi.sub("", capfd.readouterr().out)
    finally:
        q.SetDebug(0)
    assert shown == ("quorlet debug: quorlet[Info] NewButton(): Name = <invalid title>\n"
                     "quorlet debug: quorlet[Info] NewButton(): Size = 0,0\n"
                     "quorlet debug: quorlet[Info] NewButton(): Loc = 10,20\n")


def test_focused_controls_answer_the_keys_of_their_kind(window):
    """A button clicked into focus is pressed again by Space; a focused slider steps with the arrow
    keys, and the script sees it moved; a focused list box moves its highlight with the arrows and
    a double click still chooses the line (the keys alone choose nothing, as in a standard list)."""
    binding, layer = quortest.binding(), quortest.load()

    def key(vk):
        assert layer.key_down(vk) == 1 and layer.key_up(vk) == 1
        assert layer.wait_idle(10000) == 1

    def click(control, dx=5, dy=5):
        x, y = layer.origin(binding.control_handle(control))
        assert layer.click(0, x + dx, y + dy) == 1
        assert layer.wait_idle(10000) == 1
        return x, y

    button = q.WindowNewButton(window, "Go", 10, 20)
    click(button)
    assert q.ButtonPressed(button) is True
    key(0x20)  # Space
    assert q.ButtonPressed(button) is True
    slider = q.WindowNewSlider(window, "Level", 10, 140, 150)
    click(slider)
    q.SliderMoved(slider)
    before = q.SliderGetPos(slider)
    key(0x27)  # right
    key(0x27)
    assert q.SliderGetPos(slider) == before + 2
    assert q.SliderMoved(slider) is True
    key(0x25)  # left
    assert q.SliderGetPos(slider) == before + 1
    box = q.WindowNewListbox(window, 300, 10, "one\ntwo\nthree")
    x, y = click(box, 20, 8)
    key(0x28)  # down
    assert q.ListboxItemSelected(box) is False
    assert layer.double_click(0, x + 20, y + 25) == 1
    assert layer.wait_idle(10000) == 1
    assert q.ListboxItemSelected(box) is True and q.ListboxGetSelection(box) == 1


def said(call):
    """What the call answers and the texts of the module warnings it gave."""
    import warnings

    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always", AttributeError)
        answer = call()
    return answer, [str(w.message) for w in record]


# (call, the warning's text or None): what a creator drops is said, and what it uses is taken quietly.
DROPPED = [
    (lambda w: q.WindowNewButton(w, "b", 10, 10, 40000, 30),
     ["NewButton(): the number 40000 after x and y is not used: a button's size is given as width= and height=.",
      "NewButton(): the number 30 after x and y is not used: a button's size is given as width= and height=."]),
    (lambda w: q.WindowNewButton(w, "b", 10, 10, 60.5, width=80), [
        "NewButton(): the number 60.5 after x and y is not used: a button's size is given as width= and height=."]),
    (lambda w: q.WindowNewButton(w, "b", 10, 10, width=80, height=30), []),
    (lambda w: q.WindowNewButton(w, "b", 10, 10, None, quortest.Opt("width=80"), True), []),
    (lambda w: q.WindowNewListbox(w, 10, 10, "one\ntwo", 120, width=90), [
        "NewListbox(): the number 120 after x and y is not used: a list box's size is given as width= and height=."]),
    (lambda w: q.WindowNewSlider(w, "s", 10, 10, 150, bgcolor="red"),
     ["NewSlider(): the keyword \"bgcolor\" is not used: a slider shows the window's own picture behind it."]),
    (lambda w: q.WindowNewSlider(w, "s", 10, 10, 150, bgcolor=(200, 0, 0)),
     ["NewSlider(): the keyword \"bgcolor\" is not used: a slider shows the window's own picture behind it."]),
    (lambda w: q.WindowNewSlider(w, "s", 10, 10, 150, textcolor="red"), []),
]


@pytest.mark.parametrize("call, texts", DROPPED)
def test_what_a_creator_does_not_use_is_said(window, call, texts):
    answer, warned = said(lambda: call(window))
    assert answer > 0
    assert warned == texts


# A warning made an error ends the creator's call before it makes its control: the script, which gets no
# id, finds no control it cannot reach on the window.
REFUSED_UNDER_ERROR = [
    lambda w: q.WindowNewButton(w, "b", 10, 10, 120, 30),
    lambda w: q.WindowNewListbox(w, 10, 10, "one\ntwo", 120),
    lambda w: q.WindowNewSlider(w, "s", 10, 10, 150, bgcolor="red"),
]


@pytest.mark.parametrize("call", REFUSED_UNDER_ERROR)
def test_a_warning_made_an_error_leaves_no_control_behind(window, call):
    import warnings

    binding = quortest.binding()
    before = binding.registry_counts()
    with warnings.catch_warnings():
        warnings.simplefilter("error", AttributeError)
        with pytest.raises(AttributeError, match="is not used"):
            call(window)
    after = binding.registry_counts()
    assert (after["records"], after["engine_listed"]) == (before["records"], before["engine_listed"])


class Digits(int):
    """A number whose text runs the script's code, which makes a call of its own."""

    window = None

    def __str__(self):
        if self.window is not None:
            q.WindowWriteXY(self.window, 0, 0, "x")
        return "99"


class Shy(float):
    def __str__(self):
        raise ValueError("no text")


@pytest.mark.parametrize("number, shown", [(Digits(120), "120"), (Shy(60.5), "60.5")], ids=["calls", "raises"])
def test_a_dropped_number_is_named_by_its_value_in_the_creators_own_name(window, number, shown):
    if isinstance(number, Digits):
        number.window = window
    answer, warned = said(lambda: q.WindowNewButton(window, "b", 10, 10, number))
    assert answer > 0
    assert warned == [f"NewButton(): the number {shown} after x and y is not used: a button's size is given as "
                      "width= and height=."]


def test_a_slider_shows_the_windows_picture_whatever_its_bgcolor():
    w = q.NewWindow("Slider ground", size=(300, 200), bgcolor="black")
    said(lambda: q.WindowNewSlider(w, "Level", 20, 20, 200, bgcolor="red"))
    layer, binding = quortest.load(), quortest.binding()
    q.WindowUpdate(w)
    layer.wait_idle(10000)
    shot = layer.window(binding.window_handle(w), True)
    # No red anywhere: the slider's ground is the window's black.
    assert not [(x, y) for y in range(200) for x in range(300) if shot.pixel(x, y) == (255, 0, 0)]
