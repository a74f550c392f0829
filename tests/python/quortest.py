"""Drives the platform layer from Python tests through its C test entry points (ctypes).

The entry points live in every shared object that carries the layer: the module itself, or the
layer's own test library (libquorlayer.so) built beside it. `load()` finds one; its functions take and
answer plain ints, so tests read as the person's actions they stand for.
"""

import ctypes
import os
import pathlib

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
    "quor_test_flush_snapshots": (ctypes.c_int, []),
}


def _candidates():
    explicit = os.environ.get("QUOR_LAYER_LIB")
    if explicit:
        yield pathlib.Path(explicit)
    for folder in os.environ.get("PYTHONPATH", "").split(os.pathsep):
        if folder:
            yield pathlib.Path(folder) / "libquorlayer.so"
    yield pathlib.Path(__file__).resolve().parents[2] / "build" / "python" / "libquorlayer.so"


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

    def desktop(self):
        """The whole screen as a Picture."""
        return self._take(self.snapshot_desktop)

    def window(self, hwnd, client_only=False):
        """One window (with its frame unless client_only) as a Picture, or None."""
        return self._take(self.snapshot_window, hwnd, int(client_only))


def load(path=None):
    """Loads the layer's entry points from path, or from the first shared object find_library finds."""
    path = path or find_library()
    if path is None:
        raise FileNotFoundError("no shared object with the layer's test entry points (build first)")
    return Layer(ctypes.CDLL(str(path)))
