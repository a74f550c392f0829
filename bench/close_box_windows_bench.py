"""Windows their users close with the close box, over a long run: what each keeps while it is hidden
and waits on the script, and whether later windows cost more as they pile up.

    PYTHONPATH=build/python python3 bench/close_box_windows_bench.py [WINDOWS] [BLOCK]

Runs on the headless display. A cycle opens a 320x240 window with two buttons, a slider, an input
box, a text widget, a list box, a combo box, a menu and a mouse region with a point, draws on it
(a line, a filled circle, a bitmap, text), updates it, waits for its first event, clicks its close
box through the layer's test entry point and waits until WindowClosing answers True, as a script
that lets its user close a window and opens the next does. The window is only hidden: its ids still answer and the
script could show it again. 200 cycles are run first (what the first windows cost once); then
WINDOWS (3,000) cycles, and every BLOCK (500) cycles the bytes malloc holds (mallinfo2: in use plus
mapped blocks) and the resident size more than at the start, per closed window, and the time per
cycle of that block.

Targets: under 16 KB of malloc'd bytes per window closed by its user (half the 8 KB per cycle of a
run that closes every other window with CloseWindow), and the last block within 1.2x of the first
in time per cycle.
"""

import ctypes
import os
import sys
import time


class MallInfo2(ctypes.Structure):
    _fields_ = [(f, ctypes.c_size_t) for f in
                "arena ordblks smblks hblks hblkhd usmblks fsmblks uordblks fordblks keepcost".split()]


def main():
    windows = int(sys.argv[1]) if len(sys.argv) > 1 else 3000
    block = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    os.environ.setdefault("QUORLET_DISPLAY", "headless")
    os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
    import numpy as np
    import _quorlet as q

    lib = ctypes.PyDLL(q.__file__)
    handle = lib.quor_py_test_window_handle
    handle.restype, handle.argtypes = ctypes.c_size_t, [ctypes.py_object]
    layer = ctypes.CDLL(q.__file__)
    click_close_box = layer.quor_test_click_close_box
    click_close_box.restype, click_close_box.argtypes = ctypes.c_int, [ctypes.c_size_t]
    wait_idle = layer.quor_test_wait_idle
    wait_idle.restype, wait_idle.argtypes = ctypes.c_int, [ctypes.c_int]
    mallinfo2 = ctypes.CDLL(None).mallinfo2
    mallinfo2.restype = MallInfo2
    image = np.full((40, 60, 3), 120, np.uint8)

    def heap():
        m = mallinfo2()
        return m.uordblks + m.hblkhd

    def resident():
        with open("/proc/self/status") as f:
            return int(f.read().split("VmRSS:")[1].split()[0]) * 1024

    def cycle(i):
        w = q.NewWindow("w%d" % i, size=(320, 240))
        q.WindowNewButton(w, "b", 5, 5)
        q.WindowNewButton(w, "p", 60, 5, style="windows")
        slider = q.WindowNewSlider(w, "s", 5, 40, 120)
        q.WindowNewInputBox(w, 5, 80, 80, 0, "7")
        q.WindowTextWidget(w, 100, 80, "widget", 120, 40)
        q.WindowNewListbox(w, 200, 5, "a\nb\nc", width=80, height=60)
        q.WindowNewCombobox(w, 200, 150, "x\ny")
        q.WindowCreateMenuString(w, "File[Open,Save],Edit[Cut]")
        q.MouseRegionAddPoint(q.WindowGetMouseRegion(w), 50, 50, 6, 6, True)
        q.WindowDrawLine(w, 0, 0, 300, 200, "red")
        q.WindowDrawCircle(w, 100, 100, 30, "blue", True)
        q.WindowDisplayBitmap(w, image, at=(150, 150))
        q.WindowWriteXY(w, 5, 220, "bottom line of text")
        q.SliderSetPos(slider, i % 100)
        q.WindowUpdate(w)
        q.WindowGetEvent(w)  # a window's first wait answers at once
        click_close_box(handle(w))
        # The GUI thread takes the click when it comes to it, at the window then under the pointer:
        # the script goes on once it sees the close, as one waiting on its user does. Going straight
        # on, the next window (opened at the same place) could take the click and this one stay shown.
        deadline = time.perf_counter() + 10
        while not q.WindowClosing(w):
            if time.perf_counter() > deadline:
                raise SystemExit("the close box's click did not close window %d" % i)
            time.sleep(0.0002)

    for i in range(200):
        cycle(i)
    wait_idle(10000)
    h0, r0 = heap(), resident()
    times = []
    start = time.perf_counter()
    for i in range(windows):
        cycle(200 + i)
        if (i + 1) % block == 0:
            wait_idle(10000)
            now = time.perf_counter()
            times.append((now - start) / block * 1000)
            start = now
            print("%6d windows: heap +%7.2f KB, resident +%7.2f KB per window; %6.2f ms per cycle in this block"
                  % (i + 1, (heap() - h0) / 1024 / (i + 1), (resident() - r0) / 1024 / (i + 1), times[-1]))
            sys.stdout.flush()
    if len(times) > 1:
        print("last block / first block: %.2f" % (times[-1] / times[0]))


if __name__ == "__main__":
    main()
