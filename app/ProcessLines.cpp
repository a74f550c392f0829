// The process window's ring of lines: the writer that compiles tagged debug text into line items,
// and the painter that plays the visible lines into the text-area buffer.
// Invariants:
// - Each line's code area holds items and characters; a byte below 32 is always an item code,
//   because the writer replaces every other control byte of a text.
// - The painter stops at the first zero where an item should start and never reads a payload
//   past the code area: stale bytes after a lone carriage return can look like anything.
// - A UTF-8 character is stored whole or not at all.
// Sections: Tag tables, Ring and writer, Fonts, Painter
#include <algorithm>
#include <cstring>
#include <new>

#include <cstdio>
#include "app/ProcessWindow.h"

namespace Quor {

// [SECTION] Tag tables

namespace {

enum class eWordKind : unsigned char { Colour, Divider, Style };

struct stWindowTag_t {
  const char* word;
  eWordKind kind;
  unsigned char style;  // item of a style word
  RgbColor text;        // colour words: the text colour and the line background
  RgbColor line;
};

// First match wins; case is ignored.
const stWindowTag_t kWindowTags[] = {
    {"g", eWordKind::Colour, 0, {0, 255, 0}, {0, 170, 0}},
    {"green", eWordKind::Colour, 0, {0, 255, 0}, {0, 170, 0}},
    {"m", eWordKind::Colour, 0, {255, 0, 255}, {170, 0, 170}},
    {"magenta", eWordKind::Colour, 0, {255, 0, 255}, {170, 0, 170}},
    {"p", eWordKind::Colour, 0, {255, 0, 255}, {170, 0, 170}},
    {"purple", eWordKind::Colour, 0, {255, 0, 255}, {170, 0, 170}},
    {"c", eWordKind::Colour, 0, {0, 255, 255}, {0, 170, 170}},
    {"cyan", eWordKind::Colour, 0, {0, 255, 255}, {0, 170, 170}},
    {"r", eWordKind::Colour, 0, {255, 0, 0}, {170, 0, 0}},
    {"red", eWordKind::Colour, 0, {255, 0, 0}, {170, 0, 0}},
    {"yellow", eWordKind::Colour, 0, {255, 255, 0}, {170, 170, 0}},
    {"y", eWordKind::Colour, 0, {255, 255, 0}, {170, 170, 0}},
    {"Blue", eWordKind::Colour, 0, {70, 100, 255}, {10, 50, 170}},
    {"b", eWordKind::Colour, 0, {70, 100, 255}, {10, 50, 170}},
    {"Black", eWordKind::Colour, 0, {0, 0, 0}, {0, 0, 0}},
    {"White", eWordKind::Colour, 0, {255, 255, 255}, {255, 255, 255}},
    {"W", eWordKind::Colour, 0, {255, 255, 255}, {255, 255, 255}},
    {"Gray", eWordKind::Colour, 0, {128, 128, 128}, {128, 128, 128}},
    {"Grey", eWordKind::Colour, 0, {128, 128, 128}, {128, 128, 128}},
    {"Default", eWordKind::Colour, 0, {220, 220, 220}, {220, 220, 220}},
    {"d", eWordKind::Colour, 0, {220, 220, 220}, {220, 220, 220}},
    {"div", eWordKind::Divider, 0, {}, {}},
    {"bold", eWordKind::Style, CProcessWindow::kItemBold, {}, {}},
    {"bld", eWordKind::Style, CProcessWindow::kItemBold, {}, {}},
    {"italic", eWordKind::Style, CProcessWindow::kItemItalic, {}, {}},
    {"i", eWordKind::Style, CProcessWindow::kItemItalic, {}, {}},
    {"bi", eWordKind::Style, CProcessWindow::kItemBoldItalic, {}, {}},
    {"bolditalic", eWordKind::Style, CProcessWindow::kItemBoldItalic, {}, {}},
};

enum class eValueWord { None, LineBackground, X, TabPos };

bool SameWord(const char* a, const char* b) {
  for (; *a && *b; a++, b++) {
    char x = *a >= 'A' && *a <= 'Z' ? (char)(*a + 32) : *a;
    char y = *b >= 'A' && *b <= 'Z' ? (char)(*b + 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

const stWindowTag_t* FindWindowTag(const char* word) {
  for (const stWindowTag_t& t : kWindowTags)
    if (SameWord(t.word, word)) return &t;
  return nullptr;
}

eValueWord FindValueWord(const char* word) {
  if (SameWord(word, "lbg")) return eValueWord::LineBackground;
  if (SameWord(word, "x")) return eValueWord::X;
  if (SameWord(word, "tp")) return eValueWord::TabPos;
  return eValueWord::None;
}

// The bytes of the UTF-8 character that starts at p (a stray byte stands alone).
int CharacterBytes(const unsigned char* p) {
  unsigned char c = *p;
  int expected = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (c >= 0xF8) expected = 1;
  int n = 1;
  while (n < expected && (p[n] & 0xC0) == 0x80) n++;
  return n;
}

// Appends items to one ring line within its code area.
class CLineWriter {
 public:
  CLineWriter(stProcessLine_t* line, int length) : m_line(line), m_length(length) {}
  int Free() const { return stProcessLine_t::kLineCodeMax - m_length; }
  int Length() const { return m_length; }
  void Rewind() { m_length = 0; }
  // Stores bytes when at least need bytes are free.
  bool Put(std::initializer_list<unsigned char> bytes, int need) {
    if (Free() < need) return false;
    for (unsigned char b : bytes) m_line->code[m_length++] = b;
    return true;
  }
  bool PutBytes(const unsigned char* p, int count) {
    if (Free() < count) return false;
    std::memcpy(m_line->code + m_length, p, (size_t)count);
    m_length += count;
    return true;
  }

 private:
  stProcessLine_t* m_line;
  int m_length;
};

// Reads the tag at text[0] (a brace followed by a letter) and stores what it stands for. Answers
// the bytes it used, or 0 when it is no tag of the window (the brace is then written as text).
size_t CompileWindowTag(const unsigned char* text, CLineWriter& out, stProcessLine_t* line) {
  constexpr size_t kLimit = 40;
  char word[kLimit + 1] = {};
  char value[kLimit + 1] = {};
  size_t wordLength = 0, valueLength = 0;
  eValueWord valueWord = eValueWord::None;
  size_t i = 1;
  for (;; i++) {
    unsigned char c = text[i];
    if (c == 0) return 0;
    if (i > 1 && (c == ' ' || c == '\t')) continue;
    if (c == '}') break;
    if (valueWord == eValueWord::None && (c == '=' || (c >= '0' && c <= '9'))) {
      valueWord = FindValueWord(word);
      if (valueWord == eValueWord::None) return 0;
      if (c == '=') continue;
    }
    if (valueWord == eValueWord::None)
      word[wordLength++] = (char)c;
    else
      value[valueLength++] = (char)c;
    if (wordLength + valueLength >= kLimit) return 0;
  }
  const size_t used = i + 1;
  if (valueWord == eValueWord::None) {
    const stWindowTag_t* t = FindWindowTag(word);
    if (!t) return 0;
    switch (t->kind) {
      case eWordKind::Colour:
        out.Put({CProcessWindow::kItemColour, (unsigned char)t->text.red, (unsigned char)t->text.green,
                 (unsigned char)t->text.blue},
                5);
        break;
      case eWordKind::Divider:
        line->divider = true;
        break;
      case eWordKind::Style:
        out.Put({t->style}, 1);
        break;
    }
    return used;
  }
  if (valueWord == eValueWord::LineBackground) {
    const stWindowTag_t* t = FindWindowTag(value);
    if (!t || t->kind != eWordKind::Colour) return 0;
    line->background = t->line;
    return used;
  }
  long n = 0;
  size_t k = 0;
  for (; value[k] >= '0' && value[k] <= '9' && n <= 65535; k++) n = n * 10 + (value[k] - '0');
  if (k == 0 || value[k] != 0 || n < 1 || n > 65534) return 0;
  unsigned char item = valueWord == eValueWord::X ? CProcessWindow::kItemX : CProcessWindow::kItemTabPos;
  out.Put({item, (unsigned char)(n & 0xFF), (unsigned char)(n >> 8)}, 4);
  return used;
}

void EmptyLine(stProcessLine_t& line) {
  line.length = 0;
  line.divider = false;
  line.background = RgbColor();
  line.code[0] = 0;
  line.code[stProcessLine_t::kLineCodeMax] = 0;
}

}  // namespace

// [SECTION] Ring and writer

bool CProcessWindow::MakeRing() {
  if (!m_ring) m_ring = new (std::nothrow) stProcessLine_t[kRingLines];
  if (!m_ring) return false;
  for (int i = 0; i < kRingLines; i++) EmptyLine(m_ring[i]);
  m_current = -1;
  m_written = 0;
  m_newLinePending = false;
  return true;
}

void CProcessWindow::AddText(const char* text) {
  if (!m_ring || !text || !*text) return;
  if (m_current < 0) {
    m_current = 0;
    m_written = 1;
    EmptyLine(m_ring[0]);
  }
  stProcessLine_t* line = &m_ring[m_current];
  CLineWriter out(line, std::clamp((int)line->length, 0, stProcessLine_t::kLineCodeMax));
  bool loneReturnAtEnd = false;
  const unsigned char* p = (const unsigned char*)text;
  while (*p) {
    if (m_newLinePending) {
      line->length = out.Length();
      m_current = (m_current + 1) % kRingLines;
      line = &m_ring[m_current];
      EmptyLine(*line);
      out = CLineWriter(line, 0);
      m_written++;
      m_newLinePending = false;
    }
    unsigned char c = *p;
    if (c == '\n') {
      line->length = out.Length();
      line->code[out.Length()] = 0;
      m_newLinePending = true;
      p++;
      if (*p == '\r') p++;
      continue;
    }
    if (c == '\r') {
      p++;
      if (*p == '\n') continue;  // the line feed ends the line
      // Back to the start of the line: what follows overwrites it.
      out.Rewind();
      if (!*p) loneReturnAtEnd = true;
      continue;
    }
    if (out.Free() <= 0) {
      // A full line drops the rest of its text, up to the next line break.
      while (*p && *p != '\n' && *p != '\r') p++;
      continue;
    }
    if (c == '\t') {
      out.Put({kItemTab}, 1);
      p++;
      continue;
    }
    if (c == '{') {
      unsigned char next = p[1];
      if (next == '{') {
        out.Put({'{'}, 1);
        p += 2;
        continue;
      }
      if (next == '}' || (next == '/' && p[2] == '}')) {
        out.Put({kItemClose}, 1);
        p += next == '}' ? 2 : 3;
        continue;
      }
      if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
        if (size_t used = CompileWindowTag(p, out, line)) {
          p += used;
          continue;
        }
      }
      out.Put({'{'}, 1);
      p++;
      continue;
    }
    if (c >= 0x80) {
      int count = CharacterBytes(p);
      if (!out.PutBytes(p, count)) {
        // The character does not fit whole: the line is full.
        while (*p && *p != '\n' && *p != '\r') p++;
        continue;
      }
      p += count;
      continue;
    }
    // Other control bytes would read as item codes.
    out.Put({c < 32 ? (unsigned char)'?' : c}, 1);
    p++;
  }
  line->length = out.Length();
  if (!loneReturnAtEnd) line->code[out.Length()] = 0;
}

// [SECTION] Fonts

void CProcessWindow::SetPaintTarget(HDC textDc, POINT regionLoc, POINT regionSize) {
  m_textDc = textDc;
  m_regionLoc = regionLoc;
  m_regionSize = regionSize;
  if (!m_textBgBrush) m_textBgBrush = CreateSolidBrush(RGB(m_textBg.red, m_textBg.green, m_textBg.blue));
  if (!m_lineNumBrush)
    m_lineNumBrush = CreateSolidBrush(RGB(m_lineNumBg.red, m_lineNumBg.green, m_lineNumBg.blue));
}

void CProcessWindow::CreateFonts(HDC dc) {
  struct stFontEntry_t {
    int height;
    int weight;
    bool italic;
    const char* face;
  };
  static const stFontEntry_t kFontEntries[kFontCount] = {
      {-12, 400, false, "Arial"}, {-12, 900, false, "Arial"},    {-12, 400, true, "Arial"},
      {-12, 900, true, "Arial"},  {-11, 400, false, "Consolas"},
  };
  char codes[128];
  for (int i = 0; i < 127; i++) codes[i] = (char)(i + 1);
  codes[127] = 0;
  for (int f = 0; f < kFontCount; f++) {
    stProcessFont_t& font = m_fonts[f];
    const stFontEntry_t& s = kFontEntries[f];
    if (font.font) DeleteObject(font.font);
    font = stProcessFont_t{};
    font.font = CreateFontA(s.height, 0, 0, 0, s.weight, s.italic, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, s.face);
    if (!font.font) continue;
    HGDIOBJ old = SelectObject(dc, font.font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    font.averageWidth = tm.tmAveCharWidth;
    font.lineHeight = tm.tmHeight;
    // Widths of the single-byte characters, as differences of growing extents; bytes from 128 on
    // are parts of characters and are measured with their character when painted.
    int before = 0;
    for (int k = 1; k <= 127; k++) {
      SIZE size{};
      GetTextExtentPoint32A(dc, codes, k, &size);
      font.widths[k] = size.cx - before;
      before = size.cx;
    }
    if (font.lineHeight > 0) {
      font.linesFit = m_regionSize.y / font.lineHeight;
      font.leftover = m_regionSize.y % font.lineHeight;
    }
    SelectObject(dc, old);
  }
  m_visibleLines = m_fonts[kFontRegular].linesFit;
}

// [SECTION] Painter

int CProcessWindow::UsableLines() const {
  return m_visibleLines + (m_fonts[kFontRegular].leftover > 0 ? 1 : 0);
}

namespace {

COLORREF Ref(RgbColor c) { return RGB(c.red, c.green, c.blue); }

void FillWith(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  RECT r{left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The width of the character at p in font (count bytes).
int CharacterWidth(HDC dc, const stProcessFont_t& font, const unsigned char* p, int count) {
  if (count == 1 && *p < 128) return font.widths[*p];
  SIZE size{};
  GetTextExtentPoint32A(dc, (const char*)p, count, &size);
  return size.cx;
}

}  // namespace

bool CProcessWindow::PaintLines() {
  if (!m_textDc || !m_ring || m_current < 0 || m_written <= 0) return false;
  HDC dc = m_textDc;
  const int rx = m_regionLoc.x, ry = m_regionLoc.y, rw = m_regionSize.x, rh = m_regionSize.y;
  int level = SaveDC(dc);
  IntersectClipRect(dc, rx, ry, rx + rw, ry + rh);
  RECT region{rx, ry, rx + rw, ry + rh};
  FillRect(dc, &region, m_textBgBrush);

  const stProcessFont_t& regular = m_fonts[kFontRegular];
  const stProcessFont_t& numbers = m_fonts[kFontNumbers];
  const int lineHeight = std::max(regular.lineHeight, 1);
  const int usable = UsableLines();
  const int shown = std::min({m_written, usable, kRingLines});
  const int offset = std::clamp(m_scroll, 0, std::max(0, std::min(m_written, kRingLines) - usable));
  int first = 0;
  if (m_written >= usable) first = ((m_written - offset - usable) % kRingLines + kRingLines) % kRingLines;
  int top = ry;
  if (regular.leftover > 0) top = ry + regular.leftover - lineHeight;
  if (m_written < usable) top = ry + rh - shown * lineHeight;

  SetBkMode(dc, TRANSPARENT);
  int textStart = rx;
  if (m_lineNumbers) {
    int digits = 1;
    for (int n = m_written; n >= 10; n /= 10) digits++;
    int column = digits * numbers.averageWidth + 4;
    RECT col{rx, ry, rx + column, ry + rh};
    FillRect(dc, &col, m_lineNumBrush);
    SelectObject(dc, numbers.font);
    SetTextColor(dc, Ref(m_lineNumFg));
    int number = m_written - shown - offset + 1;
    for (int i = 0; i < shown; i++, number++) {
      char text[16];
      int length = snprintf(text, sizeof text, "%d", number);
      int x = rx + 2 + (digits - length) * numbers.averageWidth;
      int y = top + i * lineHeight + (lineHeight - numbers.lineHeight) / 2;
      TextOutA(dc, x, y, text, length);
    }
    textStart = rx + column + m_linePostSpace;
  }

  for (int i = 0; i < shown; i++) {
    const stProcessLine_t& line = m_ring[(first + i) % kRingLines];
    const int y = top + i * lineHeight;
    if (line.background.IsValid()) FillWith(dc, textStart, y, rx + rw, y + lineHeight, Ref(line.background));
    if (line.divider) {
      int middle = y + lineHeight / 2;
      FillWith(dc, textStart + 5, middle - 1, rx + rw - 5, middle, RGB(0, 0, 0));
      FillWith(dc, textStart + 5, middle, rx + rw - 5, middle + 1, RGB(92, 92, 92));
    }
    PlayLine(dc, line, textStart, y);
  }
  RestoreDC(dc, level);
  return true;
}

void CProcessWindow::PlayLine(HDC dc, const stProcessLine_t& line, int textStart, int y) {
  const stProcessFont_t& regular = m_fonts[kFontRegular];
  const int tabStep = 4 * regular.averageWidth;
  COLORREF colour = Ref(m_textColour);
  const stProcessFont_t* font = &regular;
  SetTextColor(dc, colour);
  SelectObject(dc, regular.font);
  // What a close returns to: the last colour or font saved.
  struct stSaved_t {
    bool isFont;
    COLORREF colour;
    const stProcessFont_t* font;
  } saved[10];
  int depth = 0;
  int x = 0;
  const unsigned char* code = line.code;
  constexpr int kEnd = stProcessLine_t::kLineCodeMax;
  int k = 0;
  while (k < kEnd && code[k]) {
    unsigned char c = code[k];
    if (c >= 32) {
      int run = k;
      int width = 0;
      while (run < kEnd && code[run] >= 32) {
        int count = code[run] < 128 ? 1 : std::min(CharacterBytes(code + run), kEnd - run);
        width += CharacterWidth(dc, *font, code + run, count);
        run += count;
      }
      TextOutA(dc, textStart + x, y, (const char*)code + k, run - k);
      x += width;
      k = run;
      continue;
    }
    // Payloads must lie inside the code area.
    int payload = c == kItemColour ? 3 : (c == kItemX || c == kItemTabPos) ? 2 : 0;
    if (k + payload >= kEnd) break;
    switch (c) {
      case kItemTab: {
        // x mod S, not S - x mod S: tab stops keep the console's rule.
        int rest = tabStep > 0 ? x % tabStep : 0;
        x += rest == 0 ? tabStep : rest;
        break;
      }
      case kItemX:
        x = code[k + 1] | (code[k + 2] << 8);
        break;
      case kItemTabPos:
        x = (code[k + 1] | (code[k + 2] << 8)) * tabStep;
        break;
      case kItemColour:
        if (depth < 10) saved[depth++] = {false, colour, nullptr};
        colour = RGB(code[k + 1], code[k + 2], code[k + 3]);
        SetTextColor(dc, colour);
        break;
      case kItemBold:
      case kItemItalic:
      case kItemBoldItalic: {
        if (depth < 10) saved[depth++] = {true, 0, font};
        int f = c == kItemBold ? kFontBold : c == kItemItalic ? kFontItalic : kFontBoldItalic;
        font = &m_fonts[f];
        SelectObject(dc, font->font);
        break;
      }
      case kItemClose:
        if (depth > 0) {
          const stSaved_t& s = saved[--depth];
          if (s.isFont) {
            font = s.font;
            SelectObject(dc, font->font);
          } else {
            colour = s.colour;
            SetTextColor(dc, colour);
          }
        }
        break;
      default:
        break;  // other codes below 32 carry nothing
    }
    k += 1 + payload;
  }
}

}  // namespace Quor
