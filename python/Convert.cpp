// Number, point and text converters, the numpy element reader they share with the colour and
// bitmap converters, and the lookup of the attributes that arguments carry.
#include "python/Convert.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "python/CallFrame.h"

namespace Quorbind {

namespace {

// An owned reference, kept from the first call of SetNumpyIntSample. Its value is not used:
// GetPyNumber and IsUnreadNumber compare its exact type with that of their argument.
PyObject* g_numpyIntSample = nullptr;
// An owned reference too, null while no callable is set; GetPyNumber then gives no value for an
// object of the sample's type.
PyObject* g_intCallable = nullptr;

template <class T>
T Load(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);  // arrays need not be aligned
  return value;
}

// Items 0 and 1 (or 0 to n-1) of a list, or else of a tuple, with at least n items.
bool Items(PyObject* object, Py_ssize_t n, PyObject** items) {
  // The items handed back are borrowed, so callers must not release them and may use them only
  // while the container keeps them. A longer container is accepted and its further items ignored;
  // on false the items array is left as it was.
  if (!object) return false;
  if (PyList_Check(object)) {
    if (PyList_GET_SIZE(object) < n) return false;
    for (Py_ssize_t k = 0; k < n; ++k) items[k] = PyList_GET_ITEM(object, k);
    return true;
  }
  if (PyTuple_Check(object)) {
    if (PyTuple_GET_SIZE(object) < n) return false;
    for (Py_ssize_t k = 0; k < n; ++k) items[k] = PyTuple_GET_ITEM(object, k);
    return true;
  }
  return false;
}

}  // namespace

float HalfToFloat(uint16_t half) {
  int exponent = (half >> 10) & 0x1F;
  int mantissa = half & 0x3FF;
  float value;
  // For normal values the implicit leading bit is 0x400, and 25 is the exponent bias of 15 plus
  // the 10 fraction bits. 0x3C00 has exponent 15 and mantissa 0, so it gives 1024 * 2^-10 = 1.
  if (exponent == 0)
    value = std::ldexp((float)mantissa, -24);  // zero and subnormals
  else if (exponent == 31)
    value = mantissa ? NAN : INFINITY;
  else
    value = std::ldexp((float)(mantissa | 0x400), exponent - 25);
  // The sign goes on last, so 0x8000 gives -0.0 and 0xFC00 negative infinity by the same path as
  // other values.
  return (half & 0x8000) ? -value : value;
}

// Relies on numpy numbering int, unsigned int, long and unsigned long in a row. The long long
// types lie outside this range, so a caller that takes them has to name them as well.
bool IsInt32Family(int typeNumber) { return typeNumber >= NPY_INT && typeNumber <= NPY_ULONG; }

stElement_t ReadElement(PyArrayObject* array, const char* at) {
  stElement_t e;
  // The default element has ok false, which is also what an element type outside the switch gives.
  // The caller must have checked that the address lies inside the array, as only null is caught
  // here.
  if (!array || !at) return e;
  int type = PyArray_TYPE(array);
  int size = (int)PyArray_ITEMSIZE(array);
  // Fills every integer view at once, so that each caller picks the one its rule needs. For
  // 4294967295, low32 is -1, fits32 is false, and i and d keep the full value.
  auto integer = [&](int64_t v) {
    e.ok = true;
    e.i = v;
    e.low32 = (int32_t)(uint32_t)(uint64_t)v;
    e.d = (double)v;
    e.fits32 = v >= INT32_MIN && v <= INT32_MAX;
  };
  // Leaves i and low32 at 0, so a caller has to look at isFloat before it uses either of them.
  auto real = [&](double v) {
    e.ok = true;
    e.isFloat = true;
    e.d = v;
  };
  switch (type) {
    case NPY_BYTE:
      integer(Load<int8_t>(at));
      break;
    case NPY_UBYTE:
      integer(Load<uint8_t>(at));
      break;
    case NPY_SHORT:
      integer(Load<int16_t>(at));
      break;
    case NPY_USHORT:
      integer(Load<uint16_t>(at));
      break;
    case NPY_INT:
    case NPY_LONG:
    case NPY_LONGLONG:
      // The size decides, not the type number, because a C long has 4 bytes on some platforms and
      // 8 on others.
      if (size == 4)
        integer(Load<int32_t>(at));
      else if (size == 8)
        integer(Load<int64_t>(at));
      break;
    case NPY_UINT:
    case NPY_ULONG:
    case NPY_ULONGLONG:
      if (size == 4) {
        integer(Load<uint32_t>(at));
      } else if (size == 8) {
        uint64_t v = Load<uint64_t>(at);
        // The test comes before the cast to int64_t, which would turn a larger value negative.
        // Such a value keeps i at 0 and fits32 false.
        if (v <= (uint64_t)INT64_MAX) {
          integer((int64_t)v);
        } else {
          e.ok = true;  // known type, a value no range-checked reader takes
          e.low32 = (int32_t)(uint32_t)v;
          e.d = (double)v;
        }
      }
      break;
    case NPY_FLOAT:
      real(Load<float>(at));
      break;
    case NPY_DOUBLE:
      real(Load<double>(at));
      break;
    case NPY_HALF:
      real(HalfToFloat(Load<uint16_t>(at)));
      break;
    default:
      break;
  }
  return e;
}

