// Converters from Python values to toolkit values: 32-bit integers, doubles, floats, numbers, texts,
// pairs, points and rectangles, and the reading of one numpy element.
// Invariants:
// - A converter never raises and never prints; it answers a value, the caller's default or "no
//   value", and the caller reports. A failure the interpreter reports while converting (an integer
//   outside 32 bits, an unencodable text, a failed callable) is cleared before the converter
//   returns, so no call ever returns with an exception it did not raise.
// - Integers are read as 32-bit values, as the toolkit's own long is: a Python int outside that range
//   reads as -1 (what that reading answers for it), and a 64-bit numpy element that the toolkit
//   takes as a 32-bit value gives its low 32 bits. ReadInt32, for callers with range checks of
//   their own, answers no value instead.
// - numpy elements are read at their real size (long is 8 bytes here) and strides are used whole.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/Points.h"
#include "core/String.h"
#include "platform/Win32.h"
#include "python/Numpy.h"

namespace Quorbind {

// One numpy element, read by the array's type number at the element's real size.
struct stElement_t {
  bool ok = false;       // a type this reader knows
  bool isFloat = false;  // float16/32/64
  bool fits32 = false;   // an integer inside the signed 32-bit range
  int64_t i = 0;         // integers (unsigned 64-bit values above INT64_MAX do not fit)
  int32_t low32 = 0;     // an integer's low 32 bits, taken as a signed value
  double d = 0;          // floats, and integers widened
};
stElement_t ReadElement(PyArrayObject* array, const char* at);
// An IEEE half-precision value widened to single (numpy's half math library is not linked).
float HalfToFloat(uint16_t half);
// True for the integer type numbers the toolkit reads as 32-bit values (5 to 8).
bool IsInt32Family(int typeNumber);

namespace detail {

// A small int (one digit or none) read straight from the object, without the general
// conversion's checks and error-state handling: coordinates and colour components are almost
// always such ints, and a drawing call reads up to seven of them. False for anything else.
inline bool ReadCompactInt(PyObject* object, long& out) {
#if PY_VERSION_HEX >= 0x030C0000
  if (!PyUnstable_Long_IsCompact((PyLongObject*)object)) return false;
  out = (long)PyUnstable_Long_CompactValue((PyLongObject*)object);
  return true;
#else
  const Py_ssize_t size = Py_SIZE(object);
  if (size < -1 || size > 1) return false;
  out = size * (long)((PyLongObject*)object)->ob_digit[0];
  return true;
#endif
}

}  // namespace detail

namespace Utils {

// The general reading, for everything but a plain small int.
bool ReadInt32General(PyObject* object, int32_t& out);
// An int (bool included) inside the 32-bit range; false otherwise, any error cleared. A plain
// small int, by far the most common, is read in place: one digit holds 30 bits, so it always fits.
inline bool ReadInt32(PyObject* object, int32_t& out) {
  if (long small; object && PyLong_CheckExact(object) && detail::ReadCompactInt(object, small)) {
    out = (int32_t)small;
    return true;
  }
  return ReadInt32General(object, out);
}
// Any int (bool included) as the 32-bit reading gives it: its value when it fits, else -1. False
// for anything that is no int.
bool ReadLong32(PyObject* object, int32_t& out);
// A float truncated toward zero; NaN gives 0, values beyond the range its nearer end.
int32_t TruncateFloat(double value);

// The sides of a size as the script wrote them, for the refusal the size bound may say at the end
// of the call: a refusal names what was given, never a number the toolkit made of it. Noted by the
// readers of sizes, each thread its own; set aside while a function the bound may refuse runs inside
// another (python/CallFrame.h), and forgotten once a refusal is said. Held to 79 bytes a side.
constexpr int kWidthSide = 0, kHeightSide = 1;
// The given value's text (a float as Python writes it, an int in its digits), and the number its
// reader made of it.
void NoteGivenSide(int side, PyObject* given, long long value);
// The same for a side whose text the reader made (a numpy element as numpy writes it).
void NoteGivenText(int side, const char* text, long long value);
// The same for an object that is a count of lines, whose height the toolkit makes of it: said as
// the count, "N lines", for whatever height was checked.
void NoteGivenLines(int side, PyObject* given);
// A side of 0 or less that the function takes as its default size: it stands for the side,
// whatever was noted before.
void NoteDefaultSide(int side);
// The text noted for a side whose checked number is value; null when none was.
const char* GivenSide(int side, long long value);
void ForgetGivenSides();

// A size the script gave: an int, or a float truncated toward zero; empty for anything else. A
// size past the 32-bit range reads as the range's end: a positive one (a float's infinity included)
// is then refused by the size bound as 2**31-1 is, a negative one reads as the callers' other sizes
// of 0 or less do (an int as -1, a float as the lower end). What the script wrote for a float or an
// int past the bound is kept for the bound's refusal to name (NoteGivenSide).
// True while a function the size bound may refuse runs on this thread (marked SaysRefusals in its
// method-table row): only there do the size keywords read past the ends of int as ReadSize does,
// elsewhere they read as other numbers of their kind.
extern thread_local bool g_sizedCall;

// side: kWidthSide or kHeightSide, or -1 for a number that only makes a size (nothing is noted).
std::optional<int32_t> ReadSize(PyObject* value, int side);

int32_t GetPyInt(PyObject* object, int32_t defaultValue);
double GetPyDouble(PyObject* object, double defaultValue);
std::optional<float> GetPyFloatOpt(PyObject* object);

struct stPyNumber_t {
  bool valid = false;
  std::optional<float> f;
  std::optional<int32_t> i;
};
stPyNumber_t GetPyNumber(PyObject* object);

std::optional<Quor::CString> GetPyString(PyObject* object);

struct stPyPair_t {
  bool valid = false;
  std::optional<Quor::CfPoint> f;
  std::optional<Quor::CPoint> i;
};
stPyPair_t GetPyPair(PyObject* object);

std::optional<Quor::CfPointf> GetPyPointf(PyObject* object);
std::optional<POINT> GetPyPoint(PyObject* object);
// An item it cannot take is said (python/CallFrame.h) unless the rectangle is itself an item of a
// list being walked (say false), whose walk must not run Python code.
std::optional<std::array<int32_t, 4>> GetPyIntRect(PyObject* object, bool say = true);

struct stPyRect_t {
  int32_t x, y, width, height;
  int32_t fifth;
};
std::optional<stPyRect_t> GetPyRect(PyObject* object, bool& fifthPresent);

// An attribute an argument may carry (an option object's text, a bitmap object's id), looked up by
// its name as Python spells it: a new reference, or null when the object has none. Whatever the
// lookup raises (an attribute that raises, a missing one) is cleared and counts as none. Where the
// object's type finds attributes the usual way a missing one makes no exception, which a drawing
// call would otherwise make and drop for each argument it asks.
class CAttributeName {
 public:
  explicit constexpr CAttributeName(const char* text) : m_text(text) {}
  PyObject* Lookup(PyObject* object);

 private:
  const char* m_text;
  PyObject* m_name = nullptr;  // interned at the first lookup, kept for the process
};

// A number of a kind no reader here takes: one Python counts as a number (an integer of numpy's
// own types, a numpy float narrower than double, a Decimal, a Fraction) that is neither an int nor
// a float, nor, where the reader takes it (submittedRead), the submitted numpy int32 type while its
// converter is set. The readers take such a value as no number, so a call that is given one says so
// (python/CallFrame.h). An array is not one (the readers that take arrays read their elements),
// except one of no dimensions, which none of them reads.
bool IsUnreadNumber(PyObject* object, bool submittedRead);

// The numpy-integer sample (only the first is kept) and the callable that turns such a value into
// an int (a later one replaces the earlier); both set by module functions.
void SetNumpyIntSample(PyObject* sample);
void SetIntConversionCallable(PyObject* callable);
// The callable that turns a numpy int32 value into an int (null while none is set).
PyObject* NumpyInt32Callable();

}  // namespace Utils

}  // namespace Quorbind
