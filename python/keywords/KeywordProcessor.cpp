// The keyword processor and its adding functions (least form; see the header).
//
// [SECTION] Pools            the text and colour records entries point at
// [SECTION] Adding functions id of the name table -> factory -> list
// [SECTION] Option objects   "_opt__text" attributes
// [SECTION] Processor        one pass over the keyword dictionary
#include "python/keywords/KeywordProcessor.h"

#include <climits>
#include <optional>
#include <cmath>
#include <string>

#include "app/CQuorkit.h"
#include "options/KwFactories.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/ConvertColor.h"
#include "python/DebugOut.h"
#include "python/keywords/NameTables.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CString;
using Quor::RgbColor;
using Quor::stColorGradient_t;
namespace kw = Quor::kw;

namespace {

// [SECTION] Pools

constexpr int kPoolSlots = 20;

struct stKeywordPools_t {
  CString texts[kPoolSlots];
  int textsUsed = 0;
  stColorGradient_t colors[kPoolSlots];
  int colorsUsed = 0;
};

stKeywordPools_t& Pools() {
  static stKeywordPools_t* pools = new stKeywordPools_t();  // kept to process end
  return *pools;
}

// A colour record that lives until the next processor call; null when this call used them all.
stColorGradient_t* KeepColor(const stColorGradient_t& color) {
  stKeywordPools_t& p = Pools();
  if (p.colorsUsed >= kPoolSlots) return nullptr;
  stColorGradient_t* slot = &p.colors[p.colorsUsed++];
  *slot = color;
  return slot;
}

void Internal(const char* format, const char* name) {
  CString text;
  text.Printf(format, name ? name : "");
  Debug(kDebugInternal, text.GetText());
}

bool BadName(const char* name, const char* adder) {
  if (name && *name) return false;
  CString text;
  text.Printf("%s() called with invalid Keyword (null or empty string)", adder);
  Debug(kDebugInternal, text.GetText());
  return true;
}

// Ids the flag adder accepts and silently drops: the event words (peek and its synonyms), which the
// toolkit reads from option text only.
constexpr int kSilentFlagId = 116;

}  // namespace

// [SECTION] Adding functions

