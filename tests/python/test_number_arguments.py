"""Numbers given by position in a kind the module's readers do not take (numpy's own integers and
narrow floats, Decimal, Fraction): the reader takes such a value as no number, and the call says so
in the module's warning, naming the argument and its type, instead of answering as if it had read it.
Under the error filter the warning is raised and the call makes nothing."""

import collections
import decimal
import fractions
import os
import re
import textwrap
import warnings

import numpy as np
import pytest

import _quorlet as q
import quortest

BOUND = 32767  # the size bound, pixels a side
Point = collections.namedtuple("Point", "x y")
Rgb = collections.namedtuple("Rgb", "r g b")


@pytest.fixture(scope="module")
def window():
    return q.NewWindow("numbers", size=(300, 200), hidden=True)


def said(call):
    """What the call answers (or the error it raises of its own) and the warnings it gave."""
    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always", AttributeError)
        try:
            answer = call()
        except AttributeError as e:
            answer = e
    return answer, [str(r.message) for r in record]


def rect(answer):
    try:
        return quortest.binding().control_rect(answer)
    except Exception:
        return None


# An array of no dimensions is one number, which no reader of arrays takes.
ZERO_DIMENSIONS = [
    (lambda w: q.WindowNewInputBox(w, 1, 1, np.array(150), 10), "argument 4", "numpy.ndarray"),
    (lambda w: q.WindowSetWindowSize(w, np.array(500.0, np.float32), 100, True), "argument 2", "numpy.ndarray"),
]

# (the call, where the unread value stands, its type's name)
UNREAD = [
    (lambda w: q.WindowNewInputBox(w, 1, 1, np.int64(150), 10), "argument 4", "numpy.int64"),
    (lambda w: q.WindowNewInputBox(w, 1, 1, np.int64(2**40), 10), "argument 4", "numpy.int64"),
    (lambda w: q.WindowNewInputBox(w, 1, 1, np.float32(3e38), 10), "argument 4", "numpy.float32"),
    (lambda w: q.WindowNewInputBox(w, 1, 1, 150, np.int16(10)), "argument 5", "numpy.int16"),
    (lambda w: q.WindowNewSlider(w, "s", 0, 0, np.uint32(2**32 - 1)), "argument 5", "numpy.uint32"),
    (lambda w: q.WindowTextWidget(w, 1, 1, "t", np.float16(np.inf), 10), "argument 5", "numpy.float16"),
    (lambda w: q.WindowNewButton(w, "b", np.int8(5), 5), "argument 3", "numpy.int8"),
    (lambda w: q.WindowDrawCircle(w, 50, 50, np.uint64(10), "red", True), "argument 4", "numpy.uint64"),
    (lambda w: q.WindowDrawCircle(w, 50, 50, 10, (np.uint8(255), 0, 0), True), "item 1 of argument 5", "numpy.uint8"),
    (lambda w: q.WindowDrawRectangle(w, decimal.Decimal(5), 5, 10, 10, "red", True), "argument 2", "decimal.Decimal"),
    (lambda w: q.WindowSetWindowSize(w, fractions.Fraction(1, 2), 100, True), "argument 2", "Fraction"),
    (lambda w: q.WindowSetWindowSize(w, np.int64(500), 100, True), "argument 2", "numpy.int64"),
    (lambda w: q.WindowSetWindowSize(w, 400, np.bool_(True), True), "argument 3", "numpy.bool"),
    *ZERO_DIMENSIONS,
    (lambda w: q.WindowDrawCircle(w, 50, 50, 10, (np.array(255), 0, 0), True), "item 1 of argument 5",
     "numpy.ndarray"),
    # A named tuple is read as the tuple it is.
    (lambda w: q.WindowDrawCircle(w, 50, 50, 10, Rgb(np.uint8(255), 0, 0), True), "item 1 of argument 5",
     "numpy.uint8"),
    (lambda w: q.WindowDrawTriangle(w, Point(np.int64(10), 10), (100, 10), (50, 100), "red", False),
     "item 1 of argument 2", "numpy.int64"),
]


