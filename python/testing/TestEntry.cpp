// Test entry points of the binding: extern "C" functions of the module's shared object, reached
// from pytest with ctypes.PyDLL (they take and answer Python objects, so they run holding the
// interpreter lock). They expose the converters, the registry and the call frames, none of which has
// a module function of its own yet; they add nothing to the module's function table.
#include <new>
#include <stdexcept>
#include <string>

#include "app/CQuorkit.h"
#include "app/ProcessWindow.h"
#include "engine/GuiThread.h"
#include "python/Arrays.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/ConvertColor.h"
#include "python/DebugOut.h"
#include "python/Registry.h"
#include "python/keywords/KeywordProcessor.h"
#include "python/keywords/NameTables.h"
#include "viewers/BeforeAfter.h"
#include "viewers/ImageView.h"
#include "window/Window.h"

using namespace Quorbind;

namespace {

PyObject* Pair(int x, int y) { return Py_BuildValue("(ii)", x, y); }
PyObject* Color(const Quor::RgbColor& c) { return Py_BuildValue("(iii)", c.red, c.green, c.blue); }
PyObject* Gradient(const Quor::stColorGradient_t& g) {
  return Py_BuildValue("(OOiiNN)", g.hasOpacity1 ? Py_True : Py_False, g.hasOpacity2 ? Py_True : Py_False,
                       g.opacity1, g.opacity2, Color(g.color1), Color(g.color2));
}
template <class T>
PyObject* OrNone(const std::optional<T>& v, PyObject* (*make)(const T&)) {
  if (!v) Py_RETURN_NONE;
  return make(*v);
}

// Stand-ins for registered objects: addresses that are distinct and stable for the process.
char g_objects[256];
void* ObjectOf(long long token) { return token < 0 || token >= 256 ? nullptr : &g_objects[token]; }
long long TokenOf(void* object) { return object ? (char*)object - g_objects : -1; }

// If a converter left an error pending, it reaches the test as an exception: that is the fault.
PyObject* Checked(PyObject* result) {
  if (PyErr_Occurred()) {
    Py_XDECREF(result);
    return nullptr;
  }
  return result;
}

}  // namespace

