"""Windows closed by their close box: how long other calls wait while a large window's canvas is packed,
and what a hidden window keeps, on the headless display and on X.

    PYTHONPATH=build/python:tests/python python3 bench/close_box_pack_bench.py pack [ROUNDS]
    PYTHONPATH=build/python:tests/python python3 bench/close_box_pack_bench.py hidden [WINDOWS] [--x11]

pack: a 7680x4280 window drawn all over (lines of three colours) beside a small window with a slider.
Each round clicks the big window's close box on a thread of its own, which then waits until the layer
is idle; meanwhile the script calls SliderSetPos on the small window's slider over and over, and the
longest call is noted (SliderSetPos runs on the GUI thread). Then the hidden window is drawn on (its
canvas comes back) the same way, and shown again for the next round. Printed per round: the time
until idle, the longest SliderSetPos, and the resident memory the pack gave back (before the click
less after idle). Target: the longest SliderSetPos during the pack <= 100 ms, the memory given back
as before.

hidden: WINDOWS (200) windows of 320x240 with a slider and a drawing, each closed by its close box,
then as many closed by CloseWindow: heap (malloc's in use and mapped), resident memory and shared
memory (on X, the pictures shared with the server) per window. --x11 starts an Xvfb of its own and
runs on it. Target: on X a hidden window keeps about what it keeps headless.
"""

import ctypes
import os
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))


class MallInfo2(ctypes.Structure):
    _fields_ = [(f, ctypes.c_size_t) for f in
                "arena ordblks smblks hblks hblkhd usmblks fsmblks uordblks fordblks keepcost".split()]


def status(key):
    with open("/proc/self/status") as f:
        return int(f.read().split(key + ":")[1].split()[0])


def heap_kb():
    info = ctypes.CDLL(None).mallinfo2
    info.restype = MallInfo2
    m = info()
    return (m.uordblks + m.hblkhd) / 1024


def pack(rounds):
    import _quorlet as q
    import quortest
    layer, binding = quortest.load(), quortest.binding()
    small = q.NewWindow("small", pos=(10, 10), size=(300, 200))
    slider = q.WindowNewSlider(small, "s", 5, 40, 150)
    big = q.NewWindow("big", pos=(50, 50), size=(7680, 4280))
    for i in range(0, 7680, 40):  # a canvas that does not pack to nothing
        q.WindowDrawLine(big, i, 0, 7680 - i, 4000, ["red", "green", "blue"][i % 3])
    q.WindowUpdate(big)
    layer.wait_idle(60000)

    def probe(action):
        done = threading.Event()

        def act():
            action()
            layer.wait_idle(120000)
            done.set()

        t = threading.Thread(target=act)
        worst, i = 0.0, 0
        start = time.perf_counter()
        t.start()
        while not done.is_set():
            a = time.perf_counter()
            q.SliderSetPos(slider, i % 100)
            worst = max(worst, time.perf_counter() - a)
            i += 1
            time.sleep(0.001)
        t.join()
        return time.perf_counter() - start, worst * 1000, i

    def close():
        layer.click_close_box(binding.window_handle(big))
        while not q.WindowClosing(big):
            layer.wait_idle(1000)

    packs, unpacks = [], []
    for r in range(rounds):
        rss = status("VmRSS")
        took, worst, calls = probe(close)
        given = (rss - status("VmRSS")) / 1024
        packs.append(worst)
        print("round %d  pack:   %5.2f s until idle, longest SliderSetPos %6.1f ms of %4d calls; resident -%6.1f MB"
              % (r + 1, took, worst, calls, given), flush=True)
        took, worst, calls = probe(lambda: q.WindowDrawCircle(big, 100, 100, 50, "red", True))
        unpacks.append(worst)
        print("round %d  unpack: %5.2f s until idle, longest SliderSetPos %6.1f ms of %4d calls"
              % (r + 1, took, worst, calls), flush=True)
        q.WinConsoleGetNumber(big, "n")  # shown again, and no longer closing
        layer.wait_idle(60000)
    print("median longest SliderSetPos: pack %.1f ms, unpack %.1f ms"
          % (statistics.median(packs), statistics.median(unpacks)))


def hidden(n):
    import _quorlet as q
    import quortest
    layer, binding = quortest.load(), quortest.binding()

    def batch(box):
        for i in range(n):
            w = q.NewWindow("x%d" % i, pos=(40, 40), size=(320, 240))
            q.WindowNewSlider(w, "s", 5, 40, 120)
            q.WindowDrawCircle(w, 100, 100, 40, "red", True)
            q.WindowUpdate(w)
            layer.wait_idle(10000)
            if box:
                layer.click_close_box(binding.window_handle(w))
                while not q.WindowClosing(w):
                    layer.wait_idle(1000)
            else:
                binding.close_window(w)
        layer.wait_idle(10000)
        q.EventPending()

    batch(True)  # what the first windows cost once
    for box in (True, False):
        h, r, s = heap_kb(), status("VmRSS"), status("RssShmem")
        batch(box)
        print("%-11s %-8s per window: heap %+6.1f KB, resident %+6.1f KB, shared memory %+6.1f KB" % (
            "close box" if box else "CloseWindow", os.environ.get("QUORLET_DISPLAY", "headless"),
            (heap_kb() - h) / n, (status("VmRSS") - r) / n, (status("RssShmem") - s) / n),
            flush=True)


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else "pack"
    if what == "pack":
        os.environ.setdefault("QUORLET_DISPLAY", "headless")
        return pack(int(sys.argv[2]) if len(sys.argv) > 2 else 3)
    n = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 200
    if "--x11" in sys.argv:
        sys.path.insert(0, HERE)
        import benchlib
        proc, name = benchlib.start_xvfb()
        if proc is None:
            raise SystemExit(name)
        try:
            env = dict(os.environ, DISPLAY=name, QUORLET_DISPLAY="x11")
            return subprocess.call([sys.executable, __file__, "hidden", str(n)], env=env)
        finally:
            proc.kill()
            proc.wait()
    os.environ.setdefault("QUORLET_DISPLAY", "headless")
    hidden(n)


if __name__ == "__main__":
    sys.exit(main())
