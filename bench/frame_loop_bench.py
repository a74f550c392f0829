"""Time per frame of a script's own frame loop: a 1920x1080 numpy frame shown in a window that is
already open (WindowDisplayBitmap, then WindowUpdate), against the peers a script writer would pick.

    PYTHONPATH=build/python python3 bench/frame_loop_bench.py

Two displays, each in the same run, ours and the peer interleaved in child processes:
- headless: Quorlet's headless display against pygame's surfarray.blit_array + display.flip with
  SDL's dummy video driver (target: ours at most 0.8x pygame's time);
- X server: Quorlet's x11 display against opencv's imshow + waitKey(1), both on one Xvfb started
  here (target: ours at most 0.8x opencv's time). It is skipped, saying why, when Xvfb or opencv
  is missing.
pygame and opencv-python are installed from PyPI here when missing (never by the bootstrap or the
tests). Reported: the median time per frame of each, over ROUNDS runs of FRAMES frames, and the
ratio ours / peer.
"""

import importlib
import os
import statistics
import subprocess
import sys
import time

from benchlib import ensure, start_xvfb

WIDTH, HEIGHT, FRAMES, ROUNDS = 1920, 1080, 60, 3
HERE = os.path.dirname(os.path.abspath(__file__))


def make_frame():
    import numpy as np

    rng = np.random.default_rng(7)
    return rng.integers(0, 256, size=(HEIGHT, WIDTH, 3), dtype=np.uint8)


def median_frame_time(frame):
    for _ in range(5):  # warm-up: first touches of the buffers, the window's first show
        frame()
    times = []
    for _ in range(FRAMES):
        start = time.perf_counter()
        frame()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


# [SECTION] The contenders, each run in a child process of its own

class Opt:
    """An option object: its text is read from the attribute "_opt__text"."""

    def __init__(self, text):
        self._opt__text = text


def quorlet_loop():
    import _quorlet as q

    frame_array = make_frame()
    win = q.NewWindow("frame loop", Opt("innersize"), size=(WIDTH, HEIGHT), at=(0, 0))

    def frame():
        q.WindowDisplayBitmap(win, frame_array)
        q.WindowUpdate(win)

    return median_frame_time(frame)


def pygame_loop():
    pygame = importlib.import_module("pygame")
    pygame.display.init()
    screen = pygame.display.set_mode((WIDTH, HEIGHT))
    # surfarray indexes (x, y): the same pixels as the (y, x) frame, transposed as a view.
    columns = make_frame().transpose(1, 0, 2)

    def frame():
        pygame.surfarray.blit_array(screen, columns)
        pygame.display.flip()

    return median_frame_time(frame)


def opencv_loop():
    cv2 = importlib.import_module("cv2")
    frame_array = make_frame()
    cv2.namedWindow("frame loop", cv2.WINDOW_AUTOSIZE)
    cv2.moveWindow("frame loop", 0, 0)

    def frame():
        cv2.imshow("frame loop", frame_array)
        cv2.waitKey(1)

    return median_frame_time(frame)


CHILDREN = {"quorlet": quorlet_loop, "pygame": pygame_loop, "opencv": opencv_loop}


# [SECTION] Running and comparing

def run_child(name, env):
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--child", name], env=env,
                         capture_output=True, text=True, timeout=600)
    lines = [line for line in out.stdout.splitlines() if line.startswith("frame ")]
    if out.returncode != 0 or not lines:
        raise RuntimeError(f"{name} failed ({out.returncode}): {out.stderr.strip()[-800:]}")
    return float(lines[-1].split()[1])


def compare(title, ours_env, peer, peer_label, peer_env):
    ours, theirs = [], []
    for _ in range(ROUNDS):  # interleaved, so that a busy moment of the machine hits both
        ours.append(run_child("quorlet", ours_env))
        theirs.append(run_child(peer, peer_env))
    a, b = statistics.median(ours), statistics.median(theirs)
    print(title)
    print(f"  Quorlet WindowDisplayBitmap+WindowUpdate {a * 1e3:7.2f} ms/frame")
    print(f"  {peer_label:39s} {b * 1e3:7.2f} ms/frame")
    print(f"  ratio {a / b:5.2f} (target <= 0.8)")


def child_env(**extra):
    env = dict(os.environ)
    env.setdefault("OPENBLAS_NUM_THREADS", "1")
    env["PYTHONPATH"] = os.pathsep.join(p for p in (env.get("PYTHONPATH", ""), HERE) if p)
    env.update(extra)
    return env


def main():
    ensure("pygame", "pygame")
    compare("headless display", child_env(QUORLET_DISPLAY="headless"), "pygame",
            "pygame surfarray.blit_array+display.flip", child_env(SDL_VIDEODRIVER="dummy"))

    try:
        ensure("cv2", "opencv-python")
    except (subprocess.CalledProcessError, ImportError) as e:
        print(f"X server: skipped, opencv is not available ({e})")
        return
    proc, name = start_xvfb("2560x1600x24")  # larger than the frame: both windows show it whole
    if proc is None:
        print(f"X server: skipped, {name}")
        return
    try:
        compare(f"X server (Xvfb {name})", child_env(DISPLAY=name, QUORLET_DISPLAY="x11"), "opencv",
                "opencv imshow+waitKey(1)", child_env(DISPLAY=name, QT_QPA_PLATFORM="xcb"))
    finally:
        proc.terminate()
        proc.wait()


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--child":
        print(f"frame {CHILDREN[sys.argv[2]]():.6f}")
    else:
        main()
