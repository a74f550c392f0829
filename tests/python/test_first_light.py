"""The first-light example, run as a user runs it: it ends by itself on the headless display with
snapshots on, and its picture holds the text and shapes where the script put them."""

import os
import pathlib
import subprocess
import sys

import _quorlet
import quortest

ROOT = pathlib.Path(__file__).resolve().parents[2]


def test_first_light_ends_by_itself_and_draws(tmp_path):
    env = dict(os.environ, QUORLET_DISPLAY="headless", QUORLET_SNAPSHOT_DIR=str(tmp_path),
               PYTHONPATH=str(pathlib.Path(_quorlet.__file__).parent))
    # The time limit is the watchdog: the script must end without anyone closing its window.
    out = subprocess.run([sys.executable, str(ROOT / "examples" / "first_light.py")], env=env,
                         capture_output=True, text=True, timeout=120)
    assert out.returncode == 0, out.stdout + out.stderr
    pictures = list(tmp_path.glob("First_Light-*.png"))
    assert len(pictures) == 1, list(tmp_path.iterdir())
    p = quortest.read_png(pictures[0])
    # The frame adds a caption above the client area; find the client's top from the background.
    background = p.pixel(p.width // 2, p.height // 2 + 40)
    top = next(y for y in range(p.height) if p.pixel(p.width - 10, y) == background)

    def at(x, y):
        return p.pixel(x + 1, y + top)

    def inked(x0, y0, x1, y1):
        return sum(at(x, y) != background for y in range(y0, y1) for x in range(x0, x1))

    assert inked(0, 0, 300, 25) > 50          # the coloured first line of text
    def has(colour, x0, y0, x1, y1):
        return any(at(x, y) == colour for y in range(y0, y1) for x in range(x0, x1))

    assert has((255, 255, 0), 465, 128, 476, 136)  # the first yellow outline's top edge
    assert at(470, 150) == background          # ... empty inside
    assert at(470, 230) == (0, 200, 255)       # the first filled disc
    assert has((0, 255, 0), 600, 298, 601, 303)  # the green frame's top edge
    assert inked(40, 120, 60, 460) > 100       # the fan of lines
