// Markup text output: a text with tags in braces is converted into a list of pieces and tags, then
// drawn at the window's write position with wrapping, line feeds and scrolling of the text area;
// and the write position and the colour ring stack around it.
// Invariants:
// - All text output of the process is serialised by one spin lock; each GDI change of a write
//   takes the window's draw lock, released between pieces, so a paint never sees half a change.
// - The converted text lives in a list, not a fixed buffer: tags that expand cannot overflow it;
//   the saved states of one write are capped at 100 (further pushes are ignored).
// - What the writer knows of its area's pixels (textInk) is true only because every other draw
//   takes the draw lock, which forgets it; the writer's own holds (CWriterLock) keep it.
// - Scrolls the writer holds back (pendingScroll) are likewise its own: every other taker of the
//   draw lock applies them first, so nothing else ever sees the back buffer without them.
// Sections: Conversion, Writing (with Held-back scrolls), Write position and colours
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/SpinLock.h"
#include "engine/CWinEngine.h"

namespace Quor {

namespace {

CSpinLock g_textOutputLock;
std::atomic<bool> g_holdBackScrolls{true};

// [SECTION] Conversion

enum eMarkupCode {
  kText = 0,
  kTextColor = 1,
  kLineBackground = 2,
  kBackground = 3,
  kItalic = 4,
  kBold = 5,
  kColumn = 6,
  kFont = 8,
  kReset = 9,
};

}  // namespace

struct stMarkupItem_t {
  int code = kText;
  std::string text;
  COLORREF colour = 0;
  int x = 0;
  stFontRecord_t* font = nullptr;
};

namespace {

const char* const kTagWords[] = {"FG", "LBG", "BG", "ITALIC", "BOLD", "X"};
constexpr int kTagCodes[] = {kTextColor, kLineBackground, kBackground, kItalic, kBold, kColumn};

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || ((c | 32) >= 'a' && (c | 32) <= 'z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first table word found in the tag word, or -1. Each word is looked for by one pass over the
// tag word without regard to case; a mismatch starts the word again at the next character, so
// "BOLDFACE" holds BOLD and "DefaultBgColor" holds BG.
int FindTagWord(const std::string& word) {
  for (int i = 0; i < 6; i++) {
    const char* entry = kTagWords[i];
    size_t matched = 0;
    for (char c : word) {
      char upper = c >= 'a' && c <= 'z' ? (char)(c - 32) : c;
      matched = upper == entry[matched] ? matched + 1 : 0;
      if (!entry[matched]) return i;
    }
  }
  return -1;
}

bool ColourOf(CWinEngine* e, const char* text, COLORREF* out) {
  if (e->FindEngineColor(text, out)) return true;
  bool found = false;
  unsigned packed = e->ParseColor(text, nullptr, &found);
  if (found) *out = packed & 0xFFFFFF;
  return found;
}

// A bare content: a colour, else a font ({20} or a record name); false when neither.
bool BareTag(stEngineWindow_t* w, const std::string& content, stMarkupItem_t& item) {
  CWinEngine* e = w->engine;
  if (ColourOf(e, content.c_str(), &item.colour)) {
    item.code = kTextColor;
    return true;
  }
  if (content[0] >= '0' && content[0] <= '9') {
    // A content led by a size of 1 to 999 names the Arial record of that content ("{20}",
    // "{12,bold}", "{20pt}"), made from the description "Arial," and the content on first use;
    // the description reader reads the content's numbers as it reads any ("20pt" is 2708).
    int size = 0;
    for (size_t i = 0; i < content.size() && content[i] >= '0' && content[i] <= '9'; i++)
      size = std::min(size * 10 + (content[i] - '0'), 1000);  // held past the range, never wrapped
    if (size >= 1 && size <= 999) {
      std::string name = "Arial" + content;
      stFontRecord_t* r = e->FindFontRecord(name.c_str());
      if (!r) {
        w->MakeFont(("Arial," + content).c_str(), name.c_str(), nullptr, 1);
        r = e->FindFontRecord(name.c_str());
      }
      item.font = r;
    }
  } else {
    item.font = e->FindFontRecord(content.c_str());
  }
  item.code = kFont;
  return item.font != nullptr;
}

enum eTagResult { kTagConverted, kTagDropped, kTagEndsParse };

// Converts one content: a record, nothing (an unknown colour or font), or the end of the parse
// (a setting's tag word without "=").
eTagResult ConvertTag(stEngineWindow_t* w, const std::string& content, stMarkupItem_t& item) {
  if (content.empty() || content == "/" || content == "\\") {
    item.code = kReset;
    return kTagConverted;
  }
  if (content.size() > 199) return kTagDropped;
  size_t n = 0;
  while (n < content.size() && IsAlnum(content[n])) n++;
  int entry = FindTagWord(content.substr(0, n));
  if (entry == 3 || entry == 4) {
    item.code = kTagCodes[entry];
    return kTagConverted;
  }
  if (entry >= 0) {
    size_t p = n;
    while (p < content.size() && IsBlank(content[p])) p++;
    // A setting needs its "=": "{DefaultBgColor}" is BG without one and ends the parse.
    if (p >= content.size() || content[p] != '=') return kTagEndsParse;
    p++;
    while (p < content.size() && IsBlank(content[p])) p++;
    std::string value = content.substr(p);
    item.code = kTagCodes[entry];
    if (item.code == kColumn) {
      // Kept as 16 bits and read back unsigned: "{X=-5}" is column 65531.
      item.x = (int)(uint16_t)std::atoi(value.c_str());
      return kTagConverted;
    }
    return ColourOf(w->engine, value.c_str(), &item.colour) ? kTagConverted : kTagDropped;
  }
  return BareTag(w, content, item) ? kTagConverted : kTagDropped;
}

// False when the text is to be written as it stands. A text with a "{{" or a tag is converted;
// where the parse ends (an open brace, a setting without "="), what was converted is written and
// the rest of the text is dropped.
}  // namespace

bool stEngineWindow_t::ParseMarkupTag(const char* text, std::vector<stMarkupItem_t>& out) {
  stEngineWindow_t* w = this;
  size_t length = std::strlen(text);
  if (length > 999) return false;
  bool converted = false;
  std::string plain;
  auto flush = [&] {
    if (plain.empty()) return;
    stMarkupItem_t piece;
    piece.text = plain;
    out.push_back(piece);
    plain.clear();
  };
  for (size_t i = 0; i < length; i++) {
    char c = text[i];
    if (c != '{') {
      plain += c;
      continue;
    }
    if (text[i + 1] == '{') {
      plain += '{';
      converted = true;
      i++;
      continue;
    }
    const char* close = std::strchr(text + i + 1, '}');
    if (!close) break;
    std::string content(text + i + 1, (size_t)(close - (text + i + 1)));
    stMarkupItem_t item;
    const eTagResult result = ConvertTag(w, content, item);
    if (result == kTagEndsParse) break;
    flush();
    if (result == kTagConverted) out.push_back(item);
    converted = true;
    i = (size_t)(close - text);
  }
  if (!converted) return false;
  flush();
  return true;
}

namespace {

// [SECTION] Writing

// The writer's hold on the draw lock: unlike any other, it keeps what the writer knows of its text
// area's pixels (the writer keeps that knowledge true as it draws).
class CWriterLock {
 public:
  CWriterLock(stEngineWindow_t* window, int reason) : m_window(window) { m_window->LockDrawForText(reason); }
  ~CWriterLock() { m_window->UnlockDraw(); }
  CWriterLock(const CWriterLock&) = delete;
  CWriterLock& operator=(const CWriterLock&) = delete;

