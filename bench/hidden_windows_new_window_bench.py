"""A new window's calls among windows hidden by their close box: what NewWindow, its first drawing
calls, its update and its close cost with HIDDEN windows hidden (the script never shows them again)
against none.

    PYTHONPATH=build/python python3 bench/hidden_windows_new_window_bench.py [HIDDEN] [ROUNDS]

Runs on the headless display. A hidden window is opened (200x120, a slider in it, a filled circle
drawn and shown), its close box clicked through the layer's test entry point, and the script waits
until WindowClosing answers True, as a script that lets its user close a window does. A round opens
a 300x200 window, draws a fast line and a line on it, updates it, closes it (the binding's test
entry point does what the toolkit's own close does) and asks EventPending, whose end is where the
module lets go of what closed windows leave. ROUNDS (300) rounds are measured with no window hidden,
then HIDDEN (3,000) windows are hidden and ROUNDS rounds are measured again.

Each call is timed in process CPU (time.process_time: every thread of the process, the GUI thread's
work included); the figures are medians per call, and the whole round's CPU per round. The peer is
the same process with no window hidden: the last line gives the ratios, HIDDEN hidden over none.
Target: at most 1.2 for every call and for the round.
"""

import os
import statistics
import sys
import time

# The tests' helpers reach the layer's and the binding's test entry points.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "python"))

TARGET = 1.2
CALLS = ("NewWindow", "first drawing call", "line", "update", "close", "EventPending")


def main():
    hidden = int(sys.argv[1]) if len(sys.argv) > 1 else 3000
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    os.environ.setdefault("QUORLET_DISPLAY", "headless")
    import _quorlet as q

    import quortest

    layer, binding = quortest.load(), quortest.binding()
    handle, close = binding.window_handle, binding.close_window
    click_close_box, wait_idle = layer.click_close_box, layer.wait_idle
    cpu = time.process_time

    def hide(i):
        w = q.NewWindow("h%d" % i, size=(200, 120))
        q.WindowNewSlider(w, "s", 5, 40, 100)
        q.WindowDrawCircle(w, 50, 50, 20, "red", True)
        q.WindowUpdate(w)
        wait_idle(10000)
        click_close_box(handle(w))
        deadline = time.perf_counter() + 10
        while not q.WindowClosing(w):
            if time.perf_counter() > deadline:
                raise SystemExit("the close box's click did not close window %d" % i)
            wait_idle(1000)

    def measure():
        times = {name: [] for name in CALLS}
        whole = 0.0
        for i in range(rounds):
            t0 = cpu()
            w = q.NewWindow("r%d" % i, size=(300, 200))
            t1 = cpu()
            q.WindowDrawLineFast(w, 0, 0, 299, 199, "red", 1)
            t2 = cpu()
            q.WindowDrawLine(w, 0, 199, 299, 0, "blue")
            t3 = cpu()
            q.WindowUpdate(w)
            t4 = cpu()
            if not close(w):
                raise SystemExit("round %d: the window did not close" % i)
            t5 = cpu()
            q.EventPending()
            t6 = cpu()
            for name, a, b in zip(CALLS, (t0, t1, t2, t3, t4, t5), (t1, t2, t3, t4, t5, t6)):
                times[name].append(b - a)
            whole += t6 - t0
        wait_idle(10000)
        medians = {name: statistics.median(v) * 1e6 for name, v in times.items()}
        medians["round"] = whole / rounds * 1e6
        return medians

    measure()  # the first windows' one-time costs
    none = measure()
    for i in range(hidden):
        hide(i)
    wait_idle(20000)
    many = measure()
    print("CPU us per call, none hidden:  " + ", ".join("%s %.0f" % (k, v) for k, v in none.items()))
    print("CPU us per call, %d hidden: " % hidden + ", ".join("%s %.0f" % (k, v) for k, v in many.items()))
    ratios = {k: many[k] / max(none[k], 1e-3) for k in none}
    worst = max(ratios.values())
    print("ratio %d hidden / none: " % hidden + ", ".join("%s %.2f" % (k, v) for k, v in ratios.items()) +
          "; worst %.2f (target <= %.1f)" % (worst, TARGET))


if __name__ == "__main__":
    main()
