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


def run(script, *args):
    env = dict(os.environ, QUORLET_DISPLAY="headless", PYTHONPATH=os.pathsep.join(
        [HERE] + [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p] + sys.path))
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
