// CWindow's option-text readers: one keyword of the pending option text, found by the engine's
// scanners and converted to a flag, number, pair, text or colour.
// Invariants:
// - The pending text is the window's own copy: the binding frees its text as soon as the call
//   that set it returns, and a later reader must not look at that memory.
// - The scanners answer in a per-thread buffer that the next scan overwrites: each reader converts
//   or copies the value before it scans again.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/CWinEngine.h"
#include "engine/GuiThread.h"
#include "window/Window.h"

namespace Quor {

namespace {

// A number as atol reads it, kept inside the int range instead of overflowing.
int ToInt(const char* text) {
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return (int)v;
}

bool IsNoneWord(const char* value) {
  return (value[0] | 0x20) == 'n' && (value[1] | 0x20) == 'o' && (value[2] | 0x20) == 'n' &&
         (value[3] | 0x20) == 'e' && value[4] == 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void CWindow::SetOptionText(const char* text) {
  m_hasOptionText = text != nullptr;
  m_optionText = text ? text : "";
}

const char* CWindow::OptionValue(const char* name, bool synonyms) {
  if (!m_hasOptionText) return nullptr;
  const char* text = m_optionText.GetText();
  return synonyms ? stEngineWindow_t::OptGetValueSyn(text, name) : stEngineWindow_t::OptGetValue(text, name);
}

bool CWindow::OptionBool(const char* name, bool defaultValue) {
  if (!m_hasOptionText) return defaultValue;
  return stEngineWindow_t::OptGetBool(defaultValue, m_optionText.GetText(), name);
}

bool CWindow::OptionInt(const char* name, int& out) {
  const char* value = OptionValue(name, false);
  if (!value) return false;
  out = ToInt(value);
  return true;
}

bool CWindow::OptionIntValue(const char* names, int& out) {
  const char* value = OptionValue(names, true);
  if (!value) return false;
  out = ToInt(value);
  return true;
}

int CWindow::OptionIntOrZero(const char* names) {
  const char* value = OptionValue(names, true);
  return value ? ToInt(value) : 0;
}

int CWindow::OptionIntFound(const char* names, bool& found) {
  const char* value = OptionValue(names, true);
  found = value != nullptr;
  return value ? ToInt(value) : 0;
}

int CWindow::OptionIntDefault(const char* names, int defaultValue) {
  const char* value = OptionValue(names, true);
  return value ? ToInt(value) : defaultValue;
}

stOptInt_t CWindow::OptionIntOpt(const char* names) {
  const char* value = OptionValue(names, true);
  return value ? stOptInt_t{ToInt(value), true} : stOptInt_t{};
}

stOptPair_t CWindow::ParseOptionPair(stOptPair_t& out, const char* name) {
  out = {};
  if (!isValid() || !name || !name[0] || !m_hasOptionText || !m_optionText.GetText()[0]) return out;
  // The raw text after '=': the pair's comma would end a scanned value.
  const char* p = stEngineWindow_t::OptFindValue(m_optionText.GetText(), name);
  if (!p || !IsDigit(*p)) return out;
  int a = ToInt(p);
  while (IsDigit(*p) || *p == 'x') ++p;
  while (*p && (unsigned char)*p <= 32) ++p;
  if (*p != ',') return out;
  ++p;
  while (*p && (unsigned char)*p <= 32) ++p;
  if (!IsDigit(*p)) return out;
  out = {a, ToInt(p), true};
  return out;
}

void CWindow::OptionPairOpt(stOptPair_t& out, const char* name) { ParseOptionPair(out, name); }

stOptPair_t CWindow::OptionPair(const char* name, stOptPair_t defaultPair) {
  stOptPair_t pair;
  ParseOptionPair(pair, name);
  return pair.valid ? pair : defaultPair;
}

CString CWindow::OptionString(const char* name, bool* found) {
  if (found) *found = false;
  const char* value = OptionValue(name, false);
  if (!value || !value[0] || (g_noneIsAbsent.load() && IsNoneWord(value))) return CString();
  if (found) *found = true;
  return CString(value);
}

bool CWindow::OptionStringTo(const char* name, CString& out) {
  bool found = false;
  CString value = OptionString(name, &found);
  if (found) out = std::move(value);
  return found;
}

bool CWindow::OptionColorValue(const char* names, RgbColor& out) {
  if (!names || !names[0] || !m_hasOptionText || !m_optionText.GetText()[0]) return false;
  stBinding_t b;
  if (!Bound(b)) return false;
  const char* value = OptionValue(names, true);
  int packed = 0;
  if (!value || !b.record->ParseColor(value, &packed)) return false;
  out = RgbColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
  return true;
}

RgbColor CWindow::OptionColor(const char* names, RgbColor defaultColor) {
  RgbColor colour = defaultColor;
  OptionColorValue(names, colour);
  return colour;
}

void CWindow::OptionColorOpt(stOptColor_t& out, const char* names) {
  out.present = false;
  RgbColor colour;
  if (OptionColorValue(names, colour)) out = {colour, true};
}

}  // namespace Quor