extern "C" {

PyObject* quor_py_test_convert(const char* which, PyObject* value, PyObject* fallback) {
  std::string w = which ? which : "";
  if (w == "int") return Checked(PyLong_FromLong(Utils::GetPyInt(value, Utils::GetPyInt(fallback, -99))));
  if (w == "double") return Checked(PyFloat_FromDouble(Utils::GetPyDouble(value, -99.5)));
  if (w == "floatopt") {
    auto v = Utils::GetPyFloatOpt(value);
    return Checked(v ? PyFloat_FromDouble(*v) : Py_NewRef(Py_None));
  }
  if (w == "number") {
    Utils::stPyNumber_t n = Utils::GetPyNumber(value);
    return Checked(Py_BuildValue("(ONN)", n.valid ? Py_True : Py_False,
                                 n.f ? PyFloat_FromDouble(*n.f) : Py_NewRef(Py_None),
                                 n.i ? PyLong_FromLong(*n.i) : Py_NewRef(Py_None)));
  }
  if (w == "string") {
    auto s = Utils::GetPyString(value);
    return Checked(s ? PyBytes_FromString(s->GetText()) : Py_NewRef(Py_None));
  }
  if (w == "pair") {
    Utils::stPyPair_t p = Utils::GetPyPair(value);
    return Checked(Py_BuildValue("(ONN)", p.valid ? Py_True : Py_False,
                                 p.f ? Py_BuildValue("(dd)", p.f->x, p.f->y) : Py_NewRef(Py_None),
                                 p.i ? Pair(p.i->x, p.i->y) : Py_NewRef(Py_None)));
  }
  if (w == "pointf") {
    auto p = Utils::GetPyPointf(value);
    return Checked(p ? Py_BuildValue("(dd)", (double)p->x, (double)p->y) : Py_NewRef(Py_None));
  }
  if (w == "point") {
    auto p = Utils::GetPyPoint(value);
    return Checked(p ? Pair(p->x, p->y) : Py_NewRef(Py_None));
  }
  if (w == "intrect") {
    auto r = Utils::GetPyIntRect(value);
    return Checked(r ? Py_BuildValue("(iiii)", (*r)[0], (*r)[1], (*r)[2], (*r)[3]) : Py_NewRef(Py_None));
  }
  if (w == "rect") {
    bool fifth = true;
    auto r = Utils::GetPyRect(value, fifth);
    return Checked(
        r ? Py_BuildValue("(iiiiiO)", r->x, r->y, r->width, r->height, r->fifth, fifth ? Py_True : Py_False)
          : Py_NewRef(Py_None));
  }
  if (w == "color") return Checked(Color(Utils::GetPyColor(value, Quor::RgbColor(7, 8, 9))));
  if (w == "colora") {
    Quor::stColorGradient_t fallbackColor = Quor::stColorGradient_t::FromRgba(Quor::RgbaColor{7, 8, 9, 77});
    Quor::CString text;
    Quor::stColorGradient_t g = Utils::GetPyColorA(value, fallbackColor, &text);
    return Checked(Py_BuildValue("(Ny)", Gradient(g), text.GetText()));
  }
  if (w == "gradient") {
    Quor::RgbColor a(7, 8, 9), b(7, 8, 9);
    bool ok = Utils::GetPyGradient(value, a, b);
    return Checked(Py_BuildValue("(ONN)", ok ? Py_True : Py_False, Color(a), Color(b)));
  }
  if (w == "quorcolor") {
    Utils::SetCurrentFunction("TestColor");
    PyObject* slot = nullptr;
    stQuorPyColor_t c = GetQuorPyColor(value, &slot);
    if (PyErr_Occurred()) return nullptr;
    return Py_BuildValue("(NO)", Color(c.color), c.valid ? Py_True : Py_False);
  }
  if (w == "sample") {
    Utils::SetNumpyIntSample(value);
    Py_RETURN_NONE;
  }
  if (w == "callable") {
    Utils::SetIntConversionCallable(value == Py_None ? nullptr : value);
    Py_RETURN_NONE;
  }
  PyErr_SetString(PyExc_ValueError, "unknown converter");
  return nullptr;
}

// (layout, width, height, row stride, valid, error, padded, from array, pixels) where pixels are
// the copied bitmap's rows as (r, g, b) bytes without padding, or None when nothing was copied.
PyObject* quor_py_test_bitmap(PyObject* value, int allowUnpadded, int normalized) {
  stPyBitmap_t view = Utils::GetBitmap(value, allowUnpadded != 0);
  Quor::CBitmap out;
  Quor::CBitmap* made = CopyCreateBitmap(view, out, normalized != 0);
  PyObject* pixels = Py_NewRef(Py_None);
  if (made == &out && out.memory && out.width > 0) {
    std::string rgb;
    const unsigned char* base = out.pixels ? out.pixels : out.memory;
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        const unsigned char* p = base + (int64_t)y * out.stride + 3 * x;
        rgb += (char)p[2];
        rgb += (char)p[1];
        rgb += (char)p[0];
      }
    Py_SETREF(pixels, PyBytes_FromStringAndSize(rgb.data(), (Py_ssize_t)rgb.size()));
  }
  return Checked(Py_BuildValue("(iiiLOOOON)", view.layout, view.width, view.height, (long long)view.rowStride,
                               view.valid ? Py_True : Py_False, view.error ? Py_True : Py_False,
                               view.paddedRows ? Py_True : Py_False, view.fromArray ? Py_True : Py_False,
                               pixels));
}

int quor_py_test_register(int kind, long long token) {
  return Utils::AddScriptControl(kind, ObjectOf(token), nullptr, false);
}

// The token registered under the id, or the lookup's exception (with a slot) / -1 (without).
PyObject* quor_py_test_lookup(PyObject* id, int kind, int withSlot) {
  Utils::SetCurrentFunction("TestLookup");
  PyObject* slot = nullptr;
  void* found = Utils::GetScriptControl(id, kind, withSlot ? &slot : nullptr);
  if (!found && withSlot) return nullptr;
  return Checked(PyLong_FromLongLong(TokenOf(found)));
}

