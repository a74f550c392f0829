"""The ready-made dialogs: message boxes, the continue and exit buttons, the Please Wait window,
number and text input and the file dialogs, each answered as a person would through the layer."""

import pytest

import _quorlet as q
import quortest


@pytest.fixture
def answer():
    """answer(caption, typed=None) arms a press of that button; the test then calls the dialog and
    waits with answer.seen() for the press."""
    b = quortest.binding()

    class Answer:
        def __call__(self, caption, typed=None):
            b.answer(caption, typed)

        def seen(self):
            answered, title, texts = b.answered()
            assert answered, "the dialog never showed the button"
            return title, texts

    yield Answer()


# (call, button pressed, result, canceled afterwards)
MESSAGE_ROWS = [
    (lambda: q.InfoWindow("Saved."), "Ok", True, None),
    (lambda: q.YesNoWindow("Sure?"), "Yes", True, None),
    (lambda: q.YesNoWindow("Sure?"), "No", False, None),
    (lambda: q.YesNoCancelWindow("Keep going?"), "Yes", 1, False),
    (lambda: q.YesNoCancelWindow("Keep going?"), "No", 0, False),
    (lambda: q.YesNoCancelWindow("Keep going?"), "Cancel", 2, True),
    (lambda: q.OkCancelWindow("Proceed?"), "Ok", True, False),
    (lambda: q.OkCancelWindow("Proceed?"), "Cancel", False, True),
    (lambda: q.QuickButton("Next step"), "Ok", True, False),
    (lambda: q.ExitButton(), "Ok", 0, None),
]


@pytest.mark.parametrize("call,button,result,canceled", MESSAGE_ROWS)
def test_message_dialogs_answer_the_pressed_button(answer, call, button, result, canceled):
    before = q.Canceled()
    answer(button)
    got = call()
    answer.seen()
    assert got == result and type(got) is type(result)
    assert q.Canceled() == (before if canceled is None else canceled)


# (function, arguments, exception, text)
FAILURE_ROWS = [
    (q.InfoWindow, (), AttributeError,
     "Not Enough Parameters. Quorlet::InfoWindow(text string, [optional] Quorlet Options)."),
    (q.YesNoWindow, (1,), AttributeError, "Did not find text string as first parameter."),
    (q.YesNoCancelWindow, ("",), AttributeError, "Did not find text string as first parameter."),
    (q.OkCancelWindow, tuple(range(20)), LookupError,
     "OkCancelWindow() - Parse returned fail. --> Need OkCancelWindow(text string, [optional] Quorlet Options)"),
    (q.QuickButton, (None,), AttributeError, "Did not find text string as first parameter."),
    (q.PleaseWaitSetProgress, (), AttributeError, "Not Enough Parameters. Quorlet::PleaseWaitSetProgress(percent)."),
    (q.ClosePleaseWait, tuple(range(20)), LookupError,
     "ClosePleaseWait() - Parse returned fail. --> Need ClosePleaseWait()"),
]


@pytest.mark.parametrize("fn,args,exc,text", FAILURE_ROWS)
def test_bad_arguments_raise_without_opening_a_dialog(fn, args, exc, text):
    with pytest.raises(exc) as raised:
        fn(*args)
    assert str(raised.value) == text


@pytest.mark.parametrize("fn,canceled", [(q.OkCancelWindow, True), (q.QuickButton, True), (q.YesNoWindow, None)])
def test_missing_text_sets_canceled_where_the_dialog_can_be_canceled(fn, canceled):
    q.PleaseWaitCanceled()  # leaves the flag False
    with pytest.raises(AttributeError):
        fn(5)
    assert q.Canceled() is (False if canceled is None else canceled)


# (call, button, typed, result, canceled)
INPUT_ROWS = [
    (lambda: q.GetInteger("How many?"), "Ok", "314", 314, False),
    (lambda: q.GetInteger(default=7), "Cancel", None, 7, True),
    (lambda: q.GetInteger(), "Cancel", None, 0, True),
    (lambda: q.GetFloat("Scale?"), "Ok", "2.5", 2.5, False),
    (lambda: q.GetString("Name?"), "Ok", "Ada", "Ada", False),
    (lambda: q.GetString(), "Cancel", None, "", True),
]


@pytest.mark.parametrize("call,button,typed,result,canceled", INPUT_ROWS)
def test_input_dialogs_answer_what_was_typed(answer, call, button, typed, result, canceled):
    answer(button, typed)
    got = call()
    answer.seen()
    assert got == result and type(got) is type(result)
    assert q.Canceled() is canceled