@pytest.mark.parametrize("call, where, kind", UNREAD)
def test_a_number_the_readers_do_not_take_is_said(window, call, where, kind):
    answer, warned = said(lambda: call(window))
    assert len(warned) == 1, warned
    assert re.match(r"^[\w:]+\(\): " + re.escape(where) + r" is a [\w.]*" + re.escape(kind), warned[0]), warned
    assert "int()" in warned[0]
    # Taken as no number: whatever was made has its default size, never one past the bound.
    made = rect(answer) if isinstance(answer, int) and not isinstance(answer, bool) else None
    if made:
        assert made[2] <= BOUND and made[3] <= BOUND


def test_only_the_numbers_the_readers_do_not_take_are_said(window):
    # The numbers read (a bool and numpy's float64 are an int and a float), and an array, which the
    # readers of arrays read, say nothing; numpy's own int beside them does.
    for value in (150, 150.5, np.float64(150.5), True):
        answer, warned = said(lambda: q.WindowNewInputBox(window, 1, 1, value, 10))
        assert answer > 0 and warned == [], value
    answer, warned = said(lambda: q.WindowDrawCircle(window, 50, 50, 10, np.array([255, 0, 0]), True))
    assert not isinstance(answer, Exception) and warned == []
    answer, warned = said(lambda: q.WindowDrawCircle(window, 50, 50, 10, Rgb(255, 0, 0), True))
    assert not isinstance(answer, Exception) and warned == []
    answer, warned = said(lambda: q.WindowNewInputBox(window, 1, 1, np.int64(150), 10))
    assert answer > 0 and len(warned) == 1 and "argument 4 is a numpy.int64" in warned[0]


@pytest.mark.parametrize("call, where, kind", UNREAD[:6] + ZERO_DIMENSIONS)
def test_under_the_error_filter_the_call_raises_and_makes_nothing(window, call, where, kind):
    binding = quortest.binding()
    before = binding.registry_counts()
    with warnings.catch_warnings():
        warnings.simplefilter("error", AttributeError)
        with pytest.raises(AttributeError, match=re.escape(where)):
            call(window)
    after = binding.registry_counts()
    assert (after["records"], after["engine_listed"]) == (before["records"], before["engine_listed"])


# Runs the calls (statements on a hidden window w) in a child that submitted the numpy int32 type with
# its converter, their warnings recorded under the filter mode; the child's last line lists their texts.
# Submitting is once a process: a child.
def with_submitted_int32(calls, mode):
    lines = "\n".join(" " * 12 + call for call in calls)
    return quortest.run_python(f"""
        import warnings
        import numpy as np
        import _quorlet as q
        q.SysSubmitTypes("colour", "peek", np.int32(0))
        q.SysSetEventCallback(lambda v: int(v))
        w = q.NewWindow("numbers", size=(300, 200), hidden=True)
        with warnings.catch_warnings(record=True) as record:
            warnings.simplefilter("{mode}", AttributeError)
{lines}
        print([str(r.message) for r in record])
    """)


# The numpy int32 type a script submitted with its converter is read only where a function takes an
# int or a float alike (the angle of a rotation); a size is read as an int or a float only, so there it
# is no number, and the call says so as it does for numpy's other integers.
@pytest.mark.parametrize("call, is_said", [
    ("q.WindowNewInputBox(w, 1, 1, np.int32(150), 10)", True),
    ("q.WindowSetWindowSize(w, np.int32(500), 100, True)", True),
    ("q.DrawRotateTransform(w, np.int32(30))", False),
])
def test_the_submitted_int32_type_is_said_where_its_reader_does_not_take_it(call, is_said):
    out = with_submitted_int32([call], "always")
    assert out.returncode == 0, out.stderr
    assert ("is a numpy.int32, which is not read as a number" in out.stdout) is is_said, out.stdout