bool Utils::ReadInt32General(PyObject* object, int32_t& out) {
  if (!object || !PyLong_Check(object)) return false;
  // ReadInt32 takes this short way for exact ints only, so small values of int subclasses, bool
  // among them, get it here.
  if (long small; detail::ReadCompactInt(object, small)) {
    out = (int32_t)small;
    return true;
  }
  int overflow = 0;
  long long v = PyLong_AsLongLongAndOverflow(object, &overflow);
  // -1 is also a proper value, so only a pending exception tells a failure from an int that is -1.
  if (v == -1 && PyErr_Occurred()) {
    PyErr_Clear();
    return false;
  }
  // The overflow flag is needed beside the range test: for 2**70 the call sets overflow to 1 and
  // returns -1, which would pass as in range.
  if (overflow || v < INT32_MIN || v > INT32_MAX) return false;
  out = (int32_t)v;
  return true;
}

bool Utils::ReadLong32(PyObject* object, int32_t& out) {
  if (!object || !PyLong_Check(object)) return false;
  // Being an int and fitting are separate answers: 2**31 returns true with out at -1, while false
  // means null or no int and leaves out untouched.
  if (!ReadInt32(object, out)) out = -1;
  return true;
}

int32_t Utils::TruncateFloat(double value) { return Quor::TruncateToInt(value); }

// Each thread's own: while a call runs Python code (a float's repr), calls on other threads run
// between its steps, each with its own sides and mark.
thread_local bool Utils::g_sizedCall = false;

namespace {
thread_local Utils::stGivenSides_t t_sides{};
}  // namespace

namespace {

// Keeps text as the latest note of side (the oldest one given up when the side has all it holds).
void AddNote(int side, const char* text, long long value, bool any) {
  // The side is used as an index unchecked, so callers must have limited it to the width or height
  // side.
  auto& notes = t_sides.notes[side];
  uint8_t& count = t_sides.count[side];
  if (count == Utils::stGivenSides_t::kNotes) {
    for (int k = 1; k < count; ++k) notes[k - 1] = notes[k];
    --count;
  }
  Utils::stGivenSides_t::stNote_t& note = notes[count++];
  // Text longer than the note's buffer is cut and still ends in a null.
  std::snprintf(note.text, sizeof note.text, "%s", text);
  note.value = value;
  note.any = any;
  // Lets GivenSide and ForgetGivenSides return at once when nothing was noted on this thread.
  t_sides.noted = true;
}

// The given object's text: a float as Python writes it, an int in its digits.
void NoteText(int side, PyObject* given, long long value, bool any, const char* suffix) {
  // Tested before any text is made, so a side of -1 costs no repr and runs no Python code.
  if (side != Utils::kWidthSide && side != Utils::kHeightSide) return;
  // A float subclass's repr is Python code, which may make calls of its own before this side is
  // written: they set the sides of this call aside and give them back.
  PyObject* text = PyFloat_Check(given) ? PyObject_Repr(given) : PyNumber_ToBase(given, 10);
  // The characters belong to the text object, so they are copied into the note before its
  // reference is released. If no text can be made, no note is added and the error is cleared
  // below.
  if (const char* utf8 = text ? PyUnicode_AsUTF8(text) : nullptr) {
    char joined[96];
    std::snprintf(joined, sizeof joined, "%s%s", utf8, suffix);
    AddNote(side, joined, value, any);
  }
  Py_XDECREF(text);
  if (PyErr_Occurred()) PyErr_Clear();
}

}  // namespace

