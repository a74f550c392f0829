// Window functions that show bitmaps in a window (placed, scaled, flipped, rotated), report the
// window's size and pace a drawing loop by the display's refresh.
// Invariants:
// - Sizes derived from options (aspect-kept sizes, percentages) are computed in 64 bits and every
//   size, given or derived, must lie in 1..19999 on both sides to be used; a size outside that
//   shows the bitmap unscaled instead of wrapping around to some other size.
// - The bitmap of a call is the call's own copy (or a registered bitmap, not owned); it is released
//   when the call ends, whatever the outcome.
//
// [SECTION] Bitmaps   WindowDisplayBitmap WindowDisplayBitmapR WindowTransformBitmap
// [SECTION] Size      WindowGetWindowWidth WindowGetWindowHeight
// [SECTION] Vsync     WindowVSyncWait WindowVsyncReady
// [SECTION] Buttons   WindowExitButton
// [SECTION] Console   WinConsoleGetNumber WinConsoleGetFloat
// [SECTION] Method table
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "options/KwFactories.h"
#include "python/Arrays.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CWindow;

namespace {

// Sizes from 20000 up are refused: far past any screen, and they keep the arithmetic in range.
constexpr int64_t kSizeLimit = 20000;

// [SECTION] Bitmaps

// The bitmap of a bitmap argument's view (a registered bitmap or an image array); null when there
// is none. holder keeps a copy made from an array.
const Quor::stBitmap24_t* BitmapOfView(const stPyBitmap_t& view, Quor::CBitmap& holder) {
  if (!view.valid) return nullptr;
  const Quor::CBitmap* made = CopyCreateBitmap(view, holder, false);
  if (!made || !made->memory || made->IsInvalid()) return nullptr;
  return made;
}

const Quor::stBitmap24_t* BitmapArgument(PyObject* value, Quor::CBitmap& holder) {
  return BitmapOfView(Utils::GetBitmap(value, true), holder);
}

bool UsableSize(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width < kSizeLimit && height < kSizeLimit;
}

// Where and how large a bitmap shows, from the call's options.
struct stPlacement_t {
  POINT at{0, 0};
  SIZE size{0, 0};  // both parts positive when scaled
  bool reversed = false;
};

// The size the options ask for: both given, or one with the other kept in the source's aspect; zero
// when none is asked for or the result is out of range.
SIZE OptionSize(int64_t sizeX, int64_t sizeY, int64_t sourceW, int64_t sourceH) {
  int64_t w = 0, h = 0;
  if (sizeX && sizeY) {
    w = sizeX;
    h = sizeY;
  } else if (sizeX > 0) {
    w = sizeX;
    h = sourceH * sizeX / sourceW;
  } else if (sizeY > 0) {
    w = sourceW * sizeY / sourceH;
    h = sizeY;
  }
  if (!UsableSize(w, h)) return SIZE{0, 0};
  return SIZE{(LONG)w, (LONG)h};
}

stPlacement_t ReadPlacement(CWindow& options, const KwList& list, int width, int height) {
  stPlacement_t p;
  // Only the magnitude matters: bitmaps may carry a negative height for top-down rows.
  int64_t sourceW = width < 0 ? -(int64_t)width : width;
  int64_t sourceH = height < 0 ? -(int64_t)height : height;
  p.size = OptionSize(options.OptionIntOrZero("SizeX"), options.OptionIntOrZero("SizeY"), sourceW, sourceH);
  bool foundX = false, foundY = false;
  int x = options.OptionIntFound("LocX", foundX);
  int y = options.OptionIntFound("LocY", foundY);
  // Either part alone places the bitmap, the missing one counting as 0.
  if (foundX || foundY) p.at = POINT{x, y};
  p.reversed = options.OptionBool("Reversed", false);
  if (DebugWanted(kDebugInternal)) {
    Debug(kDebugInternal, Utils::FormatFuncMsg("Size    = %d,%d", (int)p.size.cx, (int)p.size.cy));
    Debug(kDebugInternal, Utils::FormatFuncMsg("Loc     = %d,%d", (int)p.at.x, (int)p.at.y));
    Debug(kDebugInternal, Utils::FormatFuncMsg("SetLoc  = %s", foundX || foundY ? "True" : "False"));
  }

  Quor::stKwTable_t table{};
  Quor::kwType::BuildKwTable(&list.Head(), &table);
  if (const auto* percent = table.Get(Quor::kwId::Percent)) {
    int64_t pct = percent->Get<int>();
    if (pct > 0) {
      bool sized = p.size.cx > 0 && p.size.cy > 0;
      int64_t baseW = sized ? p.size.cx : sourceW, baseH = sized ? p.size.cy : sourceH;
      int64_t w = pct * baseW / 100, h = pct * baseH / 100;
      if (UsableSize(w, h)) p.size = SIZE{(LONG)w, (LONG)h};
    }
  }
  return p;
}

PyObject* DisplayBitmap(PyObject* args, PyObject* keywords, bool reversedForm) {
  return Utils::CallOwnFunc(
      "WindowDisplayBitmap",
      "WindowDisplayBitmap() - Parse returned fail. --> WindowDisplayBitmap(id,Bitmap,[optional] Size, "
      "[optional] "
      "At, [optional] quorlet options)",
      "Error: need WindowDisplayBitmap(id,Bitmap,[optional] Size, [optional] At, [optional] quorlet "
      "options).",
      2, args, [&](detail::stCall_t& call) {
        PyObject** s = call.slots;
        CWindow& window = detail::LookupWindow(call, s[0]);
        const stPyBitmap_t view = Utils::GetBitmap(s[1], true);
        auto refuse = [&call] {
          detail::Fail(
              call, PyExc_AttributeError,
              "Could not find Bitmap: Not a quorlet Bitmap, or supported Array that can be converted to a "
              "bitmap.",
              kDebugError);
        };
        // An array of red-green-blue bytes shown one to one goes straight into the window, without
        // a bitmap of its own; it is converted only when it takes the general path below.
        const bool rgbRows = IsRgbRows(view);
        Quor::CBitmap holder;
        const Quor::stBitmap24_t* bitmap = rgbRows ? nullptr : BitmapOfView(view, holder);
        if (!rgbRows && !bitmap) refuse();
        KwList list;
        Quor::CString optionText;
        stPlacement_t place;
        if (CWindow* options = Utils::ProcessKeywords(s, list, optionText, keywords)) {
          place = ReadPlacement(*options, list, bitmap ? bitmap->width : view.width,
                                bitmap ? bitmap->height : view.height);
          options->SetOptionText(nullptr);
        }
        bool flipped = reversedForm || place.reversed;
        const bool scaled = place.size.cx > 0 && place.size.cy > 0;
        if (rgbRows && !scaled) {
          int shown =
              window.DisplayRgbRows(place.at, view.pixels, view.width, view.height, view.rowStride, flipped);
          if (shown >= 0) return shown == 1;
        }
        if (!bitmap && !(bitmap = BitmapOfView(view, holder))) refuse();
        if (scaled)
          return flipped ? window.DisplayBitmapRevEx(*bitmap, place.at, place.size)
                         : window.DisplayBitmapEx(*bitmap, place.at, place.size);
        return flipped ? window.DisplayBitmapR(place.at, *bitmap) : window.DisplayBitmap(place.at, *bitmap);
      });
}

PyObject* WindowDisplayBitmap(PyObject*, PyObject* args, PyObject* keywords) {
  return DisplayBitmap(args, keywords, false);
}

PyObject* WindowDisplayBitmapR(PyObject*, PyObject* args, PyObject* keywords) {
  return DisplayBitmap(args, keywords, true);
}

PyObject* WindowTransformBitmap(PyObject*, PyObject* args) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "TransformBitmap", "(id,iX,iY,Bitmap,Angle,Zoom,bReverse)", 7, args, kNotWindowText,
      [](CWindow& w, PyObject** s, PyObject** excType) {
        int x = Utils::GetPyInt(s[1], 0), y = Utils::GetPyInt(s[2], 0);
        double angle = Utils::GetPyDouble(s[4], 0), zoom = Utils::GetPyDouble(s[5], 1.0);
        bool reverse = s[6] == Py_True;
        Quor::CBitmap holder;
        const Quor::stBitmap24_t* bitmap = BitmapArgument(s[3], holder);
        if (!bitmap) {
          const char* text = "Bitmap was not a recognized Quorkit or array-based 24-bit bitmap.";
          *excType = PyExc_AttributeError;
          Debug(kDebugFatal, Utils::FormatFuncMsg("%s", text));
          throw text;
        }
        w.TransformBitmap(x, y, *bitmap, angle, zoom, reverse ? 2 : 0);
        return true;
      });
}

