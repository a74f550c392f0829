// DrawText: lines, word breaks, alignment, prefixes, tabs, ellipses and measuring (DT_CALCRECT).
#include <algorithm>
#include <cmath>
#include <cwchar>

#include "platform/gdi/Text.h"
#include "platform/gdi/TextInternal.h"

using namespace Gdi;

namespace {

struct stLine_t {
  std::wstring text;
  int underlined = -1;  // the character a prefix marks, or -1
  stRun_t run;
};

struct stLayout_t {
  CFontObj& font;
  UINT format;
  int tabStop;                    // pixels between tab stops
  const std::vector<int>& marks;  // for each character of the text, 1 when a prefix marks it
};

// Lays a line out, with tabs reaching the next stop and taking no glyph.
void LayoutLine(const stLayout_t& l, stLine_t& line) {
  LayoutRun(l.font, line.text.c_str(), (int)line.text.size(), nullptr, line.run);
  if (!(l.format & DT_EXPANDTABS)) return;
  double pen = 0;
  for (size_t i = 0; i < line.text.size(); i++) {
    double advance = line.run.pen[i + 1] - line.run.pen[i];
    if (line.text[i] == L'\t') {
      line.run.glyphs[i].index = kNoGlyph;
      advance = (std::floor(pen / l.tabStop) + 1) * l.tabStop - pen;
    }
    line.run.pen[i] = pen;
    pen += advance;
  }
  line.run.pen.back() = pen;
}

// Cuts the line's end and puts "..." there so that it fits the width.
void Ellipsize(const stLayout_t& l, stLine_t& line, int width) {
  if (line.run.RoundedWidth() <= width) return;
  std::wstring base = line.text;
  while (!base.empty()) {
    base.pop_back();
    line.text = base + L"...";
    LayoutLine(l, line);
    if (line.run.RoundedWidth() <= width) break;
  }
  if (base.empty()) {
    line.text = L"...";
    LayoutLine(l, line);
  }
  if (line.underlined >= (int)base.size()) line.underlined = -1;
}

// Splits the text into the lines DrawText draws.
std::vector<stLine_t> BreakLines(const stLayout_t& l, const std::wstring& text, int width) {
  std::vector<stLine_t> lines;
  auto add = [&](size_t from, size_t to) {
    stLine_t line;
    line.text = text.substr(from, to - from);
    for (size_t i = from; i < to; i++)
      if (l.marks[i]) line.underlined = (int)(i - from);
    LayoutLine(l, line);
    lines.push_back(std::move(line));
  };
  // Widths of pieces come from one layout of the whole text, unless tabs make them depend on
  // where the piece starts.
  stRun_t whole;
  LayoutRun(l.font, text.c_str(), (int)text.size(), nullptr, whole);
  const bool tabs = (l.format & DT_EXPANDTABS) && text.find(L'\t') != std::wstring::npos;
  auto widthOf = [&](size_t from, size_t to) {
    if (!tabs) return stRun_t::RoundUp(whole.pen[to] - whole.pen[from]);
    stLine_t probe;
    probe.text = text.substr(from, to - from);
    LayoutLine(l, probe);
    return probe.run.RoundedWidth();
  };
  const bool single = l.format & DT_SINGLELINE;
  size_t start = 0;
  while (true) {
    // A paragraph ends at a line break (not on a single line) or at the end of the text.
    size_t end = start;
    while (end < text.size() && (single || (text[end] != L'\n' && text[end] != L'\r'))) end++;
    if (!(l.format & DT_WORDBREAK) || single) {
      add(start, end);
    } else {
      size_t from = start;
      do {
        // Take words while the line still fits; a break drops the blanks at it.
        size_t to = from, best = from;
        while (to < end) {
          size_t next = to;
          while (next < end && text[next] == L' ') next++;
          while (next < end && text[next] != L' ') next++;
          if (best > from && widthOf(from, next) > width) break;
          best = to = next;
        }
        if (best == from) best = end;
        size_t cut = best;
        if ((l.format & DT_EDITCONTROL) && widthOf(from, cut) > width) {
          // An edit control breaks a word too long for the line.
          while (cut > from + 1 && widthOf(from, cut) > width) cut--;
        }
        size_t trimmed = cut;
        while (trimmed > from && text[trimmed - 1] == L' ' && cut < end) trimmed--;
        add(from, trimmed);
        from = cut;
        while (from < end && text[from] == L' ') from++;
      } while (from < end);
    }
    if (end >= text.size()) break;
    // \r\n, \n and \r each end one line.
    start = end + ((text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ? 2 : 1);
    if (start >= text.size()) break;
  }
  if (lines.empty()) add(0, 0);
  return lines;
}

}  // namespace

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (!text || !rect || Far(rect)) return Plat::Fail(ERROR_INVALID_PARAMETER, 0);
  const std::wstring source(text, count < 0 ? std::wcslen(text) : (size_t)count);
  CDcLock d(dc);
  if (!d) return 0;
  auto font = DcFont(*d);
  if (!font) return 0;
  const TEXTMETRICW& tm = font->metrics;

  // Prefixes: "&x" underlines x, "&&" is one "&".
  std::wstring shown;
  std::vector<int> marks;
  for (size_t i = 0; i < source.size(); i++) {
    if (!(format & DT_NOPREFIX) && source[i] == L'&' && i + 1 < source.size()) {
      i++;
      marks.push_back(source[i] != L'&' && !(format & DT_HIDEPREFIX));
    } else {
      marks.push_back(0);
    }
    shown += source[i];
  }
  const int tabChars = (format & DT_TABSTOP) ? (int)((format >> 8) & 0xFF) : 8;
  const stLayout_t layout{*font, format, std::max(1, tabChars * std::max<int>(1, tm.tmAveCharWidth)), marks};
  const int width = rect->right - rect->left;
  std::vector<stLine_t> lines = BreakLines(layout, shown, width);
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
    for (auto& line : lines) Ellipsize(layout, line, width);

  const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const int total = lineHeight * (int)lines.size();
  int widest = 0;
  for (const auto& line : lines) widest = std::max(widest, line.run.RoundedWidth());
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  // Vertical placement applies to a single line only.
  int top = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - lineHeight;
  }
  for (const auto& line : lines) PrepareRun(*font, line.run);
  {
    CPainter p(*d);
    if (p.Ok()) {
      const POINT o = p.Origin();
      const RECT limit = RectOffset(*rect, o.x, o.y);
      const stDcState_t& s = d->state;
      for (size_t i = 0; i < lines.size(); i++) {
        const stLine_t& line = lines[i];
        const int w = line.run.RoundedWidth();
        const int x = (format & DT_CENTER)  ? rect->left + (width - w) / 2
                      : (format & DT_RIGHT) ? rect->right - w
                                            : rect->left;
        const int y = top + (int)i * lineHeight;
        const RECT* clip = (format & DT_NOCLIP) ? nullptr : &limit;
        if (s.bkMode == OPAQUE) {
          const RECT cell = RectOffset({x, y, x + w, y + tm.tmHeight}, o.x, o.y);
          p.FillRect(clip ? RectIntersect(cell, *clip) : cell, p.Native(s.bkColor));
        }
        DrawRun(p, *font, line.run, x + o.x, y + tm.tmAscent + o.y, s.textColor, clip, line.underlined);
      }
    }
  }
  return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? top - rect->top + total : total;
}

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
  if (!text) return 0;
  const std::wstring wide = WideOf(text, count);
  return DrawTextW(dc, wide.c_str(), (int)wide.size(), rect, format);
}
