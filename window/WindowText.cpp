// CWindow's text output: writes with per-call options, placed multi-line text, printf output, the
// write position, indent, padding and the clip rectangle, and text for the debug output window.
// Invariants:
// - Options last for one call: font, colours, opaque mode, indent and clip are put back before
//   Write returns; the colours are kept as the engine's COLORREF values, so "no colour" survives.
// - Every hand-over to the engine's writer takes the window's text lock first (the writer
//   releases it), waiting for another thread's write to end rather than dropping the text.
// Sections: Options, Writing, Placed lines, Position and clip
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "app/CQuorkit.h"
#include "core/ParseText.h"
#include "core/StringW.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"
#include "platform/GdiPlus.h"
#include "window/Window.h"

namespace Quor {

using namespace Gdiplus::DllExports;

namespace {

// What the text parser needs of a window, answered by the window's own font and colour calls.
class CWindowMeasurer : public CTextMeasurer {
 public:
  explicit CWindowMeasurer(CWindow& window) : m_window(window) {}
  HFONT GetFont(const char* description) override { return m_window.GetFont(description, nullptr); }
  HFONT FindNamedFont(const char* name) override { return m_window.FindTagFont(name); }
  HFONT GetCurrentFont() override { return m_window.GetCurrentFont(); }
  HFONT SelectFont(HFONT font) override { return m_window.SelectFont(font); }
  SIZE GetTextSize(const char* text) override { return m_window.GetTextSize(text); }
  RgbColor GetColor(const char* text, bool* found) override { return LookUpColorName(text, found); }

