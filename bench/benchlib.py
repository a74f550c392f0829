"""What the Python benchmarks share: their peers installed on first use, and an X server of their own."""

import importlib
import os
import platform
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


# The vector instruction sets a benchmark's figures can depend on, as /proc/cpuinfo names them.
VECTOR_FLAGS = ("sse2", "ssse3", "sse4_1", "sse4_2", "avx", "avx2", "fma", "avx512f", "avx512bw", "avx512vl",
                "avx512dq", "avx512_vnni", "avx512_fp16")


def processor():
    """The processor's model name and the vector flags it has, so that every figure names its machine."""
    model, flags = None, set()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                key, _, value = line.partition(":")
                key = key.strip()
                if key == "model name" and model is None:
                    model = value.strip()
                elif key in ("flags", "Features") and not flags:
                    flags = set(value.split())
    except OSError:
        pass
    model = model or platform.processor() or platform.machine() or "unknown processor"
    have = [flag for flag in VECTOR_FLAGS if flag in flags]
    return f"{model}; vector flags: {' '.join(have) if have else 'none known'}"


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