// Passing any as false ties the note to this number: GivenSide gives the text back only for a
// checked value that equals it or its clamped form.
void Utils::NoteGivenSide(int side, PyObject* given, long long value) {
  NoteText(side, given, value, false, "");
}

void Utils::NoteGivenText(int side, const char* text, long long value) {
  if ((side == kWidthSide || side == kHeightSide) && text) AddNote(side, text, value, false);
}

void Utils::NoteGivenLines(int side, PyObject* given) { NoteText(side, given, 0, true, " lines"); }

void Utils::NoteDefaultSide(int side) {
  if (side != kWidthSide && side != kHeightSide) return;
  // Emptying the side first makes the default its only note, so no earlier text can match before
  // it in GivenSide.
  t_sides.count[side] = 0;
  AddNote(side, "the default", 0, true);
}

const char* Utils::GivenSide(int side, long long value) {
  // The pointer returned below leads into this thread's notes, so it has to be used or copied
  // before they are added to, forgotten or restored.
  if (!t_sides.noted || (side != kWidthSide && side != kHeightSide)) return nullptr;
  const auto& notes = t_sides.notes[side];
  // The number as read, or as held within the coordinate bound by a creator that checks it there.
  for (int k = t_sides.count[side] - 1; k >= 0; --k)
    if (!notes[k].any && notes[k].value == value) return notes[k].text;
  // A second pass rather than a second test in the first one, so an older note with exactly this
  // number wins over a newer one that only clamps to it.
  for (int k = t_sides.count[side] - 1; k >= 0; --k)
    if (!notes[k].any && Quor::ClampCoord(notes[k].value) == value) return notes[k].text;
  // Notes that stand for any number come last, since they would otherwise hide one that names the
  // checked value.
  for (int k = t_sides.count[side] - 1; k >= 0; --k)
    if (notes[k].any) return notes[k].text;
  return nullptr;
}

void Utils::ForgetGivenSides() {
  if (!t_sides.noted) return;
  // Only the counts are reset; the old texts stay in place but are out of reach, because every
  // search starts from the count.
  t_sides.count[0] = t_sides.count[1] = 0;
  t_sides.noted = false;
}

Utils::stGivenSides_t Utils::SetAsideGivenSides() {
  stGivenSides_t outer = t_sides;
  // The flag is saved before it is set to true below, so nested calls each give back the state
  // they found. Each call of this needs a RestoreGivenSides on the same thread with the value
  // returned.
  outer.sizedCall = g_sizedCall;
  ForgetGivenSides();
  g_sizedCall = true;
  return outer;
}

void Utils::RestoreGivenSides(const stGivenSides_t& outer) {
  // Replaces the whole record, so whatever the inner call noted is dropped.
  t_sides = outer;
  g_sizedCall = outer.sizedCall;
}

std::optional<int32_t> Utils::ReadSize(PyObject* value, int side) {
  if (!value) return std::nullopt;
  if (PyFloat_Check(value)) {
    const int32_t v = TruncateFloat(PyFloat_AS_DOUBLE(value));
    // A float is noted whatever its size, as its text differs from the number that gets checked:
    // 700.9 is checked as 700 but should be named as 700.9.
    NoteGivenSide(side, value, v);
    return v;
  }
  if (!PyLong_Check(value)) {
    SayNotReadAsNumber(value);
    return std::nullopt;
  }
  int32_t v;
  if (ReadInt32(value, v)) {
    // Past the bound, the toolkit may hold it within its coordinate bound before the refusal.
    if (v > Quor::kSizeLimit) NoteGivenSide(side, value, v);
    return v;
  }
  // Past 32 bits: its sign alone decides.
  int overflow = 0;
  const long long wide = PyLong_AsLongLongAndOverflow(value, &overflow);
  if (wide == -1 && PyErr_Occurred()) PyErr_Clear();
  // The sign comes from overflow when the value is past 64 bits and from wide otherwise. -2**40
  // gives overflow 0 and a negative wide, so -1. 2**70 gives overflow 1 and wide -1, which must
  // not count as negative, so it goes on to INT32_MAX.
  if (overflow < 0 || (overflow == 0 && wide < 0)) return -1;
  NoteGivenSide(side, value, INT32_MAX);
  return INT32_MAX;
}

int32_t Utils::GetPyInt(PyObject* object, int32_t defaultValue) {
  if (!object) return defaultValue;
  if (PyFloat_Check(object)) return TruncateFloat(PyFloat_AS_DOUBLE(object));
  int32_t v;
  // An int outside 32 bits ends here with -1, not with defaultValue, which is kept for null and
  // for objects that are no number.
  if (ReadLong32(object, v)) return v;
  SayNotReadAsNumber(object);
  return defaultValue;
}

