import os
import pathlib
import shutil
import subprocess
import sys

import pytest

# The helpers beside the tests (quortest) import by name.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

# The tests compare pixels and inject input on the headless display, also on a desktop where
# DISPLAY would otherwise bring up real windows.
os.environ["QUORLET_DISPLAY"] = "headless"
# Every update that copies only what changed compares the whole afterwards, here and in every
# script a test starts: a drawing call that forgets to note what it drew stops the process.
os.environ["QUORLET_CHECK_COPIES"] = "1"


# A test, and a test file, put away the windows they leave shown: a window left on the screen would
# take the clicks a later test injects at its own window's place. Windows shown before stay as they
# are (a file's shared window lives through the file). Only processes that use the module do this.
def _put_away_windows_shown_since(before):
    if "_quorlet" not in sys.modules:
        return
    import quortest

    layer = quortest.load()
    layer.wait_idle(10000)
    for hwnd in layer.shown():
        if hwnd not in before:
            layer.hide_window(hwnd)
    layer.wait_idle(10000)


def _shown_windows():
    if "_quorlet" not in sys.modules:
        return set()
    import quortest

    return set(quortest.load().shown())


@pytest.fixture(autouse=True, scope="module")
def _each_file_puts_away_its_windows():
    before = _shown_windows()
    yield
    _put_away_windows_shown_since(before)


@pytest.fixture(autouse=True)
def _each_test_puts_away_its_windows():
    before = _shown_windows()
    yield
    _put_away_windows_shown_since(before)


# Tests that run on the x11 display start an X server of their own: run_python(..., env_extra={
# "QUORLET_DISPLAY": "x11", "DISPLAY": x_display}).
@pytest.fixture(scope="module")
def x_display():
    """An Xvfb of its own; skipped, saying why, without one."""
    if not shutil.which("Xvfb"):
        pytest.skip("Xvfb is not installed")
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        part = os.read(read, 16)
        if not part:
            break
        number += part
    os.close(read)
    if not number.endswith(b"\n"):
        server.kill()
        pytest.skip("Xvfb did not start")
    yield ":" + number.decode().strip()
    # A server asked to end now and then misses it; it is ended outright after a while.
    server.terminate()
    try:
        server.wait(timeout=10)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()
