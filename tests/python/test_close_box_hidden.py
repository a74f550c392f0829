"""A window its user closed with the close box is only hidden and marked: the script decides. While
hidden it keeps its drawing small (its canvas packed, the pixels of its controls given back), and
when it is shown again (the toolkit's own show, after its exit button or console line or alone) it
looks exactly as a twin window that was never closed, also after it was drawn on while hidden. Checked
pixel for pixel against the twin, in a child process of its own."""

import pytest

from quortest import run_python

TWINS = r'''
import sys
import numpy as np
import _quorlet as q
import quortest
binding, layer = quortest.binding(), quortest.load()
IMAGE = np.full((20, 30, 3), 90, np.uint8)
IMAGE[5:15, 10:20] = (200, 30, 60)


sliders, widgets = {}, {}


def made(x):
    w = q.NewWindow("twin", pos=(x, 40), size=(320, 240))
    # Drawn before the controls: what the slider and the text widget keep of the pixels under them
    # (and the skinned button its composed images) differs from a plain background.
    q.WindowDrawRectangle(w, 0, 0, 320, 130, "yellow", True)
    q.WindowDrawCircle(w, 70, 60, 40, "magenta", True)
    q.WindowDrawCircle(w, 150, 95, 30, "cyan", True)
    q.WindowNewButton(w, "b", 5, 5)
    q.WindowNewButton(w, "p", 60, 5, style="windows")
    slider = q.WindowNewSlider(w, "s", 5, 40, 120)
    q.WindowNewInputBox(w, 5, 80, 80, 0, "7")
    widget = q.WindowTextWidget(w, 100, 80, "widget", 120, 40)
    q.WindowNewListbox(w, 200, 5, "a\nb\nc", width=80, height=60)
    q.WindowNewCombobox(w, 200, 150, "x\ny")
    q.WindowDrawLine(w, 0, 0, 300, 200, "red")
    q.WindowDrawCircle(w, 100, 100, 30, "blue", True)
    q.WindowDisplayBitmap(w, IMAGE, at=(150, 150))
    q.WindowWriteXY(w, 5, 200, "a line of text")
    q.SliderSetPos(slider, 30)
    q.TextWidgetWrite(widget, " more")
    q.WindowUpdate(w)
    sliders[w], widgets[w] = slider, widget
    return w


def picture(w):
    layer.wait_idle(10000)
    return layer.window(binding.window_handle(w), client_only=True)


how, back = sys.argv[1], sys.argv[2]
# How the closed window comes back. The console line does not show a window its user closed (it
# answers its default at once, the window left as it is), and the exit button shows the window only
# while it waits on its button, then puts the close back whole (hidden and closing again). So the
# window is shown through the toolkit's own show, as the exit button shows it, alone or after an exit
# button that was pressed (which answers at once where nobody can).
def shown_by_the_toolkit(w):
    assert binding.show_window(w) == 1


def asked_then_shown(w, ask):
    # A window its user closed stays closing and hidden through the call, then the toolkit shows it.
    was_closing = q.WindowClosing(w)
    ask(w)
    if was_closing:
        assert q.WindowClosing(w) is True
        assert binding.window_handle(w) not in layer.shown()
    shown_by_the_toolkit(w)


def exit_button_then_shown(w):
    asked_then_shown(w, lambda w: q.WindowExitButton(w, "go on"))


def console_line_then_shown(w):
    asked_then_shown(w, lambda w: q.WinConsoleGetNumber(w, "n"))


BRING_BACK = {"shown": shown_by_the_toolkit, "WindowExitButton": exit_button_then_shown,
              "WinConsoleGetNumber": console_line_then_shown}
closed, twin = made(20), made(420)
layer.wait_idle(10000)
assert layer.click_close_box(binding.window_handle(closed)) == 1
layer.wait_idle(10000)
assert q.WindowClosing(closed) is True
assert binding.window_handle(closed) not in layer.shown()
# The close box packed the window's canvas and its text widget's.
assert binding.canvas_packed(closed, 0) == 1
assert binding.canvas_packed(widgets[closed], 0) == 1
# What is done to both windows while the first is hidden.
WHILE_HIDDEN = {
    "shown again": lambda w: None,
    "drawn on while hidden": lambda w: (q.WindowDrawRectangle(w, 20, 120, 60, 40, "green", True),
                                        q.WindowWriteXY(w, 30, 170, "drawn later"), q.WindowUpdate(w)),
    "text widget written while hidden": lambda w: q.TextWidgetWrite(widgets[w], " and later"),
    "slider moved while hidden": lambda w: (q.SliderSetPos(sliders[w], 80), q.WindowUpdate(w)),
}
for w in (closed, twin):
    WHILE_HIDDEN[how](w)
# The closed window is shown again; the twin gets the same call.
for w in (closed, twin):
    BRING_BACK[back](w)
assert binding.window_handle(closed) in layer.shown()
a, b = picture(closed), picture(twin)
assert (a.width, a.height) == (b.width, b.height) and a.width > 0
differ = sum(1 for i in range(0, len(a.data), 4) if a.data[i:i + 3] != b.data[i:i + 3])
# Not two blank pictures: the drawing and the controls are there.
colours = len({a.data[i:i + 3] for i in range(0, len(a.data), 4)})
print("pictures", {"differ": differ, "colours": colours})
'''


@pytest.mark.parametrize("back", ["shown", "WinConsoleGetNumber", "WindowExitButton"])
@pytest.mark.parametrize(
    "how", ["shown again", "drawn on while hidden", "text widget written while hidden", "slider moved while hidden"])
def test_a_window_closed_by_its_user_looks_as_before_when_shown_again(tmp_path, how, back):
    out = run_python(f"import sys; sys.argv = ['twins', {how!r}, {back!r}]\n" + TWINS, tmp_path, timeout=120)
    line = [l for l in out.stdout.splitlines() if l.startswith("pictures ")]
    assert out.returncode == 0 and line, out.stdout[-2000:] + out.stderr[-3000:]
    pictures = eval(line[0][len("pictures "):])
    assert pictures["differ"] == 0 and pictures["colours"] > 16, pictures
