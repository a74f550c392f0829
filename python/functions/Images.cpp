// Module functions that bring images in and show them: reading an image file, making and copying
// bitmap objects, and plain windows that show a bitmap or an array.
// Invariants:
// - Every allocation sized from outside input goes through the toolkit's image readers (which grow
//   with the file, not with the size a header declares) or through a size checked here first.
// - A registered bitmap owns its pixels; working records are freed before the call returns, so the
//   bitmap window draws (copies) what it shows while the call is still running.
//
// [SECTION] Bitmap objects   ReadImageFile CreateBitmap CopyBitmap
// [SECTION] Bitmap windows   BitmapWindow BitmapWindowR
// [SECTION] Method table
#include <string>
#include <utility>

#include "app/CQuorkit.h"
#include "core/Bitmap.h"
#include "python/Arrays.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/Registry.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CBitmap;
using Quor::CQuorkit;
using Quor::CWindow;

namespace {

constexpr char kNotBitmapText[] =
    "Could not find Bitmap: Not a quorlet Bitmap, or supported Array that can be converted to a bitmap.";

CWindow* MainWindow() {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  return app ? app->GetMainWindow() : nullptr;
}

// Hands the bitmap to a new registered object (type 9) and answers its id.
int RegisterBitmap(CBitmap&& bitmap) {
  auto* object = new CBitmap(std::move(bitmap));
  object->tag = 0;
  Utils::CanceledFlag = 0;
  return Utils::AddScriptControl(ControlType::Bitmap, object, MainWindow(), false);
}

bool Usable(const Quor::stBitmap24_t& bitmap) { return bitmap.memory && !bitmap.IsInvalid(); }

// [SECTION] Bitmap objects

PyObject* ReadImageFile(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallOwnFunc(
      "Global::ReadImageFile",
      "Global::ReadImageFile() - Parse returned fail. --> Global::ReadImageFile(filename)", "", 0, args,
      [&](detail::stCall_t& call) -> PyObject* {
        PyObject** s = call.slots;
        Quor::CString path;
        if (s[0] && PyUnicode_Check(s[0]))
          if (auto text = Utils::GetPyString(s[0])) path = text->GetText();
        KwList list;
        Quor::CString optionText;
        CWindow* withText = Utils::ProcessKeywords(s, list, optionText, keywords);
        bool noError = withText && withText->OptionBool("NoError", false);
        if (withText) withText->SetOptionText(nullptr);

        if (!*path.GetText()) {
          Debug(noError ? kDebugInfo : kDebugError,
                Utils::FormatFuncMsg("%s", "Input bitmap path was empty."));
          return PyLong_FromLong(0);
        }
        CBitmap image = CQuorkit::ReadImageFile(path.GetText(), nullptr);
        if (!Usable(image)) {
          if (noError) {
            Debug(kDebugInfo, Utils::FormatFuncMsg("%s", kNotBitmapText));
            return PyLong_FromLong(0);
          }
          detail::Fail(call, PyExc_AttributeError, kNotBitmapText, kDebugError);
        }
        return PyLong_FromLong(RegisterBitmap(std::move(image)));
      });
}

// Width and height from (w, h) numbers or one tuple or list of two; empty text when readable.
const char* ReadSize(PyObject** s, int32_t& width, int32_t& height) {
  static constexpr char kNotSize[] = "Input was not size or list pair.";
  // Sizes beyond 32 bits are read as a value outside the allowed range, not as "no size".
  auto number = [](PyObject* v, int32_t& out) {
    if (!v || !(PyFloat_Check(v) || PyLong_Check(v))) {
      Utils::SayNotReadAsNumber(v);
      return false;
    }
    if (PyFloat_Check(v)) {
      out = Utils::TruncateFloat(PyFloat_AsDouble(v));
    } else if (!Utils::ReadInt32(v, out)) {
      out = -1;
    }
    return true;
  };
  if (s[0] && (PyFloat_Check(s[0]) || PyLong_Check(s[0]))) {
    if (!number(s[0], width) || !number(s[1], height)) return kNotSize;
  } else if (s[0] && (PyTuple_Check(s[0]) || PyList_Check(s[0])) && PySequence_Fast_GET_SIZE(s[0]) >= 2) {
    // The list's or tuple's own items: a subclass's __len__ or __getitem__ is not asked, so it can
    // neither claim items that are not there nor raise.
    PyObject** items = PySequence_Fast_ITEMS(s[0]);
    for (int k = 0; k < 2; ++k)
      if (!PyFloat_Check(items[k]) && !PyLong_Check(items[k]) && Utils::Said(Utils::SayItemNotRead(s[0], k)))
        return kNotSize;  // nothing of the pair is read after a warning about it
    width = Utils::GetPyInt(items[0], 0);
    height = Utils::GetPyInt(items[1], 0);
  } else {
    Utils::SayNotReadAsNumber(s[0]);
    return kNotSize;
  }
  if (width == 0 || height == 0) return "One or both size values were 0.";
  if (width < 1 || width > 9999 || height < 1 || height > 9999)
    return "Bitmap Size is too large or has negative values.";
  return "";
}

PyObject* CreateBitmap(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc(
      "Global::CreateBitmap",
      "Global::CreateBitmap() - Parse returned fail. --> Global::CreateBitmap((x,y or size)",
      "Error: need Global::CreateBitmap((x,y or size).", 1, args, [](detail::stCall_t& call) {
        int32_t width = 0, height = 0;
        const char* refused = ReadSize(call.slots, width, height);
        if (*refused) {
          Debug(kDebugInfo, Utils::FormatFuncMsg("%s", refused));
          return 0;
        }
        CBitmap bitmap = CQuorkit::CreateBitmap(SIZE{width, height});
        if (!Usable(bitmap)) {
          Utils::CanceledFlag = 1;
          Debug(kDebugInfo, Utils::FormatFuncMsg("%s", "Could not create bitmap for unknown reason."));
          return 0;
        }
        bitmap.FillRect(RGB(255, 0, 0), POINT{0, 0}, SIZE{0, 0});
        int id = RegisterBitmap(std::move(bitmap));
        Debug(kDebugInternal, Utils::FormatFuncMsg("Bitmap Created ok.  Size = %d,%d\n", width, height));
        return id;
      });
}

PyObject* CopyBitmap(PyObject*, PyObject* args) {
  return Utils::CallOwnFunc(
      "Global::CopyBitmap", "Global::CopyBitmap() - Parse returned fail. --> Global::CopyBitmap(bitmap)",
      "Error: need Global::CopyBitmap(bitmap).", 1, args, [](detail::stCall_t& call) {
        auto* source =
            static_cast<CBitmap*>(Utils::GetScriptControl(call.slots[0], ControlType::Bitmap, nullptr));
        if (!source) {
          Debug(kDebugInfo, Utils::FormatFuncMsg("%s", "Input value is not a bitmap ID."));
          return 0;
        }
        CBitmap copy = CQuorkit::CreateBitmap(SIZE{source->width, source->height});
        if (!Usable(copy) || !Usable(*source) ||
            !copy.CopyFrom(*source, POINT{0, 0}, POINT{0, 0}, SIZE{0, 0})) {
          Utils::CanceledFlag = 1;
          return 0;
        }
        int id = RegisterBitmap(std::move(copy));
        Debug(kDebugInternal, Utils::FormatFuncMsg("%s", "Bitmap copied ok."));
        return id;
      });
}

// [SECTION] Bitmap windows

PyObject* ShowBitmapWindow(PyObject* args, bool reversed) {
  return Utils::CallOwnFunc(
      "Global::BitmapWindow",
      "Global::BitmapWindow() - Parse returned fail. --> Global::BitmapWindow(BitmapID/Bitmap "
      "Memory,[optional] "
      "options)",
      "Error: need Global::BitmapWindow(BitmapID/Bitmap Memory,[optional] options).", 1, args,
      [reversed](detail::stCall_t& call) {
        PyObject** s = call.slots;
        Quor::CString optionText;
        CWindow* withText = Utils::GetOptsWindow(s, optionText);
        Debug(kDebugInternal, Utils::FormatFuncMsg("opts = %s", optionText.GetText()));
        // Arrays whose rows are not padded to four bytes are taken too: the copy reads by stride.
        stPyBitmap_t view = Utils::GetBitmap(s[0], true);
        Debug(kDebugInternal,
              Utils::FormatFuncMsg("stBitmap Width & Height = %d,%d", view.width, view.height));
        CBitmap working;
        CBitmap* bitmap = CopyCreateBitmap(view, working, false);
        if (!Usable(*bitmap)) {
          if (withText) withText->SetOptionText(nullptr);
          detail::Fail(call, PyExc_AttributeError, kNotBitmapText, kDebugError);
        }
        KwList list;  // these windows take no keyword options
        CWindow* window = reversed ? CQuorkit::BitmapWindowR(*bitmap, list.Head())
                                   : CQuorkit::BitmapWindow(*bitmap, list.Head());
        if (withText) withText->SetOptionText(nullptr);
        // A picture of any size gets a window (cut to the size bound when larger); one that could
        // not be made at all is out of memory.
        if (!window || !window->isValid())
          detail::Fail(call, PyExc_MemoryError, "Could not make the bitmap window.", kDebugError);
        return Utils::AddScriptControl(ControlType::Window, window, MainWindow(), false);
      });
}

PyObject* BitmapWindow(PyObject*, PyObject* args) { return ShowBitmapWindow(args, false); }
PyObject* BitmapWindowR(PyObject*, PyObject* args) { return ShowBitmapWindow(args, true); }

// [SECTION] Method table

constexpr char kComment[] = "--comment--";

PyCFunction WithKeywords(PyCFunctionWithKeywords f) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

const PyMethodDef kMethods[] = {
    {"ReadImageFile", WithKeywords(ReadImageFile), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"CreateBitmap", CreateBitmap, METH_VARARGS, kComment},
    {"CopyBitmap", CopyBitmap, METH_VARARGS, kComment},
    {"BitmapWindow", Utils::SaysRefusals<BitmapWindow>, METH_VARARGS, kComment},
    {"BitmapWindowR", Utils::SaysRefusals<BitmapWindowR>, METH_VARARGS, kComment},
};

}  // namespace

std::span<const PyMethodDef> ImagesMethods() { return kMethods; }

}  // namespace Quorbind