# A warning's handler is Python code: it may change or free what the call is reading. Each row gives
# a list the reader walks, and the handler empties, shortens, replaces or lets go of it while the call
# says one of its items; the call must end (answering, or refusing what it could not read), never read
# what the handler freed. A child: a fault here
# stops the process.
MUTATED = ["clear", "pop", "replace", "delete"]
MUTATED_CALLS = [
    ("colour list", "q.WindowDrawLine(w, 1, 1, 50, 50, arg)", "[np.int64(10), np.int64(20), np.int64(30), 40]"),
    ("colour list of a fast line", "q.WindowDrawLineFast(w, 1, 1, 50, 50, arg, 1)",
     "[np.int64(10), np.int64(20), np.int64(30)]"),
    ("pair list", "q.WindowDrawTriangle(w, arg, (100, 10), (50, 100), 'red', False)", "[np.int64(10), 10]"),
    ("size list keyword", "q.NewWindow('kw', size=arg, hidden=True)", "[np.int64(300), np.int64(200)]"),
    ("colour list keyword", "q.NewWindow('kw', size=(300, 200), bgcolor=arg, hidden=True)",
     "[np.uint8(1), 2, 3]"),
]


def mutating_handler_script(call, given, how):
    return textwrap.dedent(f"""
        import gc, warnings
        import numpy as np
        import _quorlet as q
        w = q.NewWindow("mutate", size=(300, 200), hidden=True)
        arg = {given}
        said = []
        def show(message, category, filename, lineno, file=None, line=None):
            said.append(str(message))
            if "{how}" == "clear":
                arg.clear()
            elif "{how}" == "pop":
                while arg:
                    arg.pop()
            elif "{how}" == "replace":
                arg[:] = [object() for _ in range(6)]
            else:
                globals().pop("arg", None)
                gc.collect()
        warnings.showwarning = show
        warnings.simplefilter("always")
        try:
            {call}
            print("ended: answered")
        except AttributeError as e:
            print("ended: refused", e)  # the value not read, the call's own refusal
        print("said", len(said), said[:1])
    """)


@pytest.mark.parametrize("how", MUTATED)
@pytest.mark.parametrize("label, call, given", MUTATED_CALLS, ids=[row[0] for row in MUTATED_CALLS])
def test_a_handler_that_changes_the_list_being_read_leaves_the_call_whole(label, call, given, how):
    out = quortest.run_python(mutating_handler_script(call, given, how))
    assert out.returncode == 0, (out.returncode, out.stderr[-2000:])
    assert "ended: " in out.stdout, out.stdout
    assert "said 0" not in out.stdout, out.stdout


# The same under AddressSanitizer, where a read of what the handler freed is reported even when it
# happens not to crash.
@pytest.mark.skipif(not os.environ.get("QUOR_ASAN_MODULE_DIR"),
                    reason="QUOR_ASAN_MODULE_DIR (the python folder of a -DQUOR_SANITIZE=ON build) is not set")
@pytest.mark.parametrize("how", MUTATED)
@pytest.mark.parametrize("label, call, given", MUTATED_CALLS, ids=[row[0] for row in MUTATED_CALLS])
def test_a_handler_that_changes_the_list_being_read_under_address_sanitizer(tmp_path, label, call, given, how):
    script = tmp_path / "mutate.py"
    script.write_text(mutating_handler_script(call, given, how))
    out = quortest.run_sanitized(script, timeout=300)
    assert "ERROR: AddressSanitizer" not in out.stderr and "runtime error" not in out.stderr, out.stderr[-4000:]
    assert out.returncode == 0 and "ended: " in out.stdout, (out.returncode, out.stderr[-2000:])


# A size given as a list whose float item is a subclass with a repr of its own: the repr runs while
# the pair is read for the size bound's refusal, and empties the list.
def test_a_size_item_whose_repr_empties_the_list_leaves_the_call_whole():
    out = quortest.run_python("""
        import _quorlet as q
        class Side(float):
            def __repr__(self):
                size.clear()
                size.extend(object() for _ in range(3))
                return "Side"
        size = [Side(50000.5), Side(200.5)]
        print("made", q.NewWindow("repr", size=size, hidden=True))
    """)
    assert out.returncode == 0, (out.returncode, out.stderr[-2000:])
    assert "made" in out.stdout


