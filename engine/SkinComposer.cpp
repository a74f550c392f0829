// Composing a button's state images from a composite style: the style's weight bitmaps widened
// (buttons) or placed (checkboxes) to the caption's size, layered with the colour style's colours
// over the window's background colour, and the caption blended in per state.
// Invariants:
// - Every bitmap here is 24-bit, bottom row first. A component is used only at its state's Button
//   size; every placement is clipped to the image it lands in.
// - Fill-ins (a state without its own Button) are deep copies, so the caption is drawn into each
//   image once and every image has one owner.
// Sections: Pixels, Widening and placing, State images, Captions, Composers, Static styles
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/ButtonStyles.h"
#include "engine/CWinEngine.h"
#include "engine/MemoryDC.h"
#include "platform/kernel/Clock.h"

namespace Quor {

namespace {

// [SECTION] Pixels

unsigned char* Row(const stBitmap24_t& b, int bottomUpRow) { return b.pixels + (size_t)bottomUpRow * (size_t)b.stride; }

bool SameSize(const stBitmap24_t& a, const stBitmap24_t& b) {
  return a.pixels && b.pixels && a.width == b.width && a.height == b.height;
}

void Fill(stBitmap24_t& image, RgbColor c) {
  for (int y = 0; y < image.height; y++) {
    unsigned char* p = Row(image, y);
    for (int x = 0; x < image.width; x++) {
      p[x * 3] = (unsigned char)c.blue;
      p[x * 3 + 1] = (unsigned char)c.green;
      p[x * 3 + 2] = (unsigned char)c.red;
    }
  }
}

// out = (pixel × (255 − w) + colour × w) / 255 per channel.
void BlendColor(stBitmap24_t& image, const stBitmap24_t& weights, RgbColor c) {
  if (!SameSize(image, weights)) return;
  const int colour[3] = {c.blue, c.green, c.red};
  for (int y = 0; y < image.height; y++) {
    unsigned char* p = Row(image, y);
    const unsigned char* w = Row(weights, y);
    for (int i = 0; i < image.width * 3; i++) p[i] = (unsigned char)((p[i] * (255 - w[i]) + colour[i % 3] * w[i]) / 255);
  }
}

// out = (source × m + out × (255 − m)) / 255 per channel.
void BlendPicture(stBitmap24_t& image, const stBitmap24_t& source, const stBitmap24_t& mask) {
  if (!SameSize(image, source) || !SameSize(image, mask)) return;
  for (int y = 0; y < image.height; y++) {
    unsigned char* p = Row(image, y);
    const unsigned char* s = Row(source, y);
    const unsigned char* m = Row(mask, y);
    for (int i = 0; i < image.width * 3; i++) p[i] = (unsigned char)((s[i] * m[i] + p[i] * (255 - m[i])) / 255);
  }
}

bool Make(stBitmap24_t& b, int width, int height) {
  b.Free();
  if (!stBitmap24_t::Allocate(width, height, b)) return false;
  std::memset(b.pixels, 0, (size_t)b.stride * (size_t)height);
  return true;
}

// [SECTION] Widening and placing

// A component widened to width: its left part, its right part, and its column at the left width
// repeated between them.
bool Widen(const stBitmap24_t& from, stBitmap24_t& to, int width, int left, int right) {
  if (!Make(to, width, from.height)) return false;
  for (int y = 0; y < from.height; y++) {
    const unsigned char* s = Row(from, y);
    unsigned char* d = Row(to, y);
    for (int x = 0; x < width; x++) {
      int sx = x < left ? x : x >= width - right ? from.width - (width - x) : left;
      sx = std::clamp(sx, 0, from.width - 1);
      std::memcpy(d + x * 3, s + sx * 3, 3);
    }
  }
  return true;
}

// A component copied unchanged to the left edge of a larger black image, centred vertically.
bool Place(const stBitmap24_t& from, stBitmap24_t& to, int width, int height) {
  if (!Make(to, width, height)) return false;
  int top = (height - from.height) / 2;  // rows from the image's top
  for (int y = 0; y < from.height; y++) {
    int topRow = top + y;
    if (topRow < 0 || topRow >= height) continue;
    int toRow = height - 1 - topRow, fromRow = from.height - 1 - y;
    std::memcpy(Row(to, toRow), Row(from, fromRow), (size_t)std::min(from.width, width) * 3);
  }
  return true;
}

// [SECTION] State images

struct stWorking_t {
  stBitmap24_t bitmaps[kStateCount][kCompCount];
  void Free() {
    for (auto& state : bitmaps)
      for (stBitmap24_t& b : state) b.Free();
  }
};

// The components of the style shaped to the image size; a component not of its state's Button
// size is left out.
bool Shape(const stButtonStyle_t* style, stWorking_t& work, int width, int height, bool checkbox) {
  for (int s = 0; s < kStateCount; s++) {
    const stBitmap24_t& button = style->states[s].bitmaps[kCompButton];
    if (!button.pixels) continue;
    if (button.width != style->width || button.height != style->height) continue;
    for (int c = 0; c < kCompCount; c++) {
      const stBitmap24_t& from = style->states[s].bitmaps[c];
      if (!SameSize(from, button)) continue;
      bool ok = checkbox ? Place(from, work.bitmaps[s][c], width, height)
                         : Widen(from, work.bitmaps[s][c], width, style->leftWidth, style->rightWidth);
      if (!ok) return false;
    }
  }
  return true;
}

bool ComposeState(stBitmap24_t& image, const stButtonStyle_t* style, const stBitmap24_t* parts, int s) {
  const stBitmap24_t& button = parts[kCompButton];
  if (!button.pixels) return false;
  if (!Make(image, button.width, button.height)) return false;
  Fill(image, style->background);
  BlendColor(image, parts[kCompShadow], RgbColor(0, 0, 0));
  BlendColor(image, button, style->buttonColor);
  BlendPicture(image, parts[kCompGraphic], parts[kCompGraphicMask]);
  BlendColor(image, parts[kCompOutline], style->outlineColor);
  BlendColor(image, parts[kCompGloss], RgbColor(255, 255, 255));
  BlendColor(image, parts[kCompGlow], RgbColor(255, 255, 255));
  BlendColor(image, parts[kCompStroke], style->states[s].strokeColor);
  return true;
}

bool CopyImage(const stBitmap24_t& from, stBitmap24_t& to) {
  if (!Make(to, from.width, from.height)) return false;
  std::memcpy(to.pixels, from.pixels, (size_t)from.stride * (size_t)from.height);
  return true;
}

// [SECTION] Captions

// The caption rendered white on black, top row first, 4 bytes a pixel.
struct stRendered_t {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
};

bool Render(const wchar_t* caption, HFONT font, int width, int height, int x, int y, stRendered_t* out) {
  if (width <= 0 || height <= 0) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) {
    if (dib) DeleteObject(dib);
    DeleteDC(dc);
    return false;
  }
  HGDIOBJ oldBitmap = SelectObject(dc, dib);
  std::memset(bits, 0, (size_t)width * (size_t)height * 4);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  TextOutW(dc, x, y, caption, (int)wcslen(caption));
  GdiFlush();
  out->width = width;
  out->height = height;
  out->pixels.assign((const uint32_t*)bits, (const uint32_t*)bits + (size_t)width * (size_t)height);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(dib);
  DeleteDC(dc);
  return true;
}

SIZE Measure(const wchar_t* caption, HFONT font) {
  SIZE size{0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  GetTextExtentPoint32W(dc, caption, (int)wcslen(caption), &size);
  if (!*caption) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    size.cy = tm.tmHeight;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return size;
}

// Blends colour into image through the rendered caption placed with its top left at (left, top)
// from the image's top left; clipped to the image.
void BlendCaption(stBitmap24_t& image, const stRendered_t& text, int left, int top, RgbColor c) {
  if (!image.pixels) return;
  const int colour[3] = {c.blue, c.green, c.red};
  for (int ty = 0; ty < text.height; ty++) {
    int iy = top + ty;
    if (iy < 0 || iy >= image.height) continue;
    unsigned char* p = Row(image, image.height - 1 - iy);
    for (int tx = 0; tx < text.width; tx++) {
      int ix = left + tx;
      if (ix < 0 || ix >= image.width) continue;
      uint32_t t = text.pixels[(size_t)ty * (size_t)text.width + (size_t)tx];
      for (int ch = 0; ch < 3; ch++) {
        int w = (int)((t >> (8 * ch)) & 0xFF);
        unsigned char& v = p[ix * 3 + ch];
        v = (unsigned char)((v * (255 - w) + colour[ch] * w) / 255);
      }
    }
  }
}

// [SECTION] Composers

// The style's copy for one button: its colours chosen and the background set.
stButtonStyle_t ChooseColors(const stButtonStyle_t* style, const char* colourStyle, RgbColor background) {
  stButtonStyle_t copy = *style;  // shares the template's bitmaps: read only
  copy.SelectColorStyle(copy.defaultColorStyle);
  if (colourStyle) copy.SelectColorStyle(colourStyle);
  copy.background = background.IsValid() ? background : RgbColor(0, 0, 0);
  return copy;
}

HFONT ChooseFont(stEngineWindow_t* window, const stButtonStyle_t* style, HFONT font, bool useFont) {
  if (useFont && font) return font;
  HFONT own = style->defaultFont[0] ? window->MakeFont(style->defaultFont, nullptr, nullptr, 1) : nullptr;
  return own ? own : font ? font : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

bool ComposeAll(const stButtonStyle_t& copy, stWorking_t& work, stButtonImages_t* out, int states) {
  for (int s = 0; s < states; s++) {
    if (!work.bitmaps[s][kCompButton].pixels) continue;
    if (!ComposeState(out->set.images[s], &copy, work.bitmaps[s], s)) return false;
  }
  return out->set.images[kStateNormal].pixels != nullptr;
}

void FillIn(stBitmapSet_t& set, int target, int from) {
  if (!set.images[target].pixels && set.images[from].pixels) CopyImage(set.images[from], set.images[target]);
}

}  // namespace

bool ComposeCompButton(stEngineWindow_t* window, const stButtonStyle_t* style, stButtonImages_t* out, RgbColor background,
                       const wchar_t* caption, HFONT font, bool useFont, const char* colourStyle, int extraPad,
                       int requestWidth) {
  if (!window || !style || !out || style->kind != 1 || !caption) return false;
  out->set.Free();
  stButtonStyle_t copy = ChooseColors(style, colourStyle, background);
  HFONT use = ChooseFont(window, style, font, useFont);
  SIZE text = Measure(caption, use);
  // A width taken from the caption stops at the screen's: the images of every state are composed
  // at the button's width, so a caption of a million characters would cost as much as its pixels.
  int middle = requestWidth >= 1 ? std::max(requestWidth, style->edgeWidth + 10) - style->edgeWidth
                                 : std::min<int>(text.cx + 2 * (std::max(extraPad, 0) + style->defaultPad[0]),
                                                 std::max(GetSystemMetrics(SM_CXSCREEN) - style->edgeWidth, 10));
  int width = style->edgeWidth + middle, height = style->height;
  stWorking_t work;
  bool ok = Shape(style, work, width, height, false) && ComposeAll(copy, work, out, 4);
  work.Free();
  if (ok) {
    FillIn(out->set, kStateHigh, kStateNormal);
    FillIn(out->set, kStatePressed, kStateHigh);
    FillIn(out->set, kStateDisabled, kStateNormal);
    // The text zone grows with the image.
    int zoneX = style->textZone.left, zoneY = style->textZone.top;
    int zoneW = style->textZone.right + (width - style->width), zoneH = style->textZone.bottom;
    stRendered_t rendered;
    ok = Render(caption, use, zoneW, zoneH, (zoneW - text.cx) / 2, (zoneH - text.cy) / 2, &rendered);
    const RgbColor colours[4] = {copy.textNormal, copy.textHigh, copy.textPressed, copy.textDisabled};
    for (int s = 0; ok && s < 4; s++) {
      POINT offset = style->states[s].bitmaps[kCompButton].pixels ? style->states[s].textOffset : POINT{0, 0};
      BlendCaption(out->set.images[s], rendered, zoneX + offset.x, zoneY + offset.y, colours[s]);
    }
  }
  if (!ok) {
    out->set.Free();
    return false;
  }
  out->width = width;
  out->height = height;
  out->kind = kStyleCompButton;
  return true;
}

bool ComposeCompCheckbox(stEngineWindow_t* window, const stButtonStyle_t* style, stButtonImages_t* out,
                         RgbColor background, const wchar_t* caption, HFONT font, bool useFont, const char* colourStyle,
                         int padX, int padY, int requestWidth, int requestHeight) {
  if (!window || !style || !out || style->kind != 2 || !caption) return false;
  out->set.Free();
  stButtonStyle_t copy = ChooseColors(style, colourStyle, background);
  HFONT use = ChooseFont(window, style, font, useFont);
  SIZE text = Measure(caption, use);
  int px = std::max(padX, 0) + style->defaultPad[0];
  int py = padY + style->defaultPad[1];
  // As for buttons: a width taken from the caption stops at the screen's.
  int width = requestWidth ? std::max(requestWidth, style->width)
                           : std::max(style->width, std::min<int>(px + (int)text.cx + style->width, GetSystemMetrics(SM_CXSCREEN)));
  int height = requestHeight ? std::max(requestHeight, style->height) : std::max(style->height, (int)text.cy + 2 * py);
  stWorking_t work;
  bool ok = Shape(style, work, width, height, true) && ComposeAll(copy, work, out, kStateCount);
  work.Free();
  if (ok) {
    FillIn(out->set, kStateHigh, kStateNormal);
    FillIn(out->set, kStatePressed, kStateNormal);
    FillIn(out->set, kStateCheckedHigh, kStatePressed);
    FillIn(out->set, kStateDisabled, kStateNormal);
    FillIn(out->set, kStateDisabledChecked, kStatePressed);
    stRendered_t rendered;
    ok = Render(caption, use, width, height, style->width, (height - text.cy) / 2, &rendered);
    const RgbColor colours[kStateCount] = {copy.textNormal,   copy.textHigh, copy.textPressed,
                                           copy.textDisabled, copy.textHigh, copy.textDisabled};
    for (int s = 0; ok && s < kStateCount; s++) BlendCaption(out->set.images[s], rendered, 0, 0, colours[s]);
  }
  if (!ok) {
    out->set.Free();
    return false;
  }
  out->width = width;
  out->height = height;
  out->kind = kStyleCompCheckbox;
  return true;
}

// [SECTION] Static styles

stBitmap24_t CaptureBackBuffer(CWinEngine* engine, stEngineWindow_t* window, int x, int y, int width, int height) {
  if (!window || !window->hBackDC || width <= 0 || height <= 0) return stBitmap24_t();
  // The drawing thread may hold the buffer for a while; a capture that cannot have it soon is
  // left out rather than waited for.
  long start = QuorClockMs();
  while (!window->TryLockDraw(0)) {
    if (QuorClockMs() - start > 500) return stBitmap24_t();
    Sleep(0);
  }
  stBitmap24_t out;
  {
    CMemoryDC surface(engine, window->hBackDC, width, height);
    out = surface.CaptureToBitmap24(window->hBackDC, x, y);
  }
  window->UnlockDraw();
  return out;
}

RECT RectInParent(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, GetParent(hwnd), (POINT*)&r, 2);
  return r;
}

void CaptureButtonBackground(CWinEngine* engine, stEngineWindow_t* parent, stButtonData_t& b, HWND button) {
  RECT r = RectInParent(button);
  b.background.Free();
  b.backgroundRect = r;
  b.background = CaptureBackBuffer(engine, parent, r.left, r.top, r.right - r.left, r.bottom - r.top);
  b.hasBackground = 1;
}

void DrawBitmap24(HDC dc, const stBitmap24_t& bitmap, int x, int y, int width, int height) {
  if (!bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0) return;
  width = std::min(width, bitmap.width);
  height = std::min(height, bitmap.height);
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  InitBitmapInfo24(info.bmiHeader, bitmap.width, bitmap.height);
  // Rows are kept bottom first: the top rows start height rows above the bottom.
  SetDIBitsToDevice(dc, x, y, (DWORD)width, (DWORD)height, 0, bitmap.height - height, 0, (UINT)bitmap.height,
                    bitmap.pixels, &info, DIB_RGB_COLORS);
}

namespace {

// The picture copied onto image with its top left at (left, top) from the image's top; clipped.
void PlacePicture(stBitmap24_t& image, const stBitmap24_t& picture, int left, int top) {
  if (!image.pixels || !picture.pixels) return;
  for (int py = 0; py < picture.height; py++) {
    int iy = top + py;
    if (iy < 0 || iy >= image.height) continue;
    unsigned char* d = Row(image, image.height - 1 - iy);
    const unsigned char* s = Row(picture, picture.height - 1 - py);
    int from = std::max(0, -left), to = std::min(picture.width, image.width - left);
    if (to > from) std::memcpy(d + (size_t)(left + from) * 3, s + (size_t)from * 3, (size_t)(to - from) * 3);
  }
}

// The start of a state image: the captured background when it has the image's size, else the
// background colour.
void StartImage(stBitmap24_t& image, const stBitmap24_t& background, RgbColor colour) {
  if (SameSize(image, background)) {
    for (int y = 0; y < image.height; y++) std::memcpy(Row(image, y), Row(background, y), (size_t)image.width * 3);
  } else {
    Fill(image, colour);
  }
}

// The picture blended in through its own 8-bit mask (one byte a pixel, rows as the pixels').
void BlendOwnMask(stBitmap24_t& image, const stBitmap24_t& picture) {
  if (!SameSize(image, picture) || !picture.mask) return;
  for (int y = 0; y < image.height; y++) {
    unsigned char* p = Row(image, y);
    const unsigned char* s = Row(picture, y);
    const unsigned char* m = picture.mask + (size_t)y * (size_t)picture.width;
    for (int x = 0; x < image.width; x++)
      for (int ch = 0; ch < 3; ch++) {
        int w = m[x];
        p[x * 3 + ch] = (unsigned char)((s[x * 3 + ch] * w + p[x * 3 + ch] * (255 - w)) / 255);
      }
  }
}

struct stStaticWork_t {
  const stStaticButtonStyle_t* style;
  const stBitmap24_t* background;
  RgbColor colour;
};

bool ComposeStaticState(stBitmap24_t& image, const stStaticWork_t& w, const stBitmap24_t& picture,
                        const stBitmap24_t* plate, POINT offset) {
  if (!picture.pixels) return false;
  if (!Make(image, picture.width, picture.height)) return false;
  StartImage(image, *w.background, w.colour);
  const stBitmap24_t& shadow = w.style->images[kStaticShadowMask];
  const stBitmap24_t& mask = w.style->images[kStaticMask];
  BlendColor(image, shadow, RgbColor(0, 0, 0));
  bool masked = SameSize(image, mask);
  if (masked) BlendPicture(image, picture, mask);
  if (picture.mask)
    BlendOwnMask(image, picture);
  else if (!masked)
    std::memcpy(image.pixels, picture.pixels, (size_t)picture.stride * (size_t)picture.height);
  if (plate && plate->pixels)
    PlacePicture(image, *plate, w.style->plateOrigin.x + offset.x, w.style->plateOrigin.y + offset.y);
  return true;
}

bool ComposeStaticStates(stBitmapSet_t& set, const stStaticWork_t& w, int plateIndex) {
  const stStaticButtonStyle_t* style = w.style;
  const stBitmap24_t* plates[kStateCount] = {};
  POINT pressed{0, 0}, checkedHigh{0, 0};
  if (plateIndex >= 0 && plateIndex < style->plateCount && style->plates) {
    const stGraphicPlate_t& plate = style->plates[plateIndex];
    for (int s = 0; s < kStateCount; s++) plates[s] = &plate.images[s];
    if (!plates[kStateHigh]->pixels) plates[kStateHigh] = plates[kStateNormal];
    if (!plates[kStatePressed]->pixels) plates[kStatePressed] = plates[kStateNormal];
    if (!plates[kStateDisabled]->pixels) plates[kStateDisabled] = plates[kStateNormal];
    if (!plates[kStateCheckedHigh]->pixels) plates[kStateCheckedHigh] = plates[kStatePressed];
    if (!plates[kStateDisabledChecked]->pixels) plates[kStateDisabledChecked] = plates[kStateDisabled];
    pressed = {plate.pressMove, plate.pressMove};
    if (plate.staticPress) checkedHigh = pressed;
  }
  struct {
    int state, image;
    POINT offset;
  } const steps[] = {{kStateNormal, kStaticNormal, {0, 0}},
                     {kStateHigh, kStaticHigh, {0, 0}},
                     {kStatePressed, kStaticPressed, pressed},
                     {kStateDisabled, kStaticDisabled, {0, 0}},
                     {kStateCheckedHigh, kStaticCheckedHigh, checkedHigh},
                     {kStateDisabledChecked, kStaticDisabledChecked, {0, 0}}};
  for (const auto& step : steps) {
    const stBitmap24_t& picture = style->images[step.image];
    if (!picture.pixels) continue;
    if (!ComposeStaticState(set.images[step.state], w, picture, plates[step.state], step.offset)) return false;
  }
  if (!set.images[kStateNormal].pixels) return false;
  FillIn(set, kStateHigh, kStateNormal);
  FillIn(set, kStatePressed, kStateHigh);
  FillIn(set, kStateDisabled, kStateNormal);
  if (style->checkbox) {
    FillIn(set, kStateCheckedHigh, kStatePressed);
    FillIn(set, kStateDisabledChecked, kStatePressed);
  }
  return true;
}

}  // namespace

bool ComposeStaticButton(CWinEngine* engine, stEngineWindow_t* window, const stStaticButtonStyle_t* style,
                         stButtonImages_t* out, RgbColor background, bool noCapture, int plateIndex, int x, int y) {
  if (!out || out->set.images[kStateNormal].pixels) return false;
  out->set.Free();
  if (!window || !style || !style->images[kStaticNormal].pixels) return false;
  stBitmap24_t captured;
  if (!noCapture) captured = CaptureBackBuffer(engine, window, x, y, style->width, style->height);
  stStaticWork_t work{style, &captured, background.IsValid() ? background : RgbColor(0, 0, 0)};
  bool ok = ComposeStaticStates(out->set, work, plateIndex);
  captured.Free();
  if (!ok) {
    out->set.Free();
    return false;
  }
  out->kind = kStyleStatic;
  out->width = style->width;
  out->height = style->height;
  std::memcpy(out->textColors, style->textColors, sizeof(out->textColors));
  out->textRegion = style->textRegion;
  out->pressMove = style->pressMove;
  out->checkbox = style->checkbox;
  return true;
}

bool ComposeStaticBitmap(CWinEngine* engine, stEngineWindow_t* window, RgbColor background,
                         const stStaticBitmap_t* style, stBitmap24_t* out, int x, int y) {
  if (!window || !style || !out || !style->graphic.pixels) return false;
  const stBitmap24_t& graphic = style->graphic;
  stBitmap24_t captured = CaptureBackBuffer(engine, window, x, y, graphic.width, graphic.height);
  if (!Make(*out, graphic.width, graphic.height)) {
    captured.Free();
    return false;
  }
  StartImage(*out, captured, background.IsValid() ? background : RgbColor(0, 0, 0));
  captured.Free();
  // Masks of another size than the graphic are left out.
  BlendColor(*out, style->shadowMask, RgbColor(0, 0, 0));
  if (SameSize(*out, style->mask))
    BlendPicture(*out, graphic, style->mask);
  else
    std::memcpy(out->pixels, graphic.pixels, (size_t)graphic.stride * (size_t)graphic.height);
  return true;
}

}  // namespace Quor
