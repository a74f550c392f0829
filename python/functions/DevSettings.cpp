// Module functions that set up a developer-controls column once it exists: bitmap items and
// backgrounds, location, the next row, background colours, closing and auto-close, and several
// settings at once from keywords. Dev... functions act on the default column, DevControl...
// functions on the column named by their first argument.
// Invariants:
// - A refusal is a warning and the function goes on to its result; nothing here raises except the
//   frames and DevSetLocation's number check.
// - A bitmap read or copied for a call is released when the call ends.
//
// [SECTION] Bitmaps        DevBitmap DevControlBitmap DevSetBgBitmap DevControlSetBgBitmap
// [SECTION] Settings       DevSetLocation DevSetNextY DevControlSetNextY DevSetBgColor
//                          DevControlSetBgColor DevWindowClosed DevControlWindowClosed DevAutoClose
//                          DevAllowAutoClose
// [SECTION] Configuration  DevSetConfig DevControlSetConfig
// [SECTION] Method table
#include <cstring>
#include <string>

#include "app/CQuorkit.h"
#include "controls/DevControls.h"
#include "python/Arrays.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/ConvertColor.h"
#include "python/Registry.h"
#include "python/functions/Controls.h"
#include "python/functions/DevShared.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CBitmap;
using Quor::CDevControls;
using Quor::CQuorkit;
using Quor::CString;
using Quor::RgbColor;

