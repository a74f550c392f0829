"""CPU time per frame of drawing one 200x150 picture 50 times into a 1200x800 window and showing the
frame, the picture held three ways: a numpy array (converted on every call), a bitmap made once
(CreateBitmap filled through BitmapGetMemory, and ReadImageFile of a PNG, each passed as a bitmap
object), and pygame's blit of a surface made once, followed by display.flip on SDL's dummy video
driver: the picture's own 24-bit surface, and that surface converted to the screen's 32-bit format
(what a script that calls convert() on its sprites draws: a row copy per blit, no conversion).

    PYTHONPATH=build/python python3 bench/peer_bitmap_blit_bench.py [--against OTHER/build/python] [--rounds N]

Every contender draws the same picture at the same 50 places each frame. Quorlet's forms are drawn
one to one (at=), upside down (the R form), and scaled (size=, 3/4 of the picture, and percent=150);
its frame ends with WindowUpdate. pygame is measured when it is installed and skipped, saying so,
when it is not (it is never installed here). With --against, the same forms run on a second build of
the module too, interleaved with this one, and their ratios are printed.

Each contender runs in a child process of its own; the children take turns over ROUNDS rounds (5, or
--rounds), and within a child the forms take turns frame by frame, so that a busy moment of the
machine hits all of them. On a machine whose speed swings from one process to the next (a shared
virtual machine can run a process at half the speed of the one before), take more rounds. Reported: the median over rounds of each child's median CPU time per frame (the process's,
all threads), the ratio of each bitmap form to the array drawn the same way (target: at most 1.0),
of the bitmap made once to pygame's blit of the 24-bit surface (target: at most 0.8) and of the
converted one, and, with --against, of this build to the other. The report opens with the processor's
model name and vector flags: the loops chosen by processor feature make the figures differ between
machines.
"""

import importlib
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from benchlib import processor

WIDTH, HEIGHT = 1200, 800
PICTURE_W, PICTURE_H = 200, 150
BLITS, FRAMES, ROUNDS = 50, 40, 5
PLACES = [((i * 23) % 1000, (i * 17) % 600) for i in range(BLITS)]
HERE = os.path.dirname(os.path.abspath(__file__))


def make_picture():
    """The picture as red-green-blue rows, top row first."""
    import numpy as np

    return np.random.default_rng(1).integers(0, 256, size=(PICTURE_H, PICTURE_W, 3), dtype=np.uint8)


def median_frame_times(frames):
    """{name: median CPU seconds} of each frame function, the frames taking turns."""
    for frame in frames.values():  # warm-up: first touches of the buffers, the window's first show
        for _ in range(3):
            frame()
    times = {name: [] for name in frames}
    for _ in range(FRAMES):
        for name, frame in frames.items():
            start = time.process_time()
            frame()
            times[name].append(time.process_time() - start)
    return {name: statistics.median(t) for name, t in times.items()}


# [SECTION] The contenders, each run in a child process of its own

class Bitmap:
    """A bitmap object as a script's helper class makes it: its registry id under this name."""

    def __init__(self, bitmap_id):
        self.__id = bitmap_id