// Registers a new bitmap of that size (none when either is 0) as a bitmap object; answers its id.
// Registered objects live as long as the process.
int quor_py_test_register_bitmap(int width, int height) {
  auto* bitmap = new Quor::CBitmap();
  if (width > 0 && height > 0) {
    bitmap->SetSize(width, height);
    bitmap->Fill(Quor::RgbColor(10, 20, 30));
  }
  return Utils::AddScriptControl(Bitmap, bitmap, nullptr, false);
}

const char* quor_py_test_kind_name(int kind) { return Utils::GetControlTypeName(kind); }
int quor_py_test_add_kind(const char* name) { return Utils::AddControlType(name); }

// A frame around a test body. frame: 0 module-level, 1 control (kind), 2 object (kind), 3 the
// single-argument form (args is the one argument). mode chooses the body:
//   0 bool true   1 int 7   2 double 2.5   3 object: the argument count
//   4 throws without a slot (bool)   5 throws without a slot (object)
//   6 chooses ValueError and throws   7 chooses ValueError, neither throws nor raises
//   8 raises its own KeyError, chooses ValueError and throws   9 object: null without throwing
//   10 warns (AttributeError category) and answers true   11 int 0 (single form: shown as bool)
//   12 int: throws without a slot   13 bool: runs out of memory   14 int: throws a library exception
PyObject* quor_py_test_call(int frame, PyObject* args, int kind, int minArgs, int mode) {
  const char* usage = "(id,value)";
  auto count = [](PyObject** a) {
    int n = 0;
    while (n < kMaxArgs && a[n]) ++n;
    return n;
  };
  auto body = [&]<class R>(PyObject** a, PyObject** slot) -> R {
    switch (mode) {
      case 4:
      case 5:
      case 12:
        throw "thrown without a type";
      case 13:
        throw std::bad_alloc();
      case 14:
        throw std::length_error("too long");
      case 6:
        *slot = PyExc_ValueError;
        throw "thrown with a type";
      case 7:
        *slot = PyExc_ValueError;
        break;
      case 8:
        PyErr_SetString(PyExc_KeyError, "raised by the body");
        *slot = PyExc_ValueError;
        throw "thrown after raising";
      case 10:
        Utils::WarnFuncMsg(PyExc_AttributeError, "a warning %d", 5);
        break;
      default:
        break;
    }
    if constexpr (std::is_same_v<R, bool>)
      return true;
    else if constexpr (std::is_same_v<R, int>)
      return mode == 11 ? 0 : 7;
    else if constexpr (std::is_same_v<R, double>)
      return 2.5;
    else
      return mode == 9 ? nullptr : PyLong_FromLong(a ? count(a) : -1);
  };
  auto run = [&]<class R>() -> PyObject* {
    switch (frame) {
      case 0:
        return Utils::CallGlobalFunc("TestGlobal", usage, minArgs, args, [&](PyObject** a, PyObject** s) {
          return body.template operator()<R>(a, s);
        });
      case 1:
        return Utils::CallControlFunc<Button, char>(
            "TestControl", usage, minArgs, args, "Could not find Button Object.",
            [&](PyObject** a, PyObject** s, char&) { return body.template operator()<R>(a, s); });
      case 2:
        return Utils::CallObjectFunc<Window, char>(
            "TestObject", usage, minArgs, args, "Input object was not a valid window.",
            [&](char&, PyObject** a, PyObject** s) { return body.template operator()<R>(a, s); });
      default:
        if constexpr (std::is_same_v<R, int>)
          return Utils::CallObjectFunc1<Window, char, true>(
              "TestSingle", args, "Input object was not a valid window.",
              [&](char&, PyObject**, PyObject** s) { return body.template operator()<R>(nullptr, s); });
        else
          return Utils::CallObjectFunc1<Window, char, false>(
              "TestSingle", args, "Input object was not a valid window.",
              [&](char&, PyObject**, PyObject** s) { return body.template operator()<R>(nullptr, s); });
    }
  };
  (void)kind;
  switch (mode) {
    case 1:
    case 11:
    case 12:
    case 14:
      return run.template operator()<int>();
    case 2:
      return run.template operator()<double>();
    case 3:
    case 5:
    case 9:
      return run.template operator()<PyObject*>();
    default:
      return run.template operator()<bool>();
  }
}

