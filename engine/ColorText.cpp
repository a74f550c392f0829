// Colour text: a numeric triple, a name of the engine dictionary or a name of the named-colour
// registry, each optionally followed by an opacity "(n)" and a factor "*f".
// Invariants:
// - Blanks are the bytes 1 to 32 and, as signed bytes, 128 to 255 (so a name followed by a UTF-8
//   letter still ends at it); "spaces" are only 32 and 9.
// - Numbers and the factor saturate: a component of any length gives a defined result.
// Sections: Characters, Modifiers, Parser
#include <string>

#include "core/NamedColors.h"
#include "core/NumberText.h"
#include "engine/CWinEngine.h"

namespace Quor {

namespace {

// [SECTION] Characters

bool IsBlank(char c) { return (signed char)c >= 1 ? (signed char)c <= 32 : c != 0; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) p++;
  return p;
}
const char* SkipSpaceTab(const char* p) {
  while (IsSpace(*p)) p++;
  return p;
}

// An unsigned decimal number, saturated at 99999 so that any length of digits stays defined.
const char* ReadNumber(const char* p, long* out) {
  long value = 0;
  while (IsDigit(*p)) {
    if (value < 99999) value = value * 10 + (*p - '0');
    if (value > 99999) value = 99999;
    p++;
  }
  *out = value;
  return p;
}

// [SECTION] Modifiers

struct stModifiers_t {
  int opacity = 255;
  bool opacityGiven = false;
  bool hasFactor = false;
  float factor = 1.0f;
};

// After "(": one minus sign may be skipped; digits give the opacity, clamped to 0..255.
const char* ReadOpacity(const char* p, stModifiers_t& m) {
  p = SkipSpaceTab(p);
  if (*p == '-') p = SkipSpaceTab(p + 1);
  if (IsDigit(*p)) {
    long value = 0;
    p = ReadNumber(p, &value);
    m.opacity = value > 255 ? 255 : (int)value;
    m.opacityGiven = true;
  }
  if (*p == ')') p++;
  return p;
}

// After "*": the whole part and up to three fraction digits, in single precision.
const char* ReadFactor(const char* p, stModifiers_t& m) {
  p = SkipSpaceTab(p);
  if (*p == '-') p = SkipSpaceTab(p + 1);
  bool digits = false;
  float whole = 0;
  while (IsDigit(*p)) {
    if (whole < 1e6f) whole = whole * 10 + (float)(*p - '0');
    digits = true;
    p++;
  }
  float fraction = 0;
  if (*p == '.') {
    p++;
    int used = 0;
    float scale = 1;
    while (IsDigit(*p)) {
      if (used < 3) {
        fraction = fraction * 10 + (float)(*p - '0');
        scale *= 10;
        used++;
      }
      digits = true;
      p++;
    }
    fraction /= scale;
  }
  if (digits) {
    m.hasFactor = true;
    m.factor = whole + fraction;
  }
  return p;
}

// Reads "(n)" and "*f" in either order; numeric says which blanks count after the opacity.
void ReadModifiers(const char* p, stModifiers_t& m, bool numeric) {
  if (*p == '(') {
    p = ReadOpacity(p + 1, m);
    p = numeric ? [](const char* q) {
      while (*q == ' ') q++;
      return q;
    }(p)
                : SkipBlanks(p);
    if (*p == '*') ReadFactor(p + 1, m);
  } else if (*p == '*') {
    p = ReadFactor(p + 1, m);
    if (numeric) {
      if (*p == '*') p++;
      while (*p == ' ') p++;
    } else {
      p = SkipBlanks(p);
    }
    if (*p == '(') ReadOpacity(p + 1, m);
  }
}

int Component(long value, const stModifiers_t& m) {
  if (!m.hasFactor) return (int)(value & 0xFF);
  float scaled = (float)value * m.factor;
  if (!(scaled > 0)) return 0;
  if (scaled >= 255) return 255;
  return (int)scaled;
}

// A dictionary name matches when the text begins with it (letters without case) and the name is
// followed by the end, a blank, "(", "*" or ",".
const char* MatchName(const char* text, const char* name) {
  const char* p = text;
  for (; *name; name++, p++)
    if (!*p || Upper(*p) != Upper(*name)) return nullptr;
  if (!*p || IsBlank(*p) || *p == '(' || *p == '*' || *p == ',') return p;
  return nullptr;
}

}  // namespace

// [SECTION] Parser

unsigned CWinEngine::ParseColor(const char* text, bool* opacityGiven, bool* found) const {
  auto fail = [found]() -> unsigned {
    if (found) *found = false;
    return 0;
  };
  if (!text || !*text) return fail();
  const char* p = SkipBlanks(text);
  bool brace = false;
  if (*p == '{') {
    brace = true;
    p = SkipBlanks(p + 1);
  }
  const char* start = p;
  long rgb[3] = {0, 0, 0};
  stModifiers_t m;
  bool parsed = false;

  if (IsDigit(*start)) {
    const char* q = start;
    int n = 0;
    for (; n < 3; n++) {
      q = ReadNumber(q, &rgb[n]);
      if (n == 2) break;
      q = SkipBlanks(q);
      if (*q != ',') break;
      q = SkipBlanks(q + 1);
      if (!IsDigit(*q)) break;
    }
    if (n == 2) {
      parsed = true;
      if (brace) {
        q = SkipBlanks(q);
        if (*q == '}') q++;
        q = SkipSpaceTab(q);
        ReadModifiers(q, m, true);
      }
    }
  }
  if (!parsed) {
    for (const stEngineColor_t* e = colorList; e && !parsed; e = e->next) {
      const char* after = MatchName(start, e->name);
      if (!after) continue;
      rgb[0] = GetRValue(e->color);
      rgb[1] = GetGValue(e->color);
      rgb[2] = GetBValue(e->color);
      ReadModifiers(SkipSpaceTab(after), m, false);
      parsed = true;
    }
  }
  if (!parsed) {
    std::string key;
    const char* cut = nullptr;
    for (const char* q = start; *q; q++) {
      if (IsSpace(*q)) continue;
      if (*q == '(' || *q == '*' || *q == ',') {
        cut = q;
        break;
      }
      key += Upper(*q);
    }
    const NamedColorTable& table = NamedColorMap();
    auto it = table.find(key);
    if (it == table.end()) return fail();
    rgb[0] = it->second.red;
    rgb[1] = it->second.green;
    rgb[2] = it->second.blue;
    if (cut && *cut != ',') ReadModifiers(cut, m, false);
    parsed = true;
  }
  if (found) *found = true;
  unsigned packed = RGB(Component(rgb[0], m), Component(rgb[1], m), Component(rgb[2], m));
  if (opacityGiven) {
    *opacityGiven = m.opacityGiven;
    packed |= (unsigned)m.opacity << 24;
  }
  return packed;
}

unsigned CWinEngine::GetColor(const char* text, bool* found) const {
  return ParseColor(text, nullptr, found);
}

bool CWinEngine::GetColorValue(const char* text, int* out) const {
  if (!text) return false;
  bool found = false;
  unsigned colour = ParseColor(text, nullptr, &found);
  if (found && out) *out = (int)colour;
  return found;
}

bool stEngineWindow_t::ParseColor(const char* text, int* out) const {
  if (!text) return false;
  if (text[0] == '\\' && text[1] == 'x') return ParseHex(text + 2, out);
  return engine && engine->GetColorValue(text, out);
}

}  // namespace Quor
