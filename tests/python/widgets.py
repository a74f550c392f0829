"""Controls made in a window through the binding's test entry point, registered as a script's creation
functions register them, for the tests of the control functions."""

import ctypes

import _quorlet as q
import quortest

COMBOBOX, INPUTBOX, TEXTWIDGET, LISTBOX, BUTTON = 4, 5, 7, 10, 3

_lib = None


def _entry():
    global _lib
    if _lib is None:
        _lib = ctypes.PyDLL(q.__file__)
        _lib.quor_py_test_new_control.restype = ctypes.c_int
        _lib.quor_py_test_new_control.argtypes = [ctypes.py_object] + [ctypes.c_int] * 5 + [ctypes.c_char_p]
        _lib.quor_py_test_control_hwnd.restype = ctypes.c_size_t
        _lib.quor_py_test_control_hwnd.argtypes = [ctypes.py_object, ctypes.c_int]
        _lib.quor_py_test_text_widget_text.restype = ctypes.py_object
        _lib.quor_py_test_text_widget_text.argtypes = [ctypes.py_object]
    return _lib


def new_control(window, kind, x=10, y=10, width=200, height=24, text=None):
    made = _entry().quor_py_test_new_control(window, kind, x, y, width, height,
                                             None if text is None else text.encode())
    assert made > 0, "the control was not made"
    return made


def control_hwnd(control, kind):
    """The control's window handle; an input box also gets the keyboard focus."""
    return _entry().quor_py_test_control_hwnd(control, kind)


def layer():
    return quortest.load()


def text_widget_text(widget):
    """The whole text a registered text widget holds."""
    return _entry().quor_py_test_text_widget_text(widget)