# Two threads call different functions, each with numbers no reader takes; a handler that does some
# Python work lets the other thread in while a warning is said. Every warning names the function its
# own thread called. The threads run a fixed number of calls under a watchdog.
def test_under_two_threads_each_warning_names_its_own_function():
    out = quortest.run_python("""
        import sys, threading, warnings
        import numpy as np
        import _quorlet as q
        w = q.NewWindow("names", size=(300, 200), hidden=True)
        wrong, seen = [], {"circle": 0, "rect": 0}
        def show(message, category, filename, lineno, file=None, line=None):
            me = threading.current_thread().name
            seen[me] += 1
            if not str(message).startswith({"circle": "DrawCircle(", "rect": "DrawRectangle("}[me]):
                wrong.append((me, str(message)[:80]))
            sum(range(200))
        warnings.showwarning = show
        warnings.simplefilter("always", AttributeError)
        def circle():
            for _ in range(4000):
                try:  # refused once said: its place is no number
                    q.WindowDrawCircle(w, np.int64(50), np.int64(50), np.int64(10), (np.uint8(1), np.uint8(2), 3), True)
                except AttributeError:
                    pass
        def rect():
            for _ in range(4000):
                try:
                    q.WindowDrawRectangle(w, np.int16(5), np.int16(5), np.int16(10), np.int16(10), (np.int8(1), 2, 3),
                                          True)
                except AttributeError:
                    pass
        sys.setswitchinterval(1e-6)
        threads = [threading.Thread(target=circle, name="circle"), threading.Thread(target=rect, name="rect")]
        for t in threads:
            t.start()
        for t in threads:
            t.join(timeout=300)
        print("alive", any(t.is_alive() for t in threads))
        print("seen", seen)
        print("wrong", len(wrong), wrong[:3])
    """, timeout=400)
    assert out.returncode == 0, out.stderr[-2000:]
    assert "alive False" in out.stdout, out.stdout
    assert "seen {'circle': 20000, 'rect': 20000}" in out.stdout, out.stdout
    assert "wrong 0 " in out.stdout, out.stdout


# Where the look at the arguments as they are taken cannot tell: the functions that take one
# argument, keyword values, a list or an array holding the one number a reader wants, and the items
# of a colour of any length. (the call, what the warning names)
SAID_ELSEWHERE = [
    ("q.SliderGetPos(np.int64(s))", "SliderGetPos(): argument 1 is a numpy.int64"),
    ("q.SliderMoved(np.int64(s))", "SliderMoved(): argument 1 is a numpy.int64"),
    ("q.SliderSetPos(s, np.int64(7))", "SliderSetPos(): argument 2 is a numpy.int64"),
    ("q.SliderGetPos(np.array(s))", "SliderGetPos(): argument 1 is a numpy.ndarray"),
    ("q.WindowClosing(np.uint16(w))", "WindowClosing(): argument 1 is a numpy.uint16"),
    ("q.WindowClosing([w])", "WindowClosing(): argument 1 is a list holding one number"),
    ("q.NewWindow('k', size=(np.int64(300), np.int64(200)), hidden=True)",
     'Keyword "size" should be a  pair of integers, floats in a tuple, list or an array, i.e. size=(50,10). '
     "Its item 1 is a numpy.int64, which is not read as a number (an int or a float is): int() or float() makes "
     "it one."),
    ("q.NewWindow('k', size=(300, 200), at=(np.int64(5), 5), hidden=True)", 'Keyword "at" should be'),
    ("q.WindowDrawLine(w, 1, 1, 100, 100, 'yellow', pensize=np.int64(3))",
     'Keyword "pensize" must be a valid number (integer or float). It is a numpy.int64'),
    ("q.WindowDrawCircle(w, 50, 50, 20, 'red', False, opacity=np.int64(100))", "It is a numpy.int64"),
    ("q.WindowNewSlider(w, 'R', 10, 60, 200, range=(np.int64(0), np.int64(9)))", "Its item 1 is a numpy.int64"),
    ("q.WindowNewSlider(w, 'D', 10, 110, 200, default=np.int64(5))", "It is a numpy.int64"),
    ("q.WindowWriteln(w, 'x', font=np.float32(20))", "It is a numpy.float32"),
    ("q.WindowNewButton(w, 'b', 10, 10, x=np.int64(3))", 'Keyword "x" must be a valid number'),
    ("q.WindowSetWindowSize(w, np.array([500]), 150, True)",
     "SetWindowSize(): argument 2 is a numpy.ndarray holding one number, which is not read as a number"),
    ("q.WindowSetWindowSize(w, [500], 150, True)", "argument 2 is a list holding one number"),
    ("q.WindowDrawCircle(w, (50,), 50, 10, 'red', True)", "argument 2 is a tuple holding one number"),
    ("q.WindowDrawPixel(w, 5, 5, (np.int64(255), 255, 0, 0, 0))", "item 1 of argument 4 is a numpy.int64"),
    ("q.WindowDrawPixel(w, 5, 5, [255, 0, np.int32(9)])", "item 3 of argument 4 is a numpy.int32"),
    ("q.WindowDrawTriangle(w, (10, 10), [100, np.float16(10)], (50, 100), 'red', False)",
     "item 2 of argument 3 is a numpy.float16"),
]