PyObject* quor_py_test_format(const char* function, const char* tag, const char* text) {
  Utils::SetCurrentFunction(function);
  return PyUnicode_FromString(tag ? Utils::FormatSubFuncMsg(tag, "%s", text)
                                  : Utils::FormatFuncMsg("%s", text));
}

void quor_py_test_debug(int level, const char* text) { Debug(level, text); }

// (id, canonical name, kind) of a keyword name, or None.
PyObject* quor_py_test_keyword(const char* name, int vector) {
  stKeywordHit_t hit = LookupKeyword(vector ? VectorKeywordNameMap() : KeywordNameMap(), name);
  if (!hit.found) Py_RETURN_NONE;
  return Py_BuildValue("(isi)", hit.id, hit.name.c_str(), (int)hit.kind);
}

// The platform window of a module window id; 0 when the id names no window (or one without a
// platform window).
uintptr_t quor_py_test_window_handle(PyObject* id) {
  Quor::CWindow* window = static_cast<Quor::CWindow*>(Utils::PeekScriptControl(id, Window));
  PyErr_Clear();
  return window ? (uintptr_t)window->GetWindowHandle() : 0;
}

// The platform window of an image view (kind 1) or compare window (kind 2) id while it is open,
// else 0.
uintptr_t quor_py_test_viewer_handle(PyObject* id, int kind) {
  void* object = Utils::GetScriptControl(id, kind, nullptr);
  PyErr_Clear();
  if (!object) return 0;
  if (kind == ImageView) {
    Quor::CWindow* w = static_cast<Quor::CImageWin*>(object)->GetWindow();
    return w && w != &Quor::CWindow::Fallback() ? (uintptr_t)w->GetWindowHandle() : 0;
  }
  if (kind == BeforeAfterImage)
    return (uintptr_t)static_cast<Quor::ImgBeforeAfter*>(object)->GetWindowHandle();
  return 0;
}

// Runs the keyword processor over the positional tuple and keyword dict: (option text, option ids of
// the list's entries in order, whether the main window was answered).
PyObject* quor_py_test_keywords(PyObject* args, PyObject* keywords) {
  Utils::SetCurrentFunction("TestKeywords");
  PyObject* slots[kArgSlots] = {};
  for (Py_ssize_t i = 0; args && i < PyTuple_Size(args) && i < kMaxArgs; ++i)
    slots[i] = PyTuple_GetItem(args, i);
  KwList list;
  Quor::CString text;
  Quor::CWindow* main = nullptr;
  try {
    main = Utils::ProcessKeywords(slots, list, text, keywords == Py_None ? nullptr : keywords);
  } catch (const char*) {
    return nullptr;  // a warning made an error, pending
  }
  if (PyErr_Occurred()) return nullptr;
  PyObject* ids = PyList_New(0);
  for (int i = 0; i < list.count; ++i) {
    PyObject* id = PyLong_FromLong(list.entries[i].id);
    PyList_Append(ids, id);
    Py_DECREF(id);
  }
  return Py_BuildValue("(sNO)", text.GetText(), ids, main ? Py_True : Py_False);
}

int quor_py_test_keyword_count(int vector) {
  return (int)(vector ? VectorKeywordNameMap() : KeywordNameMap()).size();
}

// The process window as the debug functions leave it: (running, visible, lines written, handle);
// (False, False, 0, 0) when none has been made.
PyObject* quor_py_test_process_window() {
  Quor::CQuorkit* app = Quor::CQuorkit::Current();
  Quor::CProcessWindow* w = app ? app->GetProcessWindow() : nullptr;
  if (!w) return Py_BuildValue("(OOin)", Py_False, Py_False, 0, (Py_ssize_t)0);
  return Py_BuildValue("(OOin)", w->IsRunning() ? Py_True : Py_False, w->IsVisible() ? Py_True : Py_False,
                       w->LinesWritten(), (Py_ssize_t)(uintptr_t)w->GetHandle());
}

// The period the window-update timer starts with, in milliseconds.
int quor_py_test_update_timer_ms() { return Quor::g_winUpdateTimerMs.load(); }

}  // extern "C"

