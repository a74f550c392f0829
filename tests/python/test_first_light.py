"""The first-light example, run as a user runs it: it ends by itself on the headless display with
snapshots on, and its picture holds the text and shapes where the script put them."""

import pytest

import _quorlet
import quortest
from quortest import ROOT, run_script


@pytest.fixture(scope="module")
def picture(tmp_path_factory):
    """The example run as a user runs it; its window's picture."""
    snapshots = tmp_path_factory.mktemp("first_light")
    # The script must end without anyone closing its window or answering its dialog, which answers
    # itself with its default button and says so.
    out = run_script(ROOT / "examples" / "first_light.py", snapshots)
    assert out.returncode == 0, out.stdout + out.stderr
    assert "Did it draw? (answered Yes: no one can answer on the headless display)\n" in out.stderr, out.stderr
    # The dialog may have been pictured too while it showed; the window has one picture.
    pictures = list(snapshots.glob("First_Light-*.png"))
    assert len(pictures) == 1, list(snapshots.iterdir())
    return quortest.read_png(pictures[0])


def test_first_light_ends_by_itself_and_draws(picture):
    p = picture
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


def test_first_light_shows_controls_an_answered_dialog_and_an_image(picture):
    p = picture
    background = p.pixel(p.width // 2, p.height // 2 + 40)
    top = next(y for y in range(p.height) if p.pixel(p.width - 10, y) == background)

    def at(x, y):
        return p.pixel(x + 1, y + top)

    def colours(x0, y0, x1, y1):
        return {at(x, y) for y in range(y0, y1) for x in range(x0, x1)}

    # The image: rings computed with numpy, many colours in the bitmap's place, none beside it.
    assert len(colours(440, 470, 760, 600)) > 200
    assert colours(770, 470, 790, 600) == {background}
    # The button and the slider below the fan.
    assert len(colours(40, 500, 160, 520)) > 3
    assert len(colours(40, 550, 330, 580)) > 3
    # The answer the dialog gave itself, in yellow.
    assert any(c[0] > 200 and c[1] > 200 and c[2] < 80 for c in colours(470, 390, 600, 410))