NUMBERS_PRELUDE = """
    import warnings
    import numpy as np
    import _quorlet as q
    import quortest
    w = q.NewWindow("numbers", size=(400, 300), hidden=True)
    s = q.WindowNewSlider(w, "S", 10, 10, 200, range=(0, 10))
    q.SliderSetPos(s, 3)
"""


@pytest.mark.parametrize("call, text", SAID_ELSEWHERE, ids=[row[0][2:40] for row in SAID_ELSEWHERE])
def test_every_kind_of_call_says_a_number_it_does_not_take(call, text):
    out = quortest.run_python(NUMBERS_PRELUDE + f"""
    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always", AttributeError)
        try:
            {call}
        except (IndexError, AttributeError):
            pass  # the call's own refusal of what it could not read, once said
    print(repr([str(r.message) for r in record]))
    # Under the error filter the same call raises, and makes nothing.
    before = quortest.binding().registry_counts()
    size = q.WindowGetWindowSize(w)
    with warnings.catch_warnings():
        warnings.simplefilter("error", AttributeError)
        try:
            {call}
            print("raised: no")
        except AttributeError as e:
            print("raised:", str(e))
    after = quortest.binding().registry_counts()
    print("made:", (after["records"], after["engine_listed"]) != (before["records"], before["engine_listed"]),
          q.WindowGetWindowSize(w) != size, q.SliderGetPos(s))
    """)
    assert out.returncode == 0, out.stderr[-2000:]
    said, raised, made = out.stdout.splitlines()[-3:]
    assert text in said, said
    assert raised.startswith("raised: ") and text in raised, raised
    assert made == "made: False False 3", made


# What the readers take stays as it was, without a word: arrays as pairs, a named tuple's ints, a
# bool and numpy's float64.
@pytest.mark.parametrize("call", [
    "q.NewWindow('k', size=np.array([300, 200]), hidden=True)",
    "q.WindowSetWindowSize(w, 500, 150, True)",
    "q.WindowDrawCircle(w, np.float64(50), 50, 10, (255, 0, 0, 128), True)",
    "q.WindowDrawPixel(w, 5, 5, [255, 0, 0])",
    "q.WindowClosing(w)",
    "q.SliderSetPos(s, True)",
])
def test_numbers_the_readers_take_are_taken_without_a_word(call):
    out = quortest.run_python(NUMBERS_PRELUDE + f"""
    with warnings.catch_warnings(record=True) as record:
        warnings.simplefilter("always", AttributeError)
        {call}
    print(repr([str(r.message) for r in record]))
    """)
    assert out.returncode == 0, out.stderr[-2000:]
    assert out.stdout.splitlines()[-1] == "[]", out.stdout