namespace Utils {

void AddBoolKeyword(bool v, const int* id, KwList& list, const char* name) {
  if (BadName(name, "AddBoolKeyword") || !id) return;
  switch (*id) {
    case 2: list.Add(kw::ResizeOk(v)); return;
    case 7: list.Add(kw::Center(v)); return;
    case 8: list.Add(kw::CenterX(v)); return;
    case 9: list.Add(kw::CenterY(v)); return;
    case 10: list.Add(kw::CenterXY(v)); return;
    case 11: list.Add(kw::TextCenter(v)); return;
    case 12: list.Add(kw::Horz(v)); return;
    case 13: list.Add(kw::Vert(v)); return;
    case 18: list.Add(kw::WinColors(v)); return;
    case 19: list.Add(kw::Password(v)); return;
    case 20: list.Add(kw::ReadOnly(v)); return;
    case 21: list.Add(kw::MultiLine(v)); return;
    case 22: list.Add(kw::NumbersOnly(v)); return;
    case 23: list.Add(kw::WantReturn(v)); return;
    case 26: list.Add(kw::RealTime(v)); return;
    case 27: list.Add(kw::DirectDraw(v)); return;
    case 38: list.Add(kw::LabelLeft(v)); return;
    case 39: list.Add(kw::LabelRight(v)); return;
    case 40: list.Add(kw::LabelTop(v)); return;
    case 41: list.Add(kw::LabelBottom(v)); return;
    case 42: list.Add(kw::JustBottomCenter(v)); return;
    case 43: list.Add(kw::JustBottomLeft(v)); return;
    case 44: list.Add(kw::JustBottomRight(v)); return;
    case 45: list.Add(kw::JustTopCenter(v)); return;
    case 46: list.Add(kw::JustTopLeft(v)); return;
    case 47: list.Add(kw::JustTopRight(v)); return;
    case 50: list.Add(kw::Reversed(v)); return;
    case 51: list.Add(kw::NoCancel(v)); return;
    case 52: list.Add(kw::NoClose(v)); return;
    case 55: list.Add(kw::NoAutoUpdate(v)); return;
    case 56: list.Add(kw::ProgressBar(v)); return;
    case 58: list.Add(kw::WaitforClose(v)); return;
    case 59: list.Add(kw::Border(v)); return;
    case 60: list.Add(kw::NoBorder(v)); return;
    case 61: list.Add(kw::ThickBorder(v)); return;
    case 62: list.Add(kw::Recessed(v)); return;
    case 63: list.Add(kw::VScroll(v)); return;
    case 64: list.Add(kw::HScroll(v)); return;
    case 65: list.Add(kw::IconInfo(v)); return;
    case 66: list.Add(kw::IconStop(v)); return;
    case 67: list.Add(kw::IconWarning(v)); return;
    case 69: list.Add(kw::ZoomBox(v)); return;
    case 70: list.Add(kw::ArrowBox(v)); return;
    case 71: list.Add(kw::NoBlanks(v)); return;
    case 72: list.Add(kw::CancelOk(v)); return;
    case 73: list.Add(kw::Maximize(v)); return;
    case 76: list.Add(kw::Hidden(v)); return;
    case 79: list.Add(kw::FullScreen(v)); return;
    case 80: list.Add(kw::AutoCapture(v)); return;
    case 81: list.Add(kw::Popup(v)); return;
    case 83: list.Add(kw::AsFloat(v)); return;
    case 97: list.Add(kw::AllowRollover(v)); return;
    case 98: list.Add(kw::UpdateNow(v)); return;
    case 99: list.Add(kw::Filled(v)); return;
    case 102: list.Add(kw::BindToWindow(v)); return;
    case 103: list.Add(kw::DontPromote(v)); return;
    case kSilentFlagId: return;
    default: Internal("Could not find keyword function in AddBoolKeyword(): keyword = %s", name);
  }
}

void AddIntKeyword(int v, const int* id, KwList& list, const char* name) {
  if (BadName(name, "AddIntKeyword") || !id) return;
  float f = (float)v;
  switch (*id) {
    case 5:
    case 28: list.Add(kw::PadX(v)); return;
    case 6:
    case 29: list.Add(kw::PadY(v)); return;
    case 35: list.Add(kw::Font(v)); return;
    case 36: list.Add(kw::LabelFont(v)); return;
    case 48: list.Add(kw::Default(v)); return;
    case 68: list.Add(kw::Percent(v)); return;
    case 77: list.Add(kw::Width(v)); return;
    case 78: list.Add(kw::Height(v)); return;
    case 84: list.Add(kw::PenSize(v)); return;
    case 91: list.Add(kw::AngleDeg(v)); return;
    case 92: list.Add(kw::Angle(f)); return;
    case 93: list.Add(kw::Opacity(v)); return;
    case 109: list.Add(kw::GradientAngle(f)); return;
    case 110: list.Add(kw::PenGradientAngle(f)); return;
    case 111: list.Add(kw::GradientAngleRad(f)); return;
    case 112: list.Add(kw::PenGradientAngleRad(f)); return;
    case 114: list.Add(kw::Tension(f)); return;
    case 115: list.Add(kw::ID(v)); return;
    default: Internal("Could not find keyword function in AddIntKeyWord(): keyword = %s", name);
  }
}

void AddFloatKeyword(double value, const int* id, KwList& list, const char* name) {
  if (BadName(name, "AddFloatKeyword") || !id) return;
  float v = (float)value;
  int i = TruncateFloat(v);
  switch (*id) {
    case 35: list.Add(kw::Font(v)); return;
    case 36: list.Add(kw::LabelFont(v)); return;
    case 48: list.Add(kw::Default(v)); return;
    case 68: list.Add(kw::Percent(i)); return;
    case 77: list.Add(kw::Width(v)); return;
    case 78: list.Add(kw::Height(v)); return;
    case 84: list.Add(kw::PenSize(v)); return;
    case 91: list.Add(kw::AngleDeg(v)); return;
    case 92: list.Add(kw::Angle(v)); return;
    case 93: list.Add(kw::Opacity(i)); return;
    case 107: list.Add(kw::WinGradient(v)); return;
    case 108: list.Add(kw::WinPenGradient(v)); return;
    case 109: list.Add(kw::GradientAngle(v)); return;
    case 110: list.Add(kw::PenGradientAngle(v)); return;
    case 111: list.Add(kw::GradientAngleRad(v)); return;
    case 112: list.Add(kw::PenGradientAngleRad(v)); return;
    case 114: list.Add(kw::Tension(v)); return;
    case 115: list.Add(kw::ID(i)); return;
    default: Internal("Could not find keyword function in AddFloatKeyword(): keyword = %s", name);
  }
}

void AddStrKeyword(const char* value, const int* id, KwList& list, const char* name) {
  stKeywordPools_t& pools = Pools();
  if (pools.textsUsed >= kPoolSlots) return;
  if (BadName(name, "AddStrKeyword") || !id) return;
  if (!value || !*value) {
    Internal("AddStrKeyword() called with invalid input string: keyword = %s", name);
    return;
  }
  CString& slot = pools.texts[pools.textsUsed++];
  if (slot.GetText() != value) slot = value;
  const char* v = slot.GetText();
  switch (*id) {
    case 0:
    case 1: list.Add(kw::Options(v)); return;
    case 3: list.Add(kw::AfterTitle(v)); return;
    case 4: list.Add(kw::BeforeTitle(v)); return;
    case 14: list.Add(kw::LabelColor(v)); return;
    case 15: list.Add(kw::ValueColor(v)); return;
    case 24: list.Add(kw::TitleCell(v)); return;
    case 25: list.Add(kw::Title(v)); return;
    case 31:
    case 33:
    case 34: list.Add(kw::TextColor(v)); return;
    case 32: list.Add(kw::BgColor(v)); return;
    case 35: list.Add(kw::Font(v)); return;
    case 36: list.Add(kw::LabelFont(v)); return;
    case 37: list.Add(kw::Label(v)); return;
    case 48: list.Add(kw::Default(v)); return;
    case 49: list.Add(kw::Style(v)); return;
    case 85: list.Add(kw::PenColor(stColorGradient_t::FromText(v), -1)); return;
    case 86:
      if (stColorGradient_t* kept = KeepColor(stColorGradient_t::FromText(v))) list.Add(kw::BorderColor(kept));
      return;
    case 94: list.Add(kw::SetCenter(v)); return;
    case 95: list.Add(kw::Just(v)); return;
    case 96: list.Add(kw::TextJust(v)); return;
    case 100: list.Add(kw::LineCaps(v)); return;
    case 101: list.Add(kw::AutoDraw(v)); return;
    case 113: list.Add(kw::JoinType(v)); return;
    default: Internal("Could not find keyword function in AddStrKeyword(): keyword = %s", name);
  }
}

void AddColorKeyword(RgbColor v, const int* id, KwList& list, const char* name) {
  if (BadName(name, "AddColorKeyword") || !id) return;
  auto kept = [&]() { return KeepColor(stColorGradient_t::FromRgb(v)); };
  switch (*id) {
    case 14: list.Add(kw::LabelColor(v)); return;
    case 15: list.Add(kw::ValueColor(v)); return;
    case 31:
    case 33:
    case 34: list.Add(kw::TextColor(v)); return;
    case 32: list.Add(kw::BgColor(v)); return;
    case 85: list.Add(kw::PenColor(stColorGradient_t::FromRgb(v), -1)); return;
    case 86:
      if (auto* c = kept()) list.Add(kw::BorderColor(c));
      return;
    case 87:
      if (auto* c = kept()) list.Add(kw::GradientColor(c));
      return;
    case 88:
      if (auto* c = kept()) list.Add(kw::PenGradientColor(c));
      return;
    default: Internal("Could not find keyword function in AddColorKeyword(): keyword = %s", name);
  }
}

void AddCPointKeyword(POINT v, const int* id, KwList& list, const char* name) {
  if (BadName(name, "AddCPointKeyword") || !id) return;
  switch (*id) {
    case 30: list.Add(kw::Range(v)); return;
    case 74: list.Add(kw::Size(SIZE{v.x, v.y})); return;
    case 75: list.Add(kw::Pos(v)); return;
    default: Internal("Could not find keyword function in AddCPointKeyword(): keyword = %s", name);
  }
}

// [SECTION] Option objects

CString RemoveUnderscores(const char* text) {
  std::string out;
  bool quoted = false;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '"') quoted = !quoted;
    if (*p == '_' && !quoted) continue;
    out += *p;
  }
  return CString(out.c_str());
}

