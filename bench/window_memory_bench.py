"""Resident memory per additional window: 100 windows of 400x300, then (in a fresh process) 100 of
1200x800, each opened, cleared to a colour and shown, against pygame and tkinter doing the same.

    PYTHONPATH=build/python python3 bench/window_memory_bench.py

Each library runs in a process of its own: one window is opened first (what the first window costs
once, fonts and threads, is not counted), then the resident size (VmRSS) is read before and after
the 100 windows, and the growth divided by 100 is printed beside the window's own pixel bytes
(width x height x 4).

- Quorlet runs on its headless display (screen 1920x1080 unless QUORLET_SCREEN says otherwise).
- pygame (installed from PyPI when missing) opens windows of pygame._sdl2.video on the dummy video
  driver, each cleared by a software renderer into its window surface and shown: all its pixels are
  in the process.
- tkinter opens Toplevel windows with a filled Canvas on an X server (DISPLAY, or an Xvfb started
  here when Xvfb is installed). Its pixels live in the X server, so its growth is printed, not
  compared.

Target: Quorlet's growth per window at most 2 x the window's pixel bytes + 256 KB, for both sizes.
"""

import os
import subprocess
import sys
import time

from benchlib import XServer, ensure

COUNT = 100
SIZES = [(400, 300), (1200, 800)]


def resident_bytes():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0


def quorlet_windows(width, height):
    os.environ.setdefault("QUORLET_DISPLAY", "headless")
    os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
    import ctypes

    import _quorlet as q

    layer = ctypes.CDLL(q.__file__)
    kept = []

    def one(i):
        win = q.NewWindow(f"memory {i}", size=(width, height))
        q.WindowCls(win, "blue")
        q.WindowUpdate(win)
        kept.append(win)

    def settle():
        layer.quor_test_wait_idle(10000)

    return one, settle


def pygame_windows(width, height):
    os.environ.setdefault("SDL_VIDEODRIVER", "dummy")
    os.environ.setdefault("PYGAME_HIDE_SUPPORT_PROMPT", "1")
    ensure("pygame", "pygame")
    import pygame
    from pygame._sdl2 import video

    pygame.display.init()
    kept = []

    def one(i):
        # A software renderer draws into the window's own surface, the pixels pygame shows.
        window = video.Window(f"memory {i}", size=(width, height))
        renderer = video.Renderer(window, accelerated=0)
        renderer.draw_color = (0, 0, 255, 255)
        renderer.clear()
        renderer.present()
        kept.append((window, renderer))

    return one, lambda: None


def tkinter_windows(width, height):
    import tkinter

    root = tkinter.Tk()
    root.withdraw()
    kept = []

    def one(i):
        top = tkinter.Toplevel(root)
        top.title(f"memory {i}")
        canvas = tkinter.Canvas(top, width=width, height=height, background="blue", highlightthickness=0)
        canvas.pack()
        kept.append(top)
        root.update()

    def settle():
        root.update()

    return one, settle


def child(library, width, height):
    one, settle = {"quorlet": quorlet_windows, "pygame": pygame_windows, "tkinter": tkinter_windows}[library](
        width, height)
    one(0)
    settle()
    time.sleep(0.2)
    before = resident_bytes()
    for i in range(1, COUNT + 1):
        one(i)
    settle()
    time.sleep(0.2)
    settle()
    print((resident_bytes() - before) / COUNT)


def run(library, width, height, env=None):
    result = subprocess.run([sys.executable, __file__, "--child", library, str(width), str(height)],
                            capture_output=True, text=True, env=env)
    if result.returncode != 0:
        return None, result.stderr.strip().splitlines()[-1:] or ["failed"]
    return float(result.stdout.strip().splitlines()[-1]), None


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--child":
        child(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
        return
    server = XServer()
    try:
        for width, height in SIZES:
            pixels = width * height * 4
            target = 2 * pixels + 256 * 1024
            print(f"{COUNT} windows of {width}x{height} (pixel bytes {pixels / 1e6:.2f} MB, "
                  f"target at most {target / 1e6:.2f} MB per window):")
            ours, why = run("quorlet", width, height)
            if ours is None:
                print(f"  Quorlet failed: {why}")
                continue
            print(f"  Quorlet  {ours / 1e6:7.2f} MB per window   ({ours / pixels:.2f} x its pixel bytes; "
                  f"{'within' if ours <= target else 'over'} the target)")
            theirs, why = run("pygame", width, height)
            if theirs is None:
                print(f"  pygame   failed: {why}")
            else:
                print(f"  pygame   {theirs / 1e6:7.2f} MB per window   ratio ours / pygame {ours / theirs:.2f}")
            if server.display:
                env = dict(os.environ, DISPLAY=server.display)
                tk, why = run("tkinter", width, height, env)
                if tk is None:
                    print(f"  tkinter  failed: {why}")
                else:
                    print(f"  tkinter  {tk / 1e6:7.2f} MB per window   (pixels in the X server: not compared)")
            else:
                print("  tkinter  skipped: no X server (DISPLAY unset and Xvfb not installed)")
    finally:
        server.close()


if __name__ == "__main__":
    main()
