"""The colour selector and colour wheel functions, and the colours by name and by hue: their
answers, failure texts, peeking, presses injected through the layer, placement of the selector, and
selectors and wheels whose window has closed."""

import warnings

import pytest

import _quorlet as q
import quortest
from quortest import run_python
from quortest import save_png, snapshot_dir

COLOR_TEXT = "Could not find color (color must be RGB, list, tuple, etc. in RGB format, i.e. (255,0,0) for red)."


class Selector:
    def __init__(self, *args, **keywords):
        self.layer = quortest.load()
        self.binding = quortest.binding()
        self.id = q.ColorSelector(*args, **keywords)
        assert self.id > 0
        self.settle()
        self.hwnd = self.binding.color_selector_handle(self.id, 0)

    def settle(self):
        assert self.layer.wait_idle(10000) == 1

    def origin(self):
        self.settle()
        return self.layer.origin(self.hwnd)

    def client(self):
        self.settle()
        return self.layer.window(self.hwnd, client_only=True)

    def click_button(self, right_of_client):
        """Ok and Cancel sit on the bottom row, placed from the right edge of the client area."""
        assert self.layer.bring_to_top(self.hwnd) == 1
        pic = self.client()
        x, y = self.origin()
        assert self.layer.click(0, x + pic.width - right_of_client, y + pic.height - 21) == 1
        self.settle()


@pytest.fixture(scope="module")
def selector():
    return Selector(0)


@pytest.fixture(scope="module")
def wheel():
    win = q.NewWindow("Colour wheel", size=(300, 260))
    wheel_id = quortest.binding().new_color_wheel(win, 10, 10)
    assert wheel_id > 0
    quortest.load().wait_idle(10000)
    return wheel_id


# [SECTION] Colours by name and hue

@pytest.mark.parametrize("value,expected", [
    ("red", [255, 0, 0]),
    ("  Light Blue ", [173, 216, 230]),
    ("", [255, 255, 255]),
    (None, [255, 255, 255]),
    (42, [255, 255, 255]),
    ("no such colour", [255, 255, 255]),
])
def test_get_color(value, expected):
    assert q.GetColor(value) == expected


@pytest.mark.parametrize("degrees,expected", [
    (0, [255, 0, 0]),
    (120, [0, 255, 0]),
    (240, [0, 0, 255]),
    (480, [0, 255, 0]),
    (120.9, [0, 255, 0]),  # truncated
    (-240, [0, 255, 0]),
])
def test_from_hsl(degrees, expected):
    assert q.FromHSL(degrees) == expected


@pytest.mark.parametrize("value", ["120", None, [120], 2**40])
def test_from_hsl_refuses_what_is_not_a_hue(value):
    with pytest.raises(AttributeError):
        q.FromHSL(value)


@pytest.mark.parametrize("fn,args,kind,text", [
    (q.ColorSelector, (), AttributeError,
     "Not Enough Parameters. Quorlet::ColorSelectorlocation option string,optional keywords."),
    (q.ColorSelector, (0,) * 20, LookupError,
     "ColorSelector() - Parse returned fail. --> Need ColorSelectorlocation option string,optional keywords"),
    (q.GetColor, (), AttributeError, "Not Enough Parameters. Quorlet::GetColor(color string)."),
    (q.FromHSL, (), AttributeError, "Not Enough Parameters. Quorlet::FromHSL(degrees)."),
])
def test_module_function_frame_texts(fn, args, kind, text):
    with pytest.raises(kind) as e:
        fn(*args)
    assert str(e.value) == text


# [SECTION] Selector

def test_canceled_is_false_after_a_selector_opens(selector):
    Selector(0, at=(700, 300))  # clear of the shared selector, which the press tests click
    assert q.Canceled() is False


@pytest.mark.parametrize("colour,expected", [
    ((255, 0, 0), [255, 0, 0]),
    ([0, 128, 255], [0, 128, 255]),
    ((300, -5, 20.7), [255, 0, 20]),  # limited to 0..255
])
def test_set_and_get_rgb(selector, colour, expected):
    assert q.ColorSelector_SetRGBValue(selector.id, colour) is True
    assert q.ColorSelector_GetRGBValue(selector.id) == expected


@pytest.mark.parametrize("args,text", [
    (("red",), COLOR_TEXT),
    ((), "Invalid (nullptr) color value."),
    (((1, 2),), "Tuple is not correct (R,G,B) format for RGB color."),
])
def test_set_rgb_failures(selector, args, text):
    before = q.ColorSelector_GetRGBValue(selector.id)
    with pytest.raises(AttributeError) as e:
        q.ColorSelector_SetRGBValue(selector.id, *args)
    assert str(e.value) == text
    assert q.ColorSelector_GetRGBValue(selector.id) == before