double Utils::GetPyDouble(PyObject* object, double defaultValue) {
  if (!object) return defaultValue;
  if (PyFloat_Check(object)) return PyFloat_AS_DOUBLE(object);
  if (PyLong_Check(object)) {
    double v = PyLong_AsDouble(object);
    // An int too large for a double raises, and the caller's default stands in for it. The
    // exception check keeps a real -1 from being taken for that failure.
    if (v == -1.0 && PyErr_Occurred()) {
      PyErr_Clear();
      return defaultValue;
    }
    return v;
  }
  SayNotReadAsNumber(object);
  return defaultValue;
}

std::optional<float> Utils::GetPyFloatOpt(PyObject* object) {
  if (!object) return std::nullopt;
  if (PyFloat_Check(object)) return (float)PyFloat_AS_DOUBLE(object);
  if (PyLong_Check(object)) {
    double v = PyLong_AsDouble(object);
    if (v == -1.0 && PyErr_Occurred()) {
      PyErr_Clear();
      return std::nullopt;
    }
    // Narrowing rounds whole numbers past 24 bits: 16777217 becomes 16777216.
    return (float)v;
  }
  SayNotReadAsNumber(object);
  return std::nullopt;
}

Utils::stPyNumber_t Utils::GetPyNumber(PyObject* object) {
  stPyNumber_t r;
  if (!object) return r;
  // Tried before the float and int tests, and by exact type, so a subclass of the sample's type
  // does not take this path.
  if (g_numpyIntSample && Py_TYPE(object) == Py_TYPE(g_numpyIntSample)) {
    PyObject* callable = NumpyInt32Callable();
    if (!callable) return r;
    PyObject* args = PyTuple_Pack(1, object);
    PyObject* result = args ? PyObject_Call(callable, args, nullptr) : nullptr;
    int32_t v;
    // The callable may return anything; only an int counts, and one outside 32 bits arrives as -1.
    // A null result from a failed call leaves r not valid.
    if (result && ReadLong32(result, v)) {
      r.valid = true;
      r.i = v;
    }
    Py_XDECREF(result);
    Py_XDECREF(args);
    if (PyErr_Occurred()) PyErr_Clear();  // a failed callable is this converter's "no value"
    return r;
  }
  if (PyFloat_Check(object)) {
    r.valid = true;
    r.f = (float)PyFloat_AS_DOUBLE(object);
    return r;
  }
  // A valid result holds either f or i, not both, so callers can tell a float argument from an int
  // one.
  int32_t v;
  if (ReadLong32(object, v)) {
    r.valid = true;
    r.i = v;
  } else {
    SayNotReadAsNumber(object);
  }
  return r;
}

std::optional<Quor::CString> Utils::GetPyString(PyObject* object) {
  if (!object || !PyUnicode_Check(object)) return std::nullopt;
  Py_ssize_t length = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(object, &length);
  // Fails for text that UTF-8 cannot hold, such as a lone surrogate.
  if (!utf8) {
    PyErr_Clear();
    return std::nullopt;
  }
  Quor::CString text;
  // An empty string gives an empty text, which is not the same answer as no value. The upper limit
  // guards the cast of the length to int.
  if (length > 0 && length <= INT32_MAX) text.AppendN(utf8, (int)length);
  return text;
}