 private:
  stEngineWindow_t* m_window;
};

// The colour the scroll band is filled with when the writer's own drawing can keep textInk true:
// the back buffer is the target and nothing clips it, no hold of the caller's is open (a hold
// lets direct writes in without taking the lock again), and the background brush is one colour.
bool InkBandColour(stEngineWindow_t* w, COLORREF& colour) {
  if (!w->drawLock || w->OwnsDrawHold() || w->hClipRegion || !w->hBgBrush || !w->ownBitmapSelected)
    return false;
  HDC dc = w->hDrawDC;
  if (!dc || dc != w->hBackDC || (GetTextAlign(dc) & TA_UPDATECP)) return false;
  const RECT& a = w->textArea;
  if (a.right <= a.left || a.bottom <= a.top) return false;
  LOGBRUSH brush{};
  if (GetObjectW(w->hBgBrush, sizeof brush, &brush) != (int)sizeof brush || brush.lbStyle != BS_SOLID)
    return false;
  colour = brush.lbColor;
  return true;
}

// [SECTION] Held-back scrolls

// Ring rows the side keeps past the area's bottom (room for the rows a text draws under the area),
// and guard rows after the ring (room for a draw whose rows run past the ring's end). A draw on the
// side spans at most the guard's rows.
constexpr int kSideSpareRows = 256;
constexpr int kSideGuardRows = 256;

// Whether the area's scrolls may be held back in the side bitmap: the writer alone has drawn
// since (keep), the area starts at column 0, lies on the canvas and has a row to scroll, and the
// back buffer's DC maps logical to device pixels one to one (the side is drawn through it with
// only its row offset).
bool CanHoldBack(stEngineWindow_t* w) {
  const RECT& a = w->textArea;
  if (!w->dibBits || !w->hBackDC || w->hBackDC == w->hWindowDC || a.left != 0 || a.top < 0 ||
      a.bottom - a.top < 2 || a.right <= 0 || a.right > w->dibWidth || a.bottom > w->dibHeight)
    return false;
  POINT viewport{}, origin{};
  if (!GetViewportOrgEx(w->hBackDC, &viewport) || !GetWindowOrgEx(w->hBackDC, &origin)) return false;
  return !viewport.x && !viewport.y && !origin.x && !origin.y;
}

// The ring row of back-buffer row y (y >= 0).
int RingRow(const stEngineWindow_t::stPendingScroll_t& s, int y) { return (y + s.offset) % s.period; }

// The ring row after ring row `row` (loops walk the ring this way rather than divide per row).
int NextRingRow(const stEngineWindow_t::stPendingScroll_t& s, int row) {
  return row + 1 == s.period ? 0 : row + 1;
}

uint32_t* SideRow(const stEngineWindow_t::stPendingScroll_t& s, int row) {
  return s.sideBits + (size_t)row * (size_t)s.sideWidth;
}

// Back-buffer rows from `top` to `bottom` may hold more than the band colour on the side from
// column `left` to column `right`.
void NoteSideInk(stEngineWindow_t::stPendingScroll_t& s, int top, int bottom, int left, int right) {
  const int l = std::clamp(left, 0, s.sideWidth), r = std::clamp(right, 0, s.sideWidth);
  if (r <= l) return;
  top = std::max(top, 0);
  for (int y = top, ring = RingRow(s, top); y < std::min(bottom, top + s.period);
       y++, ring = NextRingRow(s, ring)) {
    const size_t row = (size_t)ring;
    if (s.right[row] <= s.left[row]) {
      s.left[row] = l;
      s.right[row] = r;
    } else {
      s.left[row] = std::min(s.left[row], l);
      s.right[row] = std::max(s.right[row], r);
    }
  }
}

// Nothing is known of the ring rows in the band colour: any column may differ.
void ForgetSideInk(stEngineWindow_t::stPendingScroll_t& s) {
  s.left.assign((size_t)s.period, 0);
  s.right.assign((size_t)s.period, s.sideWidth);
}

// Starts a run: the side bitmap is made when missing or of another size. None of the area's rows
// is copied yet: each comes to the side when a draw first reaches it (BringRowsToSide), so that a
// run takes memory and time for the rows it scrolls and draws, not for the whole area.
bool StartRun(stEngineWindow_t* w, COLORREF colour) {
  stEngineWindow_t::stPendingScroll_t& s = w->pendingScroll;
  const RECT a = w->textArea;
  // The side is drawn on without a clip: the back buffer's DC must have none either (a clip
  // region is only ever set under the draw lock, which ends the run).
  if (HRGN clip = CreateRectRgn(0, 0, 0, 0)) {
    const int clipped = GetClipRgn(w->hBackDC, clip);
    DeleteObject(clip);
    if (clipped != 0) return false;
  }
  const int period = a.bottom + kSideSpareRows;
  const int height = period + kSideGuardRows;
  if (!s.side || s.sideWidth != a.right || s.sideHeight != height) {
    if (s.side) DeleteObject(s.side);
    s.side = nullptr;
    s.sideBits = nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = a.right;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP side = CreateDIBSection(w->hBackDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!side || !bits) {
      if (side) DeleteObject(side);
      return false;
    }
    // A side made of memory freed before (kept warm for the next bitmap of its size) would hold
    // all of it from the start: it is given back, and the run takes what it uses.
    DibDropPixels(side);
    s.side = side;
    s.sideBits = static_cast<uint32_t*>(bits);
    s.sideWidth = a.right;
    s.sideHeight = height;
    s.period = period;
    ForgetSideInk(s);
  }
  if (s.colour != colour) {
    ForgetSideInk(s);
    s.colour = colour;
  }
  // With the offset at 0 every row of the area is its own ring row (the ring is taller than the
  // area's bottom).
  s.offset = 0;
  s.from = a.bottom;
  s.shift = 0;
  s.area = a;
  s.active = true;
  return true;
}

// Brings the area's rows from `top` down that are still in the back buffer to the side, whole, so
// that a draw or a band fill from `top` finds them there (textInk tells where each turns to the
// band colour for good).
void BringRowsToSide(stEngineWindow_t* w, int top) {
  stEngineWindow_t::stPendingScroll_t& s = w->pendingScroll;
  const RECT& a = s.area;
  const int first = std::max(top, (int)a.top);
  if (!s.active || first >= s.from) return;
  const stEngineWindow_t::stTextInk_t& ink = w->textInk;
  const bool inkKnown = ink.known && ink.colour == s.colour && EqualRect(&ink.area, &a) &&
                        ink.right.size() == (size_t)(a.bottom - a.top);
  const size_t rowWords = w->DibRowWords(a.right, a.bottom);
  for (int y = first, ring = RingRow(s, y); y < s.from; y++, ring = NextRingRow(s, ring)) {
    std::memcpy(SideRow(s, ring), w->dibBits + (size_t)(y + s.shift) * rowWords, (size_t)a.right * 4);
    s.left[(size_t)ring] = 0;
    s.right[(size_t)ring] =
        inkKnown ? std::clamp(ink.right[(size_t)(y - a.top)], 0, (int)a.right) : (int)a.right;
  }
  s.from = first;
}

// Holds back a scroll of dy whose band (filled next) starts at row bandTop: true when the run
// (started here when none is) takes it. A band reaching above the area fills rows the side does
// not hold.
bool HoldBackScroll(stEngineWindow_t* w, int dy, int bandTop, COLORREF colour) {
  stEngineWindow_t::stPendingScroll_t& s = w->pendingScroll;
  if (s.active && (!EqualRect(&s.area, &w->textArea) || bandTop < s.area.top)) w->ApplyPendingScroll();
  // A run's DC settings stay as they were when it started: whoever changes them takes the draw
  // lock, which applies the run.
  if (!s.active && (bandTop < w->textArea.top || !CanHoldBack(w) || !StartRun(w, colour))) return false;
  if (s.colour != colour) {
    // A new background brush: nothing is known of the side's rows in its colour.
    ForgetSideInk(s);
    s.colour = colour;
  }
  // The rows scrolled out at the top become the ring rows past the area's new bottom.
  s.offset = (int)(((int64_t)s.offset + dy) % s.period);
  // The rows on the side move up with the rest; once the side holds every row of the area, the
  // back buffer's rows are no longer read.
  const int rows = s.area.bottom - s.area.top;
  s.from = (int)std::max<int64_t>((int64_t)s.from - dy, s.area.top);
  s.shift = (int)std::min<int64_t>((int64_t)s.shift + dy, rows);
  return true;
}

// A draw of back-buffer rows `top` to `bottom`, columns `left` to `right`, on the side while a
// run is held back: the side is
// selected into the back buffer's DC, with the DC's rows moved so that the draw's top row lands on
// its ring row and its rows follow it without a break, so that every setting of the DC (font,
// colours, modes, alignment) applies unchanged. Rows that run past the ring's end land on the
// guard rows: the draw's columns of the ring rows they stand for are copied there first and back
// when the draw ends.
// The side stays selected until the write ends or the run is applied
// (stEngineWindow_t::DeselectSide), both under the draw lock. Not on (with the run applied) when
// the rows do not fit: more rows than the guard has, rows above the area, or rows so far under it
// that their ring rows would be the area's own, or when the side cannot be selected.
class CSideDraw {
 public:
  CSideDraw(stEngineWindow_t* w, int top, int bottom, int left, int right) : m_s(w->pendingScroll) {
    stEngineWindow_t::stPendingScroll_t& s = m_s;
    if (!s.active) return;
    if (top < s.area.top || bottom - top > kSideGuardRows || bottom - s.area.top > s.period) {
      w->ApplyPendingScroll();
      return;
    }
    BringRowsToSide(w, top);
    if (!s.selected) {
      if (!SelectObject(w->hBackDC, s.side)) {
        w->ApplyPendingScroll();
        return;
      }
      s.selected = true;
      s.selectedOffset = INT_MIN;
    }
    const int first = RingRow(s, top);
    const int origin = first - top;
    if (s.selectedOffset != origin) {
      SetViewportOrgEx(w->hBackDC, 0, origin, nullptr);
      s.selectedOffset = origin;
    }
    m_wrapped = std::max(first + (bottom - top) - s.period, 0);
    m_left = std::clamp(left, 0, s.sideWidth);
    m_right = std::clamp(right, m_left, s.sideWidth);
    for (int row = 0; row < m_wrapped; row++) Copy(row, s.period + row);
    m_on = true;
  }
  ~CSideDraw() {
    for (int row = 0; row < m_wrapped; row++) Copy(m_s.period + row, row);
  }
  CSideDraw(const CSideDraw&) = delete;
  CSideDraw& operator=(const CSideDraw&) = delete;
  bool On() const { return m_on; }
  // The side row back-buffer row y (inside the draw's rows) is drawn on.
  int Row(int y) const { return y + m_s.selectedOffset; }

