// Option objects, option-text macros and keyword walking.
//
// [SECTION] Underscores
// [SECTION] Macros          "Font(12)" -> "Font=12" and the other shorthand forms
// [SECTION] Option objects  "_opt__text" attributes of positional arguments
// [SECTION] Keyword walking for functions that handle their own keywords
#include <cstring>
#include <string>

#include "app/CQuorkit.h"
#include "python/Convert.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CString;

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }
bool IsQuote(char c) { return c == '"' || c == '\''; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

const char* SkipSeparators(const char* p) {
  while (IsSeparator(*p)) ++p;
  return p;
}

}  // namespace

// [SECTION] Underscores

CString Utils::RemoveUnderscores(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (IsQuote(*p)) {
      const char* close = std::strchr(p + 1, *p);
      size_t n = close ? (size_t)(close - p) + 1 : std::strlen(p);
      out.append(p, n);
      p += n - 1;
      continue;
    }
    if (*p != '_') out += *p;
  }
  return CString(out.c_str());
}

// [SECTION] Macros

namespace {

struct stOptsMacro_t {
  const char* name;
  int args;
  const char* pattern;  // each '%' stands for one argument
};

constexpr stOptsMacro_t kMacros[] = {
    {"range", 2, "MinValue=%,MaxValue=%"},
    {"Font", 1, "Font=%"},
    {"Default", 1, "Default=%"},
    {"Title", 1, "Title=%"},
    {"fgColor", 1, "fgColor=%"},
    {"bgColor", 1, "bgColor=%"},
    {"Color", 1, "fgColor=%"},
    {"TextColor", 1, "fgColor=%"},
};

// Where the macro's "(" is when the text at p spells the name (letters compared without case,
// separators allowed after each letter and before the parenthesis); null otherwise.
const char* MatchName(const char* p, const char* name) {
  for (const char* n = name; *n; ++n) {
    if (Lower(*p) != Lower(*n)) return nullptr;
    p = SkipSeparators(p + 1);
  }
  return *p == '(' ? p : nullptr;
}

// The end of the word at p: the next separator outside a quoted value. A quote that opens a word or
// follows '=' (blanks between allowed) starts a quoted value that runs to its closing quote, as the
// option-text readers take it; an unclosed one runs to the end.
const char* WordEnd(const char* p) {
  bool valueStart = true;
  while (*p && !IsSeparator(*p)) {
    if (IsQuote(*p) && valueStart) {
      const char* close = std::strchr(p + 1, *p);
      if (!close) return p + std::strlen(p);
      p = close + 1;
      valueStart = false;
      continue;
    }
    if (*p == '=')
      valueStart = true;
    else if (*p != ' ' && *p != '\t')
      valueStart = false;
    ++p;
  }
  return p;
}

struct stMacroCall_t {
  std::string expansion;
  int read = 0;                    // arguments read
  const char* end = nullptr;       // just after the last argument consumed
  const char* firstArg = nullptr;  // where scanning resumes when nothing was read
};

// Adds the pattern up to its next '%' and the argument [from, to), and moves the pattern past the
// '%' and the character after it (the pattern's own comma), never past its end.
void AppendArgument(stMacroCall_t& call, const char*& pattern, const char* from, const char* to) {
  size_t piece = std::strcspn(pattern, "%");
  call.expansion.append(pattern, piece);
  call.expansion.append(from, (size_t)(to - from));
  pattern += piece;
  if (*pattern == '%') ++pattern;
  if (*pattern) ++pattern;
}

// Reads the arguments after the "(" at open and builds the expansion.
stMacroCall_t ReadMacro(const stOptsMacro_t& macro, const char* open) {
  stMacroCall_t call;
  const char* p = SkipSeparators(open + 1);
  call.firstArg = p;
  const char* pattern = macro.pattern;
  for (int a = 0; a < macro.args; ++a) {
    bool last = a == macro.args - 1;
    const char* start = p;
    if (IsQuote(*p)) {
      // A quoted argument keeps its quotes and runs to its closing quote; blanks may follow before
      // its terminator.
      const char* close = std::strchr(p + 1, *p);
      if (!close) break;  // the text ended inside the argument: what was read so far stands
      const char* q = close + 1;
      while (*q == ' ' || *q == '\t') ++q;
      AppendArgument(call, pattern, start, close + 1);
      call.expansion += ',';
      call.read++;
      bool more = !last && *q == ',';
      p = (*q == ')' || more) ? q + 1 : q;
      call.end = p;
      if (!more) break;
      continue;
    }
    const char* q = p;
    while (*q && *q != ')' && (last || *q != ',')) ++q;
    if (!*q) break;  // the text ended inside the argument: what was read so far stands
    const char* stop = q;
    const char* cut = stop;
    while (cut > start && (cut[-1] == ' ' || cut[-1] == '\t')) --cut;
    if (a == 0 && cut == start) return call;  // "Font()": left as written
    AppendArgument(call, pattern, start, cut);
    if (*stop != ')') call.expansion += ',';
    call.read++;
    p = stop + 1;
    call.end = p;
    if (*stop == ')') break;
  }
  return call;
}

}  // namespace

