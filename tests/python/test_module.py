"""The module's start-up: import, function table, numpy's import, one copy of the layer per process."""

import collections
import ctypes
import pathlib

import pytest

import _quorlet
import quortest
from quortest import run_python


def test_module_documentation():
    assert _quorlet.__doc__ == "Python quorlet main DLL module"


def test_function_table_holds_exactly_the_functions_built():
    functions = {name for name in dir(_quorlet) if not name.startswith("__")}
    assert functions == {
        "SetDebug", "SetDebugStr",
        # module windows, events and waiting
        "Canceled", "GetEvent", "GetEventTrue", "EventPending", "WaitPending", "WaitCloseAny", "NewWindow",
        "VSyncWait", "VSyncReady", "VSyncStartThread", "VSyncEndThread",
        # window text and fonts
        "WindowWrite", "WindowWriteln", "WindowWriteXY", "WindowSetFont",
        # fast lines and circles
        "WindowDrawLineFast", "WindowDrawLine2", "WindowDrawLineToFast", "WindowDrawCircleFast",
        "WindowDrawFilledCircleFast",
        # shapes with options, and the fast shapes with plain arguments
        "WindowDrawCircle", "WindowDrawEllipse", "WindowDrawRectangle", "WindowDrawLine", "WindowDrawLineTo",
        "WindowDrawLineToEx", "WindowDrawArc", "WindowDrawTriangle", "WindowDrawQuadrangle", "WindowDrawBezier",
        "WindowDrawQuadBezier", "WindowDrawGrid", "WindowDrawPixel", "WindowDrawTriangle_Test",
        "WindowDrawRectangleFast", "WindowDrawFilledRectangleFast", "WindowDrawTriangleFast",
        "WindowDrawFilledTriangleFast", "WindowDrawQuadrangleFast", "WindowDrawEllipseFast",
        # point lists, vectors and line segments
        "WindowDrawPolygon", "WindowDrawVector", "WindowDrawLineSegments",
        # menus
        "WindowCreateMenuString", "WindowPrintMenuItems", "WindowGetMenuItemID", "WindowisMenuIDSelected",
        "WindowEnableMenuItem", "WindowDisableMenuItem", "WindowSetMenuItemCheck", "WindowShowMenu",
        "WindowHideMenu", "WindowGetSelectedMenuItem", "WindowMenuItemSelected",
        # size and clearing
        "WindowGetWindowSize", "WindowGetWindowPointer", "WindowGetWindowCenter", "WindowSetWindowSize",
        "WindowCls", "WindowClsHold", "WindowGetInteger", "WindowGetFloat",
        # window events and updates
        "WindowUpdate", "WindowDontUpdate", "WindowSetAutoUpdate", "WindowGetEvent", "WindowClosing",
        "WindowCloseButtonPressed", "WindowMouseRButtonDown", "WindowMouseRClicked", "WindowMouseWheelMoved",
        "WindowGetMouseWheelMove",
        # window mouse
        "WindowMouseClicked", "WindowMouseButtonDown", "WindowMouseMoved", "WindowMouseDragEvent",
        "WindowMouseDragEnded", "WindowMouseDragPrev", "WindowMouseDragPos", "WindowCaptureMouse",
        "WindowCaptureRelease", "WindowCaptureReleased", "WindowGetMousePos", "WindowGetMouseClickPos",
        # drawing state
        "WindowSetPenSize", "DrawSetDrawOpacity", "DrawGetDrawOpacity", "DrawRotateTransform",
        "DrawTranslateTransform", "DrawResetTransform", "WindowClipWindow", "WindowResetClip", "WindowSetFgColor",
        "WindowSetBgColor", "WindowSetWritePos", "WindowSetWriteIndent", "WindowSetWritePadding",
        "WindowUseWinasCls", "WindowSetClsBitmap", "WindowSetBool",
        # window bitmaps, size and vsync
        "WindowDisplayBitmap", "WindowDisplayBitmapR", "WindowTransformBitmap", "WindowGetWindowWidth",
        "WindowGetWindowHeight", "WindowVSyncWait", "WindowVsyncReady", "WindowExitButton",
        "WinConsoleGetNumber", "WinConsoleGetFloat",
        # event callbacks
        "SetEventCallback", "RemoveEventCallback", "SysSetEventCallback", "SysSubmitTypes", "TestCallback",
        # images and bitmap windows
        "ReadImageFile", "CreateBitmap", "CopyBitmap", "BitmapWindow", "BitmapWindowR",
        # image views and compare windows
        "ImgView", "ImgViewR", "ImgBeforeAfter", "ImgBeforeAfterR", "ShowImgViewInstructions",
        "ImgViewWaitforClose", "ImgViewWaitforCloseAll", "ImgViewWaitforCloseAny", "ImgViewCloseWindow",
        "ImgViewCloseAll", "ImgViewWindowClosed", "ImgViewWindowCloseEvent", "ImgViewWindowWindowCount",
        "ImgBeforeAfterWaitforClose", "ImgBeforeAfterWindowClosed", "ImgBeforeAfterWindowCloseEvent",
        "ImgBeforeAfterCloseWindow",
        # ready-made dialogs
        "InfoWindow", "YesNoWindow", "YesNoCancelWindow", "OkCancelWindow", "QuickButton", "ExitButton",
        "PleaseWaitWindow", "ClosePleaseWait", "PleaseWaitSetProgress", "PleaseWaitCanceled", "GetInteger",
        "GetFloat", "GetString", "GetOpenFile", "GetSaveFile",
        # forms
        "QuickForm",
        # defaults and timer
        "SetDefaultsFile", "DisableDefaults", "DisplayDefaultPaths", "SetWinTimerUpdateMs",
        # console and debug output
        "ConsoleWrite", "ConsoleBox", "ConsoleGetNumber", "ConsoleGetFloat", "ConsoleSetFgColor", "DebugWrite",
        "debugwrite", "DebugShow",
        # mouse regions
        "WindowGetMouseRegion", "GetMouseRegionWindowControlID", "MouseRegionAddPoint", "MouseRegionAddPoints",
        "MouseRegionSetPos", "MouseRegionSetBoundBox", "MouseRegionRemoveBoundBox", "MouseRegionGetNumIndexes",
        "MouseRegionGetUserIDIndex", "MouseRegionGetCurrentHighlight", "MouseRegionGetCurrentSelection",
        "MouseRegionHighlightChanged", "MouseRegionSelectionChanged", "MouseRegionMouseDragEvent",
        "MouseRegionMouseDragEnded", "MouseRegionEventReady", "MouseRegionResetPoints", "MouseRegionUpdatePoints",
        "MouseRegionKillPassedEvents", "MouseRegionSetOptions", "MouseRegionAutoDraw", "MouseRegionSetPoint",
        "MouseRegionSetAutoDraw", "MouseRegionResetSelected", "MouseRegionGetPoint", "MouseRegionGetRegion",
        "MouseRegionGetDisplayIndex", "MouseRegionGetLastHighlight", "MouseRegionGetLastSelected",
        # turtle shells
        "WindowNewTurtleShell", "WinTurtleGenBool", "WinTurtleGenMixedValue", "WinTurtleGenColorValue",
        "WinTurtleSetPos", "WinTurtleCircle", "WinTurtleGetFloat", "WinTurtleGetFloatList",
        # colour selectors and wheels, colours by name and hue
        "ColorSelector_ValueChanged", "ColorSelector_GetRGBValue", "ColorSelector_SetRGBValue",
        "ColorSelector_SetLocation", "ColorSelector_Show", "ColorSelector_Hide", "ColorSelector_OkPressed",
        "ColorSelector_CancelPressed", "ColorSelector_WindowClosed", "ColorSelector_DisableClose",
        "ColorWheel_ValueChanged", "ColorWheel_GetRGBValue", "ColorWheel_SetRGBValue", "ColorWheel_SetLocation",
        "ColorWheel_Show", "ColorWheel_Hide", "ColorSelector", "GetColor", "FromHSL",
        # controls made in windows
        "WindowNewButton", "WindowNewCombobox", "WindowNewListbox", "WindowNewInputBox", "WindowNewSlider",
        "WindowTextWidget", "WindowColorSelector", "WindowColorWheel",
        # sliders
        "SliderGetPos", "SliderGetPosf", "SliderSetPos", "SliderSetPosf", "SliderMoved",
        # buttons and button groups
        "ButtonChecked", "ButtonShow", "ButtonSetText", "ButtonSetLocation", "ButtonPressed", "ButtonUnpressed",
        "_ButtonGroupPressed", "_ButtonGroupGetChecked", "_ButtonGroupGetCheckedText", "_ButtonGroupGetText",
        # combo boxes and list boxes
        "ComboboxAddItem", "ComboboxItemSelected", "ComboboxGetSelection", "ComboboxSetSelection",
        "ComboboxGetNumItems", "ComboboxClearList", "ComboboxSetLocation", "ListboxAddItem", "ListboxItemSelected",
        "ListboxGetSelection", "ListboxSetSelection", "ListboxGetNumItems", "ListboxClearList", "ListboxSetLocation",
        # input boxes
        "InputBoxReturnPressed", "InputBoxGetText", "InputBoxGetFloat", "InputBoxGetInteger", "InputBoxSetText",
        "InputBoxClearText", "InputBoxShow", "InputBoxHide", "InputBoxEnable", "InputBoxDisable",
        "InputBoxMouseWheelMoved", "InputBoxGetMouseWheelValue", "InputBoxSetMouseWheel", "InputBoxAddArrowBox",
        "InputBoxSetRange", "InputBoxSetMin", "InputBoxSetMax",
        # bitmap objects and text widgets
        "BitmapGetMemory", "BitmapGetSize", "BitmapWidth", "BitmapHeight", "isEmpty", "isValid", "TextWidgetWrite",
        # developer-controls columns: creation
        "DevButton", "DevCheckbox", "DevCombobox", "DevInputBox", "DevRadioButtons", "DevSlider", "DevText",
        "DevTextWidget", "DevWindow", "DevControlButton", "DevControlCheckbox", "DevControlCombobox",
        "DevControlInputBox", "DevControlRadioButtons", "DevControlSlider", "DevControlTextWidget",
        "DevControlWindow", "NewDevWindow",
        # developer-controls columns: settings
        "DevBitmap", "DevControlBitmap", "DevSetBgBitmap", "DevControlSetBgBitmap", "DevSetLocation", "DevSetNextY",
        "DevControlSetNextY", "DevSetBgColor", "DevControlSetBgColor", "DevWindowClosed", "DevControlWindowClosed",
        "DevAutoClose", "DevAllowAutoClose", "DevSetConfig", "DevControlSetConfig",
    }