Utils::stPyPair_t Utils::GetPyPair(PyObject* object) {
  stPyPair_t r;
  PyObject* items[2];
  if (Items(object, 2, items)) {
    int32_t iv[2];
    double fv[2];
    bool isInt[2], isNum[2];
    for (int k = 0; k < 2; ++k) {
      isInt[k] = ReadLong32(items[k], iv[k]);
      bool isFloat = PyFloat_Check(items[k]);
      isNum[k] = isInt[k] || isFloat;
      // Nothing of the pair is read after a warning about it.
      if (!isNum[k] && Said(SayItemNotRead(object, k))) return r;
      // The float items keep what a single-precision float holds, as the toolkit's float points do.
      fv[k] = isFloat ? (double)(float)PyFloat_AS_DOUBLE(items[k]) : (double)iv[k];
    }
    // The pair stays integer only if both items are ints. One float makes both floating: (3, 2.5)
    // gives f as 3.0 and 2.5 and leaves i empty.
    if (isInt[0] && isInt[1]) {
      r.valid = true;
      r.i = Quor::CPoint(iv[0], iv[1]);
    } else if (isNum[0] && isNum[1]) {
      r.valid = true;
      r.f = Quor::CfPoint{fv[0], fv[1]};
    }
    return r;
  }
  if (!IsNumpyArray(object)) return r;
  auto* array = (PyArrayObject*)object;
  // The length must be checked before the second element is addressed. Unlike a list, an array has
  // to have exactly one dimension here.
  if (PyArray_NDIM(array) != 1 || !HasElements(array, 2) || PyArray_DIM(array, 0) < 2) return r;
  int type = PyArray_TYPE(array);
  const char* at = (const char*)PyArray_DATA(array);
  // Steps by the stride, not the item size: in a view such as a[::2] of 4-byte integers the next
  // element is 8 bytes on, and in a reversed view the stride is negative.
  stElement_t a = ReadElement(array, at), b = ReadElement(array, at + PyArray_STRIDE(array, 0));
  if (IsInt32Family(type) || type == NPY_LONGLONG || type == NPY_ULONGLONG) {
    // The toolkit takes these as 32-bit values: a 64-bit element gives its low 32 bits.
    if (a.ok && b.ok && !a.isFloat) {
      r.valid = true;
      r.i = Quor::CPoint(a.low32, b.low32);
    }
  } else if (type == NPY_FLOAT || type == NPY_DOUBLE) {
    // Types named in neither branch, such as 8-bit and 16-bit integers and half floats, leave the
    // pair not valid, though GetPyPointf takes those small integers.
    r.valid = true;
    r.f = Quor::CfPoint{a.d, b.d};
  }
  return r;
}

std::optional<Quor::CfPointf> Utils::GetPyPointf(PyObject* object) {
  if (!object) return std::nullopt;
  PyObject* items[2];
  if (PyList_Check(object) || PyTuple_Check(object)) {
    // A list or tuple that is too short ends here.
    if (!Items(object, 2, items)) return std::nullopt;
    float v[2];
    // Each item is converted on its own, so ints and floats may be mixed. An item that is neither
    // ends the reading if Said answers true and otherwise counts as 0.
    for (int k = 0; k < 2; ++k) {
      int32_t i;
      if (PyFloat_Check(items[k]))
        v[k] = (float)PyFloat_AS_DOUBLE(items[k]);
      else if (ReadLong32(items[k], i))
        v[k] = (float)i;
      else if (Said(SayItemNotRead(object, k)))
        return std::nullopt;
      else
        v[k] = 0;
    }
    return Quor::CfPointf{v[0], v[1]};
  }
  if (!IsNumpyArray(object)) return std::nullopt;
  auto* array = (PyArrayObject*)object;
  if (PyArray_NDIM(array) < 1 || !HasElements(array, 2) || PyArray_DIM(array, 0) < 2) return std::nullopt;
  int type = PyArray_TYPE(array);
  // The range runs from the 8-bit integers to unsigned long, which leaves out bool and the long
  // long types; half floats are not taken either.
  if (!(type >= NPY_BYTE && type <= NPY_ULONG) && type != NPY_FLOAT && type != NPY_DOUBLE)
    return std::nullopt;
  const char* at = (const char*)PyArray_DATA(array);
  stElement_t a = ReadElement(array, at), b = ReadElement(array, at + PyArray_STRIDE(array, 0));
  if (!a.ok || !b.ok) return std::nullopt;
  if (a.isFloat) return Quor::CfPointf{(float)a.d, (float)b.d};
  // Small integers are taken as unsigned bytes and words (a -1 is 255 or 65535), the wider ones as
  // signed 32-bit values.
  switch (type) {
    case NPY_BYTE:
    case NPY_UBYTE:
      return Quor::CfPointf{(float)(uint8_t)a.low32, (float)(uint8_t)b.low32};
    case NPY_SHORT:
    case NPY_USHORT:
      return Quor::CfPointf{(float)(uint16_t)a.low32, (float)(uint16_t)b.low32};
    default:
      // An unsigned element past INT32_MAX turns negative here: 4000000000 gives -294967296.
      return Quor::CfPointf{(float)a.low32, (float)b.low32};
  }
}

std::optional<POINT> Utils::GetPyPoint(PyObject* object) {
  PyObject* items[2];
  if (!Items(object, 2, items)) return std::nullopt;
  int32_t v[2];
  for (int k = 0; k < 2; ++k)
    if (!ReadLong32(items[k], v[k])) {
      if (Said(SayItemNotRead(object, k))) return std::nullopt;
      v[k] = 0;
    }
  return POINT{v[0], v[1]};
}

