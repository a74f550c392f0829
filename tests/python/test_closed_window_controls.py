"""Every control function on the controls of a window that has closed: a window closed with
CloseWindow answers for its controls as for unbound ones (each function's neutral answer), a window
closed by its user's close box is only hidden and marked closing (it may come back) so its controls
keep working; in both cases nothing faults, also with the AddressSanitizer build of the module. And
GetEvent with a linked slider of a closed window."""

import os

import pytest

from quortest import run_python, run_sanitized

# One window with one control of each kind (the embedded colour selector and wheel included), the
# table of calls, and each call's answer once the window was closed with CloseWindow: the answer of
# an unbound control (functions whose result is fixed keep it).
TABLE = r'''
import faulthandler, sys
faulthandler.dump_traceback_later(100, exit=True)
import _quorlet as q, quortest
layer, binding = quortest.load(), quortest.binding()
w = q.NewWindow("closing", size=(640, 480))
c = dict(button=q.WindowNewButton(w, "b", 1, 1), slider=q.WindowNewSlider(w, "s", 1, 40, 100),
         box=q.WindowNewInputBox(w, 1, 80, 100, None, "12"), items=q.WindowNewListbox(w, 150, 1, "a\nb"),
         combo=q.WindowNewCombobox(w, 1, 120, "a\nb"), label=q.WindowTextWidget(w, 1, 160, "t", 50, 20),
         selector=q.WindowColorSelector(w, None, pos=(230, 250)), wheel=q.WindowColorWheel(w, None, pos=(380, 10)),
         group=binding.button_group(w, b"choice", ["One", "Two"]))
layer.wait_idle(10000)
q.SliderSetPos(c["slider"], 30)

def list_calls(kind, key):
    f = lambda name: getattr(q, kind + name)
    return [
        (kind + "AddItem", lambda: f("AddItem")(c[key], "z"), True),
        (kind + "ItemSelected", lambda: f("ItemSelected")(c[key]), False),
        (kind + "GetSelection", lambda: f("GetSelection")(c[key]), 0),
        (kind + "SetSelection", lambda: f("SetSelection")(c[key], 1), False),
        (kind + "GetNumItems", lambda: f("GetNumItems")(c[key]), 0),
        (kind + "ClearList", lambda: f("ClearList")(c[key]), False),
        (kind + "SetLocation", lambda: f("SetLocation")(c[key], 3, 4), False),
    ]

S, B, BOX, G = c["slider"], c["button"], c["box"], c["group"]
SEL, WHEEL = c["selector"], c["wheel"]
CALLS = [
    ("SliderGetPos", lambda: q.SliderGetPos(S), 0),
    ("SliderGetPosf", lambda: q.SliderGetPosf(S), 0.0),
    ("SliderSetPos", lambda: q.SliderSetPos(S, 5), True),
    ("SliderSetPosf", lambda: q.SliderSetPosf(S, 5.5), 0.0),
    ("SliderMoved", lambda: q.SliderMoved(S), False),
    ("ButtonChecked", lambda: q.ButtonChecked(B), False),
    ("ButtonShow", lambda: q.ButtonShow(B, True), False),
    ("ButtonSetText", lambda: q.ButtonSetText(B, "x"), False),
    ("ButtonSetLocation", lambda: q.ButtonSetLocation(B, 3, 4), False),
    ("ButtonPressed", lambda: q.ButtonPressed(B), False),
    ("ButtonUnpressed", lambda: q.ButtonUnpressed(B), False),
    ("_ButtonGroupPressed", lambda: q._ButtonGroupPressed(G), False),
    ("_ButtonGroupGetChecked", lambda: q._ButtonGroupGetChecked(G), 0),
    ("_ButtonGroupGetCheckedText", lambda: q._ButtonGroupGetCheckedText(G), "<empty button text>"),
    ("_ButtonGroupGetText", lambda: q._ButtonGroupGetText(G, 0), "<invalid button value '0' received>"),
    *list_calls("Combobox", "combo"),
    *list_calls("Listbox", "items"),
    ("InputBoxReturnPressed", lambda: q.InputBoxReturnPressed(BOX), False),
    ("InputBoxGetText", lambda: q.InputBoxGetText(BOX), ""),
    ("InputBoxGetFloat", lambda: q.InputBoxGetFloat(BOX), 0.0),
    ("InputBoxGetInteger", lambda: q.InputBoxGetInteger(BOX), 0),
    ("InputBoxSetText", lambda: q.InputBoxSetText(BOX, "7"), False),
    ("InputBoxClearText", lambda: q.InputBoxClearText(BOX), False),
    ("InputBoxShow", lambda: q.InputBoxShow(BOX), False),
    ("InputBoxHide", lambda: q.InputBoxHide(BOX), False),
    ("InputBoxEnable", lambda: q.InputBoxEnable(BOX), False),
    ("InputBoxDisable", lambda: q.InputBoxDisable(BOX), False),
    ("InputBoxMouseWheelMoved", lambda: q.InputBoxMouseWheelMoved(BOX), False),
    ("InputBoxGetMouseWheelValue", lambda: q.InputBoxGetMouseWheelValue(BOX), 0),
    ("InputBoxSetMouseWheel", lambda: q.InputBoxSetMouseWheel(BOX, 1), 1),
    ("InputBoxAddArrowBox", lambda: q.InputBoxAddArrowBox(BOX), False),
    ("InputBoxSetRange", lambda: q.InputBoxSetRange(BOX, 1, 9), True),
    ("InputBoxSetMin", lambda: q.InputBoxSetMin(BOX, 1), True),
    ("InputBoxSetMax", lambda: q.InputBoxSetMax(BOX, 9), True),
    ("TextWidgetWrite", lambda: q.TextWidgetWrite(c["label"], "new"), True),
    ("ColorSelector_ValueChanged", lambda: q.ColorSelector_ValueChanged(SEL), False),
    ("ColorSelector_GetRGBValue", lambda: q.ColorSelector_GetRGBValue(SEL), [0, 0, 0]),
    ("ColorSelector_SetRGBValue", lambda: q.ColorSelector_SetRGBValue(SEL, (1, 2, 3)), True),
    ("ColorSelector_SetLocation", lambda: q.ColorSelector_SetLocation(SEL, None, at=(5, 5)), True),
    ("ColorSelector_Show", lambda: q.ColorSelector_Show(SEL, True), True),
    ("ColorSelector_Hide", lambda: q.ColorSelector_Hide(SEL, True), True),
    ("ColorSelector_OkPressed", lambda: q.ColorSelector_OkPressed(SEL), False),
    ("ColorSelector_CancelPressed", lambda: q.ColorSelector_CancelPressed(SEL), False),
    ("ColorSelector_WindowClosed", lambda: q.ColorSelector_WindowClosed(SEL), False),
    ("ColorSelector_DisableClose", lambda: q.ColorSelector_DisableClose(SEL, True), False),
    ("ColorWheel_ValueChanged", lambda: q.ColorWheel_ValueChanged(WHEEL), False),
    ("ColorWheel_GetRGBValue", lambda: q.ColorWheel_GetRGBValue(WHEEL), [-1, -1, -1]),
    ("ColorWheel_SetRGBValue", lambda: q.ColorWheel_SetRGBValue(WHEEL, (1, 2, 3)), True),
    ("ColorWheel_SetLocation", lambda: q.ColorWheel_SetLocation(WHEEL, None, at=(5, 5)), True),
    ("ColorWheel_Show", lambda: q.ColorWheel_Show(WHEEL, True), True),
    ("ColorWheel_Hide", lambda: q.ColorWheel_Hide(WHEEL, True), True),
]

how = sys.argv[1]
if how == "CloseWindow":
    assert binding.close_window(w) == 1
else:
    assert layer.click_close_box(binding.window_handle(w)) == 1
layer.wait_idle(10000)
wrong = []
for name, call, neutral in CALLS:
    answer = call()
    if how == "CloseWindow" and (answer != neutral or type(answer) is not type(neutral)):
        wrong.append((name, answer, neutral))
assert not wrong, wrong
if how == "close box":
    # Only hidden and marked closing: the controls still act.
    assert q.WindowClosing(w) is True
    assert q.SliderSetPos(S, 6) is True and q.SliderGetPos(S) == 6
    assert q.InputBoxSetText(BOX, "8") is True and q.InputBoxGetText(BOX) == "8"
print("calls", len(CALLS))
'''