CString GetOptsText(PyObject** slots, int count) {
  std::string joined;
  for (int i = 0; i < count && slots[i]; ++i) {
    if (!PyObject_HasAttrString(slots[i], "_opt__text")) continue;
    PyObject* text = PyObject_GetAttrString(slots[i], "_opt__text");
    if (!text) {
      PyErr_Clear();
      continue;
    }
    if (auto s = GetPyString(text)) joined += s->GetText();
    Py_DECREF(text);
  }
  return RemoveUnderscores(joined.c_str());
}

Quor::CWindow* GetOptsWindow(PyObject** slots, CString& text) {
  text = GetOptsText(slots).GetText();
  Quor::CQuorkit* app = Quor::CQuorkit::GetStaticQuorkit();
  Quor::CWindow* main = app ? app->GetMainWindow() : nullptr;
  if (!main) return nullptr;
  bool any = *text.GetText() != 0;
  main->SetOptionText(any ? text.GetText() : nullptr);
  return any ? main : nullptr;
}

}  // namespace Utils

// [SECTION] Processor

namespace {

struct stKeywordPass_t {
  explicit stKeywordPass_t(KwList& l) : list(l) {}
  KwList& list;
  CString keyText;  // as the caller wrote it
  CString piece;    // this keyword's option text
  CString error;
  const KeywordEntry* entry = nullptr;
  std::string outName;
  int x = INT_MAX, y = INT_MAX;
};

bool IsExactBool(PyObject* o) { return Py_IS_TYPE(o, &PyBool_Type); }

void AppendNamed(CString& piece, const std::string& name, const char* value, bool quoted) {
  piece.Append(name.c_str());
  piece.Append("=");
  if (quoted) piece.Append("\"");
  piece.Append(value);
  if (quoted) piece.Append("\"");
}

void AppendNameInt(CString& piece, const char* name, int value) {
  piece.Append(name);
  piece.AppendInt(value);
}

void AppendNameNumber(CString& piece, const char* name, double value) {
  piece.Append(name);
  piece.AppendDouble(value);
}

// An int (the bool subclass included) or a float truncated; empty for anything else.
std::optional<int32_t> IntOrTruncatedFloat(PyObject* v) {
  if (PyFloat_Check(v)) return Utils::TruncateFloat(PyFloat_AsDouble(v));
  int32_t i;
  if (PyLong_Check(v) && Utils::ReadInt32(v, i)) return i;
  return std::nullopt;
}

// Flag ids that the name table lists as text although their options are flags: a bool given to
// them is taken as the flag it means.
bool IsFlagRowListedAsText(int id) { return id == 2 || (id >= 38 && id <= 41); }

void ConvertFlag(stKeywordPass_t& k, PyObject* v, bool withEntry) {
  if (!IsExactBool(v)) {
    k.error.Printf("Keyword \"%s\" should be a boolean value (True or False).", k.keyText.GetText());
    return;
  }
  bool on = v == Py_True;
  if (on) k.piece.Append(k.outName.c_str());
  if (withEntry) Utils::AddBoolKeyword(on, &k.entry->id, k.list, k.outName.c_str());
}

// A location or size pair: two ints, or numbers truncated toward zero (the text keeps the floats).
bool ConvertPair(stKeywordPass_t& k, PyObject* v, const char* first, const char* firstFloat, const char* second) {
  Utils::stPyPair_t pair = Utils::GetPyPair(v);
  if (!pair.valid) return false;
  POINT p;
  if (pair.i) {
    p = POINT{pair.i->x, pair.i->y};
    AppendNameInt(k.piece, first, p.x);
    AppendNameInt(k.piece, second, p.y);
  } else {
    p = POINT{Utils::TruncateFloat(pair.f->x), Utils::TruncateFloat(pair.f->y)};
    AppendNameNumber(k.piece, firstFloat, pair.f->x);
    AppendNameNumber(k.piece, second, pair.f->y);
  }
  Utils::AddCPointKeyword(p, &k.entry->id, k.list, k.outName.c_str());
  if (k.entry->id == 74) {
    k.list.Add(kw::Width((int)p.x));
    k.list.Add(kw::Height((int)p.y));
  }
  return true;
}

void ConvertValue(stKeywordPass_t& k, PyObject* v) {
  const char* key = k.keyText.GetText();
  const char* out = k.outName.c_str();
  switch (k.entry->kind) {
    case kKwFont:
      if (auto s = PyUnicode_Check(v) ? Utils::GetPyString(v) : std::nullopt) {
        AppendNamed(k.piece, k.outName, s->GetText(), true);
        Utils::AddStrKeyword(s->GetText(), &k.entry->id, k.list, out);
      } else if (PyFloat_Check(v)) {
        double d = PyFloat_AsDouble(v);
        AppendNamed(k.piece, k.outName, "", false);
        k.piece.AppendDouble(d);
        Utils::AddFloatKeyword(d, &k.entry->id, k.list, out);
      } else if (int32_t i; PyLong_Check(v) && Utils::ReadInt32(v, i)) {
        AppendNamed(k.piece, k.outName, "", false);
        k.piece.AppendInt(i);
        Utils::AddIntKeyword(i, &k.entry->id, k.list, out);
      } else {
        k.error.Printf(
            "For keyword \"%s\" a valid font type was not found.  A valid font type is a string name of the font or "
            "a number specifying the font size.",
            key);
      }
      return;
    case kKwColor: {
      if (auto s = PyUnicode_Check(v) ? Utils::GetPyString(v) : std::nullopt) {
        Utils::AddStrKeyword(s->GetText(), &k.entry->id, k.list, out);
        AppendNamed(k.piece, k.outName, s->GetText(), true);
        return;
      }
      RgbColor c = Utils::GetPyColor(v, RgbColor(-1, -1, -1));
      bool valid = c.red >= 0 && c.green >= 0 && c.blue >= 0 && c.red < 256 && c.green < 256 && c.blue < 256;
      if (!valid) {
        k.error.Printf(
            "Color value for keyword \"%s\" was not a valid color.  A color should be a list, tuple, array of RGB "
            "values or a color name string.",
            out);
        return;
      }
      CString text;
      text.Printf("%s=\\x%.2x%.2x%.2x ", out, c.blue, c.green, c.red);
      k.piece.Append(text.GetText());
      Utils::AddColorKeyword(c, &k.entry->id, k.list, out);
      return;
    }
    case kKwInteger:
      if (auto i = IntOrTruncatedFloat(v)) {
        AppendNamed(k.piece, k.outName, "", false);
        k.piece.AppendInt(*i);
        Utils::AddIntKeyword(*i, &k.entry->id, k.list, out);
      } else {
        k.error.Printf("Keyword \"%s\" must be a valid number (integer or float).", key);
      }
      return;
    case kKwNumber: {
      Utils::stPyNumber_t n = Utils::GetPyNumber(v);
      if (n.i)
        Utils::AddIntKeyword(*n.i, &k.entry->id, k.list, out);
      else if (PyFloat_Check(v))
        Utils::AddFloatKeyword(PyFloat_AsDouble(v), &k.entry->id, k.list, out);
      else
        k.error.Printf("Keyword \"%s\" must be a valid number (integer or float).", key);
      return;
    }
    case kKwOptionText: {
      PyObject* one[kArgSlots] = {v};
      CString text = Utils::GetOptsText(one, 1);
      if (*text.GetText()) {
        k.piece = text.GetText();
      } else if (auto s = PyUnicode_Check(v) ? Utils::GetPyString(v) : std::nullopt) {
        k.piece = Utils::RemoveUnderscores(s->GetText()).GetText();
        Utils::AddStrKeyword(k.piece.GetText(), &k.entry->id, k.list, k.piece.GetText());
      }
      if (!*k.piece.GetText()) k.error.Printf("Option keyword \"%s\" should be a text string.", key);
      return;
    }
    case kKwText:
      if (IsExactBool(v) && IsFlagRowListedAsText(k.entry->id)) {
        ConvertFlag(k, v, true);
      } else if (auto s = PyUnicode_Check(v) ? Utils::GetPyString(v) : std::nullopt) {
        AppendNamed(k.piece, k.outName, s->GetText(), true);
        Utils::AddStrKeyword(s->GetText(), &k.entry->id, k.list, k.piece.GetText());
      } else {
        k.error.Printf("Option keyword \"%s\" should be a text string.", key);
      }
      return;
    case kKwFlag: ConvertFlag(k, v, true); return;
    case kKwTextFlag: ConvertFlag(k, v, false); return;
    case kKwLocation:
      if (!ConvertPair(k, v, "LocX=", "LocX=", ",LocY="))
        k.error.Printf("Keyword \"%s\" should be a  pair of integers, floats in a tuple, list or an array, i.e. "
                       "at=(50,10)",
                       key);
      return;
    case kKwSize:
      if (!ConvertPair(k, v, "SizeX=", "SizeX =", ",SizeY="))
        k.error.Printf("Keyword \"%s\" should be a  pair of integers, floats in a tuple, list or an array, i.e. "
                       "size=(50,10)",
                       key);
      return;
    case kKwX:
      if (auto i = IntOrTruncatedFloat(v)) k.x = *i;
      return;
    case kKwY:
      if (auto i = IntOrTruncatedFloat(v)) k.y = *i;
      return;
    default: {
      // FIXME: ranges, pairs, colour-or-flag, rectangles, placement and justification words,
      // values and gradient rectangles arrive with the full processor.
      CString text;
      text.Printf("{r}case for keyword \"%s\" not handled yet", out);
      Debug(kDebugInternal, text.GetText());
      return;
    }
  }
}

void Report(const char* consoleText, const char* warningText) {
  Debug(kDebugWarning, consoleText);
  Utils::WarnFuncMsg(PyExc_AttributeError, "%s", warningText);
  // A warning turned into an error must not stop the pass: the call goes on and raises nothing.
  PyErr_Clear();
}

}  // namespace