std::optional<std::array<int32_t, 4>> Utils::GetPyIntRect(PyObject* object, bool say) {
  PyObject* items[4];
  if (!Items(object, 4, items)) return std::nullopt;
  std::array<int32_t, 4> r;
  // Stops at the first item that is no int, so at most one item is said for a rectangle. Floats
  // are refused here, while GetPyRect truncates them.
  for (int k = 0; k < 4; ++k)
    if (!ReadLong32(items[k], r[k])) {
      if (say) SayItemNotRead(object, k);
      return std::nullopt;
    }
  return r;
}

std::optional<Utils::stPyRect_t> Utils::GetPyRect(PyObject* object, bool& fifthPresent) {
  // Set first so that it is defined on every return, the early ones included.
  fifthPresent = false;
  PyObject* items[5];
  if (!Items(object, 4, items)) return std::nullopt;
  auto number = [](PyObject* item, int32_t& out) {
    if (PyFloat_Check(item)) {
      out = TruncateFloat(PyFloat_AS_DOUBLE(item));
      return true;
    }
    return ReadLong32(item, out);
  };
  int32_t v[4];
  for (int k = 0; k < 4; ++k)
    if (!number(items[k], v[k])) {
      SayItemNotRead(object, k);
      return std::nullopt;
    }
  stPyRect_t r{v[0], v[1], v[2], v[3], 0};
  // Asks for five items afresh, since four were enough above. (1, 2, 3, 4) gives fifth 0 with
  // fifthPresent false, and (1, 2, 3, 4, 0) gives fifth 0 with it true, so the flag alone tells
  // them apart.
  if (Items(object, 5, items) && number(items[4], r.fifth))
    fifthPresent = true;
  else if (Items(object, 5, items) && Said(SayItemNotRead(object, 4)))
    return std::nullopt;
  else
    r.fifth = 0;
  return r;
}

bool Utils::IsUnreadNumber(PyObject* object, bool submittedRead) {
  // Subclasses count as their base: bool is an int and numpy's double scalar is a float, so
  // neither is an unread number.
  if (!object || PyLong_Check(object) || PyFloat_Check(object) || !PyNumber_Check(object)) return false;
  // Both must be set, because GetPyNumber converts the sample's type only through the callable.
  // Without one, the value falls through and counts as unread.
  if (g_numpyIntSample && g_intCallable && Py_TYPE(object) == Py_TYPE(g_numpyIntSample))
    return !submittedRead;
  // An array of no dimensions holds one number as a scalar does, and no array reader takes it.
  return !IsNumpyArray(object) || PyArray_NDIM((PyArrayObject*)object) == 0;
}

void Utils::SetNumpyIntSample(PyObject* sample) {
  if (g_numpyIntSample || !sample) return;
  // The reference keeps the sample's type alive for the later comparisons.
  Py_INCREF(sample);
  g_numpyIntSample = sample;
}

// The reference is borrowed; a caller that keeps it beyond a later SetIntConversionCallable must
// take its own.
PyObject* Utils::NumpyInt32Callable() { return g_intCallable; }

void Utils::SetIntConversionCallable(PyObject* callable) {
  // Taken before the old one is released, so setting the same callable again cannot free it. The
  // macro stores the new pointer before that release, which may run Python code. Null clears the
  // callable.
  Py_XINCREF(callable);
  Py_XSETREF(g_intCallable, callable);
}

// [SECTION] Attributes

PyObject* Utils::CAttributeName::Lookup(PyObject* object) {
  if (!object) return nullptr;
  // If interning fails, the name stays null, this lookup goes by the plain text, and the next call
  // tries again.
  if (!m_name) m_name = PyUnicode_InternFromString(m_text);
  PyObject* value = nullptr;
  if (!m_name) {
    value = PyObject_GetAttrString(object, m_text);
  } else {
#if PY_VERSION_HEX >= 0x030D0000
    PyObject_GetOptionalAttr(object, m_name, &value);
#else
    _PyObject_LookupAttr(object, m_name, &value);
#endif
  }
  // The results of the calls above are not looked at: value is null both for a missing attribute
  // and for a lookup that raised, and clearing covers both.
  if (!value) PyErr_Clear();
  return value;
}

}  // namespace Quorbind