 private:
  CWindow& m_window;
};

// Hands text to the engine's writer under the window's text lock.
void WriteLocked(stEngineWindow_t* r, const char* text, bool keep) {
  if (r->LockText()) r->WriteText(text, 0, keep);
}

// The size of the printf buffer: 10239 characters and the terminator are kept.
constexpr int kPrintfBuffer = 10240;

}  // namespace

// [SECTION] Options

stWriteOptions_t& CWindow::ParseWriteOptions(stWriteOptions_t& out, const kwType::ckw& options) {
  out = stWriteOptions_t{};
  // No options at all (most writes): nothing to look up.
  if (options.id < 0 && !options.next) return out;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  CString fontText = KeywordValueText(table, nullptr);
  if (fontText.GetLength() > 0) {
    out.savedFont = GetCurrentFont();
    out.font = GetFont(fontText.GetText(), nullptr);
    out.fontSet = true;
  }
  if (const kwType::ckw* e = table.Get(kwId::BgColor)) {
    out.bgColor = e->Get<stKwColorPair_t>().color1;
    out.bgSet = true;
  }
  if (const kwType::ckw* e = table.Get(kwId::BgColorText)) {
    // A name that is not found still counts: it is "no colour".
    out.bgColor = LookUpColorName(e->Get<stKwTextPair_t>().text1, nullptr);
    out.bgSet = true;
  }
  if (const kwType::ckw* e = table.Get(kwId::TextColor)) {
    out.textColor = e->Get<RgbColor>();
    out.textColorSet = true;
  }
  if (const kwType::ckw* e = table.Get(kwId::TextColorText)) {
    out.textColor = LookUpColorName(e->Get<const char*>(), nullptr);
    out.textColorSet = true;
  }
  if (const kwType::ckw* e = table.Get(kwId::UpdateNow)) out.updateNow = e->Get<uint8_t>() != 0;
  if (const kwType::ckw* e = table.Get(kwId::Region)) {
    stKwRegion_t region = e->Get<stKwRegion_t>();
    out.region[0] = region.rect.left;
    out.region[1] = region.rect.top;
    out.region[2] = region.rect.right;
    out.region[3] = region.rect.bottom;
    out.regionKind = region.clip ? 1 : 0;
    out.regionGiven = true;
  }
  if (const kwType::ckw* e = table.Get(kwId::PadX)) out.padX = e->Get<int32_t>();
  if (const kwType::ckw* e = table.Get(kwId::PadY)) out.padY = e->Get<int32_t>();
  if (const kwType::ckw* e = table.Get(kwId::Option84)) {
    out.x = e->Get<int32_t>();
    out.xSet = true;
  }
  if (const kwType::ckw* e = table.Get(kwId::Pos)) {
    stKwIntPair_t p = e->Get<stKwIntPair_t>();
    out.x = p.x;
    out.y = p.y;
    out.xSet = out.ySet = true;
  }
  int u = kwType::GetPlacementCode(table.Get(kwId::Just), table.Get(kwId::Placement), 0, false);
  int t = kwType::GetPlacementCode(table.Get(kwId::TextJust), table.Get(kwId::TextPlacement), 0, false);
  // Placement code -> horizontal (1 left, 2 right, 5 centre), vertical (3 bottom, 4 top, 5 centre).
  static constexpr int kPlacement[10][2] = {{0, 0}, {5, 5}, {1, 4}, {5, 4}, {2, 4},
                                            {2, 0}, {2, 3}, {5, 3}, {1, 3}, {1, 0}};
  if (u >= 1 && u <= 9) {
    out.horizontal = kPlacement[u][0];
    out.vertical = kPlacement[u][1];
  }
  const kwType::ckw* centerXY = table.Get(kwId::CenterXY);
  bool both = centerXY && centerXY->Get<uint8_t>() != 0;
  if (u == 10 || t == 10 || both) out.horizontal = 5;
  if (u == 11 || t == 11 || both) out.vertical = 5;
  out.placement = out.horizontal != 0 || out.vertical != 0;
  out.rotation = table.Get(kwId::AngleRad) || table.Get(kwId::AngleDeg) || table.Get(kwId::AngleDegFloat);
  out.opacity = table.Get(kwId::Opacity) != nullptr;
  return out;
}

// [SECTION] Writing

// Makes the options' font, background colour (with opaque text), text colour and position
// current, in that order; answers whether the text background was opaque before, for the undo.
bool CWindow::ApplyWriteOptions(stEngineWindow_t* r, const stWriteOptions_t& o) {
  // Asked only when a background colour makes the text opaque, which the undo puts back.
  const bool wasOpaque = o.bgSet && r->hDrawDC && GetBkMode(r->hDrawDC) == OPAQUE;
  if (o.fontSet) r->SetFont(o.font);
  if (o.bgSet) {
    r->SetTextBkColor(o.bgColor.ToColorRef());
    r->SetOpaqueText(true);
  }
  if (o.textColorSet) SetFgColor(o.textColor);
  if (o.xSet) r->SetWritePosX(o.x);
  if (o.xSet || o.ySet) r->SetWritePos(o.xSet ? o.x : r->writePos.x, o.ySet ? o.y : r->writePos.y);
  return wasOpaque;
}

void CWindow::Write(const char* text, const kwType::ckw& options) {
  if (!text || !*text) return;
  stBinding_t b;
  if (!Bound(b)) return;
  stEngineWindow_t* r = b.record;
  stWriteOptions_t o;
  ParseWriteOptions(o, options);
  // Rotated and translucent text goes through GDI+, which places it from the write position and
  // applies every other option itself.
  if (o.rotation || o.opacity) {
    CStringW wide;
    wide.Append(text);
    GdiplusWrite(r->writePos.x, r->writePos.y, wide.GetText(), options);
    // Text drawn this way has no place in the run of written text: WriteXY puts the position back.
    if (m_extras) m_extras->restorePosition = 1;
    return;
  }
  if (m_extras) m_extras->restorePosition = 0;

  const POINT remembered = r->writePos;
  const COLORREF textColor = r->fgColor;
  const COLORREF bgColor = r->bgColor;
  const bool wasOpaque = ApplyWriteOptions(r, o);

  // The text goes where the caller put it, cut to the clip.
  stLentClip_t clip = LendClip(r, o.regionGiven && o.regionKind == 1, o.region);

  bool placed = o.placement && WritePlaced(b, text, o);
  if (!placed) {
    int indent = r->leftMargin;
    if (o.xSet) r->leftMargin = o.x;
    if (o.regionGiven && o.regionKind == 0) r->SetWritePos(o.region[0], o.region[1]);
    WriteLocked(r, text, false);
    // A region (either kind) only lends the text its place: the caller's position comes back.
    if (o.regionGiven) r->writePos = remembered;
    if (o.xSet) r->leftMargin = indent;
  }

  if (o.textColorSet) r->SetTextColor(textColor);
  if (o.bgSet) {
    r->SetTextBkColor(bgColor);
    r->SetOpaqueText(wasOpaque);
  }
  if (o.fontSet) r->SetFont(o.savedFont);
  ReturnClip(clip);
  if (o.updateNow) r->Update(0, true, false);
}

void CWindow::Writeln(const char* text, const kwType::ckw& options) {
  Write(text, options);
  WritelnDefault();
}

void CWindow::WritelnDefault(const kwType::ckw&) {
  stBinding_t b;
  if (Bound(b)) WriteLocked(b.record, "\n", false);
}

void CWindow::WriteXY(int x, int y, const char* text, const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b)) return;
  POINT remembered = b.record->writePos;
  b.record->SetWritePos(x, y);
  Write(text, options);
  if (m_extras && m_extras->restorePosition) b.record->writePos = remembered;
}

