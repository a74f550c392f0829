// Colour converters: colour names, (r, g, b) tuples and lists, numpy arrays and "RgbColor" objects
// into the toolkit's colour records. Three are lenient (what they cannot read leaves the caller's
// default); GetQuorPyColor is strict and raises its own errors for forms it recognises but cannot
// read.
#pragma once

#include <optional>

#include "core/Color.h"
#include "core/String.h"
#include "python/Numpy.h"

namespace Quorbind {

// A colour by name, as the application looks it up: the unset colour for a name that is none.
Quor::RgbColor NamedColor(const char* name);

namespace Utils {

Quor::RgbColor GetPyColor(PyObject* object, const Quor::RgbColor& defaultColor);
Quor::stColorGradient_t GetPyColorA(PyObject* object, const Quor::stColorGradient_t& defaultColor,
                                    Quor::CString* colorText = nullptr);
// Whether the text is written as numbers (its first character, past spaces and a "{", a digit or a
// sign): one colour "r,g,b" whether it reads or not, never "first,second".
bool IsNumericColorText(const char* text);
// A str "first,second" read as two colours (each unset when it is none): true when the text has a
// comma with something on both sides and is not written as numbers (IsNumericColorText).
bool GetPyGradient(PyObject* object, Quor::RgbColor& a, Quor::RgbColor& b);
// Reads three items into red, green and blue; true when all three were numbers.
bool FillRgbPair(PyObject* r, PyObject* g, PyObject* b, Quor::RgbColor& color);

}  // namespace Utils

struct stQuorPyColor_t {
  Quor::RgbColor color;
  bool valid = false;
};
// Strict: a recognised but malformed colour raises its error (the slot takes its type); an
// unrecognised object gives an invalid result without an error, for the caller to report.
stQuorPyColor_t GetQuorPyColor(PyObject* object, PyObject** excType);

// The caller's report of an invalid strict colour.
extern const char kColorNotFoundText[];

}  // namespace Quorbind
