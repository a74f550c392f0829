// Special forms of window text beside the markup writer: rotated or translucent strings through
// the window's GDI+ graphics, text over a dark halo, and labels placed beside a rectangle.
// Invariants:
// - None of them moves the write position by the text, and each leaves the font, the colours and
//   the clip as it found them.
// - Labels pop only the font and colour entries they pushed: a full ring must not lose the
//   caller's entries.
#include <cmath>

#include "core/StringW.h"
#include "engine/CWinEngine.h"
#include "engine/Records.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"
#include "platform/GdiPlus.h"
#include "window/Window.h"

namespace Quor {

using namespace Gdiplus::DllExports;

namespace {

constexpr int kReasonGdiplusText = 29;

// The rotation of the options in whole or fractional degrees: radians win, then whole degrees,
// then a float angle cut to whole degrees.
float OptionAngle(const stKwTable_t& table) {
  if (const kwType::ckw* e = table.Get(kwId::AngleRad)) return (float)(e->Get<float>() * 180.0 / 3.1415927);
  if (const kwType::ckw* e = table.Get(kwId::AngleDeg)) return (float)e->Get<int32_t>();
  if (const kwType::ckw* e = table.Get(kwId::AngleDegFloat)) return std::trunc(e->Get<float>());
  return 0.0f;
}

// The drawing point of a text of size text in a box, by placement code; other codes keep at.
POINT PlaceInBox(int code, SIZE box, SIZE text, POINT at) {
  const int W = box.cx - text.cx, H = box.cy - text.cy;
  switch (code) {
    case 1:
      return {W / 2, H / 2};
    case 2:
      return {0, 0};
    case 3:
      return {W / 2, 0};
    case 4:
      return {W - 1, 0};
    case 5:
      return {W - 1, H / 2};
    case 6:
      return {W - 1, H - 1};
    case 7:
      return {W / 2, H - 1};
    case 8:
      return {0, H - 1};
    case 9:
      return {0, H / 2};
    case 10:
      return {W / 2, at.y};
    case 11:
      return {at.x, H / 2};
    default:
      return at;
  }
}

// Moves the pivot to a corner or an edge of the text box by set-centre code.
POINT PivotAt(int code, SIZE text, POINT pivot) {
  switch (code) {
    case 2:
      return {0, 0};
    case 3:
      return {pivot.x, 0};
    case 4:
      return {text.cx - 1, 0};
    case 5:
      return {text.cx - 1, pivot.y};
    case 6:
      return {text.cx - 1, text.cy - 1};
    case 7:
      return {pivot.x, text.cy - 1};
    case 8:
      return {0, text.cy - 1};
    case 9:
      return {0, pivot.y};
    default:
      return pivot;
  }
}

}  // namespace

// [SECTION] Rotated and translucent text

bool CWindow::GdiplusWrite(int x, int y, const wchar_t* text, const kwType::ckw& options) {
  if (!text || !*text) return false;
  stBinding_t b;
  if (!Bound(b)) return false;
  stEngineWindow_t* r = b.record;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  stWriteOptions_t o;
  ParseWriteOptions(o, options);

  const float angle = OptionAngle(table);
  const kwType::ckw* opacityEntry = table.Get(kwId::Opacity);
  const int opacity = opacityEntry ? (opacityEntry->Get<int32_t>() & 0xFF) : 255;

  const bool useRegion = o.regionGiven && o.region[2] != 0 && o.region[3] != 0;
  stLentClip_t clip = LendClip(r, useRegion && o.regionKind == 1, o.region);

  // The text colour is the window's unless a valid colour option replaces it. Background options
  // have no meaning here: no box is painted behind a rotated string, and they never take the
  // text colour's place.
  COLORREF color = r->fgColor;
  if (o.textColorSet && o.textColor.IsValid()) color = o.textColor.ToColorRef();

  stGdiGraphics_t* holder = GetGdiGraphics();
  GpGraphics* g = holder->graphics;
  HDC dc = r->hDrawDC.load();
  HFONT font = o.fontSet && o.font ? o.font : GetCurrentFont();
  GpFont* gpFont = nullptr;
  auto note = [&](GpStatus status) {
    if (status != Gdiplus::Ok) holder->lastStatus = (int)status;
  };
  if (font) {
    LOGFONTA lf{};
    if (GetObjectA(font, sizeof(lf), &lf) > 0) note(GdipCreateFontFromLogfontA(dc, &lf, &gpFont));
  }
  if (!gpFont) note(GdipCreateFontFromDC(dc, &gpFont));

  // The text box in whole pixels.
  SIZE textSize{0, 0};
  if (g && gpFont) {
    Gdiplus::RectF layout{0, 0, 0, 0}, bounds{0, 0, 0, 0};
    note(GdipMeasureString(g, text, -1, gpFont, &layout, nullptr, &bounds, nullptr, nullptr));
    textSize = SIZE{(LONG)std::ceil(bounds.Width), (LONG)std::ceil(bounds.Height)};
  }

  POINT pivot{textSize.cx / 2, textSize.cy / 2};
  if (const kwType::ckw* e = table.Get(kwId::GradientCenter)) {
    stKwIntPair_t p = e->Get<stKwIntPair_t>();
    pivot = {p.x, p.y};
  } else if (const kwType::ckw* e12 = table.Get(kwId::GradientCenterFloat)) {
    stKwFloatPair_t p = e12->Get<stKwFloatPair_t>();
    pivot = {(LONG)p.x, (LONG)p.y};
  }
  pivot = PivotAt(table.GetSetCenter(0, false), textSize, pivot);

  int code = kwType::GetPlacementCode(table.Get(kwId::Just), table.Get(kwId::Placement), 0, false);
  if (code == 0)
    code = kwType::GetPlacementCode(table.Get(kwId::TextJust), table.Get(kwId::TextPlacement), 0, false);
  if (const kwType::ckw* e = table.Get(kwId::CenterXY); e && e->Get<uint8_t>()) code = 1;
  SIZE box = useRegion ? SIZE{o.region[2], o.region[3]} : GetCanvasSize();
  POINT at = PlaceInBox(code, box, textSize, POINT{x, y});
  at.x += o.padX;
  at.y += o.padY;
  if (useRegion) {
    at.x += o.region[0];
    at.y += o.region[1];
  }

  if (g && gpFont) {
    Gdiplus::GraphicsContainer container = 0;
    const bool turned = angle != 0.0f;
    POINT draw = at;
    if (turned) {
      note(GdipBeginContainer2(g, &container));
      // A container starts with default settings: smoothing and the text hint are set again.
      GdipSetSmoothingMode(g, Gdiplus::SmoothingModeAntiAlias);
      note(GdipTranslateWorldTransform(g, (Gdiplus::REAL)(at.x + pivot.x), (Gdiplus::REAL)(at.y + pivot.y),
                                       Gdiplus::MatrixOrderPrepend));
      draw = POINT{-pivot.x, -pivot.y};
    }
    if (const kwType::ckw* e = table.Get(kwId::Pos)) {
      stKwIntPair_t p = e->Get<stKwIntPair_t>();
      draw = POINT{p.x, p.y};
    }
    if (turned) note(GdipRotateWorldTransform(g, angle, Gdiplus::MatrixOrderPrepend));
    note(GdipSetTextRenderingHint(g, Gdiplus::TextRenderingHintAntiAlias));
    Gdiplus::ARGB argb = ((Gdiplus::ARGB)opacity << 24) | ((Gdiplus::ARGB)GetRValue(color) << 16) |
                         ((Gdiplus::ARGB)GetGValue(color) << 8) | GetBValue(color);
    GpSolidFill* brush = nullptr;
    note(GdipCreateSolidFill(argb, &brush));
    {
      CDrawLock hold(r, kReasonGdiplusText);
      Gdiplus::RectF layout{(Gdiplus::REAL)draw.x, (Gdiplus::REAL)draw.y, 0, 0};
      if (brush) note(GdipDrawString(g, text, -1, gpFont, &layout, nullptr, brush));
      if (turned) {
        note(GdipResetWorldTransform(g));
        note(GdipEndContainer(g, container));
      }
    }
    r->AfterDrawUnlocked();
    if (brush) GdipDeleteBrush(brush);
  }
  if (gpFont) GdipDeleteFont(gpFont);

  ReturnClip(clip);
  if (o.updateNow) r->Update(0, true, false);
  return true;
}

bool CWindow::GdiplusWriteAt(POINT at, const char* text, const kwType::ckw& options) {
  if (!text || !*text) return false;
  CStringW wide;
  wide.Append(text);
  if (wide.GetLength() == 0) return false;
  return GdiplusWrite(at.x, at.y, wide.GetText(), options);
}

// [SECTION] Shadowed text

void CWindow::WriteShadowed(int x, int y, const char* text, const kwType::ckw& options) {
  if (!text || !*text) return;
  stBinding_t b;
  if (!Bound(b)) return;
  stEngineWindow_t* r = b.record;
  r->SetWritePos(x == kUnsetCoord ? r->writePos.x : x, y == kUnsetCoord ? r->writePos.y : y);
  stWriteOptions_t o;
  ParseWriteOptions(o, options);

  stLentClip_t clip = LendClip(r, o.regionGiven && o.regionKind == 1, o.region);
  // The engine's own colour words are kept, so a colour of none comes back as none.
  const COLORREF textColor = r->fgColor;
  const COLORREF bgColor = r->bgColor;
  const bool wasOpaque = ApplyWriteOptions(r, o);

  // Placed text goes line by line; otherwise the whole text at the position (moved into the
  // region when one is given).
  if (!(o.placement && WritePlaced(b, text, o, true))) {
    POINT at = r->writePos;
    if (o.regionGiven) {
      at.x += o.region[0];
      at.y += o.region[1];
    }
    b.engine->WriteShadowText(b.control->index, at.x, at.y, text, false);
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

// [SECTION] Labels beside a rectangle

stLabel_t CWindow::WriteInRect(const RECT& area, const char* text, int side, bool draw,
                               const kwType::ckw& options) {
  // area holds x, y, width and height.
  stLabel_t out;
  const int rx = area.left, ry = area.top, rw = area.right, rh = area.bottom;
  if (!text || !*text || (rw == 0 && rh == 0)) return out;
  stBinding_t b;
  if (!Bound(b)) return out;
  stEngineWindow_t* r = b.record;
  const POINT remembered = r->writePos;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);

  RgbColor labelColor(GetRValue(r->fgColor), GetGValue(r->fgColor), GetBValue(r->fgColor));
  if (const kwType::ckw* e = table.Get(kwId::TextColor)) {
    RgbColor given = e->Get<RgbColor>();
    if (given.IsValid()) labelColor = given;
  } else if (const kwType::ckw* e47 = table.Get(kwId::TextColorText)) {
    bool found = false;
    RgbColor named = LookUpColorName(e47->Get<const char*>(), &found);
    if (found && named.IsValid()) labelColor = named;
  }
  const kwType::ckw* option84 = table.Get(kwId::Option84);
  const int gap = option84 ? std::abs(option84->Get<int32_t>()) : 0;

  bool fontPushed = false;
  CString fontText = KeywordValueText(table, nullptr);
  if (fontText.GetLength() > 0) {
    HFONT font = r->MakeFont(fontText.GetText(), nullptr, nullptr, 1);
    fontPushed = font && r->PushFont(font);
  }
  // On a full ring nothing is pushed: the colours are then put back from here, and no entry of
  // the caller's is taken off the ring.
  const COLORREF savedText = r->fgColor, savedBackground = r->bgColor;
  const bool colorsPushed = r->PushColors((COLORREF)-1, (COLORREF)-1);

  SIZE size{0, 0};
  if (!b.engine->GetTextSize(b.control->index, text, &size)) size = SIZE{0, 0};
  const int tw = size.cx, th = size.cy;
  int x = 0, y = ry + (rh - th) / 2;
  switch (side) {
    case 1:
      x = rx;
      y = ry - th - 2;
      break;
    case 2:
      x = rx;
      y = ry + rh + 2;
      break;
    case 3:
      x = rx + rw + 2 + gap;
      break;
    case 4:
      x = rx - tw - gap - 6;
      break;
    case 12:
      x = option84 ? option84->Get<int32_t>() : 0;
      break;
    default:
      break;
  }
  if (draw) {
    SetFgColor(labelColor);
    WriteXY(x, y, text);
    r->writePos = remembered;
  }
  out.font = GetCurrentFont();
  out.x = x;
  out.y = y;
  out.offset = std::abs(x - rx);
  out.height = th;
  if (fontPushed) r->PopFont(1);
  if (colorsPushed) {
    r->PopColors(1);
  } else {
    r->SetTextColor(savedText);
    r->SetTextBkColor(savedBackground);
  }
  return out;
}

stLabel_t CWindow::DrawLabel(const RECT& area, const char* text, int side, bool update,
                             const kwType::ckw& options) {
  stLabel_t out = WriteInRect(area, text, side, true, options);
  stBinding_t b;
  if (update && Bound(b)) b.record->Update(0, true, false);
  return out;
}

// [SECTION] Measuring

SIZE CWindow::MeasureTextGdiplus(const char* text, const kwType::ckw& options) {
  if (!text || !*text) return SIZE{0, 0};
  stBinding_t b;
  if (!Bound(b)) return SIZE{0, 0};
  CStringW wide;
  wide.Append(text);
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  // The options' font when the engine can make it from their description, else the current one.
  HFONT font = nullptr;
  CString description;
  if (GetFontText(table, description)) font = b.record->MakeFont(description.GetText(), nullptr, nullptr, 1);
  if (!font) font = GetCurrentFont();

  stGdiGraphics_t* holder = GetGdiGraphics();
  GpGraphics* g = holder->graphics;
  if (!g) return SIZE{0, 0};
  HDC dc = b.record->hDrawDC.load();
  auto note = [&](GpStatus status) {
    if (status != Gdiplus::Ok) holder->lastStatus = (int)status;
  };
  GpFont* gpFont = nullptr;
  if (font) {
    LOGFONTA lf{};
    if (GetObjectA(font, sizeof(lf), &lf) > 0) note(GdipCreateFontFromLogfontA(dc, &lf, &gpFont));
  }
  if (!gpFont) note(GdipCreateFontFromDC(dc, &gpFont));
  if (!gpFont) return SIZE{0, 0};
  SIZE client = GetClientSize();
  Gdiplus::RectF layout{0, 0, (Gdiplus::REAL)client.cx, (Gdiplus::REAL)client.cy}, bounds{0, 0, 0, 0};
  note(GdipMeasureString(g, wide.GetText(), -1, gpFont, &layout, nullptr, &bounds, nullptr, nullptr));
  GdipDeleteFont(gpFont);
  return SIZE{(LONG)bounds.Width, (LONG)bounds.Height};
}

}  // namespace Quor
