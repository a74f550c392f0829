"""What the Python benchmarks share: their peers installed on first use, and an X server of their own."""

import importlib
import os
import shutil
import subprocess
import sys
import time


def ensure(module, package):
    """The module, installed from PyPI as package when it is missing."""
    try:
        return importlib.import_module(module)
    except ImportError:
        subprocess.check_call([sys.executable, "-m", "pip", "install", "--quiet", package])
        return importlib.import_module(module)


def start_xvfb(screen="1920x1080x24"):
    """(process, display name) of a new Xvfb, or (None, why) when none can be started."""
    program = shutil.which("Xvfb")
    if not program:
        return None, "Xvfb is not installed (Debian package xvfb)"
    read, write = os.pipe()
    proc = subprocess.Popen([program, "-displayfd", str(write), "-screen", "0", screen, "-nolisten", "tcp",
                             "-noreset", "-ac"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    deadline = time.monotonic() + 30
    while b"\n" not in number and time.monotonic() < deadline:
        chunk = os.read(read, 32)
        if not chunk:
            break
        number += chunk
    os.close(read)
    if b"\n" not in number:
        proc.kill()
        proc.wait()
        return None, "Xvfb did not start"
    return proc, ":" + number.decode().strip()


class XServer:
    """DISPLAY when set, else an Xvfb of our own; display is None without either."""

    def __init__(self, screen="1920x1080x24"):
        self.process = None
        self.display = os.environ.get("DISPLAY")
        if not self.display:
            self.process, found = start_xvfb(screen)
            self.display = found if self.process else None

    def close(self):
        if self.process:
            self.process.terminate()
            self.process.wait()


def bold_font_file():
    """The file of bold Liberation Sans, the face the text benchmarks draw on every side."""
    out = subprocess.run(["fc-match", "-f", "%{file}", "Liberation Sans:bold"], capture_output=True, text=True)
    return out.stdout.strip()


class FontOption:
    """An option object carrying a font text, as WindowSetFont takes it."""

    def __init__(self, text):
        self._opt__text = text