bool Utils::ExpandOptsMacros(const char* text, std::string& out) {
  out.clear();
  if (!text || !*text) return false;
  const char* scan = SkipSeparators(text);
  const char* copy = scan;
  while (*scan) {
    const stOptsMacro_t* macro = nullptr;
    const char* open = nullptr;
    for (const stOptsMacro_t& m : kMacros)
      if ((open = MatchName(scan, m.name))) {
        macro = &m;
        break;
      }
    if (macro) {
      stMacroCall_t call = ReadMacro(*macro, open);
      if (call.read > 0) {
        out.append(copy, (size_t)(scan - copy));
        out += call.expansion;
        copy = scan = call.end;
        scan = SkipSeparators(scan);
      } else {
        scan = call.firstArg;
      }
      continue;
    }
    scan = SkipSeparators(WordEnd(scan));
  }
  out.append(copy);
  return true;
}

// [SECTION] Option objects

namespace {

// Plain numbers, text and containers are most of a call's arguments and can never be option
// objects (their exact types take no attributes of their own). Asking them costs an AttributeError
// made and dropped per argument, which was a large part of a cheap drawing call.
bool CannotBeOption(PyObject* o) {
  return o == Py_None || PyLong_CheckExact(o) || PyFloat_CheckExact(o) || PyBool_Check(o) ||
         PyUnicode_CheckExact(o) || PyTuple_CheckExact(o) || PyList_CheckExact(o) || PyDict_CheckExact(o) ||
         PyBytes_CheckExact(o);
}

}  // namespace

CString Utils::GetOptsText(PyObject** slots, int count) {
  std::string joined;
  for (int i = 0; slots && i < count && slots[i]; ++i) {
    if (CannotBeOption(slots[i])) continue;
    // An attribute that raises contributes nothing.
    static CAttributeName optionText("_opt__text");
    PyObject* text = optionText.Lookup(slots[i]);
    if (!text) continue;
    if (PyUnicode_Check(text))
      if (auto s = GetPyString(text)) joined += s->GetText();
    Py_DECREF(text);
  }
  if (joined.empty()) return CString();
  CString cleaned = RemoveUnderscores(joined.c_str());
  std::string expanded;
  if (ExpandOptsMacros(cleaned.GetText(), expanded)) return CString(expanded.c_str());
  return cleaned;
}

bool Utils::WithoutOptions(PyObject** slots, PyObject* keywords, int count) {
  // An empty dictionary still leaves the pass a separator of option text: only no dictionary counts.
  if (keywords) return false;
  for (int i = 0; slots && i < count && slots[i]; ++i)
    if (!CannotBeOption(slots[i])) return false;
  // What the keyword pass leaves when it finds nothing: no pending option text on the main window.
  Quor::CQuorkit* app = Quor::CQuorkit::GetStaticQuorkit();
  if (Quor::CWindow* main = app ? app->GetMainWindow() : nullptr) main->SetOptionText(nullptr);
  return true;
}

Quor::CWindow* Utils::GetOptsWindow(PyObject** slots, CString& text) {
  text = "";
  Quor::CQuorkit* app = Quor::CQuorkit::GetStaticQuorkit();
  Quor::CWindow* main = app ? app->GetMainWindow() : nullptr;
  if (!main) return nullptr;
  text = GetOptsText(slots).GetText();
  bool any = *text.GetText() != 0;
  // The window keeps its own copy, so the caller's text may go when the call ends.
  main->SetOptionText(any ? text.GetText() : nullptr);
  return any ? main : nullptr;
}

// [SECTION] Keyword walking

void Utils::ForEachKeyword(PyObject* keywords, const char* const* names, KeywordVisitor visit) {
  if (!names || !keywords || !PyDict_Check(keywords) || !visit) return;
  Py_ssize_t pos = 0;
  PyObject *key, *value;
  while (PyDict_Next(keywords, &pos, &key, &value)) {
    if (!PyUnicode_Check(key)) continue;
    auto written = GetPyString(key);
    if (!written) continue;
    CString cleaned = RemoveUnderscores(written->GetText());
    for (int i = 0; names[i]; ++i)
      if (strcasecmp(cleaned.GetText(), names[i]) == 0) visit(i, written->GetText(), value);
  }
}

}  // namespace Quorbind
