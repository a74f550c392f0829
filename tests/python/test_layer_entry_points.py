"""The layer's test entry points, reached from Python through ctypes.

These tests use libquorlayer.so, the layer without the module. A process holds one copy of the
layer, and the other Python tests import the module, so this file runs in a pytest process of its
own (QUOR_LAYER_ONLY=1); in the main run one test starts that process and checks its result.
"""

import os
import pathlib
import subprocess
import sys
import textwrap

import pytest

import quortest

LAYER_ONLY = os.environ.get("QUOR_LAYER_ONLY") == "1"


@pytest.mark.skipif(LAYER_ONLY, reason="this is the process the check starts")
def test_layer_only_tests_pass_in_a_process_of_their_own():
    env = dict(os.environ, QUOR_LAYER_ONLY="1")
    out = subprocess.run(
        [sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", __file__],
        env=env, capture_output=True, text=True, timeout=600,
    )
    assert out.returncode == 0, out.stdout + out.stderr


layer_only = pytest.mark.skipif(not LAYER_ONLY, reason="runs in the layer-only process")


@pytest.fixture(scope="module")
def layer():
    if quortest.find_library() is None:
        pytest.fail("libquorlayer.so is missing: the build makes it beside the module")
    return quortest.load()


@layer_only
def test_every_entry_point_is_exported(layer):
    for name in quortest._ENTRY_POINTS:
        assert callable(getattr(layer, name[len("quor_test_"):]))


@layer_only
def test_desktop_snapshot_has_the_screen_size(layer):
    picture = layer.desktop()
    assert (picture.width, picture.height) == (1920, 1080)
    assert len(picture.data) == 1920 * 1080 * 4


@layer_only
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


@layer_only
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