Quor::CWindow* Utils::ProcessKeywords(PyObject** slots, KwList& list, CString& text, PyObject* keywords) {
  text = "";
  Pools().textsUsed = 0;
  Pools().colorsUsed = 0;
  Quor::CQuorkit* app = Quor::CQuorkit::GetStaticQuorkit();
  Quor::CWindow* main = app ? app->GetMainWindow() : nullptr;
  if (main) text = GetOptsText(slots).GetText();

  stKeywordPass_t k(list);
  if (keywords && PyDict_Check(keywords)) {
    CString collected;
    Py_ssize_t pos = 0;
    PyObject *key, *value;
    while (PyDict_Next(keywords, &pos, &key, &value)) {
      if (!PyUnicode_Check(key)) continue;
      auto written = GetPyString(key);
      if (!written) continue;
      k.keyText = written->GetText();
      k.piece = "";
      k.error = "";
      stKeywordHit_t hit = LookupKeyword(KeywordNameMap(), written->GetText());
      if (!hit.found) {
        CString console, warning;
        console.Printf("{r}Do not recognize keyword {g}\"%s\"{}", written->GetText());
        warning.Printf("Do not recognize keyword \"%s\"", written->GetText());
        Report(console.GetText(), warning.GetText());
        continue;
      }
      KeywordEntry entry{hit.id, nullptr, hit.kind};
      k.entry = &entry;
      k.outName = hit.name;
      ConvertValue(k, value);
      if (*k.error.GetText()) {
        CString console;
        console.Printf("{r}%s", k.error.GetText());
        Report(console.GetText(), k.error.GetText());
      }
      if (*k.piece.GetText()) {
        collected.Append(k.piece.GetText());
        collected.Append(",");
      }
    }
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
    if (hasX && hasY) list.Add(kw::Pos(k.x, k.y));
    text.Append(",");
    text.Append(collected.GetText());
    if (*collected.GetText()) {
      CString line;
      line.Printf("Keyword output opt string = {c}%s", collected.GetText());
      Debug(kDebugInternal, line.GetText());
      line.Printf("Entire opt string = {p}%s", text.GetText());
      Debug(kDebugInternal, line.GetText());
    }
  }
  bool any = *text.GetText() != 0;
  if (main) main->SetOptionText(any ? text.GetText() : nullptr);
  return main && any ? main : nullptr;
}

}  // namespace Quorbind
