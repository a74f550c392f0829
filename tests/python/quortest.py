"""Drives the platform layer from Python tests through its C test entry points (ctypes), and holds
what the test files share: child interpreters, pictures written for a person to look at.

The entry points live in every shared object that carries the layer: the module itself, or the
layer's own test library (libquorlayer.so) built beside it. `load()` finds one; its functions take and
answer plain ints, so tests read as the person's actions they stand for.

One layer per process: once `_quorlet` is imported, `load()` answers the module's own copy of the
layer (the one its windows live in). libquorlayer.so is only for processes that never import the
module; a process that holds it is refused the module's entry points, and the other way round, since
input and snapshots would reach a copy of the layer the module does not use.
"""

import ctypes
import os
import pathlib
import subprocess
import sys
import textwrap

HERE = pathlib.Path(__file__).resolve().parent  # the Python tests (and this module)
ROOT = HERE.parents[1]  # the checkout

_ENTRY_POINTS = {
    # name: (result type, argument types)
    "quor_test_mouse_move": (ctypes.c_int, [ctypes.c_int, ctypes.c_int]),
    "quor_test_button_down": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, ctypes.c_int]),
    "quor_test_button_up": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, ctypes.c_int]),
    "quor_test_click": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, ctypes.c_int]),
    "quor_test_double_click": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, ctypes.c_int]),
    "quor_test_wheel": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, ctypes.c_int]),
    "quor_test_key_down": (ctypes.c_int, [ctypes.c_int]),
    "quor_test_key_up": (ctypes.c_int, [ctypes.c_int]),
    "quor_test_type_text": (ctypes.c_int, [ctypes.c_char_p]),
    "quor_test_click_close_box": (ctypes.c_int, [ctypes.c_size_t]),
    "quor_test_choose_menu_item": (ctypes.c_int, [ctypes.c_size_t, ctypes.c_char_p]),
    "quor_test_choose_system_menu_item": (ctypes.c_int, [ctypes.c_size_t, ctypes.c_char_p]),
    "quor_test_answer_message_box": (ctypes.c_int, [ctypes.c_int]),
    "quor_test_answer_file_dialog": (ctypes.c_int, [ctypes.c_char_p]),
    "quor_test_questions_wait": (ctypes.c_int, [ctypes.c_int]),
    "quor_test_expect_input_answer": (ctypes.c_int, [ctypes.c_int]),
    "quor_test_snapshot_window": (
        ctypes.c_longlong,
        [ctypes.c_size_t, ctypes.c_int, ctypes.c_void_p, ctypes.c_longlong,
         ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)],
    ),
    "quor_test_snapshot_desktop": (
        ctypes.c_longlong,
        [ctypes.c_void_p, ctypes.c_longlong, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)],
    ),
    "quor_test_find_window": (ctypes.c_size_t, [ctypes.c_char_p]),
    "quor_test_wait_idle": (ctypes.c_int, [ctypes.c_int]),
    "quor_test_hold_packs": (ctypes.c_int, [ctypes.c_int]),
    "quor_test_packs_held": (ctypes.c_int, [ctypes.c_int]),
    "quor_test_packs_under_way": (ctypes.c_int, []),
    "quor_test_shown_windows": (ctypes.c_int, [ctypes.POINTER(ctypes.c_size_t), ctypes.c_int]),
    "quor_test_hide_window": (ctypes.c_int, [ctypes.c_size_t]),
    "quor_test_bring_to_top": (ctypes.c_int, [ctypes.c_size_t]),
    "quor_test_client_origin": (
        ctypes.c_int, [ctypes.c_size_t, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]),
    "quor_test_flush_snapshots": (ctypes.c_int, []),
    "quor_test_idle_font_bytes": (ctypes.c_longlong, [ctypes.POINTER(ctypes.c_longlong)]),
}


def _candidates():
    explicit = os.environ.get("QUOR_LAYER_LIB")
    if explicit:
        yield pathlib.Path(explicit)
    for folder in os.environ.get("PYTHONPATH", "").split(os.pathsep):
        if folder:
            yield pathlib.Path(folder) / "libquorlayer.so"
    yield ROOT / "build" / "python" / "libquorlayer.so"


def find_library():
    """The path of a shared object carrying the layer, or None."""
    for path in _candidates():
        if path.is_file():
            return path
    return None