@pytest.mark.parametrize("fn", [q.GetOpenFile, q.GetSaveFile])
@pytest.mark.parametrize("path", ["/tmp/picture.png", ""])
def test_file_dialogs_answer_the_chosen_path(fn, path):
    layer = quortest.load()
    layer.answer_file_dialog(path.encode())
    got = fn("*.png")
    assert got == path
    assert q.Canceled() is (path == "")


def test_please_wait_progress_and_cancel(answer):
    assert q.PleaseWaitWindow("Working", cancelok=True, progressbar=True) is True
    # Each update answers False, whatever it drew.
    for percent in (150, -5, 42.9, "half", True, 2**70):
        assert q.PleaseWaitSetProgress(percent) is False
    assert q.PleaseWaitCanceled() is False
    assert q.Canceled() is False
    assert q.ClosePleaseWait() is True
    # Armed before the window opens, so the press lands on this window's own Cancel button.
    answer("Cancel")
    assert q.PleaseWaitWindow("Working", cancelok=True) is True
    answer.seen()
    while not q.PleaseWaitCanceled():
        pass
    assert q.Canceled() is True
    assert q.PleaseWaitCanceled() is False
    assert q.ClosePleaseWait() is True
    assert q.ClosePleaseWait() is True  # none open: nothing to do