# How each module function is called. The ones that take the object id as their only argument:
SINGLE_ARGUMENT = {
    "SetDebug", "SetDebugStr", "ConsoleWrite",
    # window events and updates, mouse positions, the clip
    "WindowUpdate", "WindowDontUpdate", "WindowClosing", "WindowCloseButtonPressed", "WindowGetEvent",
    "WindowMouseRButtonDown", "WindowMouseRClicked", "WindowMouseWheelMoved", "WindowGetMouseWheelMove",
    "WindowGetMousePos", "WindowGetMouseClickPos", "WindowResetClip",
    # sliders, buttons and button groups
    "SliderGetPos", "SliderMoved", "ButtonChecked", "ButtonPressed", "ButtonUnpressed", "_ButtonGroupGetCheckedText",
    # bitmap objects
    "BitmapGetMemory", "BitmapGetSize", "BitmapWidth", "BitmapHeight",
    # image views and compare windows
    "ImgViewWaitforClose", "ImgViewWaitforCloseAll", "ImgViewWaitforCloseAny", "ImgViewCloseAll",
    "ImgViewWindowClosed", "ImgViewWindowCloseEvent", "ImgViewWindowWindowCount", "ImgBeforeAfterWaitforClose",
    "ImgBeforeAfterWindowClosed", "ImgBeforeAfterWindowCloseEvent", "ImgBeforeAfterCloseWindow",
}

