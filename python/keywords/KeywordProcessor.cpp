// The two keyword processors: one pass over a call's keyword dictionary, shared by the general and
// the vector family (see the header).
//
// [SECTION] Conversions  one keyword's value by its kind -> option text piece and entry
// [SECTION] Pass         the walk, the location words and the main window
#include "python/keywords/KeywordProcessor.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "app/CQuorkit.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/ConvertColor.h"
#include "python/DebugOut.h"
#include "python/keywords/NameTables.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CString;
using Quor::RgbColor;
namespace kw = Quor::kw;

namespace {

// [SECTION] Conversions

template <class List>
struct stKeywordPass_t {
  explicit stKeywordPass_t(List& l) : list(l) {}
  static constexpr bool kGeneral = std::is_same_v<List, KwList>;
  List& list;
  CString keyText;  // as the caller wrote it
  CString piece;    // this keyword's option text
  CString error;
  const int* id = nullptr;
  KeywordKind kind = kKwFont;
  std::string outName;
  int x = INT_MAX, y = INT_MAX;
};

bool IsExactBool(PyObject* o) { return Py_IS_TYPE(o, &PyBool_Type); }

std::optional<CString> Text(PyObject* v) { return PyUnicode_Check(v) ? Utils::GetPyString(v) : std::nullopt; }

void AppendQuoted(CString& piece, const std::string& name, const char* value) {
  piece.Append(name.c_str());
  piece.Append("=\"");
  piece.Append(value);
  piece.Append("\"");
}

void AppendNameInt(CString& piece, const char* name, int value) {
  piece.Append(name);
  piece.AppendInt(value);
}

void AppendNameNumber(CString& piece, const char* name, double value) {
  piece.Append(name);
  piece.AppendDouble(value);
}

// A float that truncates to a 32-bit int without leaving the range (NaN and infinities do not).
std::optional<int32_t> TruncatedInRange(double d) {
  if (!(d > -2147483649.0 && d < 2147483648.0)) return std::nullopt;
  return (int32_t)d;
}

// An int inside 32 bits (the bool subclass included) or a float truncated toward zero inside that
// range; empty for anything else.
std::optional<int32_t> IntOrTruncatedFloat(PyObject* v) {
  if (PyFloat_Check(v)) return TruncatedInRange(PyFloat_AsDouble(v));
  int32_t i;
  if (PyLong_Check(v) && Utils::ReadInt32(v, i)) return i;
  return std::nullopt;
}

// A pair of two ints, or of numbers with a float among them; a float pair whose values must become
// ints answers empty when one lies outside the 32-bit range or is no number.
struct stPair_t {
  bool isInt;
  Quor::CfPoint f;
  POINT i;
};
std::optional<stPair_t> ReadPair(PyObject* v, bool needInts) {
  Utils::stPyPair_t pair = Utils::GetPyPair(v);
  if (!pair.valid) return std::nullopt;
  if (pair.i) return stPair_t{true, {(double)pair.i->x, (double)pair.i->y}, POINT{pair.i->x, pair.i->y}};
  if (!pair.f) return std::nullopt;
  stPair_t out{false, *pair.f, POINT{0, 0}};
  if (needInts) {
    auto x = TruncatedInRange(pair.f->x), y = TruncatedInRange(pair.f->y);
    if (!x || !y) return std::nullopt;
    out.i = POINT{*x, *y};
  } else if (!std::isfinite(pair.f->x) || !std::isfinite(pair.f->y)) {
    return std::nullopt;
  }
  return out;
}

// A size pair from a one-dimensional numpy array of the integer or float types a pair takes, each
// element read at its real size: one past the 32-bit range reads as its end as a list's number does
// (a positive one refused by the size bound, a negative one a size of 0 or less), where a pair keeps
// its low 32 bits. Its sides are noted as numpy writes them. Empty for any other array, which reads
// as a pair does, and for a float that is no number.
std::optional<stPair_t> ReadArraySize(PyObject* v) {
  if (!IsNumpyArray(v)) return std::nullopt;
  auto* array = (PyArrayObject*)v;
  if (PyArray_NDIM(array) != 1 || !HasElements(array, 2) || PyArray_DIM(array, 0) < 2) return std::nullopt;
  const int type = PyArray_TYPE(array);
  const bool integers = IsInt32Family(type) || type == NPY_LONGLONG || type == NPY_ULONGLONG;
  if (!integers && type != NPY_FLOAT && type != NPY_DOUBLE) return std::nullopt;
  const char* data = (const char*)PyArray_DATA(array);
  int32_t sides[2];
  double given[2];
  for (int k = 0; k < 2; ++k) {
    const char* at = data + k * PyArray_STRIDE(array, 0);
    const stElement_t e = ReadElement(array, at);
    if (!e.ok || std::isnan(e.d)) return std::nullopt;
    const bool past = e.isFloat ? !TruncatedInRange(e.d) : !e.fits32;
    given[k] = e.d;
    if (past)
      sides[k] = e.d > 0 ? INT32_MAX : e.isFloat ? INT32_MIN : -1;
    else
      sides[k] = e.isFloat ? *TruncatedInRange(e.d) : (int32_t)e.i;
    if (past || e.isFloat || sides[k] > Quor::kSizeLimit) {
      PyObject* scalar = PyArray_Scalar(const_cast<char*>(at), PyArray_DESCR(array), v);
      PyObject* text = scalar ? PyObject_Str(scalar) : nullptr;
      if (const char* utf8 = text ? PyUnicode_AsUTF8(text) : nullptr) Utils::NoteGivenText(k, utf8, sides[k]);
      Py_XDECREF(text);
      Py_XDECREF(scalar);
      if (PyErr_Occurred()) PyErr_Clear();
    }
  }
  // A float array keeps its float pair, as a pair of it reads; the ints are what the bound checks.
  if (integers || (given[0] == sides[0] && given[1] == sides[1]) || !std::isfinite(given[0]) ||
      !std::isfinite(given[1]))
    return stPair_t{integers, {(double)sides[0], (double)sides[1]}, POINT{sides[0], sides[1]}};
  return stPair_t{false, {given[0], given[1]}, POINT{sides[0], sides[1]}};
}

// A size pair: as ReadPair with ints, except that a list's or tuple's numbers past the 32-bit range
// read as its ends (Utils::ReadSize), so that the size bound refuses such a size as it refuses the
// end itself; its sides are noted as the script wrote them.
std::optional<stPair_t> ReadSizePair(PyObject* v) {
  if (PyList_Check(v) || PyTuple_Check(v)) {
    if (PySequence_Fast_GET_SIZE(v) != 2) return ReadPair(v, true);
    // The two items, held: noting a float subclass's side runs its repr, Python code that may change
    // the list meanwhile.
    struct stHeld_t {
      PyObject* items[2];
      explicit stHeld_t(PyObject* pair) {
        for (int k = 0; k < 2; ++k) items[k] = Py_NewRef(PySequence_Fast_GET_ITEM(pair, k));
      }
      ~stHeld_t() {
        if (Utils::HoldsInterpreterLock())
          for (PyObject* item : items) Py_DECREF(item);
      }
    } held(v);
    PyObject** items = held.items;
    // An int below the range reads as it always did (as -1); a float there, infinity included, as
    // the lower end, a size of 0 or less.
    bool past = false;
    for (int k = 0; k < 2; ++k) {
      if (PyFloat_Check(items[k])) {
        past |= !TruncatedInRange(PyFloat_AS_DOUBLE(items[k])) && !std::isnan(PyFloat_AS_DOUBLE(items[k]));
      } else if (int32_t i; PyLong_Check(items[k]) && !Utils::ReadInt32(items[k], i)) {
        past = true;
      }
    }
    if (past) {
      auto width = Utils::ReadSize(items[0], Utils::kWidthSide);
      auto height = Utils::ReadSize(items[1], Utils::kHeightSide);
      if (!width || !height) return std::nullopt;
      return stPair_t{true, {(double)*width, (double)*height}, POINT{*width, *height}};
    }
    // Noted for the refusal: a float side is said as written, and so is an int past the bound,
    // which the toolkit may hold within its coordinate bound before it refuses it.
    for (int k = 0; k < 2; ++k) {
      int32_t i;
      if (PyFloat_Check(items[k]))
        Utils::NoteGivenSide(k, items[k], TruncatedInRange(PyFloat_AS_DOUBLE(items[k])).value_or(0));
      else if (PyLong_Check(items[k]) && Utils::ReadInt32(items[k], i) && i > Quor::kSizeLimit)
        Utils::NoteGivenSide(k, items[k], i);
    }
  } else if (auto pair = ReadArraySize(v)) {
    return pair;
  }
  return ReadPair(v, true);
}

// Four numbers and an optional fifth from a list or tuple: ints inside 32 bits, floats truncated
// inside that range (the fifth must be a whole number); empty otherwise.
struct stRect_t {
  int32_t x, y, width, height;
  bool hasFifth;
  int32_t fifth;
};
std::optional<int32_t> RectNumber(PyObject* item, bool whole) {
  if (PyFloat_Check(item)) {
    double d = PyFloat_AsDouble(item);
    if (whole && d != std::trunc(d)) return std::nullopt;
    return TruncatedInRange(d);
  }
  int32_t i;
  if (PyLong_Check(item) && Utils::ReadInt32(item, i)) return i;
  return std::nullopt;
}
std::optional<stRect_t> ReadRect(PyObject* v) {
  if (!PyList_Check(v) && !PyTuple_Check(v)) return std::nullopt;
  Py_ssize_t n = PySequence_Fast_GET_SIZE(v);
  if (n < 4) return std::nullopt;
  PyObject** items = PySequence_Fast_ITEMS(v);
  int32_t f[4];
  for (int i = 0; i < 4; ++i) {
    auto x = RectNumber(items[i], false);
    if (!x) return std::nullopt;
    f[i] = *x;
  }
  stRect_t r{f[0], f[1], f[2], f[3], false, 0};
  if (n >= 5)
    if (auto fifth = RectNumber(items[4], true)) {
      r.hasFifth = true;
      r.fifth = *fifth;
    }
  return r;
}

// Flag ids the name table lists as text although their options are flags (resizeok and the label
// sides): a bool given to them is taken as the flag it means.
bool IsFlagRowListedAsText(int id) { return id == 2 || (id >= 38 && id <= 41); }

template <class List>
void ConvertFlag(stKeywordPass_t<List>& k, PyObject* v, bool withEntry, const char* onText) {
  if (!IsExactBool(v)) {
    k.error.Printf("Keyword \"%s\" should be a boolean value (True or False).", k.keyText.GetText());
    return;
  }
  bool on = v == Py_True;
  if (on) {
    k.piece.Append(k.outName.c_str());
    k.piece.Append(onText);
  }
  if (withEntry) Utils::AddBoolKeyword(on, k.id, k.list, k.outName.c_str());
}

// True for a colour text that the toolkit's colour reader finds no colour in (an unknown name);
// false when it does, for an empty text (no colour given) and for the hex form the option text
// itself writes. Where the readers are not up yet nothing can be told, and nothing is said.
bool UnknownColorText(const char* text) {
  if (!text || !*text || (text[0] == '\\' && text[1] == 'x')) return false;
  Quor::CQuorkit* app = Quor::CQuorkit::Current();
  if (!app || !app->GetEngine()) return false;
  bool found = false;
  Quor::LookUpColorName(text, &found);
  return !found;
}

// A colour as text, (r,g,b) in any of its forms, or (colour-or-flag kinds) a bool. False when the
// value is none of these. A text that names no colour is still passed on as given (where the option
// is read it gives no colour), and said.
template <class List>
bool ConvertColor(stKeywordPass_t<List>& k, PyObject* v, bool flagToo) {
  const char* out = k.outName.c_str();
  if (auto s = Text(v)) {
    Utils::AddStrKeyword(s->GetText(), k.id, k.list, out);
    AppendQuoted(k.piece, k.outName, s->GetText());
    if (UnknownColorText(s->GetText()))
      k.error.Printf(
          "Color name \"%.80s\" for keyword \"%s\" is not a known color: the keyword gives no color.",
          s->GetText(), k.keyText.GetText());
    return true;
  }
  if (flagToo && IsExactBool(v)) {
    ConvertFlag(k, v, true, "");
    return true;
  }
  RgbColor c = Utils::GetPyColor(v, RgbColor(-1, -1, -1));
  // Every component 0..255: a negative one would print as eight hex digits and spoil the text.
  if (!c.IsValid()) return false;
  CString text;
  text.Printf("%s=\\x%.2x%.2x%.2x ", out, c.blue, c.green, c.red);
  k.piece.Append(text.GetText());
  Utils::AddColorKeyword(c, k.id, k.list, out);
  return true;
}

// Placement and justification words: the text goes into the option text either way; the entry only
// when the word, normalised, names a placement.
template <class List>
void ConvertWord(stKeywordPass_t<List>& k, PyObject* v, const Quor::stWordCodeMap_t& words,
                 const char* notFound) {
  auto s = Text(v);
  if (!s) {
    k.error.Printf("Option keyword for \"%s\" should be a text string.", k.keyText.GetText());
    return;
  }
  AppendQuoted(k.piece, k.outName, s->GetText());
  CString word(s->GetText());
  word.RemoveQuoted(false);
  word.RemoveSingleQuoted();
  word.MakeLower();
  std::string normal;
  for (const char* p = word.GetText(); *p; ++p)
    if (*p != ' ' && *p != '_' && *p != '\t') normal += *p;
  if (words.count(normal))
    Utils::AddStrKeyword(s->GetText(), k.id, k.list, k.piece.GetText());
  else
    k.error.Printf(notFound, k.piece.GetText());
}

template <class List>
void ConvertValue(stKeywordPass_t<List>& k, PyObject* v) {
  constexpr bool kGeneral = stKeywordPass_t<List>::kGeneral;
  const char* key = k.keyText.GetText();
  const char* out = k.outName.c_str();
  switch (k.kind) {
    case kKwFont:
      if (auto s = Text(v)) {
        AppendQuoted(k.piece, k.outName, s->GetText());
        Utils::AddStrKeyword(s->GetText(), k.id, k.list, out);
      } else if (PyFloat_Check(v) && std::isfinite(PyFloat_AsDouble(v))) {
        double d = PyFloat_AsDouble(v);
        k.piece.Append(out);
        k.piece.Append("=");
        k.piece.AppendDouble(d);
        Utils::AddFloatKeyword(d, k.id, k.list, out);
      } else if (int32_t i; PyLong_Check(v) && Utils::ReadInt32(v, i)) {
        k.piece.Append(out);
        k.piece.Append("=");
        k.piece.AppendInt(i);
        Utils::AddIntKeyword(i, k.id, k.list, out);
      } else {
        k.error.Printf(
            "For keyword \"%s\" a valid font type was not found.  A valid font type is a string name of the "
            "font or "
            "a number specifying the font size.",
            key);
      }
      return;
    case kKwColor:
      if (!ConvertColor(k, v, false))
        k.error.Printf(
            "Color value for keyword \"%s\" was not a valid color.  A color should be a list, tuple, array "
            "of RGB "
            "values or a color name string.",
            out);
      return;
    case kKwColorOrFlag:
      if (!ConvertColor(k, v, true))
        k.error.Printf(
            "For keyword \"%s\": Could not find True/False or valid color. A color should be a list, tuple, "
            "array of "
            "RGB values or a color name string.",
            out);
      return;
    case kKwRange: {
      auto pair = ReadPair(v, false);
      if (!pair) {
        k.error.Printf(
            "Keyword \"%s\" should be a range pair of integers, floats in a tuple, list or an array, i.e. "
            "range=(50,10)",
            key);
        return;
      }
      if (pair->isInt) {
        AppendNameInt(k.piece, "MinValue=", pair->i.x);
        AppendNameInt(k.piece, ",MaxValue=", pair->i.y);
        if constexpr (kGeneral) Utils::AddCPointKeyword(pair->i, k.id, k.list, out);
      } else {
        AppendNameNumber(k.piece, "MinValue=", pair->f.x);
        AppendNameNumber(k.piece, ",MaxValue=", pair->f.y);
        if constexpr (kGeneral) Utils::AddCfPointfKeyword(pair->f, k.id, k.list, out);
      }
      return;
    }
    case kKwInteger:
      // The width and height keywords (rows 77 and 78 of the int adder) of a function the size
      // bound may refuse are sizes: past the 32-bit range they read as its ends, which the bound
      // refuses, and are noted as written.
      if (auto i = Utils::g_sizedCall && k.id && (*k.id == 77 || *k.id == 78)
                       ? Utils::ReadSize(v, *k.id == 77 ? Utils::kWidthSide : Utils::kHeightSide)
                       : IntOrTruncatedFloat(v)) {
        k.piece.Append(out);
        k.piece.Append("=");
        k.piece.AppendInt(*i);
        Utils::AddIntKeyword(*i, k.id, k.list, out);
      } else {
        k.error.Printf("Keyword \"%s\" must be a valid number (integer or float).", key);
      }
      return;
    case kKwNumber: {
      Utils::stPyNumber_t n = Utils::GetPyNumber(v);
      if (n.i)
        Utils::AddIntKeyword(*n.i, k.id, k.list, out);
      else if (n.valid && PyFloat_Check(v) && !std::isnan(PyFloat_AsDouble(v)))
        Utils::AddFloatKeyword(PyFloat_AsDouble(v), k.id, k.list, out);
      else
        k.error.Printf("Keyword \"%s\" must be a valid number (integer or float).", key);
      return;
    }
    case kKwPair: {
      auto pair = ReadPair(v, false);
      if (!pair)
        k.error.Printf(
            "Keyword \"%s\" should be a range pair of integers, floats in a tuple, list or an array.", key);
      else if (pair->isInt)
        Utils::AddCPointKeyword(pair->i, k.id, k.list, out);
      else
        Utils::AddCfPointKeyword(pair->f, k.id, k.list, out);
      return;
    }
    case kKwOptionText: {
      PyObject* one[kArgSlots] = {v};
      CString text = Utils::GetOptsText(one, 1);
      if (*text.GetText()) {
        k.piece = text.GetText();
      } else if (auto s = Text(v)) {
        k.piece = Utils::RemoveUnderscores(s->GetText()).GetText();
        if (*k.piece.GetText()) Utils::AddStrKeyword(k.piece.GetText(), k.id, k.list, k.piece.GetText());
      }
      if (!*k.piece.GetText()) k.error.Printf("Option keyword \"%s\" should be a text string.", key);
      return;
    }
    case kKwText:
      if (kGeneral && IsExactBool(v) && IsFlagRowListedAsText(*k.id)) {
        ConvertFlag(k, v, true, "");
      } else if (auto s = Text(v)) {
        AppendQuoted(k.piece, k.outName, s->GetText());
        Utils::AddStrKeyword(s->GetText(), k.id, k.list, k.piece.GetText());
      } else {
        k.error.Printf("Option keyword \"%s\" should be a text string.", key);
      }
      return;
    case kKwFlag:
      ConvertFlag(k, v, true, "");
      return;
    case kKwTextFlag:
      ConvertFlag(k, v, false, "");
      return;
    case kKwFlagZero:
      ConvertFlag(k, v, false, "=0");
      return;
    case kKwLocation:
    case kKwSize: {
      bool size = k.kind == kKwSize;
      auto pair = size && Utils::g_sizedCall ? ReadSizePair(v) : ReadPair(v, true);
      if (!pair) {
        k.error.Printf(
            "Keyword \"%s\" should be a  pair of integers, floats in a tuple, list or an array, i.e. "
            "%s=(50,10)",
            key, size ? "size" : "at");
        return;
      }
      const char* second = size ? ",SizeY=" : ",LocY=";
      if (pair->isInt) {
        AppendNameInt(k.piece, size ? "SizeX=" : "LocX=", pair->i.x);
        AppendNameInt(k.piece, second, pair->i.y);
      } else {
        // The float size is written "SizeX =": the option-text readers skip blanks before '='.
        AppendNameNumber(k.piece, size ? "SizeX =" : "LocX=", pair->f.x);
        AppendNameNumber(k.piece, second, pair->f.y);
      }
      if constexpr (kGeneral) {
        Utils::AddCPointKeyword(pair->i, k.id, k.list, out);
        if (size) {
          k.list.Add(kw::Width((int)pair->i.x));
          k.list.Add(kw::Height((int)pair->i.y));
        }
      }
      return;
    }
    case kKwRect: {
      auto r = Utils::GetPyIntRect(v);
      if (!r) {
        k.error.Printf(
            "Keyword \"%s\" should be a set of 4 integers (representing x,y,w,h), floats in a tuple, list "
            "or an array, i.e. bound_bpx=(50,10,300,400)",
            key);
        return;
      }
      if constexpr (kGeneral)
        Utils::AddSizeRectKeyword(RECT{(*r)[0], (*r)[1], (*r)[2], (*r)[3]}, k.id, k.list, out);
      return;
    }
    case kKwX:
    case kKwY:
      // Anything else is passed over, but a number no reader takes is said.
      if (auto i = IntOrTruncatedFloat(v))
        (k.kind == kKwX ? k.x : k.y) = *i;
      else if (!Utils::DescribeNotRead(v, true).empty())
        k.error.Printf("Keyword \"%s\" must be a valid number (integer or float).", key);
      return;
    case kKwCenterWord:
      ConvertWord(k, v, Quor::SetCenterWordMap(),
                  "keyword: \"%s\" --> String for keyword SetCenter should be something like "
                  "\"bottom\",\"top\",\"topcenter\",\"center\",\"bottom_left\", etc.");
      return;
    case kKwJustWord:
      ConvertWord(k, v, Quor::PlacementWordMap(),
                  "keyword: \"%s\" --> String for keyword should be something like "
                  "\"bottom\",\"top\",\"topcenter\",\"center\",\"bottom_left\", etc.");
      return;
    case kKwValue: {
      int32_t i;
      if (IsExactBool(v)) {
        k.piece.Append(out);
        k.piece.Append(v == Py_True ? "=T" : "=F");
        Utils::AddBoolKeyword(v == Py_True, k.id, k.list, out);
      } else if (auto s = Text(v)) {
        AppendQuoted(k.piece, k.outName, s->GetText());
        Utils::AddStrKeyword(s->GetText(), k.id, k.list, out);
      } else if (PyFloat_Check(v) && std::isfinite(PyFloat_AsDouble(v))) {
        k.piece.Append(out);
        k.piece.Append("=");
        k.piece.AppendDouble(PyFloat_AsDouble(v));
        Utils::AddFloatKeyword(PyFloat_AsDouble(v), k.id, k.list, out);
      } else if (PyLong_Check(v) && Utils::ReadInt32(v, i)) {
        k.piece.Append(out);
        k.piece.Append("=");
        k.piece.AppendInt(i);
        Utils::AddFloatKeyword((double)i, k.id, k.list, out);
      } else {
        k.error.Printf("Keyword \"%s\" should be an integer or float value.", out);
      }
      return;
    }
    case kKwNumberOrRect: {
      int32_t i;
      if (PyFloat_Check(v) && std::isfinite(PyFloat_AsDouble(v))) {
        Utils::AddFloatKeyword(PyFloat_AsDouble(v), k.id, k.list, out);
        return;
      }
      if (PyLong_Check(v)) {
        if (Utils::ReadInt32(v, i)) {
          Utils::AddFloatKeyword((double)i, k.id, k.list, out);
          return;
        }
      } else if (auto r = ReadRect(v)) {
        RECT rect{r->x, r->y, r->width, r->height};
        if constexpr (kGeneral) {
          if (!r->hasFifth)
            Utils::AddSizeRectKeyword(rect, k.id, k.list, out);
          else if (*k.id == 107)
            k.list.Add(kw::WinGradient(rect, (float)r->fifth));
          else if (*k.id == 108)
            k.list.Add(kw::WinPenGradient(rect, (float)r->fifth));
        }
        return;
      }
      k.error.Printf(
          "Keyword \"%s\" should be a either a int/float value, or a set of 4 integers (representing "
          "x,y,w,h), floats in a tuple, list or an array, i.e. bound_bpx=(50,10,300,400)",
          key);
      return;
    }
    default: {
      CString text;
      text.Printf("{r}case for keyword \"%s\" not handled yet", out);
      Debug(kDebugInternal, text.GetText());
      return;
    }
  }
}

// [SECTION] Pass

// The kinds of keyword whose value is one number (or a text, or a flag), never a pair, a colour or a
// rectangle.
bool ReadsOneNumber(KeywordKind kind) {
  return kind == kKwInteger || kind == kKwNumber || kind == kKwValue || kind == kKwFont || kind == kKwX ||
         kind == kKwY;
}

// Adds to a keyword's text what DescribeNotRead says of its value, after a full stop.
void AppendNotRead(CString& text, PyObject* value, KeywordKind kind) {
  const std::string why = Utils::DescribeNotRead(value, ReadsOneNumber(kind));
  if (why.empty()) return;
  const char* written = text.GetText();
  const size_t length = std::strlen(written);
  if (length && written[length - 1] != '.') text.Append(".");
  text.Append(why.c_str());
}

// Keywords that the calling function reads itself (with Utils::ForEachKeyword): passed over here,
// without a report. Keys as KeywordKey writes them.
bool ReadByCaller(const std::string& key) {
  static const char* const kNames[] = {"NOPADDING"};
  for (const char* name : kNames)
    if (key == KeywordKey(name)) return true;
  return false;
}

// Says a keyword's problem; false when the script made the warning an error, which is then left
// pending: the walk stops there and the call ends before it makes anything (ProcessKeywords).
bool Report(const char* consoleText, const char* warningText) {
  Debug(kDebugWarning, consoleText);
  Utils::WarnFuncMsg(PyExc_AttributeError, "%s", warningText);
  return !PyErr_Occurred();
}

template <class List>
Quor::CWindow* Process(PyObject** slots, List& list, CString& text, PyObject* keywords,
                       const KeywordMap& names) {
  text = "";
  // Python code run during the pass may make module calls of its own, which name themselves as the
  // current function: this call's messages keep naming the caller.
  const char* caller = Utils::CurrentFuncName();
  Quor::CQuorkit* app = Quor::CQuorkit::GetStaticQuorkit();
  Quor::CWindow* main = app ? app->GetMainWindow() : nullptr;
  if (main) text = Utils::GetOptsText(slots).GetText();
  Utils::SetCurrentFunction(caller);

  stKeywordPass_t<List> k(list);
  // A reader that meets one of the call's arguments here leaves its error pending rather than cut the
  // walk short: the walk ends on it as on its own, with what it holds given back.
  detail::stCall_t* call = detail::InnerCall();
  const bool keptGoing = call && call->keepGoing;
  if (call) call->keepGoing = true;
  if (keywords && PyDict_Check(keywords)) {
    // The walk runs Python code (option objects' attributes, number callables) that may change the
    // dictionary: walk a reference that stays alive, and stop if the dictionary changes size.
    Py_INCREF(keywords);
    Py_ssize_t size = PyDict_Size(keywords);
    CString collected;
    Py_ssize_t pos = 0;
    PyObject *key, *value;
    while (PyDict_Size(keywords) == size && PyDict_Next(keywords, &pos, &key, &value)) {
      if (!PyUnicode_Check(key)) continue;
      auto written = Utils::GetPyString(key);
      if (!written) continue;
      Py_INCREF(value);
      k.keyText = written->GetText();
      k.piece = "";
      k.error = "";
      std::string lookup = KeywordKey(written->GetText());
      auto it = names.find(lookup);
      if (it == names.end() && ReadByCaller(lookup)) {
        Py_DECREF(value);
        continue;
      }
      if (it == names.end()) {
        CString console, warning;
        console.Printf("{r}Do not recognize keyword {g}\"%s\"{}", written->GetText());
        warning.Printf("Do not recognize keyword \"%s\"", written->GetText());
        const bool goOn = Report(console.GetText(), warning.GetText());
        Py_DECREF(value);
        if (!goOn) break;
        continue;
      }
      k.id = &it->second.id;
      k.kind = it->second.kind;
      k.outName = it->second.canonical ? it->second.canonical : it->first;
      ConvertValue(k, value);
      Utils::SetCurrentFunction(caller);
      // A number no reader takes is named beside the keyword's own text: its type, and what makes it
      // one. Only types are read here, of a value this walk holds.
      if (*k.error.GetText()) AppendNotRead(k.error, value, k.kind);
      Py_DECREF(value);
      // One of the call's arguments given again here, said by its reader as an error: the walk ends
      // on it as on its own (a second warning over it would bury it).
      if (PyErr_Occurred()) break;
      if (*k.error.GetText()) {
        CString console;
        console.Printf("{r}%s", k.error.GetText());
        if (!Report(console.GetText(), k.error.GetText())) break;
      }
      if (*k.piece.GetText()) {
        collected.Append(k.piece.GetText());
        collected.Append(",");
      }
    }
    Py_DECREF(keywords);
    bool hasX = k.x != INT_MAX, hasY = k.y != INT_MAX;
    if (hasX) {
      text.Append(",LocX=");
      text.AppendInt(k.x);
      text.Append(",");
    }
    if (hasY) {
      text.Append(hasX ? "LocY=" : ",LocY=");
      text.AppendInt(k.y);
      text.Append(",");
    }
    if constexpr (stKeywordPass_t<List>::kGeneral)
      if (hasX && hasY) list.Add(kw::Pos(k.x, k.y));
    text.Append(",");
    text.Append(collected.GetText());
    if (*collected.GetText() && DebugWanted(kDebugInternal)) {
      CString line;
      line.Printf("Keyword output opt string = {c}%s", collected.GetText());
      Debug(kDebugInternal, line.GetText());
      line.Printf("Entire opt string = {p}%s", text.GetText());
      Debug(kDebugInternal, line.GetText());
    }
  }
  if (call) call->keepGoing = keptGoing;
  if (PyErr_Occurred()) {
    // A warning the script made an error: no option of this call is left for the next one to read.
    if (main) main->SetOptionText(nullptr);
    return nullptr;
  }
  bool any = *text.GetText() != 0;
  // The window copies the text as finally assembled, so nothing points at the caller's string.
  if (main) main->SetOptionText(any ? text.GetText() : nullptr);
  return main && any ? main : nullptr;
}

}  // namespace

Quor::CWindow* Utils::ProcessKeywords(PyObject** slots, KwList& list, CString& text, PyObject* keywords) {
  Quor::CWindow* window = Process(slots, list, text, keywords, KeywordNameMap());
  // Ends the body that asked (its frame raises the pending error) before it makes anything.
  if (PyErr_Occurred()) throw "";
  return window;
}

Quor::CWindow* Utils::ProcessVectorKeywords(PyObject** slots, VkwList& list, CString& text,
                                            PyObject* keywords) {
  Quor::CWindow* window = Process(slots, list, text, keywords, VectorKeywordNameMap());
  if (PyErr_Occurred()) throw "";
  return window;
}

}  // namespace Quorbind