WAYS = ["CloseWindow", "close box"]


def run_table(tmp_path, how, env_extra=None):
    script = tmp_path / "closed.py"
    script.write_text(TABLE)
    return run_python(f"import runpy, sys; sys.argv = ['closed', {how!r}]; runpy.run_path({str(script)!r})",
                      tmp_path, env_extra=env_extra, timeout=120)


@pytest.mark.parametrize("how", WAYS)
def test_every_control_function_on_a_closed_windows_controls(tmp_path, how):
    out = run_table(tmp_path, how)
    assert out.returncode == 0 and "calls" in out.stdout, out.stdout[-3000:] + out.stderr[-3000:]


@pytest.mark.skipif(not os.environ.get("QUOR_ASAN_MODULE_DIR"),
                    reason="QUOR_ASAN_MODULE_DIR (the python folder of a -DQUOR_SANITIZE=ON build) is not set")
@pytest.mark.parametrize("how", WAYS)
def test_closed_windows_controls_under_address_sanitizer(tmp_path, how):
    """The same table with the sanitizer build of the module: a call reaching freed memory fails."""
    script = tmp_path / "closed.py"
    script.write_text(TABLE)
    out = run_sanitized(script, how, timeout=600, cwd=tmp_path)
    assert out.returncode == 0 and "calls" in out.stdout, out.stdout[-2000:] + out.stderr[-4000:]
    assert "ERROR: AddressSanitizer" not in out.stderr and "runtime error" not in out.stderr, out.stderr[-4000:]


def test_get_event_with_a_linked_slider_of_a_closed_window(tmp_path):
    out = run_python(
        """
        import faulthandler
        faulthandler.dump_traceback_later(100, exit=True)
        import _quorlet as q, quortest
        binding, layer = quortest.binding(), quortest.load()
        keep = q.NewWindow("stays", size=(200, 100))
        w = q.NewWindow("goes", size=(300, 200))
        s = q.WindowNewSlider(w, "Level", 10, 20, 200)
        linked = [None]
        assert binding.link_slider(s, linked) == 1
        assert q.GetEvent() is True  # the first call answers at once
        assert q.SliderSetPos(s, 42) is True
        assert q.GetEvent() is True
        assert linked == [42.0], linked
        layer.wait_idle(10000)
        assert binding.close_window(w) == 1
        # The script's setting still wakes the wait; the list then gets the unbound slider's answer.
        assert q.SliderSetPos(s, 17) is True
        assert q.GetEvent() is True
        assert linked == [0.0], linked
        assert q.SliderMoved(s) is False
        assert binding.link_slider(s, None) == 1
        print("ended")
        """,
        tmp_path, timeout=120)
    assert out.returncode == 0 and "ended" in out.stdout, out.stdout[-2000:] + out.stderr[-2000:]
