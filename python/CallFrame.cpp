// Call frames: the steps around a body, and the message helpers that prefix a text with the
// current function's name.
#include "python/CallFrame.h"

#include <pthread.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "python/Convert.h"
#include "python/Module.h"
#include "python/Numpy.h"

namespace Quorbind {

namespace {

using Utils::g_currentFunction;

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
const char* PrefixName(char (&out)[kMessageBuffer], const char* function = g_currentFunction) {
  Join(out, {function ? function : ""});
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

const char* Utils::g_currentFunction = nullptr;
const char** Utils::CurrentFunctionSlot() { return &g_currentFunction; }

bool Utils::HoldsInterpreterLock() {
  // The thread state running in the interpreter (in whichever interpreter: a subinterpreter's too)
  // is one of this thread's only while it holds the lock: a thread waiting for it (where the
  // interpreter ends a daemon thread) runs none.
#if PY_VERSION_HEX >= 0x030D0000
  const PyThreadState* running = PyThreadState_GetUnchecked();
#else
  const PyThreadState* running = _PyThreadState_UncheckedGet();
#endif
  return running && running->thread_id == PyThread_get_thread_ident();
}

int Utils::UnpackArgs(const char* name, PyObject* args, PyObject** slots) {
  if (!args || !PyTuple_Check(args)) return -1;
  // Read straight from the tuple: every fast drawing call passes through here, and the general
  // unpacker's nineteen out-pointers cost more than the drawing of a short line.
  const Py_ssize_t given = PyTuple_GET_SIZE(args);
  if (given > kMaxArgs) {
    PyErr_Format(PyExc_TypeError, "%s expected at most %d arguments, got %zd", name ? name : "function",
                 kMaxArgs, given);
    return -1;
  }
  // Each argument is looked at as it is taken: one type test for the usual ones.
  bool look = false;
  for (Py_ssize_t i = 0; i < given; ++i) {
    PyObject* value = PyTuple_GET_ITEM(args, i);
    slots[i] = value;
    if (Py_TYPE(value) == &PyLong_Type) [[likely]]
      continue;
    look |= !detail::TakenAsGivenNotInt(value);
  }
  if (look) [[unlikely]]
    if (!detail::SayUnreadArguments(name, slots, (int)given)) return kUnpackEnded;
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

namespace {

// A warning's own text: longer than a console line, so that a keyword's text with the type of its
// value after it is said whole.
constexpr int kWarningBuffer = 1024;

const char* Warn(const char* function, PyObject* category, const char* format, va_list args) {
  static char out[kMessageBuffer];
  char text[kWarningBuffer];
  if (format)
    std::vsnprintf(text, sizeof text, format, args);
  else
    text[0] = 0;
  char nameBuffer[kMessageBuffer];
  const char* name = PrefixName(nameBuffer, function);
  char warning[kWarningBuffer];
  Join(warning, {name, "(): ", text});
  // Nothing is said over an error already pending (a warning that failed before it): Python would
  // end the call with a SystemError in its place. The call ends on that error.
  if (!PyErr_Occurred()) {
    // The warning's handler is Python code, in which calls of this thread or another name
    // themselves as the current function: the call that warned goes on under its own name.
    const char* current = g_currentFunction;
    // A warning turned into an error, or whose handler raised, stays pending for the frame to raise.
    PyErr_WarnEx(category, warning, 1);
    g_currentFunction = current;
  }
  return Join(out, {"{w}", name, "():{/} ", text});
}

}  // namespace

void detail::EndOnFailedWarning() {
  if (!PyErr_Occurred()) return;
  stCall_t* call = InnerCall();
  if (call && !call->keepGoing) throw "";
}

const char* Utils::WarnFuncMsg(PyObject* category, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* said = Warn(g_currentFunction, category, format, args);
  va_end(args);
  detail::EndOnFailedWarning();
  return said;
}

const char* Utils::WarnNamedMsg(const char* function, PyObject* category, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* said = Warn(function, category, format, args);
  va_end(args);
  return said;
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
  // Said after the body: a warning that fails leaves its error for EndCall to raise.
  const char* said = Utils::WarnNamedMsg(name, PyExc_AttributeError, "%s", text);
  Debug(kDebugWarning, said);
}

bool BeginCall(stCall_t& call, const char* name, const char* usage, int minArgs, PyObject* args) {
  call.name = name;
  Utils::SetCurrentFunction(name);
  int count = Utils::UnpackArgs(name, args, call.slots);
  // A number the readers do not take, its warning made an error: that error is raised.
  if (count == Utils::kUnpackEnded) return false;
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
  return true;
}

}  // namespace detail

// [SECTION] Numbers the readers do not take

namespace {

// Room for the calls open at once before the allocator is asked.
constexpr size_t kTableEntries = 64;
detail::stOpenCall_t g_table[kTableEntries] = {};

// In a child made by fork only the forking thread goes on: the others' calls never end there, so
// they are dropped, and no longer counted among the calls in progress (closed windows are let go
// again once the child's own calls end). Runs in the child alone, before anything else does.
void KeepForkingThreadsCalls() {
  detail::stOpenCalls_t& open = detail::g_openCalls;
  // A thread the interpreter does not know has no calls of its own.
  const PyThreadState* state = PyGILState_GetThisThreadState();
  detail::stOpenCall_t* kept = open.first;
  for (detail::stOpenCall_t* entry = open.first + 1; entry <= open.top; ++entry)
    if (state && entry->place.thread == state->id) *++kept = *entry;
  Utils::g_calls.depth -= (uint32_t)(open.top - kept);
  open.top = kept;
}

}  // namespace

detail::stOpenCalls_t detail::g_openCalls = {g_table, g_table + kTableEntries, g_table};

void detail::InitOpenCalls() {
  static bool registered = false;
  if (!registered) registered = pthread_atfork(nullptr, nullptr, KeepForkingThreadsCalls) == 0;
}

void detail::ListOnGrowth(const stOpenCall_t& entry) {
  stOpenCalls_t& open = g_openCalls;
  const size_t used = (size_t)(open.top - open.first) + 1;
  const size_t room = (size_t)(open.limit - open.first);
  if (used == room) {
    // Refused room leaves the call unlisted: its readers find no call of its, its end no entry.
    if (room > SIZE_MAX / sizeof(stOpenCall_t) / 4) return;
    auto* table = static_cast<stOpenCall_t*>(std::malloc(sizeof(stOpenCall_t) * room * 2));
    if (!table) return;
    std::memcpy(table, open.first, sizeof(stOpenCall_t) * used);
    if (open.first != g_table) std::free(open.first);
    open.first = table;
    open.top = table + used - 1;
    open.limit = table + room * 2;
  }
  *++open.top = entry;
}

void detail::CloseOutOfOrder(const stCall_t& call) {
  stOpenCalls_t& open = g_openCalls;
  for (stOpenCall_t* entry = open.top; entry > open.first; --entry)
    if (entry->record == &call && entry->place == call.place) {
      std::memmove(entry, entry + 1, sizeof(stOpenCall_t) * (size_t)(open.top - entry));
      --open.top;
      return;
    }
}

detail::stFrameless_t detail::FramelessPlace(bool askMain) {
  // Greenlets are looked for only where the program has them: nothing is imported. An error pending
  // (a warning that failed) is kept as it is.
  static PyObject* const kName = PyUnicode_InternFromString("greenlet");
  stFrameless_t place;
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  if (PyObject* module = kName ? PyImport_GetModule(kName) : nullptr) {
    place.moduleSeen = true;
    if (PyObject* running = PyObject_CallMethod(module, "getcurrent", nullptr)) {
      // Held by its thread for as long as it runs or is parked, which a call of its open outlasts.
      place.greenlet = running;
      if (askMain) {
        PyObject* parent = PyObject_GetAttrString(running, "parent");
        place.mainGreenlet = parent == Py_None;
        Py_XDECREF(parent);
      }
      Py_DECREF(running);
    }
    Py_DECREF(module);
  }
  PyErr_Clear();
  PyErr_Restore(type, value, traceback);
  return place;
}

namespace {

// The latest call open at a place, and how many are open there.
detail::stCall_t* LatestAt(const detail::stPlace_t& place, int& count) {
  detail::stCall_t* latest = nullptr;
  count = 0;
  for (const detail::stOpenCall_t* entry = detail::g_openCalls.top; entry > detail::g_openCalls.first;
       --entry)
    if (entry->place == place && count++ == 0) latest = const_cast<detail::stCall_t*>(entry->record);
  return latest;
}

}  // namespace

// The latest call open where the code asking runs. Only that call's record is read: it lies on the
// running stack, below the frame it was called from.
detail::stCall_t* detail::InnerCall() {
  const PyThreadState* state = PyThreadState_Get();
  int count = 0;
  if (const void* frame = CallerFrame(state)) [[likely]]
    return LatestAt({state->id, frame}, count);
  // In no Python frame: placed by the greenlet, if it can be named.
  const stFrameless_t running = FramelessPlace(true);
  if (running.greenlet)
    if (stCall_t* call = LatestAt({state->id, running.greenlet}, count)) return call;
  // Calls opened where no greenlet could be named: the thread's own, while greenlet was not imported
  // (so none of its greenlets ran); else any greenlet's, which are told apart only when one call is
  // open there.
  if (!running.mainGreenlet) return nullptr;
  stCall_t* call = LatestAt({state->id, nullptr}, count);
  return !running.moduleSeen || count == 1 ? call : nullptr;
}

namespace {

constexpr char kNotReadText[] = "which is not read as a number (an int or a float is)";

// A list, a tuple or an array of one dimension holding exactly one number: given where one number is
// read, no reader takes it.
bool HoldsOneNumber(PyObject* value) {
  if (PyList_Check(value) || PyTuple_Check(value)) {
    if (PySequence_Fast_GET_SIZE(value) != 1) return false;
    PyObject* item = PySequence_Fast_GET_ITEM(value, 0);
    return PyLong_Check(item) || PyFloat_Check(item) || Utils::IsUnreadNumber(item, false);
  }
  if (!IsNumpyArray(value)) return false;
  auto* array = (PyArrayObject*)value;
  const int type = PyArray_TYPE(array);
  return PyArray_NDIM(array) == 1 && PyArray_SIZE(array) == 1 &&
         ((type >= NPY_BOOL && type <= NPY_LONGDOUBLE) || type == NPY_HALF);
}

// What is said of a value no reader takes as one number: "is a numpy.int64, which ...", or for one
// holding a number "is a list holding one number, which ...: give the number itself." (unless
// numbersOnly: where it is not known that one number is read); empty when the value is neither.
std::string NotReadText(PyObject* value, bool submittedRead, bool numbersOnly = false) {
  char text[320];
  if (Utils::IsUnreadNumber(value, submittedRead))
    std::snprintf(text, sizeof text, "is a %.80s, %s: int() or float() makes it one.",
                  Py_TYPE(value)->tp_name, kNotReadText);
  else if (!numbersOnly && HoldsOneNumber(value))
    std::snprintf(text, sizeof text, "is a %.80s holding one number, %s: give the number itself.",
                  Py_TYPE(value)->tp_name, kNotReadText);
  else
    return {};
  return text;
}

// The functions whose arguments are taken as given, numbers of every type included: the samples of the
// types the module recognises.
bool KeepsWhatItIsGiven(const char* function) {
  return function && std::strcmp(function, "SysSubmitTypes") == 0;
}

// Says "where text" as function's warning; false when it was made an error (pending).
bool Say(const char* function, const char* where, const std::string& text) {
  Debug(kDebugWarning, Utils::WarnNamedMsg(function, PyExc_AttributeError, "%s %s", where, text.c_str()));
  return !PyErr_Occurred();
}

// Which of the call's arguments value is (0 for the first); -1 when it is none of them.
int ArgumentOf(const detail::stCall_t& call, PyObject* value) {
  for (int i = 0; i < kMaxArgs && call.slots[i]; ++i)
    if (call.slots[i] == value) return i;
  return -1;
}

// After a warning made an error: the body that asked ends here (its frame raises the error), unless
// it is in work that must not be cut short; then the reader answers that it read nothing, and the
// work looks for the error as it ends.
Utils::eNotRead SayOf(detail::stCall_t& call, const char* where, const std::string& text) {
  if (Say(call.name, where, text)) return Utils::eNotRead::kSaid;
  if (!call.keepGoing) throw "";
  return Utils::eNotRead::kRaised;
}

}  // namespace

bool detail::SayUnreadArguments(const char* function, PyObject* const* slots, int given) {
  if (KeepsWhatItIsGiven(function)) return true;
  // The submitted numpy int32 type is left to the readers: those that take an int or a float alike
  // read it, and the others say it as they meet it.
  const bool submittedRead = true;
  stCall_t* call = InnerCall();
  // The arguments are held by the call's own tuple, which no Python code can change: each is still
  // there after a warning's handler ran.
  for (int i = 0; i < given; ++i) {
    PyObject* value = slots[i];
    if (TakenAsGiven(value)) continue;
    // An array holding one number is left to the reader: some take arrays.
    const std::string text = NotReadText(value, submittedRead, true);
    if (text.empty()) continue;
    char where[32];
    std::snprintf(where, sizeof where, "argument %d", i + 1);
    if (call && call->slots == slots) call->saidArguments |= 1u << i;
    if (!Say(function, where, text)) return false;
  }
  return true;
}

Utils::eNotRead Utils::SayNotReadAsNumber(PyObject* value) {
  detail::stCall_t* call = detail::InnerCall();
  if (!call || !value || KeepsWhatItIsGiven(call->name)) return eNotRead::kNothing;
  const int argument = ArgumentOf(*call, value);
  if (argument < 0) return eNotRead::kNothing;
  // Said once a call: said already as the arguments were taken, or by another reader.
  if (call->saidArguments & (1u << argument)) return eNotRead::kSaid;
  const std::string text = NotReadText(value, false);
  if (text.empty()) return eNotRead::kNothing;
  call->saidArguments |= 1u << argument;
  char where[32];
  std::snprintf(where, sizeof where, "argument %d", argument + 1);
  return SayOf(*call, where, text);
}

Utils::eNotRead Utils::SayItemNotRead(PyObject* sequence, Py_ssize_t k) {
  detail::stCall_t* call = detail::InnerCall();
  if (!call || !sequence || KeepsWhatItIsGiven(call->name)) return eNotRead::kNothing;
  if (!PyList_Check(sequence) && !PyTuple_Check(sequence)) return SayNotReadAsNumber(sequence);
  const int argument = ArgumentOf(*call, sequence);
  const Py_ssize_t size = PySequence_Fast_GET_SIZE(sequence);
  if (argument < 0 || k < 0 || k >= size) return eNotRead::kNothing;
  if (call->saidSequences & (1u << argument)) return eNotRead::kSaid;
  const bool submittedRead = false;
  if (NotReadText(PySequence_Fast_GET_ITEM(sequence, k), submittedRead).empty()) return eNotRead::kNothing;
  // Every such item among the first ones a reader reads (a colour's four, a rectangle's five) is said,
  // the texts all made before the first is: a warning's handler may empty the list or drop its items,
  // and nothing of the sequence is read after it.
  std::vector<std::pair<Py_ssize_t, std::string>> texts;
  for (Py_ssize_t j = 0; j < size && j < std::max<Py_ssize_t>(5, k + 1); ++j) {
    std::string text = NotReadText(PySequence_Fast_GET_ITEM(sequence, j), submittedRead);
    if (!text.empty()) texts.emplace_back(j, std::move(text));
  }
  call->saidSequences |= 1u << argument;
  for (const auto& [j, text] : texts) {
    char where[48];
    std::snprintf(where, sizeof where, "item %d of argument %d", (int)j + 1, argument + 1);
    if (SayOf(*call, where, text) == eNotRead::kRaised) return eNotRead::kRaised;
  }
  return eNotRead::kSaid;
}

bool Utils::SayArgument(const char* function, int position, PyObject* value) {
  if (!value) return true;
  const std::string text = NotReadText(value, false);
  char where[32];
  std::snprintf(where, sizeof where, "argument %d", position);
  return text.empty() || Say(function, where, text);
}

std::string Utils::DescribeNotRead(PyObject* value, bool oneNumber) {
  if (!value) return {};
  std::string text = NotReadText(value, false, !oneNumber);
  if (!text.empty()) return " It " + text;
  if (!PyList_Check(value) && !PyTuple_Check(value)) return {};
  // The items a pair, a colour or a rectangle is read from.
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(value);
  for (Py_ssize_t k = 0; k < n && k < 5; ++k) {
    text = NotReadText(PySequence_Fast_GET_ITEM(value, k), false, true);
    if (!text.empty()) return " Its item " + std::to_string(k + 1) + " " + text;
  }
  return {};
}

namespace detail {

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