def test_snapshots_of_dialogs_are_named_by_their_title_and_show_their_controls(tmp_path):
    """With a snapshot folder, a toolkit dialog's picture is named after the title it draws, its drop
    shadow leaves no picture, and a file dialog answered at once still pictures its list, its name box
    and its buttons."""
    from quortest import run_python

    snapshots = tmp_path / "snapshots"
    snapshots.mkdir()
    files = tmp_path  # the dialog opens in the current folder
    for name in ("alpha.png", "beta.png", "gamma.png"):
        (files / name).write_bytes(b"x")
    out = run_python(f"""
        import _quorlet as q
        import quortest
        b = quortest.binding()
        layer = quortest.load()
        win = q.NewWindow("Owner", size=(500, 300))
        b.answer("Yes")
        assert q.YesNoWindow("+Ask Me\\nDid it draw?") is True
        b.answered()
        layer.answer_file_dialog({str(files / 'beta.png')!r}.encode())
        assert q.GetOpenFile("*.png") == {str(files / 'beta.png')!r}
        layer.flush_snapshots()
        """, tmp_path, env_extra={"QUORLET_SNAPSHOT_DIR": str(snapshots)})
    assert out.returncode == 0, out.stderr
    names = sorted(p.name for p in snapshots.iterdir())
    assert [n.split("-")[0] for n in names] == ["Ask_Me", "Open_File", "Owner"], names
    assert "could not write" not in out.stderr

    dialog = quortest.read_png(next(snapshots.glob("Open_File-*.png")))
    dark = lambda p: max(p) < 110  # text and glyphs, against the light faces of the dialog

    def dark_pixels(x0, x1, y0, y1):
        return sum(dark(dialog.pixel(x, y)) for y in range(y0, y1) for x in range(x0, x1))

    # Below the caption: the folder, the list's items, the labels, the typed name and the buttons'
    # captions are all text; the right quarter holds the buttons.
    body = 30
    assert dark_pixels(0, dialog.width, body, dialog.height) > 400
    assert dark_pixels(3 * dialog.width // 4, dialog.width, dialog.height * 3 // 4, dialog.height) > 40


# (call, its answer, Canceled() afterwards (None: not the call's to set), the lines it writes on
# standard error, up to the common end). The window "Unattended" is open for the window functions.
UNANSWERED_ROWS = [
    ('q.InfoWindow("Saved.")', True, None, '[Info Window Dialog] Saved. (answered Ok'),
    ('q.InfoWindow("Saved.", "Backup")', True, None, '[Backup] Saved. (answered Ok'),
    ('q.YesNoWindow("Sure?")', True, None, '[Info Window Dialog] Sure? (answered Yes'),
    ('q.YesNoCancelWindow("Keep going?")', 1, False, '[Info Window Dialog] Keep going? (answered Yes'),
    ('q.OkCancelWindow("Proceed?")', True, False, '[Window Dialog] Proceed? (answered Ok'),
    ('q.QuickButton("Next step", "Step 1")', True, False, '[Step 1] Next step (answered Ok'),
    ('q.ExitButton()', 0, None, '[End Program.] Program Finished. Press Button to Continue (answered Ok'),
    ('q.GetInteger("Width?", default=1280)', 1280, False, '[Get Integer Dialog] Width? (answered Ok with "1280"'),
    ('q.GetInteger("Count?")', 0, True, '[Get Integer Dialog] Count? (answered Cancel'),
    ('q.GetInteger("Count?", nocancel=True)', 0, True,
     '[Get Integer Dialog] Count? (answered by closing the dialog'),
    # A default the dialog's own range refuses is no answer the dialog would take: Cancel, or closing.
    ('q.GetInteger("Count?", default=500, range=(1, 100))', 500, True,
     '[Get Integer Dialog] Count? (answered Cancel'),
    ('q.GetInteger("Count?", default=-3, range=(-2, 5))', -3, True, '[Get Integer Dialog] Count? (answered Cancel'),
    ('q.GetInteger("Count?", default=500, range=(1, 100), nocancel=True)', 500, True,
     '[Get Integer Dialog] Count? (answered by closing the dialog'),
    # A range past the ends of int holds every int between them.
    ('q.GetInteger("Count?", default=5, range=(-2.0**40, 2.0**40))', 5, False,
     '[Get Integer Dialog] Count? (answered Ok with "5"'),
    ('q.GetInteger("Count?", default=100, range=(1, 100))', 100, False,
     '[Get Integer Dialog] Count? (answered Ok with "100"'),
    ('q.GetFloat("Scale?", default=9.5, range=(0, 1))', 9.5, True, '[Get Float Dialog] Scale? (answered Cancel'),
    ('q.GetFloat("Scale?", default=2.5)', 2.5, False, '[Get Float Dialog] Scale? (answered Ok with "2.5"'),
    ('q.GetString("Name?", default="Ada")', "Ada", False, '[Get String Dialog] Name? (answered Ok with "Ada"'),
    ('q.GetString("Name?")', "", True, '[Get String Dialog] Name? (answered Cancel'),
    ('q.WindowGetInteger(win, "Lines?", default=3)', 3, None,
     '[Get Integer Dialog] Lines? (answered Ok with "3"'),
    ('q.WindowGetFloat(win, "Gain?")', 0.0, None, '[Get Float Dialog] Gain? (answered Cancel'),
    ('q.WindowExitButton(win, "")', 0, None,
     '[Unattended] (answered "Program Finished. Press Button to Continue"'),
    ('q.WinConsoleGetNumber(win, "Age? ", default=5)', 5, None, '[Unattended] (answered Return with "5"'),
    ('q.WinConsoleGetFloat(win, "Ratio? ")', 0.0, None, '[Unattended] (answered Return with ""'),
]

UNANSWERED = r'''
import sys
import _quorlet as q
win = q.NewWindow("Unattended", size=(500, 300))
for call in CALLS:
    q.PleaseWaitCanceled()  # Canceled() False before each call
    answer = eval(call)
    sys.stderr.write("--end of call--\n")
    sys.stderr.flush()
    print(repr((answer, q.Canceled())), flush=True)
'''


def test_unanswered_dialogs_answer_themselves_on_the_headless_display():
    """Nobody answers: every kind of dialog returns its default button's answer without waiting (the
    run's time limit is the watchdog), and writes the question and the answer on standard error."""
    from quortest import run_python

    calls = [row[0] for row in UNANSWERED_ROWS]
    out = run_python(f"CALLS = {calls!r}\n" + UNANSWERED, timeout=120)
    assert out.returncode == 0, out.stdout + out.stderr
    answers = [eval(line) for line in out.stdout.splitlines()]
    said = out.stderr.split("--end of call--\n")
    assert len(answers) == len(UNANSWERED_ROWS), out.stdout + out.stderr
    for (call, result, canceled, lines), (got, got_canceled), text in zip(UNANSWERED_ROWS, answers, said):
        assert got == result and type(got) is type(result), call
        assert got_canceled is (False if canceled is None else canceled), call
        assert text.endswith(lines + ": no one can answer on the headless display)\n"), (call, text)


def test_an_unattended_input_dialog_leaves_a_picture_with_its_box_and_default(tmp_path):
    """A dialog that answers itself goes at once; its last picture still shows the whole question:
    the white input box with the default in it, not the dialog without its box."""
    from quortest import run_python

    snapshots = tmp_path / "snapshots"
    snapshots.mkdir()
    out = run_python("""
        import _quorlet as q
        win = q.NewWindow("Owner", size=(500, 300))
        assert q.GetString("Name?", default="Ada") == "Ada"
        """, tmp_path, env_extra={"QUORLET_SNAPSHOT_DIR": str(snapshots)})
    assert out.returncode == 0, out.stderr
    picture = quortest.read_png(next(snapshots.glob("Get_String_Dialog-*.png")))
    white = [(x, y) for y in range(picture.height) for x in range(picture.width)
             if min(picture.pixel(x, y)[:3]) > 240]
    assert len(white) > 1000, "the input box is in the picture"
    xs, ys = [x for x, _ in white], [y for _, y in white]
    assert max(xs) - min(xs) > 100 and max(ys) - min(ys) > 12, (min(xs), max(xs), min(ys), max(ys))


# Another of the script's windows is closed by its close box while a number or text question waits;
# then the answer is typed and Return pressed. Ok is pressed after that only if the question still
# shows (the typing went astray): it then answers its default (5, 2.5, 'Ada'). The keys are given
# without Shift: 'Bob' arrives as 'bob'.
TYPED_AFTER_A_CLOSE = r'''
import numpy as np
import _quorlet as q, quortest
binding, layer = quortest.binding(), quortest.load()
main = q.NewWindow("Main", size=(300, 150))
picture = np.full((120, 160, 3), 128, np.uint8)
ASK = {
    "GetInteger": lambda: q.GetInteger("How many?", default=5, range=(0, 100)),
    "GetFloat": lambda: q.GetFloat("How much?", default=2.5),
    "GetString": lambda: q.GetString("Your name?", default="Ada"),
    "WindowGetInteger": lambda: q.WindowGetInteger(main, "How many?", default=5),
    "WindowGetFloat": lambda: q.WindowGetFloat(main, "How much?", default=2.5),
}
OPEN = {
    "a second window": lambda: binding.window_handle(q.NewWindow("Second", size=(300, 150))),
    "an image view": lambda: binding.viewer_handle(q.ImgView(picture), 1),
    "a before/after viewer": lambda: binding.viewer_handle(q.ImgBeforeAfter(picture, picture, percent=40), 2),
}
got = {}
for closed in CLOSED:
    for kind, ask in ASK.items():
        other = OPEN[closed]()
        layer.wait_idle(10000)
        typed = "Bob" if kind == "GetString" else "7"
        steps = [("close", other)] + [("key", ord(c.upper())) for c in typed] + [("key", 0x0D)]
        binding.input_while_waiting(steps + [("press if shown", "Ok")], 30000)
        got[kind + " after " + closed + " closed"] = ask()
        assert binding.answered()[0]
        layer.wait_idle(10000)
print(repr(got))
'''


def typed_after_a_close(closed, env_extra=None):
    from quortest import run_python

    out = run_python(f"CLOSED = {[closed]!r}\n" + TYPED_AFTER_A_CLOSE, env_extra=env_extra, timeout=240)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-3000:]
    suffix = " after " + closed + " closed"
    expected = {"GetInteger": 7, "GetFloat": 7.0, "GetString": "bob", "WindowGetInteger": 7, "WindowGetFloat": 7.0}
    assert eval(out.stdout.splitlines()[-1]) == {kind + suffix: answer for kind, answer in expected.items()}


