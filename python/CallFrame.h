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

#include <concepts>
#include <exception>
#include <new>
#include <string>
#include <type_traits>

#include "core/Points.h"
#include "python/DebugOut.h"
#include "python/Registry.h"

namespace Quorbind {

constexpr int kArgSlots = 20;
constexpr int kMaxArgs = kArgSlots - 1;

namespace Utils {

void SetCurrentFunction(const char* name);
const char* CurrentFuncName();
// The slot's own address, for other modules of the process (the shared package).
const char** CurrentFunctionSlot();

// Unpacks a tuple into slots 0..18; the number of arguments, or -1 (not a tuple, too many).
int UnpackArgs(const char* name, PyObject* args, PyObject** slots);

// "{w}name():{/} text", the text formatted first; valid until the helper's next call.
const char* FormatFuncMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "{w}name()->tag():{/} text".
const char* FormatSubFuncMsg(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Issues a Python warning "name(): text" of the category and returns the console form. When the
// warning is turned into an error, that error is left pending for the frame to raise.
const char* WarnFuncMsg(PyObject* category, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace Utils

// [SECTION] Frame internals shared by the templates

namespace detail {

// Counts itself among the calls in progress for its life (Utils::EnterCall, Utils::LeaveCall).
struct stCall_t {
  stCall_t() : keepsNothing(Utils::EnterCall(row)) {}
  ~stCall_t() { Utils::LeaveCall(); }
  stCall_t(const stCall_t&) = delete;
  stCall_t& operator=(const stCall_t&) = delete;

  // The method-table row of a function the size bound may refuse (SaysRefusals), else null;
  // filled by EnterCall, so declared first.
  const void* row;
  // The function keeps nothing it looks up beyond this call (its row is marked KeepsNothing).
  bool keepsNothing;
  const char* name;
  PyObject* slots[kArgSlots] = {};
  PyObject* excType = nullptr;
  bool thrown = false;
  std::string text;
};

// Steps before the body: name, unpacking, the count check. False with the exception raised.
bool BeginCall(stCall_t& call, const char* name, const char* usage, int minArgs, PyObject* args);
// Says, in the module's warning, each positional argument (or item of a short tuple or list given
// as one) that is a number of a kind the readers do not take (Utils::IsUnreadNumber): the reader
// takes it as no number, and without a word the call would answer as if it had been read. False
// when the script made such a warning an error, which is then pending: the call ends there.
bool SayUnreadNumbers(const stCall_t& call);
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
    if (!call.thrown && !call.excType && !PyErr_Occurred())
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

}  // namespace detail

// [SECTION] Templates

namespace Utils {

// Module-level functions: body(args) or body(args, &excType).
template <class Body>
PyObject* CallGlobalFunc(const char* name, const char* usage, int minArgs, PyObject* args, Body&& body) {
  detail::stCall_t call;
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
}

// Functions whose first argument is the id of a control of Kind held as T: body(args, T&) or
// body(args, &excType, T&).
template <int Kind, class T, class Body>
PyObject* CallControlFunc(const char* name, const char* usage, int minArgs, PyObject* args,
                          const char* lookupFailText, Body&& body) {
  detail::stCall_t call;
  if (!detail::BeginCall(call, name, usage, minArgs, args)) return nullptr;
  constexpr bool withSlot = std::invocable<Body, PyObject**, PyObject**, T&>;
  using R = typename std::conditional_t<withSlot, std::invoke_result<Body, PyObject**, PyObject**, T&>,
                                        std::invoke_result<Body, PyObject**, T&>>::type;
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
}

// Functions whose first argument is the id of a window, mouse region or turtle shell:
// body(T&, args, &excType) or body(T&, args).
template <int Kind, class T, class Body>
PyObject* CallObjectFunc(const char* name, const char* usage, int minArgs, PyObject* args,
                         const char* lookupFailText, Body&& body) {
  detail::stCall_t call;
  if (!detail::BeginCall(call, name, usage, minArgs, args)) return nullptr;
  constexpr bool withSlot = std::invocable<Body, T&, PyObject**, PyObject**>;
  using R = typename std::conditional_t<withSlot, std::invoke_result<Body, T&, PyObject**, PyObject**>,
                                        std::invoke_result<Body, T&, PyObject**>>::type;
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
}

// Window functions taking exactly one argument, the id: body(T&) or body(T&, nullptr, &excType).
// An int body answers a bool when asBool; such queries start from true.
template <int Kind, class T, bool AsBool, class Body>
PyObject* CallObjectFunc1(const char* name, PyObject* arg, const char* lookupFailText, Body&& body) {
  detail::stCall_t call;
  call.name = name;
  SetCurrentFunction(name);
  constexpr bool withSlot = std::invocable<Body, T&, PyObject**, PyObject**>;
  using R = typename std::conditional_t<withSlot, std::invoke_result<Body, T&, PyObject**, PyObject**>,
                                        std::invoke_result<Body, T&>>::type;
  using Shown = std::conditional_t<AsBool && std::is_same_v<R, int>, bool, R>;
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