// [SECTION] Size

PyObject* WindowGetWindowWidth(PyObject*, PyObject* args) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "GetWindowWidth", "(id)", 2, args, kNotWindowText,
      [](CWindow& w, PyObject** s) { return w.GetWindowWidth(s[1] == Py_True); });
}

PyObject* WindowGetWindowHeight(PyObject*, PyObject* args) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "GetWindowHeight", "(id)", 2, args, kNotWindowText,
      [](CWindow& w, PyObject** s) { return w.GetWindowHeight(s[1] == Py_True); });
}

// [SECTION] Vsync

PyObject* WindowVSyncWait(PyObject*, PyObject* args) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "VsyncWait", "(id)", 1, args, kNotWindowText, [](CWindow& w, PyObject**) { return w.VsyncWait(0); });
}

PyObject* WindowVsyncReady(PyObject*, PyObject* args) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "VsyncReady", "(id)", 1, args, kNotWindowText,
      [](CWindow& w, PyObject**) { return w.VsyncReady(false); });
}

// [SECTION] Buttons

// A closing button at the bottom of the window, waited on until pressed or the window closes.
PyObject* WindowExitButton(PyObject*, PyObject* args) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "ExitButton", "(id,text)", 2, args, kNotWindowText, [](CWindow& w, PyObject** s) {
        Quor::CString text;
        if (s[1] && PyUnicode_Check(s[1]))
          if (auto t = Utils::GetPyString(s[1])) text = t->GetText();
        w.ExitButton(PyUnicode_Check(s[1]) ? text.GetText() : nullptr);
        return 0;
      });
}