CLOSED_WINDOWS = ["a second window", "an image view", "a before/after viewer"]


@pytest.mark.parametrize("closed", CLOSED_WINDOWS)
def test_a_question_keeps_the_keys_when_another_window_closes(closed):
    typed_after_a_close(closed)


@pytest.mark.parametrize("closed", CLOSED_WINDOWS)
def test_a_question_keeps_the_keys_when_another_window_closes_on_x11(closed, x_display):
    typed_after_a_close(closed, {"QUORLET_DISPLAY": "x11", "DISPLAY": x_display})


# A script that arms an answer and ends without asking how it went (answered()): the answering
# thread, still looking for its button, is ended with the process instead of aborting it. Each way
# of arming leaves such a thread; the time limit of the child is the watchdog.
@pytest.mark.parametrize("arm", [
    'b.answer("No such button", timeout_ms=600000)',
    'b.close("No such title", timeout_ms=600000)',
    'b.input_while_waiting([("key", 13)], timeout_ms=600000)',
    'b.answer("Ok", "7"); print(q.GetInteger("How many?"))',
    'b.place_of("No such title", timeout_ms=600000)',
])
def test_a_script_that_never_asks_for_the_answer_ends_cleanly(arm):
    from quortest import run_python

    out = run_python(f"""
        import _quorlet as q, quortest
        q.NewWindow("main", size=(200, 100))
        b = quortest.binding()
        {arm}
        print("ending")
    """, timeout=120)
    assert (out.returncode, out.stdout.splitlines()[-1:]) == (0, ["ending"]), out.stdout + out.stderr
    assert "terminate called" not in out.stderr
