// What the module functions that parse their own arguments share: the frame steps with the
// function's own failure texts, the window lookup, failing with a chosen exception, the peek marker,
// and the module-wide state of the window functions.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <type_traits>

#include "python/CallFrame.h"
#include "python/DebugOut.h"
#include "python/Registry.h"

namespace Quor {
class CWindow;
}

namespace Quorbind {

// The report of a failed window lookup.
inline constexpr char kNotWindowText[] = "Input object was not a valid window.";

// The kind of the id a creator answers when the size bound refused what it was asked to make. No
// function looks this kind up, so a call on the id raises IndexError as on any id that is not of
// the kind the call takes; WindowClosing answers True for it, so that a loop waiting for the
// window to close ends.
inline constexpr int32_t kNeverMadeKind = -1;

namespace Utils {

// Whether the last dialog, file dialog or bitmap call was canceled or made nothing.
extern uint8_t CanceledFlag;
// How many sliders have their position linked to a Python list.
extern int32_t LinkedSliderCount;

// The id of what was never made (kNeverMadeKind): one id for every refusal, registered on first need.
int32_t NeverMadeId();
// That id once registered, else 0 (hidden: WindowClosing reads it on every call).
extern int32_t g_neverMadeId __attribute__((visibility("hidden")));
// True when id is that id; silent for anything else.
bool IsNeverMadeId(PyObject* id);
// The id to answer for a creator's object: the never-made id when the size bound refused during
// this call (its refusal is said as the call ends), else the object registered as kind (0 for none).
int32_t RegisterMade(int32_t kind, void* object, Quor::CWindow* owner);

// The first peek marker among the slots (up to the first empty one): a bool decides by its value,
// an object of a type named "__typePeekEvent" means peek; none found means no peek.
bool FindPeek(PyObject** slots);
bool IsPeekMarker(PyObject* object, bool& peek);

// Writes out what Python's sys.stdout holds buffered, before the toolkit writes to the same
// descriptor itself, so that a script's prints and the toolkit's lines keep their order.
void FlushPythonOutput();

}  // namespace Utils

namespace detail {

// The window behind the id; throws the lookup report (the registry has raised its exception).
Quor::CWindow& LookupWindow(stCall_t& call, PyObject* id);

// Ends the call with type and text, reported at level.
[[noreturn]] void Fail(stCall_t& call, PyObject* type, const char* text, int level = kDebugFatal);

// Steps 1 to 3 of a frame with the function's own texts: LookupError parseText for an argument list
// that cannot be unpacked, AttributeError fewText when fewer than minArgs were given.
bool BeginOwnCall(stCall_t& call, const char* name, const char* parseText, const char* fewText, int minArgs,
                  PyObject* args);

}  // namespace detail

namespace Utils {

// Own-parsing functions: body(call) after the frame's first steps; the result converted as the
// templates convert theirs.
template <class Body>
PyObject* CallOwnFunc(const char* name, const char* parseText, const char* fewText, int minArgs,
                      PyObject* args, Body&& body) {
  using R = std::invoke_result_t<Body, detail::stCall_t&>;
  return detail::WithCall([&](detail::stCall_t& call) -> PyObject* {
    if (!detail::BeginOwnCall(call, name, parseText, fewText, minArgs, args)) return nullptr;
    R r = detail::RunBody(call, [&] { return body(call); }, detail::Initial<R>());
    return detail::Finish(call, r);
  });
}

}  // namespace Utils

}  // namespace Quorbind