namespace {

constexpr char kArrayFailedText[] =
    "Bitmap file (.jpg,.png, etc.) could not be loaded.  It either was not found or was corrupted.";
constexpr char kNotValidText[] =
    "Bitmap was not valid.  Either it was not found, was empty, or was corrupted.";
constexpr char kNoBitmapText[] =
    "Bitmap must be a valid bitmap or path to a bitmap image (.bmp,.png,.jpg, etc.)";
constexpr char kYText[] = "Y Value needs to be an integer or float value.";
constexpr char kXYText[] = "X and Y values must be float or integer values.";
constexpr char kLocationText[] = "Location value must be an x,y pair of type list, tuple, array, etc.";
constexpr char kFirstColourText[] =
    "Dev bgColor was not set because the first color was not recognized as a color.";
constexpr char kSecondColourText[] = "The second color specified was not recognized as a color.";

// A warning at level: on the debug output and as a Python warning naming the function.
void Warn(int level, const char* text) {
  Debug(level, Utils::FormatFuncMsg("%s", text));
  Utils::WarnFuncMsg(PyExc_AttributeError, "%s", text);
}

// [SECTION] Bitmaps

// The bitmap an argument stands for: a path read from its file, a registered bitmap, or an array's
// pixels copied into holder. Null with refusal set when there is none to use.
const Quor::stBitmap24_t* ResolveBitmap(PyObject* value, CBitmap& holder, const char*& refusal) {
  refusal = nullptr;
  const Quor::stBitmap24_t* bitmap = nullptr;
  if (value && PyUnicode_Check(value)) {
    CString path = DevArgs::Text(value);
    holder = CQuorkit::ReadImageFile(path.GetText(), nullptr);
    bitmap = &holder;
  } else {
    stPyBitmap_t view = Utils::GetBitmap(value, true);
    if (view.error) {
      refusal = kArrayFailedText;
      return nullptr;
    }
    if (!view.valid) {
      refusal = kNoBitmapText;
      return nullptr;
    }
    bitmap = CopyCreateBitmap(view, holder, false);
  }
  if (!bitmap || !bitmap->GetMemory() || bitmap->IsInvalid()) {
    refusal = kNotValidText;
    return nullptr;
  }
  return bitmap;
}

// body(bitmap) calls the toolkit; a refusal is a warning and the answer False.
template <class Body>
bool WithBitmap(PyObject* value, Body&& body) {
  CBitmap holder;
  const char* refusal = nullptr;
  const Quor::stBitmap24_t* bitmap = ResolveBitmap(value, holder, refusal);
  if (!bitmap) {
    Warn(kDebugWarning, refusal);
    return false;
  }
  body(*bitmap);
  return true;
}

// The title of a bitmap item: a str, else none.
CString TitleOf(PyObject* value, bool& given) {
  given = value && PyUnicode_Check(value);
  return DevArgs::Text(value);
}

PyObject* DevBitmap(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallGlobalFunc(
      "DevBitmap", "(bitmap,[optional] title,[optional] options)", 1, args, [&](PyObject** s) -> bool {
        DevArgs::stOptions_t opts;
        opts.Translate(s, keywords);
        bool given = false;
        CString title = TitleOf(s[1], given);
        return WithBitmap(s[0], [&](const Quor::stBitmap24_t& b) {
          CQuorkit::DevBitmap(b, given ? title.GetText() : nullptr, opts.list.Head());
        });
      });
}

PyObject* DevControlBitmap(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallControlFunc<ControlType::DevControls, CDevControls>(
      "NewBitmap", "(id,bitmap,[optional] title,[optional] options)", 2, args, kControlLookupText,
      [&](PyObject** s, CDevControls& dev) -> bool {
        DevArgs::stOptions_t opts;
        opts.Translate(s, keywords);
        bool given = false;
        CString title = TitleOf(s[2], given);
        return WithBitmap(s[1], [&](const Quor::stBitmap24_t& b) {
          dev.AddBitmap(b, given ? title.GetText() : nullptr, opts.list.Head());
        });
      });
}

PyObject* DevSetBgBitmap(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallGlobalFunc(
      "DevSetBgBitmap", "(bitmap,displaybar,opts = None,*args)", 1, args, [&](PyObject** s) -> bool {
        DevArgs::stOptions_t opts;
        opts.Translate(s, keywords);
        bool bar = DevArgs::Flag(s[1]);
        return WithBitmap(
            s[0], [&](const Quor::stBitmap24_t& b) { CQuorkit::DevSetBgBitmap(b, bar, opts.list.Head()); });
      });
}

PyObject* DevControlSetBgBitmap(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallControlFunc<ControlType::DevControls, CDevControls>(
      "SetBgBitmap", "(id,bitmap,displaybar,opts = None,*args)", 2, args, kControlLookupText,
      [&](PyObject** s, CDevControls& dev) -> bool {
        DevArgs::stOptions_t opts;
        opts.Translate(s, keywords);
        bool bar = DevArgs::Flag(s[2]);
        return WithBitmap(s[1],
                          [&](const Quor::stBitmap24_t& b) { dev.SetBgBitmap(b, bar, opts.list.Head()); });
      });
}

// [SECTION] Settings

PyObject* DevSetLocation(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("DevSetLocation", "(x,y)", 2, args,
                               [](PyObject** s, PyObject** excType) -> bool {
                                 auto x = DevArgs::Number(s[0]), y = DevArgs::Number(s[1]);
                                 if (!x || !y) {
                                   *excType = PyExc_AttributeError;
                                   Debug(kDebugFatal, Utils::FormatFuncMsg("%s", kXYText));
                                   throw kXYText;
                                 }
                                 CQuorkit::DevSetLocation(*x, *y);
                                 return true;
                               });
}

bool SetNextY(PyObject* value, CDevControls* dev) {
  auto y = DevArgs::Number(value);
  if (!y) {
    Warn(kDebugError, kYText);
    return false;
  }
  // False when the column refuses the place (one past the size bound).
  return dev ? dev->SetNextY(*y) : CQuorkit::DevSetNextY(*y);
}

PyObject* DevSetNextY(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("DevSetNextY", "(y value)", 1, args,
                               [](PyObject** s) -> bool { return SetNextY(s[0], nullptr); });
}

PyObject* DevControlSetNextY(PyObject*, PyObject* args) {
  return Utils::CallControlFunc<ControlType::DevControls, CDevControls>(
      "SetNextY", "(id, y value)", 2, args, kControlLookupText,
      [](PyObject** s, CDevControls& dev) -> bool { return SetNextY(s[1], &dev); });
}

// The colours and bar of a background call; first stays unset when nothing names a colour.
struct stBgColors_t {
  RgbColor first{-1, -1, -1};
  RgbColor second{-1, -1, -1};
  bool bar = true;
};

stBgColors_t ReadBgColors(PyObject* color1, PyObject* color2, PyObject* displayBar) {
  stBgColors_t c;
  const RgbColor unset(-1, -1, -1);
  if (color1 && PyUnicode_Check(color1)) {
    CString text = DevArgs::Text(color1);
    const char* t = text.GetText();
    const char* comma = std::strchr(t, ',');
    size_t length = std::strlen(t);
    // "first,second" names two colours, unless the text is written as numbers: one "r,g,b" colour
    // ("0,160,0"), or one that cannot be read ("-1,0,0"), never a second.
    if (comma && comma != t && comma != t + length - 1 && !Utils::IsNumericColorText(t)) {
      std::string firstName(t, comma - t);
      c.first = CQuorkit::FindColor(firstName.c_str());
      c.second = CQuorkit::FindColor(comma + 1);
      if (!c.first.IsValid()) Warn(kDebugWarning, kFirstColourText);
      if (!c.second.IsValid()) Warn(kDebugWarning, kSecondColourText);
    }
  }
  if (!c.first.IsValid()) {
    c.first = Utils::GetPyColor(color1, unset);
    if (!c.first.IsValid()) Warn(kDebugWarning, kFirstColourText);
  }
  if (!c.second.IsValid()) {
    c.second = Utils::GetPyColor(color2, unset);
    if (color2 && color2 != Py_None && !c.second.IsValid()) Warn(kDebugWarning, kSecondColourText);
  }
  c.bar = displayBar != Py_False;
  return c;
}

PyObject* DevSetBgColor(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("DevSetBgColor", "(color1,color2,display_bar)", 1, args,
                               [](PyObject** s) -> bool {
                                 stBgColors_t c = ReadBgColors(s[0], s[1], s[2]);
                                 if (c.first.IsValid()) CQuorkit::DevSetBgColor(c.first, c.second, c.bar);
                                 return true;
                               });
}

PyObject* DevControlSetBgColor(PyObject*, PyObject* args) {
  return Utils::CallControlFunc<ControlType::DevControls, CDevControls>(
      "SetBgColor", "(id,color1,color2,display_bar)", 2, args, kControlLookupText,
      [](PyObject** s, CDevControls& dev) -> bool {
        stBgColors_t c = ReadBgColors(s[1], s[2], s[3]);
        dev.SetBgColor(c.first, c.second, c.bar);
        return true;
      });
}

PyObject* DevWindowClosed(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("DevWindowClosed", "(addbutton)", 1, args, [](PyObject** s) -> bool {
    return CQuorkit::DevWindowClosed(DevArgs::Flag(s[0]));
  });
}

PyObject* DevControlWindowClosed(PyObject*, PyObject* args) {
  return Utils::CallControlFunc<ControlType::DevControls, CDevControls>(
      "WindowClosed", "(id,addbutton)", 2, args, kControlLookupText,
      [](PyObject** s, CDevControls& dev) -> bool { return dev.WindowClosed(DevArgs::Flag(s[1])); });
}

PyObject* DevAutoClose(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("DevAutoClose", "()", 0, args, [](PyObject** s) -> bool {
    CQuorkit::DevAutoClose(DevArgs::Flag(s[0]));
    return true;
  });
}

PyObject* DevAllowAutoClose(PyObject*, PyObject* args) {
  return Utils::CallGlobalFunc("DevAllowAutoClose", "()", 0, args, [](PyObject** s) -> bool {
    CQuorkit::DevAllowAutoClose(DevArgs::Flag(s[0]));
    return true;
  });
}

// [SECTION] Configuration

const char* const kConfigKeys[] = {"loc",        "location",  "bgcolor",   "bgbitmap", "ypos",
                                   "autoclosex", "autoclose", "closeable", "topbar",   nullptr};

// A list or tuple of at least two items; an item that is not an int counts as 0. The count and the
// items are the object's own storage, never its __len__ or __getitem__, which a subclass can make lie.
bool ReadLocation(PyObject* value, int& x, int& y) {
  if (!value || !(PyList_Check(value) || PyTuple_Check(value)) || PySequence_Fast_GET_SIZE(value) < 2)
    return false;
  // Both items are read before either is said: nothing of the pair is read after a warning about it.
  int32_t v[2] = {0, 0};
  bool read[2];
  for (int i = 0; i < 2; ++i) {
    PyObject* o = PySequence_Fast_GET_ITEM(value, i);
    read[i] = PyLong_Check(o) && Utils::ReadInt32(o, v[i]);
    if (!read[i]) v[i] = 0;
  }
  for (int i = 0; i < 2; ++i)
    if (!read[i] && Utils::Said(Utils::SayItemNotRead(value, i))) break;
  x = v[0];
  y = v[1];
  return true;
}

void Configure(CDevControls* dev, PyObject* keywords) {
  if (!dev || !keywords || !PyDict_Check(keywords)) return;
  bool topBar = true;
  Utils::ForEachKeyword(keywords, kConfigKeys, [&](int index, const char*, PyObject* value) {
    const bool flag = value != Py_False;
    switch (index) {
      case 0:
      case 1: {
        int x = 0, y = 0;
        if (ReadLocation(value, x, y))
          dev->SetLocation(x, y);
        else
          Warn(kDebugError, kLocationText);
        break;
      }
      case 2:
        if (PyUnicode_Check(value)) {
          CString text = DevArgs::Text(value);
          dev->SetBgColor(text.GetText(), nullptr, true);
        } else {
          RgbColor c = Utils::GetPyColor(value, RgbColor(-1, -1, -1));
          if (c.IsValid()) dev->SetBgColor(c, topBar);
        }
        break;
      case 3: {
        CBitmap holder;
        const char* refusal = nullptr;
        const Quor::stBitmap24_t* bitmap = ResolveBitmap(value, holder, refusal);
        if (bitmap)
          dev->SetBgBitmap(*bitmap, topBar);
        else
          Warn(kDebugError, refusal);
        break;
      }
      case 4:
        if (auto y = DevArgs::Number(value)) dev->SetNextY(*y);
        break;
      case 5:
        dev->SetAutoCloseX(flag);
        break;
      case 6:
        dev->SetAutoClose(flag);
        break;
      case 7:
        dev->SetCloseable(flag, false);
        break;
      case 8:
        topBar = flag;
        break;
      default:
        break;
    }
  });
}

PyObject* DevSetConfig(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallGlobalFunc("DevSetConfig", "([keywords] loc, bgcolor, bgbitmap, ypos, autoclose, ...)", 0,
                               args, [&](PyObject**) -> bool {
                                 if (keywords && CQuorkit::GetDevControls())
                                   Configure(CQuorkit::DefaultDevControls(), keywords);
                                 return true;
                               });
}

PyObject* DevControlSetConfig(PyObject*, PyObject* args, PyObject* keywords) {
  return Utils::CallControlFunc<ControlType::DevControls, CDevControls>(
      "SetConfig", "(id,[keywords] loc, bgcolor, bgbitmap, ypos, autoclose, ...)", 1, args,
      kControlLookupText, [&](PyObject**, CDevControls& dev) -> bool {
        Configure(&dev, keywords);
        return true;
      });
}

// [SECTION] Method table

#define KW(fn) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(fn)), METH_VARARGS | METH_KEYWORDS
const PyMethodDef kMethods[] = {
    {"DevBitmap", KW(Utils::SaysRefusals<DevBitmap>), nullptr},
    {"DevControlBitmap", KW(Utils::SaysRefusals<DevControlBitmap>), nullptr},
    {"DevSetBgBitmap", KW(Utils::SaysRefusals<DevSetBgBitmap>), nullptr},
    {"DevControlSetBgBitmap", KW(Utils::SaysRefusals<DevControlSetBgBitmap>), nullptr},
    {"DevSetLocation", DevSetLocation, METH_VARARGS, nullptr},
    {"DevSetNextY", Utils::SaysRefusals<DevSetNextY>, METH_VARARGS, nullptr},
    {"DevControlSetNextY", Utils::SaysRefusals<DevControlSetNextY>, METH_VARARGS, nullptr},
    {"DevSetBgColor", DevSetBgColor, METH_VARARGS, nullptr},
    {"DevControlSetBgColor", DevControlSetBgColor, METH_VARARGS, nullptr},
    {"DevWindowClosed", DevWindowClosed, METH_VARARGS, nullptr},
    {"DevControlWindowClosed", DevControlWindowClosed, METH_VARARGS, nullptr},
    {"DevAutoClose", DevAutoClose, METH_VARARGS, nullptr},
    {"DevAllowAutoClose", DevAllowAutoClose, METH_VARARGS, nullptr},
    {"DevSetConfig", KW(Utils::SaysRefusals<DevSetConfig>), nullptr},
    {"DevControlSetConfig", KW(Utils::SaysRefusals<DevControlSetConfig>), nullptr},
};
#undef KW

}  // namespace

std::span<const PyMethodDef> DevSettingsMethods() { return kMethods; }

}  // namespace Quorbind
