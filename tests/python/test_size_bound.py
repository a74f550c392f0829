"""The size bound: pictures larger than it open in every viewer, a size past it given as a number is
refused and said on standard error, and what was never made answers as no open window does.

Each case runs in a child process of its own: a picture past 2^25 pixels takes a few hundred
megabytes while it is shown, and a refusal is said on the child's standard error, where the test reads
it as a script's user would."""

import os
import struct
import subprocess
import sys
import textwrap
import zlib

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
BOUND_SIDE, BOUND_AREA = 32767, 1 << 25


def write_png(path, width, height):
    """An RGB PNG of width x height: a grey ramp across and a red band at the top-left corner, rows
    compressed once and repeated, so that a picture of tens of megapixels is written in a moment."""

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    ramp = bytes(v for x in range(width) for v in ((x * 255 // max(width - 1, 1),) * 3))
    band = bytes([255, 0, 0]) * min(width, 64) + ramp[min(width, 64) * 3:]
    rows = [b"\x00" + (band if y < 64 else ramp) for y in range(min(height, 65))]
    comp = zlib.compressobj(1)
    data = [comp.compress(row) for row in rows]
    data += [comp.compress(rows[-1]) for _ in range(height - len(rows))]
    data.append(comp.flush())
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", b"".join(data)) + chunk(b"IEND", b""))


def run(script, *args, env_extra=None):
    env = dict(os.environ, QUORLET_DISPLAY="headless", PYTHONPATH=os.pathsep.join(
        [HERE] + [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p] + sys.path))
    env.update(env_extra or {})
    return subprocess.run([sys.executable, "-c", textwrap.dedent(script), *map(str, args)], capture_output=True,
                          text=True, timeout=300, env=env)


# [SECTION] Pictures past the bound open in every viewer

VIEW = """
    import sys, _quorlet as q, quortest
    layer = quortest.load()
    path, how = sys.argv[1], sys.argv[2]
    class Bitmap:
        def __init__(self, id): self.__id = id
    if how == "ImgView":
        v = q.ImgView(path); layer.wait_idle(20000); print("open", not q.ImgViewWindowClosed(v))
    elif how == "ImgView size":
        v = q.ImgView(path, size=(800, 600)); layer.wait_idle(20000); print("open", not q.ImgViewWindowClosed(v))
    elif how == "ImgView percent":
        v = q.ImgView(path, percent=50); layer.wait_idle(20000); print("open", not q.ImgViewWindowClosed(v))
    elif how == "BitmapWindow":
        w = q.BitmapWindow(Bitmap(q.ReadImageFile(path))); layer.wait_idle(20000)
        whole, client = q.WindowGetWindowSize(w, False), q.WindowGetWindowSize(w, True)
        print("open", q.WindowClosing(w) is False and client[0] > 0)
        print("whole", *whole)
        shown = layer.window(quortest.binding().window_handle(w), client_only=True)
        print("corner", *shown.pixel(10, 10)[:3])
    else:
        i = q.ReadImageFile(path)
        v = q.ImgBeforeAfter(Bitmap(i), Bitmap(i)); layer.wait_idle(20000); print("open", not q.ImgBeforeAfterWindowClosed(v))
"""

PICTURES = [(8193, 4096), (40000, 840)]  # past the area, and past the side and the area


@pytest.fixture(scope="module", params=PICTURES, ids=lambda s: "%dx%d" % s)
def photo(request, tmp_path_factory):
    width, height = request.param
    assert width * height > BOUND_AREA
    path = tmp_path_factory.mktemp("photos") / ("photo_%dx%d.png" % (width, height))
    write_png(str(path), width, height)
    yield str(path)
    os.remove(path)


@pytest.mark.parametrize("how", ["ImgView", "ImgView size", "ImgView percent", "BitmapWindow", "ImgBeforeAfter"])
def test_pictures_past_the_bound_open_in_every_viewer(photo, how):
    out = run(VIEW, photo, how)
    lines = dict(line.split(" ", 1) for line in out.stdout.splitlines())
    assert lines.get("open") == "True", (out.stdout, out.stderr[-2000:])
    assert "refused" not in out.stderr
    if how == "BitmapWindow":
        # The window is cut to the bound, frame and all, and shows the picture's top-left corner.
        width, height = map(int, lines["whole"].split())
        assert width <= BOUND_SIDE and height <= BOUND_SIDE and width * height <= BOUND_AREA
        assert lines["corner"] == "255 0 0"


# [SECTION] Refusals are said, and what was never made answers as no open window

REFUSALS = """
    import sys, _quorlet as q
    w = q.NewWindow("parent", size=(300, 200), hidden=True)
    column = q.NewDevWindow(title="column")
    calls = {
        "NewWindow side": lambda: q.NewWindow(size=(40000, 10), hidden=True),
        "NewWindow area": lambda: q.NewWindow(size=(8193, 4096), hidden=True),
        "NewWindow frame": lambda: q.NewWindow(size=(32767, 10), hidden=True),
        "WindowTextWidget": lambda: q.WindowTextWidget(w, 1, 1, "t", 40000, 10),
        "WindowNewInputBox": lambda: q.WindowNewInputBox(w, 1, 1, 40000, 20),
        "WindowNewButton": lambda: q.WindowNewButton(w, "b", 1, 1, size=(40000, 22)),
        "WindowNewSlider": lambda: q.WindowNewSlider(w, "s", 0, 0, 40000),
        "DevButton": lambda: q.DevButton("b", size=(40000, 22)),
        "DevWindow": lambda: q.DevWindow("d", 5000),
        "DevControlButton": lambda: q.DevControlButton(column, "far", yoffset=40000),
        "DevControlSetNextY": lambda: q.DevControlSetNextY(column, 40000),
        "WindowSetWindowSize": lambda: q.WindowSetWindowSize(w, 40000, 10, True),
        "WindowSetWindowSize frame": lambda: q.WindowSetWindowSize(w, 32767, 10, True),
    }
    name = sys.argv[1]
    print("--start--", file=sys.stderr, flush=True)
    got = calls[name]()
    print("--end--", file=sys.stderr, flush=True)
    print("answer", got)
    if isinstance(got, int) and got > 1:
        print("closing", q.WindowClosing(got))
        try:
            q.WindowWriteln(got, "hello")
            print("call", "answered")
        except IndexError:
            print("call", "IndexError")
"""

# The function, what was given and what it answers: an id that names nothing made, 0, or False.
REFUSED = [
    ("NewWindow side", "NewWindow", "the size 40000 x 10:", "id"),
    ("NewWindow area", "NewWindow", "the size 8193 x 4096:", "id"),
    ("NewWindow frame", "NewWindow", "the size 32767 x 10, a window of 327", "id"),
    ("WindowTextWidget", "WindowTextWidget", "the size 40000 x 10:", "id"),
    ("WindowNewInputBox", "WindowNewInputBox", "the size 40000 x 20:", "id"),
    ("WindowNewButton", "WindowNewButton", "the size 40000 x 22:", "0"),
    ("WindowNewSlider", "WindowNewSlider", "the width 40000:", "0"),
    ("DevButton", "DevButton", "the width 40000:", "id"),
    ("DevWindow", "DevWindow", "the size 380 x 65000:", "id"),
    ("DevControlButton", "DevControlButton", "the place 400", "id"),
    ("DevControlSetNextY", "DevControlSetNextY", "the place 400", "False"),
    ("WindowSetWindowSize", "WindowSetWindowSize", "the size 40000 x 10:", "False"),
    ("WindowSetWindowSize frame", "WindowSetWindowSize", "the size 32767 x 10, a window of 327", "False"),
]


@pytest.mark.parametrize("case, function, given, answer", REFUSED, ids=[r[0] for r in REFUSED])
def test_every_refusal_is_said_with_the_function_the_size_and_the_bound(case, function, given, answer):
    out = run(REFUSALS, case)
    said = out.stderr.split("--start--", 1)[-1].split("--end--", 1)[0]
    lines = dict(line.split(" ", 1) for line in out.stdout.splitlines() if " " in line)
    assert "answer" in lines, out.stderr[-2000:]
    # Said once, under the name the script called, with what was checked and the bound.
    assert said.count("refused") == 1, said
    assert "AttributeError: %s(): refused %s" % (function, given) in said, said
    assert str(BOUND_SIDE) in said, said
    # The area is named only when both sides were held to the bound.
    assert (str(BOUND_AREA) in said) == (" x " in given), said
    if answer == "id":
        assert int(lines["answer"]) > 0
        assert lines["closing"] == "True"
        assert lines["call"] == "IndexError"
    else:
        assert lines["answer"] == answer


LOOP = """
    import sys, _quorlet as q
    w = q.NewWindow("too big", size=(int(sys.argv[1]), 600))
    n = 0
    while not q.WindowClosing(w) and n < 1000:
        q.GetEvent()
        n += 1
    print("GetEvent calls", n)
"""


@pytest.mark.parametrize("width", [40000, 32767])
def test_the_usual_loop_on_a_window_never_made_ends_at_once(width):
    out = run(LOOP, width)
    assert out.stdout.strip() == "GetEvent calls 0", (out.stdout, out.stderr[-2000:])
    assert "refused the size %d x 600" % width in out.stderr


ACCEPTED = """
    import _quorlet as q
    w = q.NewWindow("parent", size=(300, 200), hidden=True)
    print("slider", q.WindowNewSlider(w, "s", 0, 0, 32767) > 0)
    print("window", q.WindowClosing(q.NewWindow(size=(32000, 10), hidden=True)))
"""


def test_sizes_within_the_bound_are_made_and_said_nothing():
    out = run(ACCEPTED)
    assert out.stdout.split() == ["slider", "True", "window", "False"], out.stderr[-2000:]
    assert "refused" not in out.stderr


MEASURED = """
    import _quorlet as q
    w = q.NewWindow("parent", size=(300, 200), hidden=True)
    t = q.WindowTextWidget(w, 0, 0, "W" * 6000, 0, 0)
    print("write", q.TextWidgetWrite(t, "hello"))
"""


def test_a_text_widget_sized_by_its_long_text_is_made_within_the_bound():
    # The width measured from the text is no size the script gave: the widget is made, cut to the
    # bound, and answers its own id.
    out = run(MEASURED)
    assert out.stdout.split() == ["write", "True"], (out.stdout, out.stderr[-2000:])
    assert "refused" not in out.stderr


# [SECTION] A window the bound took keeps its size

MENU = """
    import sys, _quorlet as q, quortest
    layer = quortest.load()
    width, height = int(sys.argv[1]), int(sys.argv[2])
    w = q.NewWindow("taken", size=(width, height))
    print("--start--", file=sys.stderr, flush=True)
    print("menu", q.WindowCreateMenuString(w, "&File\\n&Open\\n&Quit"))
    q.WindowDrawLine(w, 0, 0, width - 1, height - 1, "red")
    q.WindowUpdate(w)
    layer.wait_idle(20000)
    print("client", *q.WindowGetWindowSize(w, False))
    print("again", q.WindowSetWindowSize(w, width, height, True))
    print("resized", *q.WindowGetWindowSize(w, False))
    print("--end--", file=sys.stderr, flush=True)
    print("later", not q.WindowClosing(q.NewWindow("later", size=(200, 100))))
"""

# An 8K screen's window, and windows at the side bound: a menu bar grows the frame, never shrinks
# the client area, and the script asked nothing that could be refused.
TAKEN = [(7680, 4320), (32761, 10), (10, 32738)]


def check_menu_keeps_the_size(out, width, height):
    lines = dict(line.split(" ", 1) for line in out.stdout.splitlines() if " " in line)
    said = out.stderr.split("--start--", 1)[-1].split("--end--", 1)[0]
    assert lines.get("menu") == "True", (out.stdout, out.stderr[-2000:])
    assert "refused" not in said, said
    assert lines["client"] == "%d %d" % (width, height)
    # The size it has is the script's to ask again: the window grows no side past what it holds.
    assert lines["again"] == "True"
    assert lines["resized"] == "%d %d" % (width, height)
    assert lines["later"] == "True"


@pytest.mark.parametrize("width, height", TAKEN, ids=["%dx%d" % t for t in TAKEN])
def test_a_menu_bar_never_refuses_or_shrinks_a_window_the_bound_took(width, height):
    check_menu_keeps_the_size(run(MENU, width, height), width, height)


def test_a_menu_bar_keeps_an_8k_window_on_x(x_display):
    out = run(MENU, 7680, 4320, env_extra={"QUORLET_DISPLAY": "x11", "DISPLAY": x_display})
    check_menu_keeps_the_size(out, 7680, 4320)


# [SECTION] One rule at creation and at a resize: the frame the window has

FRAME = """
    import sys, warnings, _quorlet as q
    warnings.simplefilter("always", AttributeError)  # the category the refusals are said in
    style = eval(sys.argv[1])
    probe = q.NewWindow("probe", size=(300, 200), hidden=True, **style)
    whole, client = q.WindowGetWindowSize(probe, True), q.WindowGetWindowSize(probe, False)
    print("frame", whole[0] - client[0], whole[1] - client[1])
    for line in sys.stdin:
        width, height = map(int, line.split())
        made = not q.WindowClosing(q.NewWindow("n", size=(width, height), hidden=True, **style))
        w = q.NewWindow("r", size=(300, 200), hidden=True, **style)
        sized = q.WindowSetWindowSize(w, width, height, True)
        print("case", width, height, made, sized, flush=True)
"""

# A window of the usual frame, and a resizable one (its sizing frame is wider).
STYLES = ["{}", "{'resizeok': True}"]


@pytest.mark.parametrize("style", STYLES)
def test_a_size_is_made_and_resized_to_alike_with_the_frame_the_window_has(style):
    # Each side and the area, at the bound and one past it, counted with the frame the probe has.
    env = dict(os.environ, QUORLET_DISPLAY="headless", PYTHONPATH=os.pathsep.join(
        [HERE] + [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p] + sys.path))
    first = subprocess.run([sys.executable, "-c", textwrap.dedent(FRAME), style], input="", capture_output=True,
                           text=True, timeout=300, env=env)
    fw, fh = map(int, first.stdout.split()[1:3])
    assert fw > 0 and fh > 0, first.stderr[-2000:]
    area_width = 7680
    area_height = BOUND_AREA // (area_width + fw) - fh
    sizes = [(BOUND_SIDE - fw, 1), (BOUND_SIDE - fw + 1, 1), (1, BOUND_SIDE - fh), (1, BOUND_SIDE - fh + 1),
             (area_width, area_height), (area_width, area_height + 1)]
    out = subprocess.run([sys.executable, "-c", textwrap.dedent(FRAME), style],
                         input="".join("%d %d\n" % s for s in sizes), capture_output=True, text=True,
                         timeout=300, env=env)
    cases = {tuple(map(int, line.split()[1:3])): line.split()[3:] for line in out.stdout.splitlines()
             if line.startswith("case")}
    for width, height in sizes:
        whole_w, whole_h = width + fw, height + fh
        fits = whole_w <= BOUND_SIDE and whole_h <= BOUND_SIDE and whole_w * whole_h <= BOUND_AREA
        assert cases[(width, height)] == [str(fits)] * 2, ((width, height), cases, out.stderr[-2000:])


# [SECTION] Sizes past the ends of int, and refusals that name what was given

# The end of a child script that holds `calls`: for each line "name|value" on its input, the call made
# with the value, between marks on standard error, and how it answered.
ANSWER_EACH_CALL = """
    for line in sys.stdin:
        name, value = line.rstrip("\\n").split("|")
        print("--start--", file=sys.stderr, flush=True)
        got = calls[name](eval(value))
        print("--end--", file=sys.stderr, flush=True)
        if isinstance(got, bool) or got == 0:
            answer = str(got)
        else:
            try:
                answer = "closing %s" % q.WindowClosing(got)
            except IndexError:
                answer = "a control"
        print("answer", answer, flush=True)
"""

ENDS = """
    import sys, warnings, _quorlet as q
    warnings.simplefilter("always", AttributeError)  # the category the refusals are said in
    w = q.NewWindow("parent", size=(300, 200), hidden=True)
    calls = {
        "NewWindow": lambda v: q.NewWindow(size=(v, 10), hidden=True),
        "NewWindow height": lambda v: q.NewWindow(size=(10, v), hidden=True),
        "WindowSetWindowSize": lambda v: q.WindowSetWindowSize(w, v, 10, True),
        "WindowSetWindowSize whole": lambda v: q.WindowSetWindowSize(w, 10, v, False),
        "WindowNewInputBox": lambda v: q.WindowNewInputBox(w, 1, 1, v, 10),
        "WindowTextWidget": lambda v: q.WindowTextWidget(w, 1, 1, "t", v, 10),
        "WindowNewSlider": lambda v: q.WindowNewSlider(w, "s", 0, 0, v),
        "WindowNewButton": lambda v: q.WindowNewButton(w, "b", 1, 1, size=(v, 22)),
        "WindowNewListbox": lambda v: q.WindowNewListbox(w, 1, 1, "a,b", size=(v, 100)),
        "DevButton": lambda v: q.DevButton("b", size=(v, 22)),
        "NewWindow width": lambda v: q.NewWindow(width=v, height=10, hidden=True),
        "DevText": lambda v: q.DevText("t", v),
        "DevWindow": lambda v: q.DevWindow("d", v),
    }
""" + ANSWER_EACH_CALL

# The function, how it answers a refusal, and how a refusal names the size ({} the value given).
CREATORS = [
    ("NewWindow", "closing True", "the size {} x 10"),
    ("NewWindow height", "closing True", "the size 10 x {}"),
    ("WindowSetWindowSize", "False", "the size {} x 10"),
    ("WindowSetWindowSize whole", "False", "the size 10 x {}"),
    ("WindowNewInputBox", "closing True", "the size {} x 10"),
    ("WindowTextWidget", "closing True", "the size {} x 10"),
    ("WindowNewSlider", "0", "the width {}"),
    ("WindowNewButton", "0", "the size {} x 22"),
    ("WindowNewListbox", "0", "the size {} x 100"),
    ("DevButton", "closing True", "the width {}"),
    ("NewWindow width", "closing True", "the size {} x 10"),
    ("DevText", "closing True", "the size 380 x {}"),
]
# A value past the bound as the script writes it, and as a refusal names it.
PAST = [("2**31-1", "2147483647"), ("2**31", "2147483648"), ("2**63", "9223372036854775808"),
        ("2**100", str(2**100)), ("1e308", "1e+308"), ("float('inf')", "inf"), ("40000.5", "40000.5")]


def run_cases(script, rows):
    env = dict(os.environ, QUORLET_DISPLAY="headless", PYTHONPATH=os.pathsep.join(
        [HERE] + [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p] + sys.path))
    out = subprocess.run([sys.executable, "-c", textwrap.dedent(script)], input="".join(r + "\n" for r in rows),
                         capture_output=True, text=True, timeout=300, env=env)
    answers = [line.split(" ", 1)[1] for line in out.stdout.splitlines() if line.startswith("answer ")]
    said = [part.split("--end--", 1)[0] for part in out.stderr.split("--start--")[1:]]
    assert len(answers) == len(rows) == len(said), (out.stdout, out.stderr[-3000:])
    return answers, said


@pytest.mark.parametrize("name, answer, form", CREATORS, ids=[c[0] for c in CREATORS])
def test_every_size_past_the_bound_is_refused_and_named_as_given(name, answer, form):
    answers, said = run_cases(ENDS, ["%s|%s" % (name, value) for value, _ in PAST])
    function = name.split()[0]
    for (value, text), got, words in zip(PAST, answers, said):
        assert got == answer, (value, got, words)
        assert words.count("refused") == 1, (value, words)
        assert "AttributeError: %s(): refused %s" % (function, form.format(text)) in words, (value, words)


# Below the range: read as the function reads its other sizes of 0 or less (an int as -1).
NEGATIVE = ["-1", "-2**31", "-2**31-1", "-2**63", "-1e308", "float('-inf')"]


@pytest.mark.parametrize("name", [c[0] for c in CREATORS])
def test_sizes_below_the_range_are_taken_as_minus_one_is(name):
    answers, said = run_cases(ENDS, ["%s|%s" % (name, value) for value in NEGATIVE])
    assert answers == [answers[0]] * len(NEGATIVE), answers
    assert all(("refused" in words) == ("refused" in said[0]) for words in said), said


DEFAULT_SIDE = """
    import warnings, _quorlet as q
    warnings.simplefilter("always", AttributeError)  # the category the refusals are said in
    q.NewWindow(size=(0, 40000), hidden=True)
    q.NewWindow(size=(40000, -5), hidden=True)
"""


def test_a_side_that_stands_for_the_default_is_named_so():
    out = run(DEFAULT_SIDE)
    assert "NewWindow(): refused the size the default x 40000" in out.stderr, out.stderr[-2000:]
    assert "NewWindow(): refused the size 40000 x the default" in out.stderr, out.stderr[-2000:]
    assert "1200" not in out.stderr and "800 " not in out.stderr


def test_a_line_count_past_the_ends_of_int_is_refused_as_its_end_is():
    # The lines make the height: what is said is that height, never one held within a bound.
    values = ["2**31-1", "2**31", "2**63", "1e308", "float('inf')"]
    answers, said = run_cases(ENDS, ["DevWindow|%s" % v for v in values])
    for value, got, words in zip(values, answers, said):
        assert got == "closing True", (value, got, words)
        assert "AttributeError: DevWindow(): refused the size 380 x " in words, (value, words)
        assert str(1 << 28) not in words, (value, words)


# [SECTION] The sides a refusal names belong to its own call

# A float subclass runs Python code while its side is noted: another thread's call, or a call of
# its own, then runs inside the first one. Each refusal names its own call's sides, and the calls
# leave the size keywords of later calls as they were. The steps wait on events, never on time.
INTERLEAVED = """
    import sys, threading, warnings, _quorlet as q, quortest
    warnings.simplefilter("always", AttributeError)  # the category the refusals are said in
    WAIT = 60

    def step(event):
        assert event.wait(WAIT), "a step never came"

    b_go, b_in, b_done, a_done = (threading.Event() for _ in range(4))

    class Nested(float):
        # Inside the first call: another thread's call, ended before this one goes on.
        def __repr__(self):
            b_go.set()
            step(b_done)
            return float.__repr__(self)

    class Overlapping(float):
        # The first call ends while the other thread's call is still open.
        def __repr__(self):
            b_go.set()
            step(b_in)
            return float.__repr__(self)

    class Held(float):
        def __repr__(self):
            b_in.set()
            step(a_done)
            return float.__repr__(self)

    class Own(float):
        # A call of this thread's own inside the first call.
        def __repr__(self):
            q.NewWindow(size=(5e9, 3), hidden=True)
            return float.__repr__(self)

    def keyword_read():
        print("--keyword--", file=sys.stderr, flush=True)
        print("keyword", quortest.binding().process_keywords(width=2**31)[0], flush=True)
        print("--keyword end--", file=sys.stderr, flush=True)

    win = q.NewWindow("p", size=(200, 100), hidden=True)
    case = sys.argv[1]
    if case == "own":
        q.NewWindow(size=(1e308, Own(10.0)), hidden=True)
    else:
        def other():
            step(b_go)
            if case == "nested":
                q.NewWindow(size=(3e9, 7), hidden=True)
                b_done.set()
            else:
                q.NewWindow(size=(Held(3e9), 7), hidden=True)
        thread = threading.Thread(target=other)
        thread.start()
        q.NewWindow(size=(1e308, (Nested if case == "nested" else Overlapping)(10.0)), hidden=True)
        a_done.set()
        thread.join(WAIT)
        assert not thread.is_alive()
    keyword_read()
"""


@pytest.mark.parametrize("case", ["own", "nested", "overlapping"])
def test_a_refusal_names_its_own_calls_sides_when_calls_run_inside_it(case):
    out = run(INTERLEAVED, case)
    assert out.returncode == 0, out.stderr[-3000:]
    said, keyword = out.stderr.split("--keyword--", 1)
    assert "NewWindow(): refused the size 1e+308 x 10.0: " in said, said
    assert ("refused the size 5000000000.0 x 3: " if case == "own" else "refused the size 3000000000.0 x 7: ") in said
    assert str(2**31 - 1) not in said, said
    # The size keywords read past the ends of int only inside functions the bound may refuse.
    assert "Keyword \"width\" must be a valid number" in keyword, keyword
    assert "keyword ," in out.stdout, out.stdout


# [SECTION] A window made at its whole size

WHOLE = """
    import sys, _quorlet as q

    class Opt:
        def __init__(self, text):
            self._opt__text = text

    for line in sys.stdin:
        width, height = map(int, line.split())
        w = q.NewWindow("whole", Opt("FrameSize"), size=(width, height), hidden=True)
        print("case", width, height, *(["refused"] if q.WindowClosing(w) else q.WindowGetWindowSize(w, True)))
"""


def test_a_window_made_at_its_whole_size_has_that_size_within_the_bound():
    # The size given is the whole window's, frame and all: the window the bound takes at the side
    # bound is at the bound, not a frame past it.
    sizes = [(400, 300), (BOUND_SIDE, 300), (300, BOUND_SIDE), (7680, 4320)]
    env = dict(os.environ, QUORLET_DISPLAY="headless", PYTHONPATH=os.pathsep.join(
        [HERE] + [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p] + sys.path))
    out = subprocess.run([sys.executable, "-c", textwrap.dedent(WHOLE)], input="".join("%d %d\n" % s for s in sizes),
                         capture_output=True, text=True, timeout=300, env=env)
    cases = [line.split()[1:] for line in out.stdout.splitlines() if line.startswith("case")]
    assert cases == [[str(w), str(h)] * 2 for w, h in sizes], (cases, out.stderr[-2000:])


# [SECTION] A screen larger than the bound

LARGE_SCREEN = """
    import _quorlet as q
    for kw in ({"size": (300, 200)}, {"size": (5000, 4000)}, {"size": (300, 200), "resizeok": True}):
        w = q.NewWindow("on a large screen", hidden=True, **kw)
        print("made", not q.WindowClosing(w), *([] if q.WindowClosing(w) else q.WindowGetWindowSize(w)))
"""


@pytest.mark.parametrize("screen", ["5800x5800", "16384x16384"])
def test_windows_are_made_on_a_screen_past_the_area_bound(screen):
    # The canvas a window is given to cover the screen is the toolkit's own: held within the bound,
    # it never refuses the window the script asked for.
    out = run(LARGE_SCREEN, env_extra={"QUORLET_SCREEN": screen})
    assert out.stdout.split("\n")[:3] == ["made True 300 200", "made True 5000 4000", "made True 300 200"], (
        out.stdout, out.stderr[-2000:])
    assert "refused" not in out.stderr, out.stderr[-2000:]


# [SECTION] Sizes in numpy arrays, line counts and sides given twice

ARRAYS = """
    import sys, warnings, numpy as np, _quorlet as q
    warnings.simplefilter("always", AttributeError)  # the category the refusals are said in
    w = q.NewWindow("parent", size=(300, 200), hidden=True)
    calls = {
        "NewWindow": lambda v: q.NewWindow(size=v, hidden=True),
        "WindowNewButton": lambda v: q.WindowNewButton(w, "b", 1, 1, size=v),
        "DevButton": lambda v: q.DevButton("b", size=v),
        "DevWindow": lambda v: q.DevWindow("d", v),
        "NewWindow twice": lambda v: q.NewWindow(size=(v, 10), width=40000, hidden=True),
        "NewWindow twice, width first": lambda v: q.NewWindow(width=40000, size=(v, 10), hidden=True),
    }
""" + ANSWER_EACH_CALL

# What the script gave, how the call answers, and the refusal that names it: each element of an
# array at its real size, a line count as written, and of a side given twice the one the call used.
GIVEN = [
    ("NewWindow", "np.array([2**32 + 500, 10])", "closing True", "the size 4294967796 x 10"),
    ("NewWindow", "np.array([2**32 + 40000, 10])", "closing True", "the size 4295007296 x 10"),
    ("NewWindow", "np.array([10, 2**40])", "closing True", "the size 10 x 1099511627776"),
    ("NewWindow", "np.array([2**31, 10], dtype=np.uint32)", "closing True", "the size 2147483648 x 10"),
    ("NewWindow", "np.array([2**64 - 1, 10], dtype=np.uint64)", "closing True",
     "the size 18446744073709551615 x 10"),
    ("NewWindow", "np.array([1e308, 10.0])", "closing True", "the size 1e+308 x 10.0"),
    ("NewWindow", "np.array([np.inf, 10], dtype=np.float32)", "closing True", "the size inf x 10.0"),
    ("NewWindow", "np.array([40000, 10], dtype=np.int64)", "closing True", "the size 40000 x 10"),
    ("WindowNewButton", "np.array([2**32 + 500, 22])", "0", "the size 4294967796 x 22"),
    ("DevButton", "np.array([2**32 + 500, 22])", "closing True", "the width 4294967796"),
    ("DevWindow", "2**31", "closing True", "the size 380 x 2147483648 lines"),
    ("DevWindow", "2**63", "closing True", "the size 380 x 9223372036854775808 lines"),
    ("DevWindow", "1e308", "closing True", "the size 380 x 1e+308 lines"),
    ("DevWindow", "float('inf')", "closing True", "the size 380 x inf lines"),
    ("NewWindow twice", "2**40", "closing True", "the size 1099511627776 x 10"),
    ("NewWindow twice, width first", "2**40", "closing True", "the size 1099511627776 x 10"),
]


def test_a_refusal_names_what_the_script_gave_in_arrays_line_counts_and_sides_given_twice():
    answers, said = run_cases(ARRAYS, ["%s|%s" % (name, value) for name, value, _, _ in GIVEN])
    for (name, value, answer, form), got, words in zip(GIVEN, answers, said):
        assert got == answer, (name, value, got, words)
        assert words.count("refused") == 1, (name, value, words)
        assert "AttributeError: %s(): refused %s:" % (name.split()[0], form) in words, (name, value, words)


def test_sizes_in_numpy_arrays_within_the_bound_are_made_as_lists_are():
    out = run("""
        import numpy as np, _quorlet as q
        for size in (np.array([500, 100]), np.array([500, 100], dtype=np.uint32), np.array([500.5, 100.0]),
                     np.array([-2**40, 100])):
            w = q.NewWindow(size=size, hidden=True)
            print("made", *q.WindowGetWindowSize(w))
    """)
    assert out.stdout.split("\n")[:4] == ["made 500 100"] * 3 + ["made 1200 100"], (out.stdout, out.stderr[-2000:])
    assert "refused" not in out.stderr


# [SECTION] A window maximised on a screen past the bound

MAXIMISED = """
    import warnings, _quorlet as q, quortest
    warnings.simplefilter("always", AttributeError)  # the category the refusals are said in
    layer = quortest.load()
    w = q.NewWindow("max", size=(300, 200), resizeok=True)
    hwnd = quortest.binding().window_handle(w)
    assert layer.wait_idle(20000)
    assert layer.choose_system_menu_item(hwnd, b"Maximize")
    assert layer.wait_idle(20000)
    width, height = q.WindowGetWindowSize(w)
    whole = q.WindowGetWindowSize(w, True)
    print("maximised", width * height > %d)
    print("--start--", file=__import__("sys").stderr, flush=True)
    print("same", q.WindowSetWindowSize(w, width, height, True))
    print("whole", q.WindowSetWindowSize(w, whole[0], whole[1], False))
    print("smaller", q.WindowSetWindowSize(w, width - 10, height - 10, True))
    print("--end--", file=__import__("sys").stderr, flush=True)
    print("larger", q.WindowSetWindowSize(w, 40000, height, True))
""" % BOUND_AREA


def test_a_window_maximised_past_the_bound_is_given_its_own_size_again():
    # The person made the window larger than the bound: the size it has, and any smaller one, is the
    # script's to ask; a larger one is refused.
    out = run(MAXIMISED, env_extra={"QUORLET_SCREEN": "16384x16361"})
    lines = dict(line.split(" ", 1) for line in out.stdout.splitlines() if " " in line)
    said = out.stderr.split("--start--", 1)[-1].split("--end--", 1)[0]
    assert lines.get("maximised") == "True", (out.stdout, out.stderr[-2000:])
    assert [lines["same"], lines["whole"], lines["smaller"]] == ["True"] * 3, (lines, said)
    assert "refused" not in said, said
    assert lines["larger"] == "False"


def test_a_window_larger_than_a_screen_past_the_area_bound_keeps_its_size():
    # The canvas a window is given to cover the screen is the toolkit's own: a window wider than the
    # screen, within the bound, is made at the size asked and says nothing.
    out = run("""
        import _quorlet as q
        w = q.NewWindow("wide", size=(7680, 4320), hidden=True)
        print("made", not q.WindowClosing(w), *q.WindowGetWindowSize(w))
    """, env_extra={"QUORLET_SCREEN": "5800x5800"})
    assert out.stdout.split("\n")[0] == "made True 7680 4320", (out.stdout, out.stderr[-2000:])
    assert "refused" not in out.stderr, out.stderr[-2000:]