bool CWindow::SetWriteRestore(bool on) {
  stBinding_t b;
  if (!Bound(b) || !m_extras) return false;
  m_extras->restorePosition = on ? 1 : 0;
  return true;
}

void CWindow::WritelnXY(POINT p, const char* text, const kwType::ckw& options) {
  SetWritePos(p.x, p.y);
  Writeln(text, options);
}

void CWindow::printfXY(int x, int y, const char* format, ...) {
  stBinding_t b;
  if (!format || !Bound(b)) return;
  b.record->SetWritePos(x, y);
  // One buffer per thread: long enough for the kept text, and no allocation per call.
  thread_local std::string buffer(kPrintfBuffer, '\0');
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer.data(), kPrintfBuffer, format, args);
  va_end(args);
  b.engine->WriteTextTo(m_index, buffer.c_str(), false);
}

bool CWindow::DebugWrite(const char* text) {
  if (!isValid()) return false;
  return CQuorkit::DebugWrite(text);
}

// [SECTION] Placed lines

bool CWindow::WritePlaced(stBinding_t& b, const char* text, stWriteOptions_t& o, bool shadowed) {
  stEngineWindow_t* r = b.record;
  CWindowMeasurer measurer(*this);
  CParseText parser(&measurer);
  CParseText::stParseResult_t layout;
  parser.ParseLines(layout, text);
  try {
    parser.WalkTokens(text, layout);
  } catch (const std::exception&) {
    // The parser has shown why; the text is written plainly instead.
    return false;
  }
  if (layout.records <= 0) return false;
  int boxWidth = 0, boxHeight = 0;
  if (o.regionGiven) {
    boxWidth = o.region[2];
    boxHeight = o.region[3];
  } else {
    SIZE client{0, 0};
    b.engine->GetControlSize(&client, b.control->index);
    boxWidth = client.cx;
    boxHeight = client.cy;
  }
  int baseX = o.padX, baseY = o.padY;
  if (o.regionGiven) {
    baseX += o.region[0];
    baseY += o.region[1];
  }
  int y = r->writePos.y;
  switch (o.vertical) {
    case 3:
      y = baseY + boxHeight - layout.height;
      break;
    case 4:
      y = baseY;
      break;
    case 5:
      y = baseY + (boxHeight - layout.height) / 2;
      break;
    default:
      // Shadowed text without a vertical code stays at the caller's position.
      if (baseY != 0 && !shadowed) y = baseY;
      break;
  }
  r->SetWritePos(r->writePos.x, y);
  const int pieces = layout.records;
  if (pieces > 1 && !shadowed) {
    // The lines' tags may change font and colour; the restore at the end of Write puts them back.
    if (!o.fontSet) {
      o.savedFont = r->GetCurrentFont();
      o.fontSet = true;
    }
    o.textColorSet = true;
  }
  std::string piece;
  for (int i = 0; i < pieces; i++) {
    const CParseText::TextData& line = layout.list->At(i);
    if (line.lineFlag == 1) {
      WriteLocked(r, "\n", false);
      continue;
    }
    int width = line.line[2];
    switch (o.horizontal) {
      case 1:
        r->writePos.x = baseX;
        break;
      case 2:
        r->writePos.x = baseX + boxWidth - width;
        break;
      case 5:
        r->writePos.x = baseX + (boxWidth - width) / 2;
        break;
      default:
        break;
    }
    piece.assign(text + line.line[0], (size_t)line.line[1]);
    if (piece.empty()) continue;
    // The shadowed renderer draws each piece at the position and leaves the position there.
    if (shadowed)
      b.engine->WriteShadowText(b.control->index, r->writePos.x, r->writePos.y, piece.c_str(), false);
    else
      WriteLocked(r, piece.c_str(), pieces > 1);
  }
  return true;
}