// Answering a modal dialog from Python: the dialog call keeps the interpreter lock while it waits,
// so no Python thread can press its buttons. quor_py_test_answer_dialog starts a native thread that
// waits for a visible button with the caption (an empty caption: a console input line), types into
// the dialog's edit box when text is given, and presses the button; quor_py_test_answered waits for
// that thread and tells what it saw. The answer counts as coming from the moment it is armed until
// the thread ends, so that the dialog waits for it instead of answering by itself.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cwctype>
#include <thread>
#include <vector>

#include "engine/CWinEngine.h"
#include "platform/testing/TestEntry.h"

namespace {

struct stFindControl_t {
  stFindControl_t(std::wstring c, const wchar_t* k) : caption(std::move(c)), className(k) {}
  std::wstring caption;  // empty: any caption
  const wchar_t* className;
  HWND found = nullptr;
  std::vector<HWND> skip;  // controls already showing before the dialog was asked for
  bool collect = false;    // gather every match into skip instead of stopping at the first
};

bool SameNoCase(const wchar_t* a, const wchar_t* b) {
  for (; *a && *b; a++, b++)
    if (towlower(*a) != towlower(*b)) return false;
  return *a == *b;
}

BOOL CALLBACK FindControlIn(HWND hwnd, LPARAM data) {
  auto* f = reinterpret_cast<stFindControl_t*>(data);
  wchar_t text[256] = {};
  wchar_t cls[64] = {};
  GetWindowTextW(hwnd, text, 255);
  GetClassNameW(hwnd, cls, 63);
  if (IsWindowVisible(hwnd) && (f->caption.empty() || f->caption == text) && SameNoCase(cls, f->className)) {
    if (f->collect) {
      f->skip.push_back(hwnd);
      return TRUE;
    }
    if (std::find(f->skip.begin(), f->skip.end(), hwnd) != f->skip.end()) return TRUE;
    f->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindControlInTop(HWND hwnd, LPARAM data) {
  if (IsWindowVisible(hwnd)) EnumChildWindows(hwnd, FindControlIn, data);
  return reinterpret_cast<stFindControl_t*>(data)->found ? FALSE : TRUE;
}

BOOL CALLBACK CollectText(HWND hwnd, LPARAM data) {
  char text[512] = {};
  GetWindowTextA(hwnd, text, sizeof(text) - 1);
  if (IsWindowVisible(hwnd) && text[0]) reinterpret_cast<std::vector<std::string>*>(data)->push_back(text);
  return TRUE;
}

void ClickAt(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  quor_test_click(0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The thread that answers. A script may end without asking how it went (answered()): the thread is
// then told to stop and joined while the interpreter finalises, before the process's own teardown,
// where a std::thread still running would end the process with an abort.
std::thread g_answerer;
std::atomic<bool> g_answererStop{false};

void StopAnswerer() {
  if (!g_answerer.joinable()) return;
  g_answererStop = true;
  g_answerer.join();
  g_answererStop = false;
}

// Arms the answering thread (one at a time).
template <class F>
void StartAnswerer(F&& body) {
  static bool stopsAtExit = Py_AtExit(StopAnswerer) == 0;
  (void)stopsAtExit;
  g_answererStop = false;
  g_answerer = std::thread(std::forward<F>(body));
}

// Whether the thread gives up: its time is out, or the process is ending.
bool AnswererGivesUp(std::chrono::steady_clock::time_point until) {
  return g_answererStop.load() || std::chrono::steady_clock::now() > until;
}

// Waits for a shown top-level window of that title that is none of the windows showing when the
// thread was armed; null when the thread gives up first.
HWND WaitForNewWindow(const std::string& title, const std::vector<HWND>& before,
                      std::chrono::steady_clock::time_point until) {
  for (;;) {
    HWND w = (HWND)quor_test_find_window(title.c_str());
    if (w && IsWindowVisible(w) && std::find(before.begin(), before.end(), w) == before.end()) return w;
    if (AnswererGivesUp(until)) return nullptr;
    Sleep(1);
  }
}

// Arms the answering thread for the next top-level window of that title that was not showing when
// armed: once it shows and the GUI thread is idle, onShown(window, title) runs on the thread. The
// toolkit's questions asked meanwhile wait for it instead of answering by themselves.
template <class F>
void ActOnNextWindow(const char* title, int timeoutMs, F&& onShown) {
  std::vector<HWND> before;
  if (HWND shown = (HWND)quor_test_find_window(title); shown && IsWindowVisible(shown))
    before.push_back(shown);
  std::string wanted = title;
  quor_test_expect_input_answer(1);
  StartAnswerer([wanted, timeoutMs, before, onShown = std::forward<F>(onShown)] {
    struct stGiven_t {
      ~stGiven_t() { quor_test_expect_input_answer(-1); }
    } given;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    HWND dialog = WaitForNewWindow(wanted, before, until);
    if (!dialog) return;
    quor_test_wait_idle(20000);
    onShown(dialog, wanted);
  });
}

std::string g_seenTitle;
std::vector<std::string> g_seenTexts;
bool g_answered = false;
bool g_closedByBox = false;  // the last dialog closed had a close box, and it was clicked

}  // namespace

extern "C" {

int quor_py_test_answer_dialog(const char* caption, const char* typed, int timeoutMs) {
  if (!caption || g_answerer.joinable()) return 0;
  std::wstring wanted(caption, caption + std::strlen(caption));
  std::string text = typed ? typed : "";
  bool type = typed != nullptr;
  g_answered = false;
  g_seenTitle.clear();
  g_seenTexts.clear();
  // An empty caption answers a console input line instead: its edit box, typed into, then Return.
  bool line = wanted.empty();
  // Matching controls of other windows already on screen are not the dialog's.
  stFindControl_t before{wanted, line ? L"ce_KirEditBox" : L"ce_KirButton"};
  before.collect = true;
  EnumWindows(FindControlInTop, (LPARAM)&before);
  quor_test_expect_input_answer(1);
  StartAnswerer([wanted, text, type, timeoutMs, line, skip = before.skip] {
    struct stGiven_t {
      ~stGiven_t() { quor_test_expect_input_answer(-1); }
    } given;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    stFindControl_t f{wanted, line ? L"ce_KirEditBox" : L"ce_KirButton"};
    f.skip = skip;
    while (!f.found) {
      EnumWindows(FindControlInTop, (LPARAM)&f);
      if (f.found) break;
      if (AnswererGivesUp(until)) return;
      Sleep(1);
    }
    HWND dialog = GetAncestor(f.found, GA_ROOT);
    quor_test_wait_idle(20000);
    char title[512] = {};
    GetWindowTextA(dialog, title, sizeof(title) - 1);
    g_seenTitle = title;
    EnumChildWindows(dialog, CollectText, (LPARAM)&g_seenTexts);
    if (line) {
      ClickAt(f.found);
      quor_test_wait_idle(20000);
      quor_test_type_text(text.c_str());
      quor_test_key_down(VK_RETURN);
      quor_test_key_up(VK_RETURN);
      quor_test_wait_idle(20000);
      g_answered = true;
      return;
    }
    if (type) {
      stFindControl_t edit{L"", L"ce_KirEditBox"};
      EnumChildWindows(dialog, FindControlIn, (LPARAM)&edit);
      if (edit.found) {
        ClickAt(edit.found);
        quor_test_wait_idle(20000);
        quor_test_type_text(text.c_str());
        quor_test_wait_idle(20000);
      }
    }
    ClickAt(f.found);
    // The answer stays expected until the GUI thread has taken the click, so that a dialog asked
    // late never finds nobody answering while the press is still on its way.
    quor_test_wait_idle(20000);
    g_answered = true;
  });
  return 1;
}

// Closes the next dialog of that title, from a native thread as above: waits for a visible top-level
// window of the title that was not showing when armed, then clicks its close box, or, for a window
// without one (the toolkit's own dialogs), asks it to close as a window manager's close does.
int quor_py_test_close_dialog(const char* title, int timeoutMs) {
  if (!title || g_answerer.joinable()) return 0;
  g_answered = false;
  g_closedByBox = false;
  g_seenTitle.clear();
  g_seenTexts.clear();
  ActOnNextWindow(title, timeoutMs, [](HWND dialog, const std::string& wanted) {
    g_seenTitle = wanted;
    EnumChildWindows(dialog, CollectText, (LPARAM)&g_seenTexts);
    g_closedByBox = quor_test_click_close_box((uintptr_t)dialog) == 1;
    if (!g_closedByBox && !PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0)) return;
    quor_test_wait_idle(20000);
    g_answered = true;
  });
  return 1;
}

// Input a person gives while the script waits. A waiting call keeps the interpreter lock, so the
// input comes from a native thread, and each step is given only once the script's thread is parked
// in the engine's event wait (GetEvent, or a dialog waiting for its button): the step's own event is
// the one that wakes the wait, never one already pending before it. After each step the thread
// waits for the GUI thread to be idle. Steps are tuples: ("move", x, y), ("down", x, y),
// ("up", x, y), ("click", x, y), ("key", vk) (pressed and let go), ("close", hwnd) (its close box),
// ("press", caption) (a click on the shown toolkit button with that caption), ("press if shown",
// caption) (the same, given at once, and nothing when no such button shows), ("shown", title) and
// ("gone", title) (no input: waits until the top-level window of that title is up in front, or gone).
// Once every step is given, quor_py_test_input_given answers 1 and the wait is woken once more, so
// that a loop `while not given(): GetEvent()` ends (also when the script was not found waiting in
// time: answered() then tells False); answered() waits for the thread.
}  // extern "C"

namespace {

struct stInputStep_t {
  std::string kind;
  long long a = 0, b = 0;
  std::wstring caption;  // "press": the caption of the button to click
};

std::atomic<int> g_inputGiven{0};

// The script's thread is parked in the event wait: the GUI thread has taken its hand-over and no
// event has woken it since.
bool ScriptParked(Quor::CWinEngine* engine) {
  return engine->suspended.load() && engine->waitingThread.load();
}

bool GiveStep(const stInputStep_t& s) {
  int x = (int)s.a, y = (int)s.b;
  if (s.kind == "move") return quor_test_mouse_move(x, y) == 1;
  if (s.kind == "down") return quor_test_button_down(0, x, y) == 1;
  if (s.kind == "up") return quor_test_button_up(0, x, y) == 1;
  if (s.kind == "click") return quor_test_click(0, x, y) == 1;
  if (s.kind == "key") return quor_test_key_down(x) == 1 && quor_test_key_up(x) == 1;
  if (s.kind == "close") return quor_test_click_close_box((uintptr_t)s.a) == 1;
  if (s.kind == "press" || s.kind == "press if shown") {
    stFindControl_t f{s.caption, L"ce_KirButton"};
    EnumWindows(FindControlInTop, (LPARAM)&f);
    if (!f.found) return s.kind != "press";
    ClickAt(f.found);
    return true;
  }
  return false;
}

}  // namespace

extern "C" {

int quor_py_test_input_in_wait(PyObject* steps, int timeoutMs) {
  if (!steps || !PyList_Check(steps) || g_answerer.joinable()) return 0;
  std::vector<stInputStep_t> given;
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(steps); i++) {
    PyObject* step = PyList_GET_ITEM(steps, i);
    stInputStep_t s;
    const char* kind = nullptr;
    const char* caption = nullptr;
    if (PyTuple_Check(step) && PyTuple_GET_SIZE(step) == 2 && PyUnicode_Check(PyTuple_GET_ITEM(step, 1))) {
      if (!PyArg_ParseTuple(step, "ss", &kind, &caption)) return 0;
      s.caption.assign(caption, caption + std::strlen(caption));
    } else if (!PyArg_ParseTuple(step, "s|LL", &kind, &s.a, &s.b)) {
      return 0;
    }
    s.kind = kind;
    given.push_back(s);
  }
  // Looked up here, on the script's thread: the engine lives for the process.
  Quor::CQuorkit* app = Quor::CQuorkit::GetStaticQuorkit();
  Quor::CWinEngine* engine = app ? app->GetEngine() : nullptr;
  Quor::CWindow* main = Quor::CWindow::GetMainWindow();
  if (!engine || !main) return 0;
  g_answered = false;
  g_inputGiven = 0;
  g_seenTitle.clear();
  g_seenTexts.clear();
  // A question asked meanwhile waits for this input instead of answering by itself.
  quor_test_expect_input_answer(1);
  StartAnswerer([given, timeoutMs, engine, main] {
    struct stGiven_t {
      ~stGiven_t() { quor_test_expect_input_answer(-1); }
    } expected;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool all = true;
    for (const stInputStep_t& s : given) {
      // A press given only if its button still shows does not wait for the script: the steps before
      // it may have answered the dialog, and the script gone on.
      while (all && s.kind != "press if shown" && !ScriptParked(engine)) {
        all = !AnswererGivesUp(until);
        Sleep(1);
      }
      if (!all) break;
      if (s.kind == "shown" || s.kind == "gone") {
        // Waits for the window of that title to be up and in front (or to be gone): what the GUI
        // thread does for a step may show a window only after it first looked idle.
        const std::string title(s.caption.begin(), s.caption.end());
        const bool wanted = s.kind == "shown";
        for (;;) {
          HWND w = (HWND)quor_test_find_window(title.c_str());
          const bool up = w && IsWindowVisible(w) && GetForegroundWindow() == w;
          if (up == wanted && (wanted || !w || !IsWindowVisible(w))) break;
          if (AnswererGivesUp(until)) {
            all = false;
            break;
          }
          Sleep(1);
        }
        quor_test_wait_idle(20000);
        continue;
      }
      all &= GiveStep(s);
      quor_test_wait_idle(20000);
    }
    g_answered = all;
    g_inputGiven = 1;
    // Nobody waits any more when the process is ending.
    if (!g_answererStop.load()) main->SendWidgetEvent(nullptr);
  });
  return 1;
}

int quor_py_test_input_given() { return g_inputGiven.load(); }

// Whether the last dialog closed by quor_py_test_close_dialog was closed by its close box (1), or,
// having none, as a window manager closes it (0); waits for the answering thread.
int quor_py_test_closed_by_close_box() {
  if (g_answerer.joinable()) {
    Py_BEGIN_ALLOW_THREADS g_answerer.join();
    Py_END_ALLOW_THREADS
  }
  return g_closedByBox ? 1 : 0;
}

// (answered, dialog title, visible texts of its controls); waits for the answering thread.
PyObject* quor_py_test_answered() {
  if (g_answerer.joinable()) {
    Py_BEGIN_ALLOW_THREADS g_answerer.join();
    Py_END_ALLOW_THREADS
  }
  PyObject* texts = PyList_New(0);
  for (const std::string& t : g_seenTexts) {
    PyObject* s = PyUnicode_DecodeUTF8(t.data(), (Py_ssize_t)t.size(), "replace");
    PyList_Append(texts, s);
    Py_DECREF(s);
  }
  return Py_BuildValue("(OsN)", g_answered ? Py_True : Py_False, g_seenTitle.c_str(), texts);
}

}  // extern "C"

// Where a question stands while it waits. The script's thread waits inside the question holding the
// interpreter lock, so a native thread looks: quor_py_test_note_place waits for a shown top-level
// window of that title that was not showing when armed, notes its rectangle on the screen once the
// GUI thread is idle, and then closes it as a window manager would (the toolkit's dialogs answer
// that as their close). quor_py_test_noted_place waits for that thread and answers (left, top,
// right, bottom), or None when no such window showed in time. It is the answering thread above (one
// at a time, stopped at exit); every call armed is followed by quor_py_test_noted_place.
namespace {

bool g_placeSeen = false;
RECT g_placeRect{};

}  // namespace

extern "C" {

int quor_py_test_note_place(const char* title, int timeoutMs) {
  if (!title || g_answerer.joinable()) return 0;
  g_placeSeen = false;
  ActOnNextWindow(title, timeoutMs, [](HWND dialog, const std::string&) {
    g_placeSeen = GetWindowRect(dialog, &g_placeRect) != FALSE;
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    quor_test_wait_idle(20000);
  });
  return 1;
}

PyObject* quor_py_test_noted_place() {
  if (g_answerer.joinable()) {
    Py_BEGIN_ALLOW_THREADS g_answerer.join();
    Py_END_ALLOW_THREADS
  }
  if (!g_placeSeen) Py_RETURN_NONE;
  return Py_BuildValue("(iiii)", (int)g_placeRect.left, (int)g_placeRect.top, (int)g_placeRect.right,
                       (int)g_placeRect.bottom);
}

}  // extern "C"