# Daemon threads whose warning handlers run inside a module call while the interpreter ends: such a
# thread is ended by unwinding its stack through the call, which must let the unwinding pass. Each
# child ends once a handler is known to be running.
def test_the_interpreter_ends_while_daemon_threads_are_in_a_warning_handler():
    out = quortest.run_python("""
        import sys, threading, warnings
        import numpy as np
        import _quorlet as q
        w = q.NewWindow("daemons", size=(100, 100), hidden=True)
        inside = threading.Event()
        def show(*args, **kwargs):
            inside.set()
            sum(range(2000))
        warnings.showwarning = show
        warnings.simplefilter("always", AttributeError)
        def loop(call):
            while True:
                try:
                    call()
                except (AttributeError, IndexError):
                    pass
        calls = [lambda: q.WindowDrawCircle(w, 5, 5, 5, (np.int64(1), 2, 3), True),
                 lambda: q.WindowClosing([w]), lambda: q.WindowDrawPixel(w, 1, 1, "red", nosuchkeyword=1)]
        for call in calls * 2:
            threading.Thread(target=loop, args=(call,), daemon=True).start()
        sys.setswitchinterval(1e-6)
        print("inside", inside.wait(60))
    """)
    assert out.returncode == 0, (out.returncode, out.stderr[-2000:])
    assert "inside True" in out.stdout


# What a call says after a warning of its own, whose handler made a call of its own, is named after
# the call that says it; and the same object given by position and as a keyword's value, made an
# error, raises that error (not the interpreter's complaint about a result given over one).
@pytest.mark.parametrize("call, expected", [
    ("q.InputBoxSetMin(box, [5])", ["SetMin(): argument 2 is a list holding one number", "SetMin(): Min value"]),
    ("q.WindowSetBool(w, [3], True)", ["WindowSetBool(): argument 2 is a list holding one number"]),
])
def test_a_call_goes_on_under_its_own_name_after_a_handler_called_the_module(call, expected):
    out = quortest.run_python(NUMBERS_PRELUDE + f"""
    box = q.WindowNewInputBox(w, 1, 1, 100, 20)
    said = []
    def show(message, *args, **kwargs):
        said.append(str(message))
        if len(said) == 1:
            q.WindowGetWindowSize(w)
    warnings.showwarning = show
    warnings.simplefilter("always", AttributeError)
    try:
        {call}
    except AttributeError as e:
        said.append(str(e))
    print(repr(said))
    """)
    assert out.returncode == 0, out.stderr[-2000:]
    said = eval(out.stdout.splitlines()[-1])
    assert len(said) >= len(expected) and all(s.startswith(e) for s, e in zip(said, expected)), said


@pytest.mark.parametrize("call", [
    "q.WindowDrawCircle(w, 50, 50, 10, 'red', True, (3,), opacity=(3,))",
    "q.WindowNewSlider(w, 's', 10, 60, 200, (5,), default=(5,))",
])
def test_an_argument_given_again_as_a_keyword_raises_its_own_error(call):
    out = quortest.run_python(NUMBERS_PRELUDE + f"""
    warnings.simplefilter("error", AttributeError)
    try:
        {call}
        print("raised: nothing")
    except Exception as e:
        print("raised:", type(e).__name__, e)
    """)
    assert out.returncode == 0, out.stderr[-2000:]
    assert out.stdout.splitlines()[-1].startswith("raised: AttributeError"), out.stdout


# The submitted numpy int32 type is read by the functions that take an int or a float alike (the
# shapes' places and sizes, a rotation's angle) without a word, the error filter on or not.
@pytest.mark.parametrize("mode", ["always", "error"])
def test_the_submitted_int32_type_is_read_without_a_word_where_it_is_read(mode):
    out = with_submitted_int32(['q.WindowDrawCircle(w, np.int32(80), 80, 40, "red", False)',
                                'q.WindowDrawLine(w, np.int32(10), 10, 150, 120, "red", pensize=np.int32(2))',
                                'q.DrawRotateTransform(w, np.int32(30))'], mode)
    assert out.returncode == 0, out.stderr[-2000:]
    assert out.stdout.splitlines()[-1] == "[]", out.stdout