// [SECTION] Console

// A number typed on the window's console line at the write position (CWindow::GetConsoleInteger
// and GetConsoleFloat, which show a window that was never shown).
template <class R>
PyObject* ConsoleNumber(const char* name, PyObject* args, PyObject* keywords) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      name, "(id,text)", 2, args, kNotWindowText, [&](CWindow& w, PyObject** s) -> R {
        Quor::CString prompt;
        if (s[1] && PyUnicode_Check(s[1]))
          if (auto t = Utils::GetPyString(s[1])) prompt = t->GetText();
        KwList list;
        Quor::CString optionText;
        Utils::ProcessKeywords(s, list, optionText, keywords);
        if constexpr (std::is_same_v<R, int>)
          return w.GetConsoleInteger(prompt.GetText(), list.Head());
        else
          return w.GetConsoleFloat(prompt.GetText(), list.Head());
      });
}

PyObject* WinConsoleGetNumber(PyObject*, PyObject* args, PyObject* keywords) {
  return ConsoleNumber<int>("ConsoleGetNumber", args, keywords);
}

PyObject* WinConsoleGetFloat(PyObject*, PyObject* args, PyObject* keywords) {
  return ConsoleNumber<double>("ConsoleGetFloat", args, keywords);
}

// [SECTION] Method table

PyCFunction WithKeywords(PyObject* (*f)(PyObject*, PyObject*, PyObject*)) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

const PyMethodDef kMethods[] = {
    {"WindowDisplayBitmap", WithKeywords(Utils::KeepsNothing<WindowDisplayBitmap>),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {"WindowDisplayBitmapR", WithKeywords(Utils::KeepsNothing<WindowDisplayBitmapR>),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {"WindowTransformBitmap", Utils::KeepsNothing<WindowTransformBitmap>, METH_VARARGS, nullptr},
    {"WindowGetWindowWidth", Utils::KeepsNothing<WindowGetWindowWidth>, METH_VARARGS, nullptr},
    {"WindowGetWindowHeight", Utils::KeepsNothing<WindowGetWindowHeight>, METH_VARARGS, nullptr},
    {"WindowVSyncWait", WindowVSyncWait, METH_VARARGS, nullptr},
    {"WindowVsyncReady", WindowVsyncReady, METH_VARARGS, nullptr},
    {"WindowExitButton", WindowExitButton, METH_VARARGS, nullptr},
    {"WinConsoleGetNumber", WithKeywords(WinConsoleGetNumber), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"WinConsoleGetFloat", WithKeywords(WinConsoleGetFloat), METH_VARARGS | METH_KEYWORDS, nullptr},
};

}  // namespace

std::span<const PyMethodDef> WindowBitmapsMethods() { return kMethods; }

}  // namespace Quorbind