class Picture:
    """A snapshot: width, height and rows of (blue, green, red, unused) bytes, top row first."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        """(red, green, blue) at x, y."""
        at = (y * self.width + x) * 4
        b, g, r = self.data[at], self.data[at + 1], self.data[at + 2]
        return r, g, b


class Layer:
    """The entry points of one loaded shared object."""

    def __init__(self, lib):
        self._lib = lib
        for name, (result, args) in _ENTRY_POINTS.items():
            fn = getattr(lib, name)
            fn.restype, fn.argtypes = result, args
            setattr(self, name[len("quor_test_"):], fn)

    def _take(self, snap, *lead):
        w, h = ctypes.c_int(), ctypes.c_int()
        need = snap(*lead, None, 0, ctypes.byref(w), ctypes.byref(h))
        if need < 0:
            return None
        buf = ctypes.create_string_buffer(need)
        got = snap(*lead, buf, need, ctypes.byref(w), ctypes.byref(h))
        if got != need:
            return None
        return Picture(w.value, h.value, buf.raw)

    def origin(self, hwnd):
        """The screen position (x, y) of the window's client area, or None."""
        x, y = ctypes.c_int(), ctypes.c_int()
        if not self.client_origin(hwnd, ctypes.byref(x), ctypes.byref(y)):
            return None
        return x.value, y.value

    def shown(self):
        """The handles of the shown top-level windows, topmost first."""
        while True:
            count = self.shown_windows(None, 0)
            out = (ctypes.c_size_t * max(count, 1))()
            if self.shown_windows(out, count) == count:
                return list(out[:count])

    def desktop(self):
        """The whole screen as a Picture."""
        return self._take(self.snapshot_desktop)

    def window(self, hwnd, client_only=False):
        """One window (with its frame unless client_only) as a Picture, or None."""
        return self._take(self.snapshot_window, hwnd, int(client_only))


_held = None  # the shared object whose copy of the layer this process uses


def _module_file():
    module = sys.modules.get("_quorlet")
    return getattr(module, "__file__", None) if module is not None else None


def _hold(path):
    global _held
    path = str(pathlib.Path(path).resolve())
    if _held is not None and _held != path:
        raise RuntimeError(
            f"this process already uses the layer in {_held}; it cannot also use {path}: "
            "run layer-only tests in a process of their own, apart from the module"
        )
    _held = path
    return path


def load(path=None):
    """The layer's entry points: the module's own once _quorlet is imported, else those of path or of
    the first shared object find_library finds."""
    module = _module_file()
    if module is not None:
        return Layer(ctypes.CDLL(_hold(module)))
    path = path or find_library()
    if path is None:
        raise FileNotFoundError("no shared object with the layer's test entry points (build first)")
    return Layer(ctypes.CDLL(_hold(path)))


