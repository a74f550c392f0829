"""The layer's test entry points, reached from Python through ctypes."""

import os
import pathlib
import subprocess
import sys
import textwrap

import pytest

import quortest


@pytest.fixture(scope="module")
def layer():
    if quortest.find_library() is None:
        pytest.fail("libquorlayer.so is missing: the build makes it beside the module")
    return quortest.load()


def test_every_entry_point_is_exported(layer):
    for name in quortest._ENTRY_POINTS:
        assert callable(getattr(layer, name[len("quor_test_"):]))


def test_desktop_snapshot_has_the_screen_size(layer):
    picture = layer.desktop()
    assert (picture.width, picture.height) == (1920, 1080)
    assert len(picture.data) == 1920 * 1080 * 4


@pytest.mark.parametrize(
    "call, expected",
    [
        (lambda l: l.find_window(b"no window has this title"), 0),
        (lambda l: l.window(0), None),
        # Input where no window is reaches nothing.
        (lambda l: l.click(0, 10, 10), 0),
        (lambda l: l.wait_idle(1000), 1),
    ],
    ids=["find-missing", "snapshot-missing", "click-on-nothing", "idle"],
)
def test_answers_without_windows(layer, call, expected):
    assert call(layer) == expected


def test_screen_size_comes_from_the_environment():
    # A fresh process reads QUORLET_SCREEN when the display starts.
    code = textwrap.dedent(
        """
        import quortest
        picture = quortest.load().desktop()
        print(picture.width, picture.height)
        """
    )
    env = dict(os.environ, QUORLET_SCREEN="800x600", QUORLET_DISPLAY="headless")
    env["PYTHONPATH"] = os.pathsep.join(
        [str(quortest.find_library().parent), str(pathlib.Path(__file__).resolve().parent)]
    )
    out = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["800", "600"]
