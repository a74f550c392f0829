// Call frames: what every module function does around its body. A frame records the function's name,
// unpacks the positional arguments, refuses a malformed or short list, finds the object behind the
// first argument, runs the body and turns its result or its failure into Python's terms.
// Invariants:
// - Failures become Python exceptions here and nowhere else: a body reports one by throwing a text
//   (optionally choosing the exception type in its slot); no C++ exception leaves a frame.
// - A frame never returns a value while a Python exception is pending, nor null without one.
// - The current-function slot and the message buffers are process-wide: a module function never
//   releases the interpreter lock while it uses them.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <cxxabi.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <concepts>
#include <exception>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "core/Points.h"
#include "python/DebugOut.h"
#include "python/Registry.h"

namespace Quorbind {

constexpr int kArgSlots = 20;
constexpr int kMaxArgs = kArgSlots - 1;

namespace Utils {

// The function whose call is running, for the messages' prefix (hidden: every call sets it).
extern const char* g_currentFunction __attribute__((visibility("hidden")));
inline void SetCurrentFunction(const char* name) { g_currentFunction = name; }
inline const char* CurrentFuncName() { return g_currentFunction; }
// The slot's own address, for other modules of the process (the shared package).
const char** CurrentFunctionSlot();

// What UnpackArgs answers when a warning it gave was made an error (which is pending).
constexpr int kUnpackEnded = -2;
// Unpacks a tuple into slots 0..18: the number of arguments, or -1 (not a tuple, too many). Each
// argument is looked at as it is taken (SayUnreadArguments): kUnpackEnded when one was a number the
// readers do not take and the script made that warning an error.
int UnpackArgs(const char* name, PyObject* args, PyObject** slots);

// "{w}name():{/} text", the text formatted first; valid until the helper's next call.
const char* FormatFuncMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "{w}name()->tag():{/} text".
const char* FormatSubFuncMsg(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Issues a Python warning "name(): text" of the category from a body and returns the console form.
// A warning that fails (the script made it an error, or its handler raised) ends the body there: its
// frame raises that error. Only a body says it, never code a body's Python code reached without a
// frame of its own (the functions that read their arguments without one use SayArgument).
const char* WarnFuncMsg(PyObject* category, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same, named by the given function rather than the module-wide current one (a text said after
// Python code ran, when another thread's call may have named itself meanwhile), and going on when it
// fails: the caller looks for the error. Nothing is said while an error is pending.
const char* WarnNamedMsg(const char* function, PyObject* category, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// [SECTION] Numbers the readers do not take
// A number Python counts as one that is neither an int nor a float (numpy's own integers and narrow
// floats, an array of no dimensions, a Decimal) is read as no number, and so is a list, a tuple or
// an array holding one number where one number is read. Without a word the call would answer as if
// it had read it, so the call says so in its warning, naming the argument and the value's type.
// Arguments are looked at as they are unpacked (ints, texts and floats pass after one type test);
// the items of a tuple or list, and a value holding one number, by the reader that meets them, which
// then reads nothing more of that value. A warning made an error ends the body that asked, before it
// makes anything, and the frame raises it.

// What a reader's look at a value it could not take came to: nothing said (any other value, or one
// said already in this call), said, or said and made an error, which is pending.
enum class eNotRead { kNothing, kSaid, kRaised };
// Says an argument of this thread's innermost call that a reader of one number could not take, when
// it is such a number or holds one; silent for any other value and for a value that is no argument of
// that call (a keyword's, a callback's answer). A warning made an error ends the body there (its
// frame raises it), unless the body is in work that must not be cut short (kRaised).
eNotRead SayNotReadAsNumber(PyObject* value);
// The same for item k of a tuple or list given as an argument (or the value itself given so). The
// caller reads nothing more of the sequence once something was said: the warning's handler may have
// changed it.
eNotRead SayItemNotRead(PyObject* sequence, Py_ssize_t k);
inline bool Said(eNotRead what) { return what != eNotRead::kNothing; }
// An argument of a function that reads its arguments without a frame, said as above under the
// function's name when it is not an int; false with the error pending when the script made it one.
bool SayArgument(const char* function, int position, PyObject* value);
inline bool CheckArgument(const char* function, int position, PyObject* value) {
  return !value || PyLong_CheckExact(value) || SayArgument(function, position, value);
}
// A keyword's value that its reader could not take, when it is (or holds as an item) a number no
// reader takes, or, where the keyword reads one number (oneNumber), a list, tuple or array holding
// one: " It is a numpy.int64, which ..." to follow the keyword's own text; empty otherwise.
std::string DescribeNotRead(PyObject* value, bool oneNumber);

// Whether this thread holds the interpreter lock. A thread the interpreter ends inside a call (a
// daemon thread as the interpreter finishes, stopped where it waits for the lock) unwinds through
// the call without it: what a body's objects give back as they go (references, the main window's
// option text) is then left as it is, the other threads and the exit going on beside it.
bool HoldsInterpreterLock();

}  // namespace Utils

// [SECTION] Frame internals shared by the templates

namespace detail {

struct stCall_t;
// Where a call runs: its thread (the interpreter's number for the thread state, never given to
// another) and the Python frame it was called from. Greenlets share their thread but not their
// frames, and a call made from a handler or a callback has the handler's frame: the calls open in
// one place nest, so the latest of them is the innermost call of the code running there. Code that
// runs in no Python frame (a module function a greenlet runs itself, an exit handler) is told apart
// by the greenlet it runs in (FramelessPlace).
struct stPlace_t {
  uint64_t thread;
  const void* frame;
  bool operator==(const stPlace_t&) const = default;
};
// Code in no Python frame: the greenlet it runs in, where the program has imported greenlet and can
// say which; else null. mainGreenlet: whether it is its thread's first greenlet (or greenlet is not
// imported); moduleSeen: whether greenlet was imported.
struct stFrameless_t {
  const void* greenlet = nullptr;
  bool moduleSeen = false;
  bool mainGreenlet = true;
};
stFrameless_t FramelessPlace(bool askMain);
inline const void* CallerFrame(const PyThreadState* state) {
#if PY_VERSION_HEX >= 0x030D0000
  return state->current_frame;
#elif PY_VERSION_HEX >= 0x030B0000
  return state->cframe->current_frame;
#else
  return state->frame;
#endif
}
inline stPlace_t RunningPlace(PyThreadState*& state) {
  state = PyThreadState_Get();
  const void* frame = CallerFrame(state);
  if (!frame) [[unlikely]]
    frame = FramelessPlace(false).greenlet;
  return {state->id, frame};
}
// Whether an exception is pending on the thread: PyErr_Occurred without asking for the thread.
inline bool ErrorPending(const PyThreadState* state) {
#if PY_VERSION_HEX >= 0x030C0000
  return state->current_exception != nullptr;
#else
  return state->curexc_type != nullptr;
#endif
}
// The calls open on every thread, in the order they opened, kept off the callers' stacks: records
// lie on the callers' C stacks, and a stack that is not running may hold anything at a record's
// address (a greenlet switched out, a thread gone), so a record is read only when its place is where
// the code asking runs (InnerCall). Read and changed under the interpreter lock only. (A
// thread-local would need the module's whole thread-local block in the static one, which a module
// loaded at run time cannot count on having room for; and greenlets share their thread.)
struct stOpenCall_t {
  stPlace_t place;
  const stCall_t* record;
};
// The entries, in the order the calls opened, follow one that stands for none (no record), so that
// the latest call's is always at top: the table is the binding's own while few calls are open at
// once (a call nests inside another only through Python code the outer one runs, a handler or a
// callback), and one the allocator gives past that.
struct stOpenCalls_t {
  stOpenCall_t* top;    // the latest call's entry, or the first (none)
  stOpenCall_t* limit;  // one past the last entry there is room for
  stOpenCall_t* first;
};
extern stOpenCalls_t g_openCalls __attribute__((visibility("hidden")));
// The innermost call of the code running here; null outside every call.
stCall_t* InnerCall();
// Lists a call once the table is full, when the allocator gives the room.
void ListOnGrowth(const stOpenCall_t& entry);
// Takes a call that is not the latest out of the open ones (another thread's, or another greenlet's
// of this thread, opened meanwhile).
void CloseOutOfOrder(const stCall_t& call);
// Registers what a fork must do to the open calls (once, as the module loads).
void InitOpenCalls();

// Empties a call's argument slots: ten 16-byte stores where the vector unit has them, not the word
// loop that the build's strategy for small fills makes of an array's zeroing (every call pays it).
// Written out store by store: a loop of them would be taken back for a fill.
template <size_t... Pair>
inline void ClearSlotPairs(PyObject** slots, std::index_sequence<Pair...>) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  (_mm_storeu_si128(reinterpret_cast<__m128i*>(slots + 2 * Pair), zero), ...);
#else
  ((slots[2 * Pair] = slots[2 * Pair + 1] = nullptr), ...);
#endif
}
inline void ClearSlots(PyObject** slots) {
  static_assert(kArgSlots % 2 == 0);
  ClearSlotPairs(slots, std::make_index_sequence<kArgSlots / 2>());
}

// Counts itself among the calls in progress for its life (Utils::EnterCall, Utils::LeaveCall), and is
// among the open calls meanwhile.
struct stCall_t {
  // A call that finds no room in the list (the allocator refused) goes unlisted: its readers find
  // no call, and its end finds no entry to take out.
  stCall_t() : keepsNothing(Utils::EnterCall(row)), place(RunningPlace(state)) {
    stOpenCall_t* top = g_openCalls.top + 1;
    if (top < g_openCalls.limit) [[likely]] {
      top->place = place;
      top->record = this;
      g_openCalls.top = top;
    } else {
      ListOnGrowth({place, this});
    }
    ClearSlots(slots);
  }
  // Not run for a thread ended under the call (WithCall). Two calls open at one address are in two
  // places (greenlets started at one depth): the place tells their entries apart.
  ~stCall_t() {
    stOpenCall_t* top = g_openCalls.top;
    if (top->record == this && top->place.frame == place.frame) [[likely]]
      g_openCalls.top = top - 1;
    else
      CloseOutOfOrder(*this);
    Utils::LeaveCall();
  }
  stCall_t(const stCall_t&) = delete;
  stCall_t& operator=(const stCall_t&) = delete;

  // The method-table row of a function the size bound may refuse (SaysRefusals), else null;
  // filled by EnterCall, so declared first.
  const void* row;
  // The function keeps nothing it looks up beyond this call (its row is marked KeepsNothing).
  bool keepsNothing;
  PyThreadState* state;  // the calling thread's, filled with place
  stPlace_t place;
  const char* name;
  PyObject* slots[kArgSlots];  // every one empty to begin with (ClearSlots)
  PyObject* excType = nullptr;
  bool thrown = false;
  // Set while the body does work that must not be cut short (the walk of its keywords): a reader
  // that says a number it could not take leaves the error pending instead of ending the body.
  bool keepGoing = false;
  // The arguments (bits 0..18), and the tuples and lists given as arguments whose items, already said
  // in this call: each is said once.
  uint32_t saidArguments = 0;
  uint32_t saidSequences = 0;
  std::string text;
};

// After a warning: when it failed, ends the body of this thread's innermost call (throwing the empty
// text, which leaves the error pending for the frame), unless the body is in work that must not be
// cut short, which looks for the error itself (keepGoing).
void EndOnFailedWarning();

// Steps before the body: name, unpacking (which looks at each argument), the count check. False
// with the exception raised.
bool BeginCall(stCall_t& call, const char* name, const char* usage, int minArgs, PyObject* args);
// An argument read as it stands, without a look further: an int (by far the most common), a text, a
// float, a tuple or a list (whose items their readers look at), None or a bool; subclasses of these
// too, which their readers take as their base.
inline bool TakenAsGivenNotInt(PyObject* value) {
  // The type's own flags tell a text, a tuple, a list and a bool (an int's subclass) in one test.
  constexpr unsigned long kKinds = Py_TPFLAGS_LONG_SUBCLASS | Py_TPFLAGS_UNICODE_SUBCLASS |
                                   Py_TPFLAGS_TUPLE_SUBCLASS | Py_TPFLAGS_LIST_SUBCLASS;
  PyTypeObject* type = Py_TYPE(value);
  return (type->tp_flags & kKinds) || type == &PyFloat_Type || value == Py_None;
}
inline bool TakenAsGiven(PyObject* value) {
  if (Py_TYPE(value) == &PyLong_Type) [[likely]]
    return true;
  return TakenAsGivenNotInt(value);
}
// Says each of the given arguments that is a number the readers do not take (Utils::IsUnreadNumber),
// named by function. False when the script made such a warning an error, which is then pending.
bool SayUnreadArguments(const char* function, PyObject* const* slots, int given);
// Looks up slot 0 (or the one argument) for kind; on failure prints the frame's own text and
// records it as thrown (the registry has raised its exception).
void* LookupObject(stCall_t& call, PyObject* id, int kind, const char* lookupFailText);
// Steps after the body: raises a thrown text, refuses a pending error, converts the result.
PyObject* EndCall(stCall_t& call, PyObject* result, bool objectResult);

template <class R>
PyObject* ToPython(R value) {
  if constexpr (std::is_same_v<R, bool>)
    return PyBool_FromLong(value);
  else if constexpr (std::is_same_v<R, int>)
    return PyLong_FromLong(value);
  else if constexpr (std::is_same_v<R, double>)
    return PyFloat_FromDouble(value);
  else
    return value;
}

// Runs fn, catching whatever it throws as the call's text.
template <class Fn>
auto RunBody(stCall_t& call, Fn&& fn, decltype(fn()) initial) -> decltype(fn()) {
  try {
    return fn();
  } catch (const char* text) {
    call.thrown = true;
    call.text = text ? text : "";
  } catch (const std::bad_alloc&) {
    // Failures that are not a body's own text are never swallowed, whatever the result kind.
    call.thrown = true;
    call.text = "out of memory";
    if (!call.excType) call.excType = PyExc_MemoryError;
  } catch (const std::exception& e) {
    call.thrown = true;
    call.text = e.what();
    if (!call.excType) call.excType = PyExc_RuntimeError;
  } catch (abi::__forced_unwind&) {
    // A thread ended under the call (a daemon thread as the interpreter finishes, in Python code the
    // body ran): the unwinding must go on, or the process stops.
    throw;
  } catch (...) {
    call.thrown = true;
    call.text = "unexpected failure";
    if (!call.excType) call.excType = PyExc_RuntimeError;
  }
  return initial;
}

// Says on standard error, as a warning of the call, the size the bound refused during it.
void SayRefusedSize(const stCall_t& call);

template <class R>
PyObject* Finish(stCall_t& call, R result) {
  if (Quor::SizeRefusalPending()) SayRefusedSize(call);
  constexpr bool isObject = std::is_same_v<R, PyObject*>;
  if constexpr (isObject) {
    return EndCall(call, result, true);
  } else {
    // A body that neither threw nor chose a failure and left no error pending answers its value
    // at once: the common end of every drawing call, taken without EndCall's further looks.
    if (!call.thrown && !call.excType && !ErrorPending(call.state))
      if (PyObject* value = ToPython(result)) return value;
    return EndCall(call, call.excType || PyErr_Occurred() ? nullptr : ToPython(result), false);
  }
}

template <class R>
constexpr R Initial(bool initialTrue = false) {
  if constexpr (std::is_same_v<R, bool>)
    return initialTrue;
  else if constexpr (std::is_same_v<R, PyObject*>)
    return nullptr;
  else
    return R{};
}

// Runs fn(call) with a call record open for it. A thread that the interpreter ends under the call
// (a daemon thread as the interpreter finishes, stopped where it waits for the lock) unwinds through
// here without the lock: its record is abandoned, not closed, so nothing that other threads share is
// touched; it stays listed and counted, under a thread number no later thread is given.
template <class Fn>
[[gnu::always_inline]] inline PyObject* WithCall(Fn&& fn) {
  union stHeld_t {
    stHeld_t() : call() {}
    ~stHeld_t() {}  // ended below, or abandoned
    stCall_t call;
  } held;
  PyObject* result;
  try {
    result = fn(held.call);
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (...) {
    held.call.~stCall_t();
    throw;
  }
  held.call.~stCall_t();
  return result;
}

}  // namespace detail

// [SECTION] Templates

namespace Utils {

// Module-level functions: body(args) or body(args, &excType).
template <class Body>
PyObject* CallGlobalFunc(const char* name, const char* usage, int minArgs, PyObject* args, Body&& body) {
  return detail::WithCall([&](detail::stCall_t& call) -> PyObject* {
    if (!detail::BeginCall(call, name, usage, minArgs, args)) return nullptr;
    if constexpr (std::invocable<Body, PyObject**, PyObject**>) {
      using R = std::invoke_result_t<Body, PyObject**, PyObject**>;
      R r = detail::RunBody(call, [&] { return body(call.slots, &call.excType); }, detail::Initial<R>());
      return detail::Finish(call, r);
    } else {
      using R = std::invoke_result_t<Body, PyObject**>;
      R r = detail::RunBody(call, [&] { return body(call.slots); }, detail::Initial<R>());
      return detail::Finish(call, r);
    }
  });
}

// Functions whose first argument is the id of a control of Kind held as T: body(args, T&) or
// body(args, &excType, T&).
template <int Kind, class T, class Body>
PyObject* CallControlFunc(const char* name, const char* usage, int minArgs, PyObject* args,
                          const char* lookupFailText, Body&& body) {
  constexpr bool withSlot = std::invocable<Body, PyObject**, PyObject**, T&>;
  using R = typename std::conditional_t<withSlot, std::invoke_result<Body, PyObject**, PyObject**, T&>,
                                        std::invoke_result<Body, PyObject**, T&>>::type;
  return detail::WithCall([&](detail::stCall_t& call) -> PyObject* {
    if (!detail::BeginCall(call, name, usage, minArgs, args)) return nullptr;
    R r = detail::RunBody(
        call,
        [&]() -> R {
          T* object = static_cast<T*>(detail::LookupObject(call, call.slots[0], Kind, lookupFailText));
          if (!object) throw lookupFailText;
          if constexpr (withSlot)
            return body(call.slots, &call.excType, *object);
          else
            return body(call.slots, *object);
        },
        detail::Initial<R>());
    return detail::Finish(call, r);
  });
}

// Functions whose first argument is the id of a window, mouse region or turtle shell:
// body(T&, args, &excType) or body(T&, args).
template <int Kind, class T, class Body>
PyObject* CallObjectFunc(const char* name, const char* usage, int minArgs, PyObject* args,
                         const char* lookupFailText, Body&& body) {
  constexpr bool withSlot = std::invocable<Body, T&, PyObject**, PyObject**>;
  using R = typename std::conditional_t<withSlot, std::invoke_result<Body, T&, PyObject**, PyObject**>,
                                        std::invoke_result<Body, T&, PyObject**>>::type;
  return detail::WithCall([&](detail::stCall_t& call) -> PyObject* {
    if (!detail::BeginCall(call, name, usage, minArgs, args)) return nullptr;
    R r = detail::RunBody(
        call,
        [&]() -> R {
          T* object = static_cast<T*>(detail::LookupObject(call, call.slots[0], Kind, lookupFailText));
          if (!object) throw lookupFailText;
          if constexpr (withSlot)
            return body(*object, call.slots, &call.excType);
          else
            return body(*object, call.slots);
        },
        detail::Initial<R>());
    return detail::Finish(call, r);
  });
}

// Window functions taking exactly one argument, the id: body(T&) or body(T&, nullptr, &excType).
// An int body answers a bool when asBool; such queries start from true.
template <int Kind, class T, bool AsBool, class Body>
PyObject* CallObjectFunc1(const char* name, PyObject* arg, const char* lookupFailText, Body&& body) {
  constexpr bool withSlot = std::invocable<Body, T&, PyObject**, PyObject**>;
  using R = typename std::conditional_t<withSlot, std::invoke_result<Body, T&, PyObject**, PyObject**>,
                                        std::invoke_result<Body, T&>>::type;
  using Shown = std::conditional_t<AsBool && std::is_same_v<R, int>, bool, R>;
  return detail::WithCall([&](detail::stCall_t& call) -> PyObject* {
    call.name = name;
    SetCurrentFunction(name);
    call.slots[0] = arg;
    if (!detail::TakenAsGiven(arg) && !detail::SayUnreadArguments(name, call.slots, 1)) return nullptr;
    R r = detail::RunBody(
        call,
        [&]() -> R {
          T* object = static_cast<T*>(detail::LookupObject(call, arg, Kind, lookupFailText));
          if (!object) throw lookupFailText;
          if constexpr (withSlot)
            return body(*object, nullptr, &call.excType);
          else
            return body(*object);
        },
        static_cast<R>(detail::Initial<Shown>(AsBool)));
    return detail::Finish(call, static_cast<Shown>(r));
  });
}

// [SECTION] Functions that keep nothing they look up

// A module function that keeps nothing it looks up beyond its own call (it draws, writes, asks, or
// makes a member of the window's own group) names KeepsNothing<Fn> in its method-table row instead
// of Fn: the frame Fn opens then looks up without pinning, and the window's group can be let go once
// the window closes. The mark sits in the row beside the name Python calls, so it cannot drift from
// the function it marks. Every other function pins a group member it looks up.
template <auto Fn>
struct stKeepsNothing_t;
template <class... A, PyObject* (*Fn)(A...)>
struct stKeepsNothing_t<Fn> {
  // Fn's frame takes the mark as it opens (every marked function opens one before anything else,
  // which the registry's tests check after each call), so Fn is reached by a jump.
  static PyObject* Call(A... a) {
    g_calls.nextKeepsNothing = true;
    return Fn(a...);
  }
};
template <auto Fn>
inline constexpr auto KeepsNothing = &stKeepsNothing_t<Fn>::Call;

// [SECTION] Functions whose sizes the bound may refuse

// A refusal of the size bound is said under the name the script called: a function that may be
// refused names SaysRefusals<Fn> in its method-table row (outside any other mark), which hands the
// row to the frame Fn opens, as KeepsNothing hands its mark. A refusal said in any other frame names
// that frame's function.
template <auto Fn>
struct stSaysRefusals_t;
// The sides the script wrote for the refusal of the function the bound may refuse that runs on
// this thread (python/Convert.h), and whether one runs. A call made inside it (from Python code it
// runs, a float's repr) sets them aside for its own and gives them back as it ends.
struct stGivenSides_t {
  // A side as written, with the number its reader made of it: a refusal names the note whose
  // number it checked (a call may give a side twice, size=(w, h) and width=w). A note for any
  // number stands for the side whatever was checked, after the notes of the number itself.
  struct stNote_t {
    char text[80];
    long long value;
    bool any;
  };
  static constexpr int kNotes = 4;  // per side, the latest kept
  stNote_t notes[2][kNotes];        // width, height
  uint8_t count[2];
  bool noted;
  bool sizedCall;
};
// Answers this thread's sides and mark, and starts a call of its own: no sides, marked.
stGivenSides_t SetAsideGivenSides();
void RestoreGivenSides(const stGivenSides_t& outer);
template <class... A, PyObject* (*Fn)(A...)>
struct stSaysRefusals_t<Fn> {
  static PyObject* Call(A... a) {
    g_calls.nextRow = reinterpret_cast<const void*>(&Call);
    // The sides noted are this call's alone: a refusal said in any later frame names numbers.
    const stGivenSides_t outer = SetAsideGivenSides();
    PyObject* result = Fn(a...);
    RestoreGivenSides(outer);
    return result;
  }
};
template <auto Fn>
inline constexpr auto SaysRefusals = &stSaysRefusals_t<Fn>::Call;

}  // namespace Utils

}  // namespace Quorbind