 private:
  void Copy(int from, int to) const {
    if (m_right > m_left)
      std::memcpy(SideRow(m_s, to) + m_left, SideRow(m_s, from) + m_left, (size_t)(m_right - m_left) * 4);
  }

  stEngineWindow_t::stPendingScroll_t& m_s;
  bool m_on = false;
  int m_wrapped = 0, m_left = 0, m_right = 0;
};

// Text that may ink `box` (back-buffer pixels) while a run is held back: true when it can be drawn
// on the side, after `below` is set to the box's rows under the area that lie on the canvas (the
// side holds copies of them for the call, see CBelowRows); otherwise the run is applied and the
// text goes to the back buffer.
bool TextFitsSide(stEngineWindow_t* w, const RECT& box, RECT& below) {
  stEngineWindow_t::stPendingScroll_t& s = w->pendingScroll;
  if (!s.active) return false;
  const RECT& a = s.area;
  if (EqualRect(&a, &w->textArea) && box.top >= a.top && box.right <= a.right) {
    below = RECT{std::max<LONG>(box.left, 0), std::max(box.top, a.bottom), box.right,
                 std::min<LONG>(box.bottom, w->dibHeight)};
    return true;
  }
  w->ApplyPendingScroll();
  return false;
}

// Rows under the area are not scrolled: ink text puts there belongs to the back buffer's own rows.
// For a call drawn on the side they are copied there first, so that the text blends with the
// back buffer's pixels, and whatever the call changed goes back.
class CBelowRows {
 public:
  CBelowRows(stEngineWindow_t* w, const CSideDraw& side, const RECT& rows)
      : m_w(w), m_side(side), m_rows(rows) {
    if (m_rows.right <= m_rows.left || m_rows.bottom <= m_rows.top) return;
    m_on = true;
    m_rowWords = w->DibRowWords(m_rows.right, m_rows.bottom);
    for (int y = m_rows.top; y < m_rows.bottom; y++) std::memcpy(Side(y), Back(y), Bytes());
  }
  ~CBelowRows() {
    if (!m_on) return;
    int first = m_rows.bottom, last = m_rows.top - 1;
    for (int y = m_rows.top; y < m_rows.bottom; y++) {
      if (!std::memcmp(Side(y), Back(y), Bytes())) continue;
      std::memcpy(Back(y), Side(y), Bytes());
      first = std::min(first, y);
      last = y;
    }
    if (first <= last) m_w->NoteDibWritten(RECT{m_rows.left, first, m_rows.right, last + 1});
  }
  CBelowRows(const CBelowRows&) = delete;
  CBelowRows& operator=(const CBelowRows&) = delete;