def write_png(path, rgb):
    h, w, _ = rgb.shape
    raw = b"".join(b"\0" + rgb[y].tobytes() for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


# (form, WindowDisplayBitmap or its R form, keywords besides at=)
FORMS = [
    ("one to one", "WindowDisplayBitmap", {}),
    ("R form", "WindowDisplayBitmapR", {}),
    ("size 3/4", "WindowDisplayBitmap", {"size": (PICTURE_W * 3 // 4, PICTURE_H * 3 // 4)}),
    ("percent 150", "WindowDisplayBitmap", {"percent": 150}),
]


def quorlet_frames():
    import _quorlet as q

    picture = make_picture()
    # A bitmap keeps its bottom row first and blue first; an array's first row is shown as the
    # bitmap's first: the same memory order, channels swapped, shows the same picture.
    made_id = q.CreateBitmap(PICTURE_W, PICTURE_H)
    q.BitmapGetMemory(made_id)[:] = picture[:, :, ::-1]
    png = os.path.join(tempfile.mkdtemp(), "picture.png")
    write_png(png, picture[::-1])
    sources = {"array": picture, "CreateBitmap": Bitmap(made_id), "ReadImageFile": Bitmap(q.ReadImageFile(png))}
    win = q.NewWindow("bitmap blits", size=(WIDTH, HEIGHT))

    def frame(fn, source, keywords):
        def run():
            for at in PLACES:
                fn(win, source, at=at, **keywords)
            q.WindowUpdate(win)

        return run

    frames = {}
    for form, fn_name, keywords in FORMS:
        for source_name, source in sources.items():
            frames[f"{form}|{source_name}"] = frame(getattr(q, fn_name), source, keywords)
    return median_frame_times(frames)


def pygame_frames():
    pygame = importlib.import_module("pygame")
    pygame.display.init()
    screen = pygame.display.set_mode((WIDTH, HEIGHT))
    picture = make_picture()
    made = pygame.image.frombuffer(picture.tobytes(), (PICTURE_W, PICTURE_H), "RGB")
    surfaces = {"pygame": made, "pygame converted": made.convert()}

    def frame(surface):
        def run():
            for at in PLACES:
                screen.blit(surface, at)
            pygame.display.flip()

        return run

    return median_frame_times({f"one to one|{name}": frame(surface) for name, surface in surfaces.items()})


CHILDREN = {"quorlet": quorlet_frames, "pygame": pygame_frames}


# [SECTION] Running and comparing

def run_child(name, env):
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--child", name], env=env,
                         capture_output=True, text=True, timeout=900)
    rows = [line.split("\t") for line in out.stdout.splitlines() if line.startswith("frame\t")]
    if out.returncode != 0 or not rows:
        raise RuntimeError(f"{name} failed ({out.returncode}): {out.stderr.strip()[-800:]}")
    return {key: float(value) for _, key, value in rows}


def child_env(module_dir, **extra):
    env = dict(os.environ)
    env.setdefault("OPENBLAS_NUM_THREADS", "1")
    env.setdefault("QUORLET_DISPLAY", "headless")
    path = [p for p in (module_dir, env.get("PYTHONPATH", ""), HERE) if p]
    env["PYTHONPATH"] = os.pathsep.join(path)
    env.update(extra)
    return env


def has_pygame():
    os.environ.setdefault("PYGAME_HIDE_SUPPORT_PROMPT", "1")  # its greeting would open the report
    try:
        importlib.import_module("pygame")
        return True
    except ImportError:
        return False


def main(argv):
    global ROUNDS
    other = None
    args = list(argv)
    while args:
        if len(args) >= 2 and args[0] == "--against":
            other = os.path.abspath(args[1])
        elif len(args) >= 2 and args[0] == "--rounds" and args[1].isdigit() and int(args[1]) > 0:
            ROUNDS = int(args[1])
        else:
            sys.exit(f"usage: {os.path.basename(__file__)} [--against OTHER/build/python] [--rounds N]")
        del args[:2]
    contenders = [("this", "quorlet", child_env(None))]
    if other:
        contenders.append(("other", "quorlet", child_env(other)))
    if has_pygame():
        contenders.append(("pygame", "pygame", child_env(None, SDL_VIDEODRIVER="dummy")))
    runs = {label: [] for label, _, _ in contenders}
    for _ in range(ROUNDS):
        for label, child, env in contenders:
            runs[label].append(run_child(child, env))
    medians = {label: {key: statistics.median(r[key] for r in rs) for key in rs[0]} for label, rs in runs.items()}
    ours = medians["this"]

    print(f"processor: {processor()}")
    print(f"{BLITS} blits of a {PICTURE_W}x{PICTURE_H} picture into {WIDTH}x{HEIGHT} and an update, "
          f"CPU ms per frame (median of {ROUNDS} rounds of {FRAMES} frames)")
    header = f"{'form':12s} {'source':14s} {'ms':>7s} {'/array':>7s}"
    if other:
        header += f" {'other ms':>9s} {'this/other':>10s}"
    print(header)
    for form, _, _ in FORMS:
        array = ours[f"{form}|array"]
        for source in ("array", "CreateBitmap", "ReadImageFile"):
            key = f"{form}|{source}"
            line = f"{form:12s} {source:14s} {ours[key] * 1e3:7.3f} {ours[key] / array:7.2f}"
            if other:
                theirs = medians["other"][key]
                line += f" {theirs * 1e3:9.3f} {ours[key] / theirs:10.2f}"
            print(line)
    print("target: every bitmap form at most 1.00 of the array drawn the same way")
    if "pygame" not in medians:
        print("pygame: skipped, it is not installed (pip install pygame to compare)")
        return
    peer = medians["pygame"]["one to one|pygame"]
    converted = medians["pygame"]["one to one|pygame converted"]
    print(f"pygame blit of the picture's 24-bit surface + display.flip: {peer * 1e3:7.3f} ms")
    print(f"pygame blit of that surface converted to the screen's format: {converted * 1e3:7.3f} ms")
    print(f"{'one to one':12s} {'source':14s} {'/pygame':>8s} {'/converted':>11s}")
    for source in ("array", "CreateBitmap", "ReadImageFile"):
        mine = ours["one to one|" + source]
        target = "   (target <= 0.8 of pygame)" if source != "array" else ""
        print(f"{'':12s} {source:14s} {mine / peer:8.2f} {mine / converted:11.2f}{target}")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--child":
        for key, value in CHILDREN[sys.argv[2]]().items():
            print(f"frame\t{key}\t{value:.9f}")
    else:
        main(sys.argv[1:])
