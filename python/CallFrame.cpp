// Call frames: the steps around a body, and the message helpers that prefix a text with the
// current function's name.
#include "python/CallFrame.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "python/Convert.h"
#include "python/Module.h"

namespace Quorbind {

namespace {

const char* g_currentFunction = nullptr;

constexpr int kFormatBuffer = 499;   // a formatted text keeps 498 characters
constexpr int kMessageBuffer = 300;  // a prefixed message keeps 299

// Joins texts into out, cutting at its size (the helpers' fixed limits are part of their contract).
template <size_t N>
const char* Join(char (&out)[N], std::initializer_list<const char*> parts) {
  size_t length = 0;
  for (const char* part : parts)
    for (const char* p = part; *p && length + 1 < N; ++p) out[length++] = *p;
  out[length] = 0;
  return out;
}

// The current function's name as the prefix "name(): " writes it: a name that carries its own
// brackets (NewWindow's) is not given a second pair.
const char* PrefixName(char (&out)[kMessageBuffer]) {
  Join(out, {g_currentFunction ? g_currentFunction : ""});
  const size_t length = std::strlen(out);
  if (length >= 2 && std::strcmp(out + length - 2, "()") == 0) out[length - 2] = 0;
  return out;
}

// Formats into a buffer of its own, then prefixes: the formatted text is taken as plain text, so a
// percent sign in a file name is printed as it stands.
const char* Prefixed(char (&out)[kMessageBuffer], const char* tag, const char* format, va_list args) {
  char text[kFormatBuffer];
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  char nameBuffer[kMessageBuffer];
  const char* name = PrefixName(nameBuffer);
  if (tag) return Join(out, {"{w}", name, "()->", tag, "():{/} ", text});
  return Join(out, {"{w}", name, "():{/} ", text});
}

}  // namespace

void Utils::SetCurrentFunction(const char* name) { g_currentFunction = name; }
const char* Utils::CurrentFuncName() { return g_currentFunction; }
const char** Utils::CurrentFunctionSlot() { return &g_currentFunction; }

int Utils::UnpackArgs(const char* name, PyObject* args, PyObject** slots) {
  if (!args || !PyTuple_Check(args)) return -1;
  // The interpreter's own unpacking, so that its error names the call.
  // Read straight from the tuple: every fast drawing call passes through here, and the general
  // unpacker's nineteen out-pointers cost more than the drawing of a short line.
  const Py_ssize_t given = PyTuple_GET_SIZE(args);
  if (given > kMaxArgs) {
    PyErr_Format(PyExc_TypeError, "%s expected at most %d arguments, got %zd", name ? name : "function",
                 kMaxArgs, given);
    return -1;
  }
  for (Py_ssize_t i = 0; i < given; ++i) slots[i] = PyTuple_GET_ITEM(args, i);
  return (int)given;
}

const char* Utils::FormatFuncMsg(const char* format, ...) {
  static char out[kMessageBuffer];
  va_list args;
  va_start(args, format);
  Prefixed(out, nullptr, format, args);
  va_end(args);
  return out;
}

const char* Utils::FormatSubFuncMsg(const char* tag, const char* format, ...) {
  static char out[kMessageBuffer];
  va_list args;
  va_start(args, format);
  Prefixed(out, tag ? tag : "", format, args);
  va_end(args);
  return out;
}

const char* Utils::WarnFuncMsg(PyObject* category, const char* format, ...) {
  static char out[kMessageBuffer];
  char text[kFormatBuffer];
  va_list args;
  va_start(args, format);
  if (format)
    std::vsnprintf(text, sizeof text, format, args);
  else
    text[0] = 0;
  va_end(args);
  char nameBuffer[kMessageBuffer];
  const char* name = PrefixName(nameBuffer);
  char warning[kMessageBuffer];
  Join(warning, {name, "(): ", text});
  // A warning turned into an error stays pending: the frame refuses to return a value over it.
  PyErr_WarnEx(category, warning, 1);
  return Join(out, {"{w}", name, "():{/} ", text});
}

namespace detail {

void SayRefusedSize(const stCall_t& call) {
  Quor::stSizeRefusal_t r;
  if (!Quor::TakeSizeRefusal(r)) return;
  char text[kFormatBuffer];
  // Each side as the script wrote it (a float, an int past 32 bits, a side that stands for the
  // default), else the number checked; a place is the toolkit's own sum and said as it is.
  char sides[2][80];
  const long long checked[2] = {r.width, r.height};
  for (int side : {Utils::kWidthSide, Utils::kHeightSide}) {
    // Noted sides belong to a function the bound may refuse, whose frame has its row.
    const char* given = r.place || !call.row ? nullptr : Utils::GivenSide(side, checked[side]);
    if (given)
      std::snprintf(sides[side], sizeof sides[side], "%s", given);
    else
      std::snprintf(sides[side], sizeof sides[side], "%lld", checked[side]);
  }
  Utils::ForgetGivenSides();
  // Only what was checked is said: a side alone when the other was not held to the bound (a slider's
  // height, or a side of 0 or less, which stands for a default and has no area).
  const bool sideOnly = !r.place && r.wholeWidth <= 0 && (r.widthOnly || r.width <= 0 || r.height <= 0);
  if (sideOnly)
    std::snprintf(text, sizeof text, "refused the %s %s: past the size bound of %d pixels a side.",
                  r.width > Quor::kSizeLimit ? "width" : "height",
                  sides[r.width > Quor::kSizeLimit ? Utils::kWidthSide : Utils::kHeightSide],
                  Quor::kSizeLimit);
  else if (r.place)
    std::snprintf(text, sizeof text,
                  "refused the place %lld: past the size bound of %d pixels from the column's edge.", r.width,
                  Quor::kSizeLimit);
  else if (r.wholeWidth > 0)
    std::snprintf(text, sizeof text,
                  "refused the size %s x %s, a window of %lld x %lld with its frame: past the size bound of "
                  "%d pixels a side and %lld pixels in all.",
                  sides[0], sides[1], r.wholeWidth, r.wholeHeight, Quor::kSizeLimit, Quor::kAreaLimit);
  else
    std::snprintf(text, sizeof text,
                  "refused the size %s x %s: past the size bound of %d pixels a side and %lld pixels in all.",
                  sides[0], sides[1], Quor::kSizeLimit, Quor::kAreaLimit);
  // Named as the script called it: the row of the function the bound may refuse when this is its
  // frame, else the frame's own name without a class prefix or parentheses.
  char name[kMessageBuffer];
  const char* rowName = call.row ? Utils::MethodName(call.row) : nullptr;
  if (rowName) {
    Join(name, {rowName});
  } else {
    const char* frame = call.name ? call.name : "";
    const char* scope = std::strstr(frame, "::");
    Join(name, {scope ? scope + 2 : frame});
    if (char* brackets = std::strstr(name, "()")) *brackets = 0;
  }
  const char* outer = g_currentFunction;
  g_currentFunction = name;
  const char* said = Utils::WarnFuncMsg(PyExc_AttributeError, "%s", text);
  g_currentFunction = outer;
  Debug(kDebugWarning, said);
}

bool BeginCall(stCall_t& call, const char* name, const char* usage, int minArgs, PyObject* args) {
  call.name = name;
  Utils::SetCurrentFunction(name);
  int count = Utils::UnpackArgs(name, args, call.slots);
  if (count < 0) {
    std::string text = std::string(name) + "() - Parse returned fail. --> Need " + name + usage;
    // The interpreter's own unpacking error gives way to ours.
    PyErr_SetString(PyExc_LookupError, text.c_str());
    Debug(kDebugFatal, Utils::FormatFuncMsg("%s", text.c_str()));
    return false;
  }
  if (count < minArgs) {
    std::string text = std::string("Not Enough Parameters. Quorlet::") + name + usage + ".";
    PyErr_SetString(PyExc_AttributeError, text.c_str());
    Debug(kDebugFatal, Utils::FormatFuncMsg("%s", text.c_str()));
    return false;
  }
  // A call without arguments (the cheapest ones: EventPending, GetEvent) has nothing to say.
  return !call.slots[0] || SayUnreadNumbers(call);
}

namespace {

// Says one unread number; false when the warning was made an error.
bool SayUnread(PyObject* value, int argument, int item) {
  char where[64];
  if (item > 0)
    std::snprintf(where, sizeof where, "item %d of argument %d", item, argument);
  else
    std::snprintf(where, sizeof where, "argument %d", argument);
  Debug(kDebugWarning,
        Utils::WarnFuncMsg(PyExc_AttributeError,
                           "%s is a %.80s, which is not read as a number (an int or a float is): int() or "
                           "float() makes it one.",
                           where, Py_TYPE(value)->tp_name));
  return !PyErr_Occurred();
}

// The common arguments, read by the readers as they are, without a look further.
inline bool Plain(PyObject* value) {
  PyTypeObject* type = Py_TYPE(value);
  return type == &PyLong_Type || type == &PyFloat_Type || type == &PyUnicode_Type || value == Py_None ||
         type == &PyBool_Type;
}

}  // namespace

bool SayUnreadNumbers(const stCall_t& call) {
  // Most calls carry only ints, floats and texts: they leave after a type test per argument.
  int found = -1;
  for (int i = 0; i < kMaxArgs && call.slots[i] && found < 0; ++i) {
    PyObject* value = call.slots[i];
    if (Plain(value)) continue;
    if (PyTuple_Check(value) || PyList_Check(value)) {
      const Py_ssize_t n = PySequence_Fast_GET_SIZE(value);
      for (Py_ssize_t k = 0; k < n && n <= 4; ++k)
        if (!Plain(PySequence_Fast_GET_ITEM(value, k))) found = i;
      continue;
    }
    if (Utils::IsUnreadNumber(value, false)) found = i;
  }
  if (found < 0) return true;
  // The samples of the types the module recognises are kept as given, whatever they are.
  if (call.name && std::strcmp(call.name, "SysSubmitTypes") == 0) return true;
  // The submitted numpy int32 type is read only by the readers that take an int or a float alike,
  // which these functions use for their number arguments; the int and size readers do not take it.
  const bool submittedRead = call.name && (std::strcmp(call.name, "DrawSetDrawOpacity") == 0 ||
                                           std::strcmp(call.name, "DrawRotateTransform") == 0 ||
                                           std::strcmp(call.name, "DrawTranslateTransform") == 0);
  bool said = true;
  for (int i = found; i < kMaxArgs && call.slots[i] && said; ++i) {
    PyObject* value = call.slots[i];
    if (Plain(value)) continue;
    // A subclass too (a named tuple): the pair and colour readers take it as its base.
    if (PyTuple_Check(value) || PyList_Check(value)) {
      // A pair, a colour or a rectangle: its items are read by the same readers. Longer lists (points)
      // are read by the list readers, which say what they cannot take.
      const Py_ssize_t n = PySequence_Fast_GET_SIZE(value);
      for (Py_ssize_t k = 0; k < n && n <= 4 && said; ++k) {
        PyObject* item = PySequence_Fast_GET_ITEM(value, k);
        if (!Plain(item) && Utils::IsUnreadNumber(item, false)) said = SayUnread(item, i + 1, (int)k + 1);
      }
      continue;
    }
    if (Utils::IsUnreadNumber(value, submittedRead)) said = SayUnread(value, i + 1, 0);
  }
  // A warning's handler is Python code, in which calls on other threads may have named themselves.
  Utils::SetCurrentFunction(call.name);
  return said;
}

void* LookupObject(stCall_t& call, PyObject* id, int kind, const char* lookupFailText) {
  void* object = Utils::GetScriptControl(id, kind, &call.excType, call.keepsNothing);
  if (!object) Debug(kDebugError, Utils::FormatFuncMsg("%s", lookupFailText));
  return object;
}

PyObject* EndCall(stCall_t& call, PyObject* result, bool objectResult) {
  if (call.thrown && !PyErr_Occurred()) {
    if (call.excType)
      PyErr_SetString(call.excType, call.text.c_str());
    else if (objectResult)
      // No type was chosen, but an object call must answer something: the text, as a failure.
      PyErr_SetString(PyExc_RuntimeError, (std::string(call.name) + "(): " + call.text).c_str());
  }
  if (call.excType && !PyErr_Occurred())
    // The body chose a type but neither threw nor raised: still a failure, never a bare null.
    PyErr_Format(call.excType, "%s() failed.", call.name);
  if (PyErr_Occurred()) {
    Py_XDECREF(result);
    return nullptr;
  }
  if (!result) PyErr_Format(PyExc_RuntimeError, "%s() gave no result.", call.name);
  return result;
}

}  // namespace detail

}  // namespace Quorbind