# The binding's own test entry points take and answer Python objects: PyDLL keeps the interpreter
# lock held across them and raises whatever error they leave pending.
_BINDING_ENTRY_POINTS = {
    "quor_py_test_convert": (ctypes.py_object, [ctypes.c_char_p, ctypes.py_object, ctypes.py_object]),
    "quor_py_test_bitmap": (ctypes.py_object, [ctypes.py_object, ctypes.c_int, ctypes.c_int]),
    "quor_py_test_register": (ctypes.c_int, [ctypes.c_int, ctypes.c_longlong]),
    "quor_py_test_lookup": (ctypes.py_object, [ctypes.py_object, ctypes.c_int, ctypes.c_int]),
    "quor_py_test_register_bitmap": (ctypes.c_int, [ctypes.c_int, ctypes.c_int]),
    "quor_py_test_kind_name": (ctypes.c_char_p, [ctypes.c_int]),
    "quor_py_test_add_kind": (ctypes.c_int, [ctypes.c_char_p]),
    "quor_py_test_call": (ctypes.py_object, [ctypes.c_int, ctypes.py_object, ctypes.c_int, ctypes.c_int, ctypes.c_int]),
    "quor_py_test_format": (ctypes.py_object, [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p]),
    "quor_py_test_debug": (None, [ctypes.c_int, ctypes.c_char_p]),
    "quor_py_test_keyword": (ctypes.py_object, [ctypes.c_char_p, ctypes.c_int]),
    "quor_py_test_keyword_count": (ctypes.c_int, [ctypes.c_int]),
    "quor_py_test_window_handle": (ctypes.c_size_t, [ctypes.py_object]),
    "quor_py_test_viewer_handle": (ctypes.c_size_t, [ctypes.py_object, ctypes.c_int]),
    "quor_py_test_keywords": (ctypes.py_object, [ctypes.py_object, ctypes.py_object]),
    "quor_py_test_process_window": (ctypes.py_object, []),
    "quor_py_test_update_timer_ms": (ctypes.c_int, []),
    "quor_py_test_close_window": (ctypes.c_int, [ctypes.py_object]),
    "quor_py_test_registry_counts": (ctypes.py_object, []),
    "quor_py_test_text_widget_background": (ctypes.c_longlong, [ctypes.py_object]),
    "quor_py_test_canvas_packed": (ctypes.c_int, [ctypes.py_object, ctypes.c_int]),
    "quor_py_test_show_window": (ctypes.c_int, [ctypes.py_object]),
    "quor_py_test_call_state": (ctypes.c_int, []),
    "quor_py_test_new_color_wheel": (ctypes.c_int, [ctypes.py_object, ctypes.c_int, ctypes.c_int]),
    "quor_py_test_color_selector_handle": (ctypes.c_size_t, [ctypes.py_object, ctypes.c_int]),
    "quor_py_test_color_wheel_handle": (ctypes.c_size_t, [ctypes.py_object]),
    "quor_py_test_control_handle": (ctypes.c_size_t, [ctypes.py_object]),
    "quor_py_test_control_rect": (ctypes.py_object, [ctypes.py_object]),
    "quor_py_test_button_group": (ctypes.c_int, [ctypes.py_object, ctypes.c_char_p, ctypes.py_object]),
    "quor_py_test_link_slider": (ctypes.c_int, [ctypes.py_object, ctypes.py_object]),
    "quor_py_test_group_member": (ctypes.c_int, [ctypes.py_object, ctypes.c_int]),
    "quor_py_test_refuse_controls": (ctypes.c_int, [ctypes.py_object, ctypes.c_int]),
    "quor_py_test_answer_dialog": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]),
    "quor_py_test_close_dialog": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_int]),
    "quor_py_test_answered": (ctypes.py_object, []),
    "quor_py_test_input_in_wait": (ctypes.c_int, [ctypes.py_object, ctypes.c_int]),
    "quor_py_test_input_given": (ctypes.c_int, []),
    "quor_py_test_closed_by_close_box": (ctypes.c_int, []),
    "quor_py_test_note_place": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_int]),
    "quor_py_test_noted_place": (ctypes.py_object, []),
}


class Binding:
    """The binding's test entry points in the imported module's shared object."""

    def __init__(self):
        import _quorlet

        lib = ctypes.PyDLL(_hold(_quorlet.__file__))
        for name, (result, args) in _BINDING_ENTRY_POINTS.items():
            fn = getattr(lib, name)
            fn.restype, fn.argtypes = result, args
            setattr(self, name[len("quor_py_test_"):], fn)

    def conv(self, which, value, fallback=None):
        return self.convert(which.encode(), value, fallback)

    def answer(self, caption, typed=None, timeout_ms=60000):
        """Presses the dialog button with that caption once it shows (typing first into the dialog's
        edit box when typed is given), from a native thread: a waiting dialog call keeps the
        interpreter lock, so no Python thread could. Call the dialog after this, then answered()."""
        assert self.answer_dialog(caption.encode(), None if typed is None else typed.encode(), timeout_ms) == 1

    def close(self, title, timeout_ms=60000):
        """Closes the next dialog of that title by its close box once it shows, as answer() presses a
        button. Call the dialog after this, then answered()."""
        assert self.close_dialog(title.encode(), timeout_ms) == 1

    def input_while_waiting(self, steps, timeout_ms=60000):
        """Gives the steps (("move", x, y), ("down", x, y), ("up", x, y), ("click", x, y), ("key", vk),
        ("close", hwnd), ("press", caption)) from a native thread, each once the script waits in GetEvent
        or in a dialog, so that each step wakes the wait itself; ("press if shown", caption) is given at
        once, a click on that toolkit button if one shows; ("shown", title) and ("gone", title) give nothing
        but wait until the window of that title is up in front, or gone. `while not input_given(): GetEvent()` then waits
        through them all; answered()[0] tells whether every step was given."""
        assert self.input_in_wait(list(steps), timeout_ms) == 1

    def place_of(self, title, timeout_ms=60000):
        """Notes where the next window of that title stands (left, top, right, bottom on the screen)
        once it shows, then closes it, from a native thread as answer() does. Call the question after
        this, then noted_place()."""
        assert self.note_place(title.encode(), timeout_ms) == 1

    def process_keywords(self, *args, **keywords):
        """(option text, option ids of the typed entries, main window answered) for a call's options."""
        return self.keywords(args, keywords)