# The ones that take keyword arguments beside their positional ones:
WITH_KEYWORDS = {
    "NewWindow", "QuickForm",
    # window text, input dialogs, mouse regions, turtle shells
    "WindowWrite", "WindowWriteln", "WindowWriteXY", "WindowGetInteger", "WindowGetFloat", "WindowGetMouseRegion",
    "MouseRegionAddPoint", "MouseRegionAddPoints", "MouseRegionSetOptions", "WindowNewTurtleShell",
    # shapes with options, point lists and vectors
    "WindowDrawCircle", "WindowDrawEllipse", "WindowDrawRectangle", "WindowDrawLine", "WindowDrawLineTo",
    "WindowDrawLineToEx", "WindowDrawArc", "WindowDrawTriangle", "WindowDrawQuadrangle", "WindowDrawBezier",
    "WindowDrawQuadBezier", "WindowDrawGrid", "WindowDrawTriangle_Test", "WindowDrawPolygon", "WindowDrawVector",
    # window bitmaps and console input
    "WindowDisplayBitmap", "WindowDisplayBitmapR", "WinConsoleGetNumber", "WinConsoleGetFloat",
    # controls made in windows
    "WindowNewButton", "WindowNewListbox", "WindowNewInputBox", "WindowNewSlider", "WindowTextWidget",
    "WindowColorSelector", "WindowColorWheel",
    # images, dialogs and console input
    "ReadImageFile", "ImgView", "ImgViewR", "ImgBeforeAfter", "ImgBeforeAfterR", "InfoWindow", "YesNoWindow",
    "YesNoCancelWindow", "OkCancelWindow", "PleaseWaitWindow", "GetInteger", "GetFloat", "GetString",
    "ConsoleGetNumber", "ConsoleGetFloat",
    # colour selectors and wheels, text widgets
    "ColorSelector", "ColorSelector_ValueChanged", "ColorSelector_SetLocation", "ColorSelector_OkPressed",
    "ColorSelector_CancelPressed", "ColorSelector_WindowClosed", "ColorWheel_ValueChanged", "ColorWheel_SetLocation",
    "TextWidgetWrite",
    # developer-controls columns
    "DevButton", "DevCheckbox", "DevCombobox", "DevInputBox", "DevRadioButtons", "DevSlider", "DevText",
    "DevTextWidget", "DevWindow", "DevControlButton", "DevControlCheckbox", "DevControlCombobox",
    "DevControlInputBox", "DevControlRadioButtons", "DevControlSlider", "DevControlTextWidget", "DevControlWindow",
    "NewDevWindow", "DevBitmap", "DevControlBitmap", "DevSetBgBitmap", "DevControlSetBgBitmap", "DevSetConfig",
    "DevControlSetConfig",
}