 private:
  uint32_t* Side(int y) const { return SideRow(m_w->pendingScroll, m_side.Row(y)) + (size_t)m_rows.left; }
  uint32_t* Back(int y) const { return m_w->dibBits + (size_t)y * m_rowWords + (size_t)m_rows.left; }
  size_t Bytes() const { return (size_t)(m_rows.right - m_rows.left) * 4; }

  stEngineWindow_t* m_w;
  const CSideDraw& m_side;
  RECT m_rows;
  bool m_on = false;
  size_t m_rowWords = 0;
};

// Scrolls the text area up by dy, moving only the columns that can hold more than the background
// colour where that is known (a scroll per line of a full window would otherwise move the whole
// area every line). The pixels are those of a scroll of the whole area: background moved over
// background is unchanged. What is known covers only the area's part on the canvas: rows past the
// canvas hold no pixels, and a window may be far larger than its canvas. Where the writer may hold
// the scroll back, only the run's offset moves.
void ScrollTextArea(stEngineWindow_t* w, int dy, int bandTop) {
  stEngineWindow_t::stTextInk_t& ink = w->textInk;
  RECT area{};
  const RECT canvas{0, 0, w->dibWidth, w->dibHeight};
  if (!IntersectRect(&area, &w->textArea, &canvas)) {
    ink.known = false;
    w->ApplyPendingScroll();
    return;  // nothing of the area is on the canvas: no pixel moves
  }
  COLORREF colour = 0;
  const bool keep = InkBandColour(w, colour);
  const int rows = area.bottom - area.top;
  if (keep &&
      !(ink.known && ink.colour == colour && EqualRect(&ink.area, &area) && (int)ink.right.size() == rows)) {
    // Nothing known yet: every row may hold anything up to the area's right side.
    ink.area = area;
    ink.colour = colour;
    ink.right.assign((size_t)rows, area.right);
  }
  ink.known = keep;
  const bool heldBack =
      keep && g_holdBackScrolls.load(std::memory_order_relaxed) && HoldBackScroll(w, dy, bandTop, colour);
  if (!heldBack) {
    w->ApplyPendingScroll();
    RECT moved = w->textArea;
    if (keep) moved.right = *std::max_element(ink.right.begin(), ink.right.end());
    if (moved.right > moved.left) ScrollDC(w->hDrawDC, 0, -dy, &moved, &moved, nullptr, nullptr);
  }
  if (keep && dy > 0 && dy < rows) {
    // The rows moved up take their columns along; the uncovered rows keep theirs (and pixels).
    std::copy(ink.right.begin() + dy, ink.right.end(), ink.right.begin());
  }
}

// The rows from `top` to `bottom` may hold more than the background up to column `right`
// (an edge already known further right stays).
void NoteInk(stEngineWindow_t* w, int top, int bottom, int64_t right) {
  stEngineWindow_t::stTextInk_t& ink = w->textInk;
  if (!ink.known) return;
  const RECT& area = ink.area;
  const int r = (int)std::clamp<int64_t>(right, area.left, area.right);
  for (int y = std::max(top, (int)area.top); y < std::min(bottom, (int)area.bottom); y++) {
    int& edge = ink.right[(size_t)(y - area.top)];
    edge = std::max(edge, r);
  }
}

// The band from `top` down to the area's bottom was just filled with the known background.
void NoteBand(stEngineWindow_t* w, int top) {
  stEngineWindow_t::stTextInk_t& ink = w->textInk;
  if (!ink.known) return;
  for (int y = std::max(top, (int)ink.area.top); y < ink.area.bottom; y++)
    ink.right[(size_t)(y - ink.area.top)] = ink.area.left;
}

struct stSaved_t {
  int type;
  COLORREF colour;
  HFONT font;
  stFontRecord_t* record;
  int y;
  int height;
};
constexpr size_t kMaxSaved = 100;

class CMarkupWriter {
 public:
  CMarkupWriter(stEngineWindow_t* w) : m_w(w) {}