def test_ok_and_cancel_presses_with_and_without_peek(selector):
    q.ColorSelector_OkPressed(selector.id)
    q.ColorSelector_CancelPressed(selector.id)
    selector.click_button(170)
    assert q.ColorSelector_OkPressed(selector.id, peek=True) is True
    assert q.ColorSelector_OkPressed(selector.id, peek=True) is True
    assert q.ColorSelector_OkPressed(selector.id) is True
    assert q.ColorSelector_OkPressed(selector.id) is False
    assert q.ColorSelector_CancelPressed(selector.id) is False
    selector.click_button(60)
    assert q.ColorSelector_CancelPressed(selector.id) is True
    assert q.ColorSelector_CancelPressed(selector.id) is False


def test_closing_the_selector_window_is_reported_once():
    s = Selector(0, at=(700, 300))
    assert s.layer.click_close_box(s.hwnd) == 1
    s.settle()
    assert q.ColorSelector_WindowClosed(s.id, peek=True) is True
    assert q.ColorSelector_WindowClosed(s.id) is True
    assert q.ColorSelector_WindowClosed(s.id) is False


def test_set_location(selector):
    assert q.ColorSelector_SetLocation(selector.id, None, at=(0, 0)) is True
    x0, y0 = selector.origin()
    assert q.ColorSelector_SetLocation(selector.id, None, at=(100, 80)) is True
    assert selector.origin() == (x0 + 100, y0 + 80)
    # An option object without a place means (0, 0).
    assert q.ColorSelector_SetLocation(selector.id, None) is True
    assert selector.origin() == (x0, y0)
    with pytest.raises(AttributeError) as e:
        q.ColorSelector_SetLocation(selector.id, at=(5, 5))
    assert str(e.value) == "Not Enough Parameters. Quorlet::SetLocation(at)."


def test_a_malformed_location_warns_only_while_debug_output_is_on(selector):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        q.ColorSelector_SetLocation(selector.id, None)
        assert caught == []
        q.SetDebugStr("info")
        try:
            q.ColorSelector_SetLocation(selector.id, None)
        finally:
            q.SetDebugStr("off")
    assert [(w.category, str(w.message)) for w in caught] == [
        (SyntaxWarning, "SetLocation(): Incoming Location is malformed. Setting to (0,0)")]


@pytest.mark.parametrize("fn,args,text", [
    (q.ColorSelector_Show, (), "Not Enough Parameters. Quorlet::ShowbShow."),
    (q.ColorSelector_DisableClose, (), "Not Enough Parameters. Quorlet::DisableClose(bDisableClose)."),
])
def test_too_few_arguments(selector, fn, args, text):
    with pytest.raises(AttributeError) as e:
        fn(selector.id, *args)
    assert str(e.value) == text


@pytest.mark.parametrize("flag", [0, 1, False, True, "x", None, 2.0])
def test_show_hide_and_disable_close_take_any_flag(selector, flag):
    assert q.ColorSelector_Show(selector.id, flag) is True
    assert q.ColorSelector_Hide(selector.id, flag) is True
    assert q.ColorSelector_Show(selector.id, 1) is True
    assert q.ColorSelector_DisableClose(selector.id, flag) is True
    q.ColorSelector_DisableClose(selector.id, 0)


def test_a_window_id_is_not_a_selector_id():
    win = q.NewWindow("not a selector", size=(100, 80), hidden=True)
    with pytest.raises(IndexError) as e:
        q.ColorSelector_GetRGBValue(win)
    assert str(e.value) == "GetRGBValue() --> Bad Control Type.  Should be a <<Unknown>>, but is something else."


def test_the_selector_looks_right(selector, tmp_path):
    q.ColorSelector_SetRGBValue(selector.id, (0, 160, 255))
    pic = selector.client()
    save_png(pic, snapshot_dir(tmp_path) / "colour_selector.png")
    assert pic.width > 300 and pic.height > 200


# [SECTION] Placement of a new selector