POSITIONAL, POSITIONAL_AND_KEYWORDS, ONE_OBJECT = 0x1, 0x1 | 0x2, 0x8  # the interpreter's calling-convention bits


def calling_convention(function):
    """The flags word of a built-in function's method entry, read through the function object's pointer to it."""
    method_def = ctypes.c_void_p.from_address(id(function) + 2 * ctypes.sizeof(ctypes.c_void_p)).value
    return ctypes.c_int.from_address(method_def + 2 * ctypes.sizeof(ctypes.c_void_p)).value


def expected_convention(name):
    if name in SINGLE_ARGUMENT:
        return ONE_OBJECT
    return POSITIONAL_AND_KEYWORDS if name in WITH_KEYWORDS else POSITIONAL


def test_every_function_is_called_as_its_group_says():
    names = {name for name in dir(_quorlet) if not name.startswith("__")}
    assert not SINGLE_ARGUMENT & WITH_KEYWORDS
    assert (SINGLE_ARGUMENT | WITH_KEYWORDS) <= names
    wrong = {name: hex(calling_convention(getattr(_quorlet, name))) for name in sorted(names)
             if calling_convention(getattr(_quorlet, name)) != expected_convention(name)}
    assert wrong == {}
    totals = collections.Counter(expected_convention(name) for name in names)
    assert totals == {POSITIONAL: 195, POSITIONAL_AND_KEYWORDS: 86, ONE_OBJECT: 36}


@pytest.mark.parametrize("name, call, rejected", [
    # a single-argument function refuses any other count before it runs, even one that never reads its argument
    ("ImgViewWindowWindowCount", lambda f: f(), TypeError),
    ("WindowUpdate", lambda f: f(1, 2), TypeError),
    # a positional-only function refuses keywords
    ("WindowDrawPixel", lambda f: f(1, 2, 3, color="red"), TypeError),
    ("WindowNewCombobox", lambda f: f(1, 10, 10, width=120), TypeError),
])
def test_the_interpreter_holds_each_function_to_its_convention(name, call, rejected):
    with pytest.raises(rejected):
        call(getattr(_quorlet, name))