class Opt:
    """An option object, as the option helpers of a script make them: its text is read from the
    attribute "_opt__text"."""

    def __init__(self, text):
        self._opt__text = text


def client_picture(handle):
    """The client area of the window with that handle, once the GUI thread is idle."""
    layer = load()
    layer.wait_idle(10000)
    return layer.window(handle, client_only=True)


def binding():
    """The binding's test entry points (imports the module)."""
    return Binding()


def read_png(path):
    """A Picture of an 8-bit RGB or RGBA PNG file (non-interlaced), as the headless display writes."""
    import struct
    import zlib

    raw = pathlib.Path(path).read_bytes()
    if raw[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(raw):
        length, kind = struct.unpack(">I4s", raw[at:at + 8])
        body = raw[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, color_type, _, _, interlace = header
    if depth != 8 or color_type not in (2, 6) or interlace:
        raise ValueError(f"{path}: unsupported PNG layout {header}")
    channels = 3 if color_type == 2 else 4
    stride = width * channels
    data = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = data[y * (stride + 1)], bytearray(data[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, up_left = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        rows.append(line)
        previous = line
    # As the snapshot entry points answer: blue, green, red, unused.
    out = bytearray()
    for line in rows:
        for x in range(width):
            r, g, b = line[x * channels:x * channels + 3]
            out += bytes((b, g, r, 255))
    return Picture(width, height, bytes(out))


# [SECTION] Child interpreters


def module_dir():
    """The folder of the _quorlet module this process would import (without importing it: a
    layer-only process must never hold the module)."""
    import importlib.util

    found = importlib.util.find_spec("_quorlet")
    if found is None or not found.origin:
        raise ModuleNotFoundError("no _quorlet module on the path (build first)")
    return str(pathlib.Path(found.origin).parent)


def run_python(code, tmp_path=None, extra_path=(), env_extra=None, timeout=120, input=None):
    """Runs code in a fresh interpreter with the build and the test helpers on the path; its standard
    input is the given text, or empty (so that a question on the console ends at once)."""
    env = dict(os.environ, QUORLET_DISPLAY="headless")
    env.update(env_extra or {})
    env["PYTHONPATH"] = os.pathsep.join([*map(str, extra_path), module_dir(), str(HERE)])
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=env, capture_output=True,
                          text=True, timeout=timeout, cwd=tmp_path, input=input or "")


def run_script(path, snapshots, cwd=None, timeout=120):
    """Runs a script file as a person runs it: only the module on the path (not these helpers), the
    headless display, its pictures written to snapshots, and nobody at the keyboard. The time limit is
    the watchdog: nobody closes its windows."""
    env = dict(os.environ, QUORLET_DISPLAY="headless", QUORLET_SNAPSHOT_DIR=str(snapshots), PYTHONPATH=module_dir())
    return subprocess.run([sys.executable, str(path)], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=timeout)


# This process runs with the ThreadSanitizer runtime preloaded (scripts/test.sh --tsan runs the threaded
# tests so, on that build's module); the children it starts inherit it, and run several times slower.
UNDER_THREAD_SANITIZER = "libtsan" in os.environ.get("LD_PRELOAD", "")


def _module_compiler():
    """The C++ compiler the sanitized module's build was configured with (its CMake cache), if known."""
    cache = pathlib.Path(os.environ.get("QUOR_ASAN_MODULE_DIR", "")).parent / "CMakeCache.txt"
    if os.environ.get("QUOR_ASAN_MODULE_DIR") and cache.is_file():
        for line in cache.read_text(errors="replace").splitlines():
            if line.startswith("CMAKE_CXX_COMPILER:"):
                return line.split("=", 1)[1].strip()
    return None


def sanitizer_runtime():
    """The AddressSanitizer runtime of the compiler that built the module, and its C++ library, for
    preloading: the sanitizer must find the C++ library's exception support at its start, or the
    first C++ throw in the module stops the process."""
    compiler = os.environ.get("CXX") or _module_compiler() or "c++"
    # GCC's runtime is libasan; clang's is named after the machine.
    asan = "libasan.so"
    if "clang" in os.path.basename(compiler):
        asan = f"libclang_rt.asan-{os.uname().machine}.so"
    paths = []
    for name in (asan, "libstdc++.so"):
        found = subprocess.run([compiler, f"-print-file-name={name}"], capture_output=True, text=True)
        path = pathlib.Path(found.stdout.strip())
        if not (path.is_absolute() and path.exists()):
            return None
        paths.append(str(path))
    return " ".join(paths)


def _sanitized_env():
    """The environment of a child that runs the AddressSanitizer build of the module (the python
    folder named by QUOR_ASAN_MODULE_DIR), the sanitizer's runtime preloaded; skips the test when the
    compiler names no runtime to preload."""
    runtime = sanitizer_runtime()
    if runtime is None:
        import pytest

        pytest.skip("the compiler names no AddressSanitizer runtime to preload")
    return dict(os.environ, QUORLET_DISPLAY="headless", LD_PRELOAD=runtime,
                ASAN_OPTIONS="detect_leaks=0:abort_on_error=0",
                PYTHONPATH=os.pathsep.join([os.environ["QUOR_ASAN_MODULE_DIR"], str(HERE)]))


def run_sanitized(script, *args, timeout, cwd=None):
    """Runs a script file with the AddressSanitizer build of the module in the ordinary interpreter."""
    return subprocess.run([sys.executable, str(script), *args], env=_sanitized_env(), capture_output=True,
                          text=True, timeout=timeout, cwd=cwd)


def _stacks_of(child):
    """The stacks of every thread of a running child: native ones through gdb where it is installed,
    then Python's, which faulthandler writes as the child aborts."""
    import shutil
    import signal

    native = ""
    if shutil.which("gdb"):
        try:
            found = subprocess.run(["gdb", "-p", str(child.pid), "-batch", "-ex", "thread apply all bt 20"],
                                   capture_output=True, text=True, timeout=120)
            native = "\n".join(l[:200] for l in found.stdout.splitlines() if l.startswith(("Thread ", "#")))
        except subprocess.TimeoutExpired:
            native = "(gdb did not answer)"
    child.send_signal(signal.SIGABRT)
    try:
        out, err = child.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        child.kill()
        out, err = child.communicate()
    return native, out, err


def run_watched(script, *args, watchdog, sanitized=False, cwd=None):
    """Runs a script file in a child with the module (the AddressSanitizer build when sanitized) and
    answers its CompletedProcess. A child still running after watchdog seconds is taken as hung: the
    test fails with the stacks of all its threads, and the child is ended."""
    if sanitized:
        env = _sanitized_env()
    else:
        env = dict(os.environ, QUORLET_DISPLAY="headless", PYTHONPATH=os.pathsep.join([module_dir(), str(HERE)]))
    env["PYTHONFAULTHANDLER"] = "1"
    command = [sys.executable, str(script), *args]
    child = subprocess.Popen(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    hung = False
    try:
        out, err = child.communicate(timeout=watchdog)
    except subprocess.TimeoutExpired:
        hung = True
    if hung:
        native, out, err = _stacks_of(child)
        import pytest

        pytest.fail(f"hung: still running after {watchdog} s\n--- native stacks\n{native[:40000]}\n"
                    f"--- output\n{out[-2000:]}\n--- Python stacks\n{err[-8000:]}", pytrace=False)
    return subprocess.CompletedProcess(command, child.returncode, out, err)


# [SECTION] Pictures for a person


def snapshot_dir(tmp_path):
    """Where a test writes pictures to look at: QUOR_TEST_PICTURES when set, else its tmp_path."""
    folder = os.environ.get("QUOR_TEST_PICTURES")
    return pathlib.Path(folder) if folder else tmp_path


def save_png(pic, path):
    """Writes a Picture as an 8-bit RGB PNG, to look at."""
    import struct
    import zlib

    rows = bytearray()
    for y in range(pic.height):
        rows.append(0)
        for x in range(pic.width):
            rows.extend(pic.pixel(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    head = struct.pack(">IIBBBBB", pic.width, pic.height, 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(bytes(rows)))
                     + chunk(b"IEND", b""))