  void Write(const std::vector<stMarkupItem_t>& items, bool keep);
  // A text without tags: the same pixels as Write of its one piece, without building the list.
  void WritePlain(std::string_view text, bool keep);

 private:
  int LineStep() const { return (m_height > m_w->tallestLine ? m_height : m_w->tallestLine) + m_w->lineGap; }
  void NewLine() {
    m_w->writePos.y += LineStep();
    m_w->writePos.x = m_w->leftMargin;
    m_w->writtenOnLine = 0;
    m_w->tallestLine = m_height;
  }
  void ScrollCheck();
  void Begin();
  void WriteText(std::string_view text);
  void Finish(bool keep);
  void WriteRun(std::string_view run);
  void Apply(const stMarkupItem_t& item);
  void Push(const stSaved_t& s) {
    if (m_saved.size() < kMaxSaved) m_saved.push_back(s);
  }
  HFONT Current() const { return (HFONT)GetCurrentObject(m_w->hDrawDC, OBJ_FONT); }
  int MeasureHeight() {
    SIZE size{0, 0};
    GetTextExtentPoint32A(m_w->hDrawDC, "gH", 2, &size);
    return size.cy;
  }

  stEngineWindow_t* m_w;
  HFONT m_startFont = nullptr;
  stFontRecord_t* m_startRecord = nullptr;
  int m_height = 0;
  bool m_bold = false, m_italic = false;
  std::vector<stSaved_t> m_saved;
};

void CMarkupWriter::ScrollCheck() {
  stEngineWindow_t* w = m_w;
  int l = (m_height > w->tallestLine ? m_height : w->tallestLine);
  int bottom = w->writePos.y + w->lineGap + l;
  bool allowed = (!w->hClipRegion || w->clipAllowScroll) && !w->noScrolling;
  if (!allowed || bottom <= w->textArea.bottom) return;
  int overflow = bottom - w->textArea.bottom;
  int dy = overflow < l ? overflow : l;
  ScrollTextArea(w, dy, w->textArea.bottom - l);
  w->writePos.y = w->textArea.bottom - l;
  RECT band{0, w->writePos.y, w->textArea.right, w->textArea.bottom};
  if (w->hBgBrush) {
    // A held-back run holds the area's rows, the band's among them (the area starts at column 0).
    stEngineWindow_t::stPendingScroll_t& s = w->pendingScroll;
    // On the side only the columns that may differ from the band colour are filled: the same
    // pixels as the whole band.
    LONG from = band.right, to = 0;
    if (s.active) BringRowsToSide(w, band.top);
    if (s.active)
      for (int y = std::max(band.top, s.area.top), ring = RingRow(s, y); y < band.bottom;
           y++, ring = NextRingRow(s, ring)) {
        const size_t row = (size_t)ring;
        if (s.right[row] <= s.left[row]) continue;
        from = std::min<LONG>(from, s.left[row]);
        to = std::max<LONG>(to, s.right[row]);
      }
    CSideDraw side(w, band.top, band.bottom, from, to);
    if (side.On()) {
      for (int y = band.top, ring = RingRow(s, y); y < band.bottom; y++, ring = NextRingRow(s, ring))
        s.left[(size_t)ring] = s.right[(size_t)ring] = 0;
      band.left = from;
      band.right = std::min<LONG>(band.right, to);
      if (band.right > band.left) FillRect(w->hDrawDC, &band, w->hBgBrush);
    } else {
      FillRect(w->hDrawDC, &band, w->hBgBrush);
    }
    NoteBand(w, band.top);
  }
  w->writtenOnLine = 0;
}

void CMarkupWriter::WriteRun(std::string_view run) {
  stEngineWindow_t* w = m_w;
  const char* p = run.data();
  int n = (int)run.size();
  bool wrap = w->wrapStart || w->wrapOn;
  while (n > 0) {
    CWriterLock hold(w, 1);
    HDC dc = w->hDrawDC;
    int count = n, width = 0;
    SIZE size{0, 0};
    if (wrap && n < 1000) {
      int available = w->textArea.right - w->writePos.x;
      if (available <= 0) {
        NewLine();
        ScrollCheck();
        available = w->textArea.right - w->writePos.x;
      }
      int fit = 0;
      GetTextExtentExPointA(dc, p, n, available, &fit, nullptr, &size);
      if (fit == 0) {
        NewLine();
        ScrollCheck();
        available = w->textArea.right - w->writePos.x;
        GetTextExtentExPointA(dc, p, n, available, &fit, nullptr, &size);
      }
      count = fit > 0 ? fit : n;
      GetTextExtentPoint32A(dc, p, count, &size);
      width = size.cx;
    } else {
      GetTextExtentPoint32A(dc, p, n, &size);
      width = size.cx;
    }
    ScrollCheck();
    // The ink stays within a cell's height above and below the cell, and a cell's height right of
    // the text's extent (overhangs, the rim of anti-aliased glyphs), with room to spare.
    const int cell = std::max<int>(size.cy, 1);
    const int64_t inkRight = (int64_t)w->writePos.x + width + 2 * cell + 2;
    RECT below{};
    const RECT box{(LONG)std::clamp<int64_t>((int64_t)w->writePos.x - cell, INT_MIN, INT_MAX),
                   (LONG)std::clamp<int64_t>((int64_t)w->writePos.y - cell, INT_MIN, INT_MAX),
                   (LONG)std::clamp<int64_t>(inkRight, INT_MIN, INT_MAX),
                   (LONG)std::clamp<int64_t>((int64_t)w->writePos.y + 2 * cell, INT_MIN, INT_MAX)};
    bool onSide = false;
    if (w->pendingScroll.active && TextFitsSide(w, box, below)) {
      CSideDraw side(w, box.top, box.bottom, box.left, box.right);
      if (side.On()) {
        {
          CBelowRows rows(w, side, below);
          TextOutA(dc, w->writePos.x, w->writePos.y, p, count);
        }
        NoteSideInk(w->pendingScroll, box.top, box.bottom, box.left, box.right);
        onSide = true;
      }
    }
    if (!onSide) TextOutA(dc, w->writePos.x, w->writePos.y, p, count);
    NoteInk(w, w->writePos.y - cell, w->writePos.y + 2 * cell, inkRight);
    if (count > 0) w->writtenOnLine = 1;
    w->writePos.x += width;
    p += count;
    n -= count;
    if (n > 0) NewLine();
  }
}

void CMarkupWriter::Apply(const stMarkupItem_t& item) {
  stEngineWindow_t* w = m_w;
  HDC dc = w->hDrawDC;
  switch (item.code) {
    case kTextColor: {
      CWriterLock hold(w, 2);
      Push({1, GetTextColor(dc), nullptr, nullptr, 0, 0});
      ::SetTextColor(dc, item.colour);
      break;
    }
    case kBackground: {
      CWriterLock hold(w, 3);
      Push({3, GetBkColor(dc), nullptr, nullptr, 0, 0});
      SetBkColor(dc, item.colour);
      break;
    }
    case kLineBackground: {
      int height = 0;
      {
        CDrawLock hold(w, 4);
        ScrollCheck();
        height = MeasureHeight();
      }
      w->DrawRectangle(0, w->writePos.y, w->clientRect.right, height, (int)item.colour, (int)item.colour,
                       false);
      CDrawLock hold(w, 4);
      SetBkColor(dc, item.colour);
      break;
    }
    case kItalic:
    case kBold: {
      bool italic = item.code == kItalic;
      (italic ? m_italic : m_bold) = true;
      CWriterLock hold(w, italic ? 6 : 5);
      HFONT before = Current();
      stFontRecord_t* r = w->fontRecord;
      HFONT companion = r ? (italic ? r->italic : r->bold) : nullptr;
      if (companion) {
        HFONT both = r->boldItalic;
        SelectObject(dc, ((italic ? m_bold : m_italic) && both) ? both : companion);
      }
      Push({item.code, 0, before, nullptr, 0, 0});
      break;
    }
    case kColumn:
      w->writePos.x = item.x;
      break;
    case kFont: {
      CWriterLock hold(w, 7);
      Push({8, 0, Current(), w->fontRecord, w->writePos.y, m_height});
      SelectObject(dc, item.font->regular);
      w->fontRecord = item.font;
      int old = m_height;
      m_height = MeasureHeight();
      if (m_height > w->tallestLine) w->tallestLine = m_height;
      if (w->centreVertically) w->writePos.y += (old - m_height) / 2;
      break;
    }
    case kReset: {
      if (m_saved.empty()) break;
      stSaved_t s = m_saved.back();
      m_saved.pop_back();
      CWriterLock hold(w, 33);
      if (s.type == 1) ::SetTextColor(dc, s.colour);
      if (s.type == 3) SetBkColor(dc, s.colour);
      if (s.type == 4 || s.type == 5) {
        (s.type == 4 ? m_italic : m_bold) = false;
        if (w->fontRecord) SelectObject(dc, s.font);
      }
      if (s.type == 8) {
        w->fontRecord = s.record;
        w->writePos.y = s.y;
        m_height = s.height;
        if (m_height > w->tallestLine) w->tallestLine = m_height;
        SelectObject(dc, s.font);
      }
      break;
    }
    default:
      break;
  }
}

void CMarkupWriter::Begin() {
  stEngineWindow_t* w = m_w;
  m_startFont = w->hCurFont;
  m_startRecord = w->fontRecord;
  m_height = w->lineHeight;
  if (w->tallestLine == 0 || !w->writtenOnLine) w->tallestLine = m_height;
}

// Writes a text piece: runs between line feeds and carriage returns, each break moving the write
// position as the text says.
void CMarkupWriter::WriteText(std::string_view text) {
  stEngineWindow_t* w = m_w;
  size_t from = 0;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (c != '\n' && c != '\r') continue;
    WriteRun(text.substr(from, i - from));
    from = i + 1;
    if (c == '\n') {
      w->writePos.y += LineStep();
      w->tallestLine = m_height;
      w->writtenOnLine = 0;
    }
    w->writePos.x = w->leftMargin;
  }
  WriteRun(text.substr(from));
}

void CMarkupWriter::Write(const std::vector<stMarkupItem_t>& items, bool keep) {
  Begin();
  for (const stMarkupItem_t& item : items) {
    if (item.code != kText)
      Apply(item);
    else
      WriteText(item.text);
  }
  Finish(keep);
}

void CMarkupWriter::WritePlain(std::string_view text, bool keep) {
  Begin();
  WriteText(text);
  Finish(keep);
}

void CMarkupWriter::Finish(bool keep) {
  stEngineWindow_t* w = m_w;
  const HFONT startFont = m_startFont;
  stFontRecord_t* const startRecord = m_startRecord;
  CWriterLock hold(w, 34);
  w->DeselectSide();
  HDC dc = w->hDrawDC;
  HFONT now = Current();
  if (now != startFont) {
    if (keep) {
      w->hCurFont = now;
      w->lineHeight = w->tallestLine;
    } else {
      SelectObject(dc, startFont);
      w->fontRecord = startRecord;
    }
  } else if (!keep) {
    w->fontRecord = startRecord;
  }
  if (!keep && GetTextColor(dc) != w->fgColor) ::SetTextColor(dc, w->fgColor);
  if (keep) w->fgColor = GetTextColor(dc);
  if (GetBkColor(dc) != w->bgColor) SetBkColor(dc, w->bgColor);
}

}  // namespace

void stEngineWindow_t::WriteMarkupText(const char* text, bool keep) {
  if (!text || !*text || !hDrawDC) return;
  g_textOutputLock.Lock();
  if (writePos.y == 0 || writePos.x <= leftMargin) tallestLine = 0;
  switchBusy = 3;
  CMarkupWriter writer(this);
  // A text without a brace holds no tag: it is written as it stands, without the markup parser.
  if (!std::strchr(text, '{')) {
    writer.WritePlain(text, keep);
  } else {
    std::vector<stMarkupItem_t> items;
    if (!ParseMarkupTag(text, items)) {
      items.clear();
      stMarkupItem_t whole;
      whole.text = text;
      items.push_back(whole);
    }
    writer.Write(items, keep);
  }
  switchBusy = 0;
  // The writer's draw lock was let go with its last piece: releasing it again here would free a
  // lock another thread (a paint) may hold by now.
  AfterDrawUnlocked();
  g_textOutputLock.Unlock();
}

void stEngineWindow_t::DeselectSide() {
  stPendingScroll_t& s = pendingScroll;
  if (!s.selected) return;
  SetViewportOrgEx(hBackDC, 0, 0, nullptr);
  SelectObject(hBackDC, hDib);
  s.selected = false;
}

void stEngineWindow_t::EndPendingScroll(bool moveRows) {
  stPendingScroll_t& s = pendingScroll;
  DeselectSide();
  if (!s.active) return;
  s.active = false;
  const RECT a = s.area;
  if (moveRows && dibBits && s.sideBits && a.right <= dibWidth && a.bottom <= dibHeight) {
    const size_t rowWords = DibRowWords(a.right, a.bottom);
    const size_t bytes = (size_t)a.right * 4;
    // The rows the side never took move up in the back buffer itself (each from a lower row, so
    // top down), then the side's rows follow them.
    if (s.shift > 0)
      for (int y = a.top; y < s.from; y++)
        std::memcpy(dibBits + (size_t)y * rowWords, dibBits + (size_t)(y + s.shift) * rowWords, bytes);
    for (int y = s.from, ring = RingRow(s, y); y < a.bottom; y++, ring = NextRingRow(s, ring))
      std::memcpy(dibBits + (size_t)y * rowWords, SideRow(s, ring), bytes);
    NoteDibWritten(RECT{0, std::min<LONG>(a.top, s.from), a.right, a.bottom});
  }
  // The side's pages stay while the window goes on writing at its bottom: the next frame's run
  // takes the same rows again, and faulting them in and clearing them each frame would cost more
  // than the run itself. Once no run has used them for a while the GUI thread gives them back
  // (GiveBackIdleSide), so a window that stopped does not hold about one more canvas for its
  // life; with no timer to do that, they go back now.
  if (!s.side) return;
  s.lastRun = QuorClockMs();
  if (sideKept.load(std::memory_order_relaxed)) return;
  sideKept.store(1, std::memory_order_seq_cst);
  if (retired || !engine || !engine->WatchKeptSides()) {
    if (DibDropPixels(s.side)) ForgetSideInk(s);
    sideKept.store(0);
  }
}

bool stEngineWindow_t::GiveBackIdleSide(long now) {
  if (!drawLock || !drawLock->TryTake()) return false;
  stPendingScroll_t& s = pendingScroll;
  bool done = true;
  if (sideKept.load(std::memory_order_relaxed)) {
    if (s.active || s.selected || now - s.lastRun < kSideKeepMs) {
      done = false;
    } else {
      // The rows read 0 after, not the band colour.
      if (s.side && DibDropPixels(s.side)) ForgetSideInk(s);
      sideKept.store(0, std::memory_order_relaxed);
      sideGiveBacks.fetch_add(1, std::memory_order_release);
    }
  }
  UnlockDraw();
  return done;
}

void stEngineWindow_t::FreePendingScroll() {
  ApplyPendingScroll();
  if (pendingScroll.side) DeleteObject(pendingScroll.side);
  pendingScroll = stPendingScroll_t{};
  sideKept.store(0);
}

void stEngineWindow_t::HoldBackTextScrolls(bool on) { g_holdBackScrolls.store(on); }

void stEngineWindow_t::WriteText(const char* text, int, bool keep) {
  if (text && *text) WriteMarkupText(text, keep);
  if (textLock) textLock->Release();
}

namespace {

stEngineWindow_t* TextWindow(stEngineControl_t* r, bool childKind) {
  if (!r || !r->IsLive() || r->kind != (childKind ? 5 : kKindWindow)) return nullptr;
  return r->window;
}

}  // namespace

int CWinEngine::WriteTextById(int id, const char* text, bool childKind) {
  if (!text || !*text) return 0;
  stEngineWindow_t* w = TextWindow(FindById(id), childKind);
  if (!w || !w->textLock) return 0;
  if (!w->textLock->TryTake()) return 1;
  w->WriteMarkupText(text, false);
  w->textLock->Release();
  return 0;
}

bool CWinEngine::WriteTextTo(int id, const char* text, bool childKind) {
  if (!text || !*text) return false;
  stEngineWindow_t* w = TextWindow(FindById(id), childKind);
  if (!w || !w->LockText()) return false;
  w->WriteText(text, 0, false);
  return true;
}

bool stEngineWindow_t::LockText() {
  if (!textLock) return false;
  // Writes are short; yield so that the writer holding it on another thread gets on.
  while (!textLock->TryTake()) Sleep(0);
  return true;
}

bool CWinEngine::Cls(int index, int colour1, int colour2, bool childKind) {
  stEngineWindow_t* w = TextWindow(FindControl(index), childKind);
  if (w) w->Cls(colour1, colour2);
  return w != nullptr;
}

bool CWinEngine::ClsBuffer(int index, int colour1, int colour2, bool childKind) {
  stEngineWindow_t* w = TextWindow(FindControl(index), childKind);
  if (w) w->ClsBuffer(colour1, colour2);
  return w != nullptr;
}

// [SECTION] Write position and colours

void stEngineWindow_t::SetWritePos(int x, int y) {
  // Held within the coordinate bound: the writers add line heights and widths to it.
  if (x != INT_MIN) writePos.x = ClampCoord(x);
  if (y != INT_MIN) writePos.y = ClampCoord(y);
}

bool stEngineWindow_t::PushColors(COLORREF text, COLORREF background) {
  if (colorRingCount >= 32) return false;
  colorRing[colorRingNext] = {bgColor, fgColor};
  if (text != (COLORREF)-1) SetTextColor(text);
  if (background != (COLORREF)-1) SetTextBkColor(background);
  colorRingNext = (colorRingNext + 1) % 32;
  colorRingCount++;
  return true;
}

bool stEngineWindow_t::PopColors(int n) {
  if (n < 1) n = 1;
  if (n > 32) n = 32;
  stColorPair_t pair{bgColor, fgColor};
  for (int i = 0; i < n && colorRingCount > 0; i++) {
    colorRingNext = (colorRingNext + 31) % 32;
    pair = colorRing[colorRingNext];
    colorRingCount--;
  }
  if (pair.text != (COLORREF)-1) SetTextColor(pair.text);
  if (pair.background != (COLORREF)-1) SetTextBkColor(pair.background);
  return true;
}

bool stEngineWindow_t::ScrollUp(int dy, bool moveWritePos) {
  LockDraw(1);
  ScrollDC(hDrawDC, 0, -dy, nullptr, nullptr, nullptr, nullptr);
  if (moveWritePos) writePos.y -= dy;
  RECT band{0, textArea.bottom - dy, textArea.right, textArea.bottom};
  if (hBgBrush) FillRect(hDrawDC, &band, hBgBrush);
  AfterDrawUpdate();
  return true;
}

}  // namespace Quor
