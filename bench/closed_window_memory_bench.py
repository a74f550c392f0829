"""What a closed window keeps: 5,000 windows opened, drawn on, given five buttons and closed, and the
bytes the process holds more afterwards, per closed window.

    PYTHONPATH=build/python python3 bench/closed_window_memory_bench.py [WINDOWS] [BUTTONS]

Runs on the headless display. A cycle opens a shown 400x300 window, draws a rectangle and a text on
it, makes BUTTONS (5) buttons in it, asks one of them whether it was pressed, updates it and closes it
(the module has no function to close a window: the binding's test entry point does what the
toolkit's own close does). 100 cycles are run first (what the first windows cost once, fonts and
pools, is not counted); then the bytes malloc holds (mallinfo2: in use plus mapped blocks) and the
resident size are read, WINDOWS (5,000) cycles run, the GUI thread waited for, and both read again.
The registry's own counts are printed beside: ids let go, ids kept, engine records freed.

The peer is a budget: a stale id needs only its registry record.
Target: at most 2 KB of malloc'd bytes per closed window with five buttons.
"""

import ctypes
import os
import sys
import time

TARGET = 2048


class MallInfo2(ctypes.Structure):
    _fields_ = [(f, ctypes.c_size_t) for f in
                "arena ordblks smblks hblks hblkhd usmblks fsmblks uordblks fordblks keepcost".split()]


def main():
    windows = int(sys.argv[1]) if len(sys.argv) > 1 else 5000
    buttons = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    os.environ.setdefault("QUORLET_DISPLAY", "headless")
    os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
    import _quorlet as q

    lib = ctypes.PyDLL(q.__file__)
    close = lib.quor_py_test_close_window
    close.restype, close.argtypes = ctypes.c_int, [ctypes.py_object]
    counts = lib.quor_py_test_registry_counts
    counts.restype, counts.argtypes = ctypes.py_object, []
    wait_idle = lib.quor_test_wait_idle
    wait_idle.restype, wait_idle.argtypes = ctypes.c_int, [ctypes.c_int]
    mallinfo2 = ctypes.CDLL(None).mallinfo2
    mallinfo2.restype = MallInfo2

    def heap():
        m = mallinfo2()
        return m.uordblks + m.hblkhd

    def resident():
        with open("/proc/self/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
        return 0

    def cycle(i):
        w = q.NewWindow(f"cycle {i}", size=(400, 300))
        q.WindowDrawRectangle(w, 10, 10, 300, 200, "red", False)
        q.WindowWriteXY(w, 5, 5, "cycle")
        made = [q.WindowNewButton(w, f"b{j}", 5, 40 + 25 * j) for j in range(buttons)]
        if made:
            q.ButtonPressed(made[0])
        q.WindowUpdate(w)
        if close(w) != 1:
            raise SystemExit(f"window {i} did not close")

    def settle():
        # Closed windows are let go at the end of a call, once the GUI thread has passed the top of
        # its loop after they were seen closed.
        for _ in range(2):
            wait_idle(10000)
            q.EventPending()

    for i in range(100):
        cycle(i)
    settle()
    heap0, rss0 = heap(), resident()
    t0 = time.perf_counter()
    for i in range(windows):
        cycle(i)
    settle()
    took = time.perf_counter() - t0
    per_heap = (heap() - heap0) / windows
    per_rss = (resident() - rss0) / windows
    c = counts()
    print(f"{windows} windows with {buttons} buttons opened, drawn on and closed in {took:.1f} s")
    print(f"malloc'd bytes per closed window: {per_heap:8.0f}")
    print(f"resident bytes per closed window: {per_rss:8.0f}")
    print(f"registry: {c['records']} ids, {c['stale']} let go, {c['pinned']} kept, {c['pending']} open; "
          f"{c['record_bytes'] / c['records']:.0f} bytes per id")
    print(f"engine: {c['engine_freed']} records freed ({c['engine_freed_bytes'] / max(1, c['engine_freed']):.0f} "
          f"bytes each), {c['engine_held']} held")
    print(f"target: at most {TARGET} malloc'd bytes per closed window: {'met' if per_heap <= TARGET else 'NOT met'}")


if __name__ == "__main__":
    main()