def fake_numpy(root, array_api):
    """A numpy package whose _multiarray_umath module holds array_api as _ARRAY_API (or nothing)."""
    core = root / "numpy" / "_core"
    core.mkdir(parents=True)
    (root / "numpy" / "__init__.py").write_text("")
    (core / "__init__.py").write_text("")
    body = "" if array_api is None else f"_ARRAY_API = {array_api}\n"
    (core / "_multiarray_umath.py").write_text(body)
    return root


@pytest.mark.parametrize(
    "array_api, reason",
    [
        ("5", "_ARRAY_API is not PyCapsule object"),
        (None, "has no attribute '_ARRAY_API'"),
    ],
    ids=["not-a-capsule", "missing"],
)
def test_import_fails_with_numpys_reason_when_numpy_is_unusable(tmp_path, array_api, reason):
    fake = fake_numpy(tmp_path / "fake", array_api)
    out = run_python(
        """
        try:
            import _quorlet
        except ImportError as e:
            print("ImportError:", e)
        """,
        extra_path=[fake],
    )
    assert out.returncode == 0, out.stderr
    assert "ImportError: numpy.core.multiarray failed to import" in out.stdout
    assert reason in out.stderr


def test_import_without_numpy(tmp_path):
    # An empty package named numpy has no _core: the import reports numpy's absence.
    (tmp_path / "fake" / "numpy").mkdir(parents=True)
    (tmp_path / "fake" / "numpy" / "__init__.py").write_text("")
    out = run_python(
        """
        try:
            import _quorlet
        except ImportError as e:
            print("ImportError:", e)
        """,
        extra_path=[tmp_path / "fake"],
    )
    assert "ImportError: numpy.core.multiarray failed to import" in out.stdout, out.stderr


def test_second_import_after_a_failed_one_reuses_the_running_toolkit(tmp_path):
    fake = fake_numpy(tmp_path / "fake", "5")
    out = run_python(
        f"""
        import sys
        try:
            import _quorlet
        except ImportError:
            pass
        sys.path.remove({str(fake)!r})
        for name in [n for n in sys.modules if n == "numpy" or n.startswith("numpy.")]:
            del sys.modules[name]
        import _quorlet
        print("functions", _quorlet.SetDebug(0))
        """,
        extra_path=[fake],
    )
    assert out.returncode == 0, out.stderr
    assert "functions True" in out.stdout
    # A second application object would be refused with this warning.
    assert "Multiple Quorkit" not in out.stdout + out.stderr


def test_a_normal_import_prints_nothing():
    out = run_python("import _quorlet")
    assert out.returncode == 0, out.stderr
    assert "quorlet debug" not in out.stdout
    assert "Debug empty" not in out.stdout


def test_layer_entry_points_come_from_the_module_once_it_is_imported():
    layer = quortest.load()
    assert pathlib.Path(layer._lib._name).resolve() == pathlib.Path(_quorlet.__file__).resolve()


def test_a_process_holding_the_layer_library_is_refused_the_module_copy():
    out = run_python(
        """
        import quortest
        quortest.load(quortest.find_library())
        import _quorlet
        try:
            quortest.load()
        except RuntimeError as e:
            print("refused:", e)
        """
    )
    assert out.returncode == 0, out.stderr
    assert "refused:" in out.stdout
    assert "process of their own" in out.stdout


@pytest.fixture
def fib():
    lib = ctypes.CDLL(_quorlet.__file__)
    lib.fibonacci_init.argtypes = [ctypes.c_uint64, ctypes.c_uint64]
    lib.fibonacci_next.restype = ctypes.c_bool
    lib.fibonacci_current.restype = ctypes.c_uint64
    lib.fibonacci_index.restype = ctypes.c_uint32
    return lib


def test_fibonacci_from_zero_and_one(fib):
    fib.fibonacci_init(0, 1)
    values = []
    while fib.fibonacci_next():
        values.append(fib.fibonacci_current())
    assert values[:7] == [1, 1, 2, 3, 5, 8, 13]
    assert len(values) == 93 and fib.fibonacci_index() == 93
    assert values[-1] == 12200160415121876738
    assert fib.fibonacci_current() == values[-1]  # the refused step changed nothing


def test_fibonacci_from_zeros_counts_only(fib):
    fib.fibonacci_init(0, 0)
    for _ in range(5):
        assert fib.fibonacci_next()
    assert (fib.fibonacci_current(), fib.fibonacci_index()) == (0, 5)