// [SECTION] Position and clip

POINT CWindow::GetWritePos() {
  stBinding_t b;
  if (!Bound(b)) return POINT{0, 0};
  return b.record->writePos;
}

void CWindow::SetWritePos(int x, int y) {
  stBinding_t b;
  if (Bound(b)) b.record->SetWritePos(x, y);
}

void CWindow::SetWriteIndent(int indent) {
  stBinding_t b;
  if (!Bound(b)) return;
  indent = std::clamp(indent, 0, kCoordLimit);
  b.record->leftMargin = indent;
  b.record->writePos.x = indent;
}

void CWindow::SetWritePadding(int padding) {
  stBinding_t b;
  if (Bound(b)) stEngineWindow_t::SetLineGap(b.record, padding < 0 ? 0 : padding);
}

CWindow::stLentClip_t CWindow::LendClip(stEngineWindow_t* r, bool active, const int region[4]) {
  stLentClip_t lent;
  if (!active) return lent;
  lent.active = true;
  lent.hadClip = r->hClipRegion != nullptr;
  lent.oldClip = r->clipRect;
  POINT at = r->writePos;
  ClipWindow(region[0], region[1], region[2], region[3], false);
  r->writePos = at;
  return lent;
}

void CWindow::ReturnClip(const stLentClip_t& lent) {
  if (!lent.active) return;
  const RECT& c = lent.oldClip;
  if (lent.hadClip)
    ClipWindow(c.left, c.top, c.right - c.left, c.bottom - c.top, false);
  else
    ResetClip();
}

bool CWindow::ClipWindow(int x, int y, int width, int height, bool scroll) {
  stBinding_t b;
  if (!Bound(b)) return false;
  // Held within the coordinate bound where they enter, so that the far edges stay inside int.
  ClampPlace(x, y, width, height);
  GdiFlush();
  if (!stEngineWindow_t::SetClipRect(b.record, x, y, x + width, y + height, scroll)) return false;
  // GDI+ drawing takes the same clip, but only when the engine took it: a refused second clip
  // must not leave the two clips disagreeing.
  if (stGdiGraphics_t* holder = m_graphics.load(std::memory_order_acquire); holder && holder->graphics) {
    GpStatus status = GdipSetClipRectI(holder->graphics, x, y, width, height, Gdiplus::CombineModeReplace);
    if (status != Gdiplus::Ok) holder->lastStatus = (int)status;
  }
  return true;
}

bool CWindow::ResetClip() {
  stBinding_t b;
  if (!Bound(b)) return false;
  if (stGdiGraphics_t* holder = m_graphics.load(std::memory_order_acquire); holder && holder->graphics) {
    GpStatus status = GdipResetClip(holder->graphics);
    if (status != Gdiplus::Ok) holder->lastStatus = (int)status;
  }
  return stEngineWindow_t::ClearClipRegion(b.record);
}

bool CWindow::ResetTransform() {
  stBinding_t b;
  if (!Bound(b)) return false;
  stGdiGraphics_t* holder = GetGdiGraphics();
  if (!holder->graphics) return false;
  GpStatus status = GdipResetWorldTransform(holder->graphics);
  if (status != Gdiplus::Ok) holder->lastStatus = (int)status;
  return true;
}

}  // namespace Quor