PLACES = """
import _quorlet as q, quortest
layer, b = quortest.load(), quortest.binding()
def origin(**keywords):
    s = q.ColorSelector(0, **keywords)
    layer.wait_idle(10000)
    h = b.color_selector_handle(s, 0)
    outer, client = layer.window(h), layer.window(h, client_only=True)
    x, y = layer.origin(h)
    return x, y, outer.width, client.width
print("plain", *origin())
print("popup", *origin(popup=True))
print("nopopup", *origin(popup=False))
print("at", *origin(at=(300, 200)))
print("popupat", *origin(popup=True, at=(300, 200)))
print("desktop", layer.desktop().width)
"""


@pytest.mark.parametrize("screen", ["1920x1080", "1280x1024"])
def test_new_selector_places(screen):
    out = run_python(PLACES, env_extra={"QUORLET_SCREEN": screen})
    assert out.returncode == 0, out.stdout + out.stderr
    places = {line.split()[0]: [int(v) for v in line.split()[1:]] for line in out.stdout.splitlines()}
    plain, desktop = places["plain"], places["desktop"][0]
    # popup=False is no request for the popup place.
    assert places["nopopup"] == plain
    assert places["at"][:2] == [plain[0] + 250, plain[1] + 150]
    assert places["popupat"] == places["at"]
    x, y, outer, client = places["popup"]
    assert x > plain[0] + 600
    frame = (outer - client) // 2
    assert x - frame + outer <= desktop  # the popup place stays on the screen


# [SECTION] Wheel

def test_wheel_set_get_and_value_changed(wheel):
    assert q.ColorWheel_SetRGBValue(wheel, (0, 0, 255)) is True
    assert q.ColorWheel_GetRGBValue(wheel) == [0, 0, 255]
    with pytest.raises(AttributeError) as e:
        q.ColorWheel_SetRGBValue(wheel, "blue")
    assert str(e.value) == COLOR_TEXT
    layer = quortest.load()
    hwnd = quortest.binding().color_wheel_handle(wheel)
    assert layer.bring_to_top(hwnd) == 1
    layer.wait_idle(10000)
    pic = layer.window(hwnd, client_only=True)
    x, y = layer.origin(hwnd)
    q.ColorWheel_ValueChanged(wheel)
    # A press in the middle of the wheel picks a colour there.
    assert layer.click(0, x + pic.width // 2, y + pic.height // 2) == 1
    layer.wait_idle(10000)
    assert q.ColorWheel_ValueChanged(wheel, peek=True) is True
    assert q.ColorWheel_ValueChanged(wheel) is True
    assert q.ColorWheel_ValueChanged(wheel) is False
    assert q.ColorWheel_GetRGBValue(wheel) != [0, 0, 255]


def test_wheel_location_show_and_hide(wheel):
    layer = quortest.load()
    hwnd = quortest.binding().color_wheel_handle(wheel)
    assert q.ColorWheel_SetLocation(wheel, None, at=(40, 20)) is True
    layer.wait_idle(10000)
    moved = layer.origin(hwnd)
    assert q.ColorWheel_SetLocation(wheel, None, at=(10, 10)) is True
    layer.wait_idle(10000)
    assert layer.origin(hwnd) == (moved[0] - 30, moved[1] - 10)
    assert q.ColorWheel_Hide(wheel, 1) is True
    assert q.ColorWheel_Show(wheel, "x") is True


def test_selector_and_wheel_ids_are_not_interchangeable(selector, wheel):
    with pytest.raises(IndexError):
        q.ColorWheel_GetRGBValue(selector.id)
    with pytest.raises(IndexError):
        q.ColorSelector_GetRGBValue(wheel)


def test_wheels_of_closed_windows_still_answer():
    out = run_python(
        """
        import _quorlet as q, quortest
        b = quortest.binding()
        win = q.NewWindow("holder", size=(300, 260))
        wheel = b.new_color_wheel(win, 10, 10)
        s = q.ColorSelector(0)
        quortest.load().wait_idle(10000)
        q.ColorSelector_SetRGBValue(s, (1, 2, 3))
        assert b.close_window(win) == 1
        quortest.load().wait_idle(10000)
        # Every function still answers from the front end (under the sanitizer build too).
        assert len(q.ColorWheel_GetRGBValue(wheel)) == 3
        assert q.ColorWheel_ValueChanged(wheel) in (True, False)
        assert q.ColorWheel_SetRGBValue(wheel, (1, 2, 3)) is True
        assert q.ColorWheel_SetLocation(wheel, None, at=(5, 5)) is True
        assert q.ColorWheel_Show(wheel, 1) is True and q.ColorWheel_Hide(wheel, 1) is True
        print("ended")
        """,
        timeout=120,
    )
    assert out.returncode == 0, out.stdout + out.stderr
    assert "ended" in out.stdout
