// Composing a button's state images from a composite style: the style's weight bitmaps widened
// (buttons) or placed (checkboxes) to the caption's size, layered with the colour style's colours
// over the window's pixels under the button (or its background colour), and the caption blended
// in per state.
// Each composition works through one stSkinComposer_t.
// Invariants:
// - Every bitmap here is 24-bit, bottom row first. A component is used only at its state's Button
//   size; every placement is clipped to the image it lands in.
// - The button's copy of a composite style shares the registered style's colour styles; only the
//   state components the composer allocated in it are its own, and they are freed when it ends.
// - Fill-ins (a state without its own Button) are deep copies, so the caption is drawn into each
//   image once and every image has one owner.
// Sections: Pixels, Widening and placing, State images, Captions, Composers, The composer's steps,
// Composite styles, Static styles
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/ButtonStyles.h"
#include "engine/CWinEngine.h"
#include "engine/MemoryDC.h"
#include "platform/Win32.h"

namespace Quor {

namespace {

// [SECTION] Pixels

unsigned char* Row(const stBitmap24_t& b, int bottomUpRow) {
  return b.pixels + (size_t)bottomUpRow * (size_t)b.stride;
}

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
    for (int i = 0; i < image.width * 3; i++)
      p[i] = (unsigned char)((p[i] * (255 - w[i]) + colour[i % 3] * w[i]) / 255);
  }
}

// out = (source × m + out × (255 − m)) / 255 per channel.
void BlendPicture(stBitmap24_t& image, const stBitmap24_t& source, const stBitmap24_t& mask) {
  if (!SameSize(image, source) || !SameSize(image, mask)) return;
  for (int y = 0; y < image.height; y++) {
    unsigned char* p = Row(image, y);
    const unsigned char* s = Row(source, y);
    const unsigned char* m = Row(mask, y);
    for (int i = 0; i < image.width * 3; i++)
      p[i] = (unsigned char)((s[i] * m[i] + p[i] * (255 - m[i])) / 255);
  }
}

bool Make(stBitmap24_t& b, int width, int height) {
  b.Free();
  if (!stBitmap24_t::Allocate(width, height, b)) return false;
  std::memset(b.pixels, 0, (size_t)b.stride * (size_t)height);
  return true;
}

// [SECTION] Widening and placing

// The template's component widened into the copy's (already of the copy's size): its left part,
// its right part, and its column at the left width repeated between them.
void Widen(const stBitmap24_t& from, stBitmap24_t& to, int left, int right) {
  const int width = to.width;
  for (int y = 0; y < from.height && y < to.height; y++) {
    const unsigned char* s = Row(from, y);
    unsigned char* d = Row(to, y);
    for (int x = 0; x < width; x++) {
      int sx = x < left ? x : x >= width - right ? from.width - (width - x) : left;
      sx = std::clamp(sx, 0, from.width - 1);
      std::memcpy(d + x * 3, s + sx * 3, 3);
    }
  }
}

// The template's component copied unchanged to the left edge of the copy's black one, centred
// vertically.
void Place(const stBitmap24_t& from, stBitmap24_t& to) {
  std::memset(to.pixels, 0, (size_t)to.stride * (size_t)to.height);
  int top = (to.height - from.height) / 2;  // rows from the image's top
  for (int y = 0; y < from.height; y++) {
    int topRow = top + y;
    if (topRow < 0 || topRow >= to.height) continue;
    int toRow = to.height - 1 - topRow, fromRow = from.height - 1 - y;
    std::memcpy(Row(to, toRow), Row(from, fromRow), (size_t)std::min(from.width, to.width) * 3);
  }
}

// The components of a template's state that a composition uses: those of its Button's size, in a
// state whose Button has the style's size.
bool UsedComponent(const stButtonStyle_t& style, int s, int c) {
  const stBitmap24_t& button = style.states[s].bitmaps[kCompButton];
  if (!button.pixels || button.width != style.width || button.height != style.height) return false;
  return SameSize(style.states[s].bitmaps[c], button);
}

// Fills the copy's components (a button's) from the template's, widened to the copy's width.
bool WidenStateComponents(stSkinComposer_t& composer) {
  const stButtonStyle_t& from = *composer.styleTemplate;
  if (from.leftWidth < 0 || from.rightWidth < 0) return false;
  for (int s = 0; s < kStateCount; s++)
    for (int c = 0; c < kCompCount; c++) {
      if (!UsedComponent(from, s, c)) continue;
      stBitmap24_t& to = composer.copy->states[s].bitmaps[c];
      if (!to.pixels) return false;
      Widen(from.states[s].bitmaps[c], to, from.leftWidth, from.rightWidth);
    }
  return true;
}

// Fills the copy's components (a checkbox's): each template component at the left edge, centred.
bool PlaceCheckboxComponents(stSkinComposer_t& composer) {
  const stButtonStyle_t& from = *composer.styleTemplate;
  for (int s = 0; s < kStateCount; s++)
    for (int c = 0; c < kCompCount; c++) {
      if (!UsedComponent(from, s, c)) continue;
      stBitmap24_t& to = composer.copy->states[s].bitmaps[c];
      if (!to.pixels) return false;
      Place(from.states[s].bitmaps[c], to);
    }
  return true;
}

// [SECTION] State images

// The start of a state image: the captured background when it has the image's size, else the
// background colour.
void StartImage(stBitmap24_t& image, const stBitmap24_t& background, RgbColor colour) {
  if (SameSize(image, background)) {
    for (int y = 0; y < image.height; y++)
      std::memcpy(Row(image, y), Row(background, y), (size_t)image.width * 3);
  } else {
    Fill(image, colour);
  }
}

// One state image from the copy's components of that state, over what the copy captured under
// the button (or its background colour).
bool ComposeCompState(stBitmap24_t& image, const stButtonStyle_t& copy, int s) {
  const stBitmap24_t* parts = copy.states[s].bitmaps;
  const stBitmap24_t& button = parts[kCompButton];
  if (!button.pixels) return false;
  if (!Make(image, button.width, button.height)) return false;
  StartImage(image, copy.captured, copy.background);
  BlendColor(image, parts[kCompShadow], RgbColor(0, 0, 0));
  BlendColor(image, button, copy.buttonColor);
  BlendPicture(image, parts[kCompGraphic], parts[kCompGraphicMask]);
  BlendColor(image, parts[kCompOutline], copy.outlineColor);
  BlendColor(image, parts[kCompGloss], RgbColor(255, 255, 255));
  BlendColor(image, parts[kCompGlow], RgbColor(255, 255, 255));
  BlendColor(image, parts[kCompStroke], copy.states[s].strokeColor);
  return true;
}

bool CopyImage(const stBitmap24_t& from, stBitmap24_t& to) {
  if (!Make(to, from.width, from.height)) return false;
  std::memcpy(to.pixels, from.pixels, (size_t)from.stride * (size_t)from.height);
  return true;
}

void FillIn(stBitmapSet_t& set, int target, int from) {
  if (!set.images[target].pixels && set.images[from].pixels) CopyImage(set.images[from], set.images[target]);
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

// The style's copy for one button: its colours chosen and the background set. It shares the
// template's bitmaps and colour styles until the composer gives it components of its own.
stButtonStyle_t ChooseColors(const stButtonStyle_t* style, const char* colourStyle, RgbColor background) {
  stButtonStyle_t copy = *style;
  copy.SelectColorStyle(copy.defaultColorStyle);
  if (colourStyle) copy.SelectColorStyle(colourStyle);
  copy.SetBackColor(background.IsValid() ? background : RgbColor(0, 0, 0));
  return copy;
}

HFONT ChooseFont(stEngineWindow_t* window, const stButtonStyle_t* style, HFONT font, bool useFont) {
  if (useFont && font) return font;
  HFONT own = style->defaultFont[0] ? window->MakeFont(style->defaultFont, nullptr, nullptr, 1) : nullptr;
  return own ? own : font ? font : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

// Runs a composite composition whose copy has its size: components, their shaping, the window's
// pixels under the button (unless noCapture), the states and the caption. What the copy was given
// here (components, captured pixels) is freed whatever happens, the output set on failure.
bool ComposeComposite(stSkinComposer_t& composer, stEngineWindow_t* window, bool noCapture, int x, int y) {
  stButtonStyle_t& copy = *composer.copy;
  // The copy shares the template's bytes: a captured background it holds is the template's.
  copy.captured = stBitmap24_t();
  bool ok = composer.AllocateStateComponents() &&
            (composer.kind == 1 ? PlaceCheckboxComponents(composer) : WidenStateComponents(composer));
  if (ok && !noCapture)
    copy.captured = CaptureBackBuffer(composer.engine, window, x, y, copy.width, copy.height);
  ok = ok && composer.ComposeStates() && composer.DrawCaption();
  composer.FreeStateComponents();
  copy.captured.Free();
  if (!ok) composer.outputSet->Free();
  return ok;
}

}  // namespace

// [SECTION] The composer's steps

bool stSkinComposer_t::AllocateStateComponents() {
  if (!copy) return false;
  // The copy shares the template's bitmaps until here: they are forgotten, never freed, so that
  // FreeStateComponents frees only what is made below.
  for (stStateComponents_t& state : copy->states)
    for (stBitmap24_t& b : state.bitmaps) b = stBitmap24_t();
  if (!styleTemplate) return false;
  for (int s = 0; s < kStateCount; s++) {
    copy->states[s].strokeColor = styleTemplate->states[s].strokeColor;
    for (int c = 0; c < kCompCount; c++) {
      if (!UsedComponent(*styleTemplate, s, c)) continue;
      if (!Make(copy->states[s].bitmaps[c], copy->width, copy->height)) return false;
    }
  }
  return true;
}

void stSkinComposer_t::FreeStateComponents() {
  if (!copy) return;
  for (stStateComponents_t& state : copy->states)
    for (stBitmap24_t& b : state.bitmaps)
      if (b.pixels) b.Free();
}

bool stSkinComposer_t::ComposeStates() {
  if (!copy || !outputSet) return false;
  for (int s = 0; s < stateCount && s < kStateCount; s++) {
    if (!copy->states[s].bitmaps[kCompButton].pixels) continue;
    if (!ComposeCompState(outputSet->images[s], *copy, s)) return false;
  }
  if (!outputSet->images[kStateNormal].pixels) return false;
  stBitmapSet_t& set = *outputSet;
  FillIn(set, kStateHigh, kStateNormal);
  if (kind == 1) {
    FillIn(set, kStatePressed, kStateNormal);
    FillIn(set, kStateCheckedHigh, kStatePressed);
    FillIn(set, kStateDisabled, kStateNormal);
    FillIn(set, kStateDisabledChecked, kStatePressed);
  } else {
    FillIn(set, kStatePressed, kStateHigh);
    FillIn(set, kStateDisabled, kStateNormal);
  }
  return true;
}

bool stSkinComposer_t::DrawCaption() {
  if (!copy || !outputSet || !caption) return false;
  stRendered_t rendered;
  if (kind == 0) {
    // Centred in the text zone, each state's image moved by that state's text offset.
    int zoneW = textZone.right, zoneH = textZone.bottom;
    if (!Render(caption, font, zoneW, zoneH, (zoneW - captionSize.cx) / 2, (zoneH - captionSize.cy) / 2,
                &rendered))
      return false;
    const RgbColor colours[4] = {copy->textNormal, copy->textHigh, copy->textPressed, copy->textDisabled};
    for (int s = 0; s < 4; s++) {
      POINT offset = styleTemplate && styleTemplate->states[s].bitmaps[kCompButton].pixels
                         ? styleTemplate->states[s].textOffset
                         : POINT{0, 0};
      BlendCaption(outputSet->images[s], rendered, textZone.left + offset.x, textZone.top + offset.y,
                   colours[s]);
    }
    return true;
  }
  if (kind == 1) {
    // Beside the box, centred vertically, over every image.
    if (!styleTemplate || !Render(caption, font, copy->width, copy->height, styleTemplate->width,
                                  (copy->height - captionSize.cy) / 2, &rendered))
      return false;
    const RgbColor colours[kStateCount] = {copy->textNormal,   copy->textHigh, copy->textPressed,
                                           copy->textDisabled, copy->textHigh, copy->textDisabled};
    for (int s = 0; s < kStateCount; s++) BlendCaption(outputSet->images[s], rendered, 0, 0, colours[s]);
    return true;
  }
  return false;
}

// [SECTION] Composite styles

bool ComposeCompButton(stEngineWindow_t* window, const stButtonStyle_t* style, stButtonImages_t* out,
                       RgbColor background, bool noCapture, const wchar_t* caption, HFONT font, bool useFont,
                       const char* colourStyle, int extraPad, int x, int y, int requestWidth) {
  // Images the button already has are its own: composing again is the caller's decision, after it
  // has let them go.
  if (!out || out->set.images[kStateNormal].pixels || !style || style->kind != 1) return false;
  out->Free();
  if (!window || !caption) return false;
  stButtonStyle_t copy = ChooseColors(style, colourStyle, background);
  stSkinComposer_t composer;
  composer.engine = window->engine;
  stBitmapSet_t built;
  composer.outputSet = &built;
  composer.copy = &copy;
  composer.styleTemplate = style;
  composer.backgroundColor = copy.background;
  composer.caption = caption;
  composer.font = ChooseFont(window, style, font, useFont);
  composer.captionSize = Measure(caption, composer.font);
  composer.stateCount = 4;
  composer.kind = 0;
  // A width taken from the caption stops at the screen's: the images of every state are composed
  // at the button's width, so a caption of a million characters would cost as much as its pixels.
  int middle =
      requestWidth >= 1
          ? std::max(requestWidth, style->edgeWidth + 10) - style->edgeWidth
          : std::min<int>(composer.captionSize.cx + 2 * (std::max(extraPad, 0) + style->defaultPad[0]),
                          std::max(GetSystemMetrics(SM_CXSCREEN) - style->edgeWidth, 10));
  copy.width = style->edgeWidth + middle;
  copy.height = style->height;
  // The text zone grows with the image.
  composer.textZone = {style->textZone.left, style->textZone.top,
                       style->textZone.right + (copy.width - style->width), style->textZone.bottom};
  if (!ComposeComposite(composer, window, noCapture, x, y)) {
    built.Free();
    return false;
  }
  CopyBitmapSet(out, built);
  out->width = copy.width;
  out->height = copy.height;
  out->kind = kStyleCompButton;
  return true;
}

bool ComposeCompCheckbox(stEngineWindow_t* window, const stButtonStyle_t* style, stButtonImages_t* out,
                         RgbColor background, bool noCapture, const wchar_t* caption, HFONT font,
                         bool useFont, const char* colourStyle, int padX, int padY, int x, int y,
                         int requestWidth, int requestHeight) {
  // As for buttons: images the checkbox already has are refused, not replaced.
  if (!out || out->set.images[kStateNormal].pixels || !style || style->kind != 2) return false;
  out->Free();
  if (!window || !caption) return false;
  stButtonStyle_t copy = ChooseColors(style, colourStyle, background);
  stSkinComposer_t composer;
  composer.engine = window->engine;
  stBitmapSet_t built;
  composer.outputSet = &built;
  composer.copy = &copy;
  composer.styleTemplate = style;
  composer.backgroundColor = copy.background;
  composer.caption = caption;
  composer.font = ChooseFont(window, style, font, useFont);
  composer.captionSize = Measure(caption, composer.font);
  composer.stateCount = kStateCount;
  composer.kind = 1;
  composer.padX = std::max(padX, 0) + style->defaultPad[0];
  composer.padY = padY + style->defaultPad[1];
  const SIZE text = composer.captionSize;
  // As for buttons: a width taken from the caption stops at the screen's.
  copy.width = requestWidth
                   ? std::max(requestWidth, style->width)
                   : std::max(style->width, std::min<int>(composer.padX + (int)text.cx + style->width,
                                                          GetSystemMetrics(SM_CXSCREEN)));
  copy.height = requestHeight ? std::max(requestHeight, style->height)
                              : std::max(style->height, (int)text.cy + 2 * composer.padY);
  composer.textZone = {0, 0, copy.width, copy.height};
  if (!ComposeComposite(composer, window, noCapture, x, y)) {
    built.Free();
    return false;
  }
  CopyBitmapSet(out, built);
  out->width = copy.width;
  out->height = copy.height;
  out->kind = kStyleCompCheckbox;
  return true;
}

// [SECTION] Static styles

stBitmap24_t CaptureBackBuffer(CWinEngine* engine, stEngineWindow_t* window, int x, int y, int width,
                               int height) {
  if (!window || !window->hBackDC || width <= 0 || height <= 0) return stBitmap24_t();
  // The surface is made before the draw lock is taken: off the GUI thread its DC is made there,
  // and the GUI thread may itself be waiting for the draw lock (a press on the title bar buffers
  // the window), so asking it while holding the lock would leave both waiting for good. Under the
  // lock only the copy runs, which asks no other thread.
  CMemoryDC surface(engine, window->hBackDC, width, height);
  // The drawing thread may hold the buffer for a while; a capture that cannot have it soon is
  // left out rather than waited for.
  long start = QuorClockMs();
  while (!window->TryLockDraw(0)) {
    if (QuorClockMs() - start > 500) return stBitmap24_t();
    Sleep(0);
  }
  stBitmap24_t out = surface.CaptureToBitmap24(window->hBackDC, x, y);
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

}  // namespace

bool stSkinComposer_t::ComposeStaticState(stBitmap24_t& image, const stStaticButtonStyle_t* style,
                                          const stBitmap24_t& picture, const stBitmap24_t* plate,
                                          POINT offset) {
  if (!style || !picture.pixels) return false;
  if (!Make(image, picture.width, picture.height)) return false;
  StartImage(image, background, backgroundColor);
  const stBitmap24_t& shadow = style->images[kStaticShadowMask];
  const stBitmap24_t& mask = style->images[kStaticMask];
  BlendColor(image, shadow, RgbColor(0, 0, 0));
  bool masked = SameSize(image, mask);
  if (masked) BlendPicture(image, picture, mask);
  if (picture.mask)
    BlendOwnMask(image, picture);
  else if (!masked)
    std::memcpy(image.pixels, picture.pixels, (size_t)picture.stride * (size_t)picture.height);
  if (plate && plate->pixels)
    PlacePicture(image, *plate, style->plateOrigin.x + offset.x, style->plateOrigin.y + offset.y);
  return true;
}

bool stSkinComposer_t::ComposeStaticStates(const stStaticButtonStyle_t* style, int plateIndex) {
  if (!style || !outputSet) return false;
  stBitmapSet_t& set = *outputSet;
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
    if (!ComposeStaticState(set.images[step.state], style, picture, plates[step.state], step.offset))
      return false;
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

void InitStaticStyleRecord(stButtonImages_t* record, const stStaticButtonStyle_t* templateRecord) {
  if (!record) return;
  record->Free();
  *record = stButtonImages_t();
  if (!templateRecord) return;
  record->kind = kStyleStatic;
  record->width = templateRecord->width;
  record->height = templateRecord->height;
  record->textRegion = templateRecord->textRegion;
  record->pressMove = templateRecord->pressMove;
  record->checkbox = templateRecord->checkbox;
}

void CopyStyleStateBlock(stButtonImages_t* record, const COLORREF (&block)[kTextColorCount]) {
  if (record) std::memcpy(record->textColors, block, sizeof(record->textColors));
}

void ReleaseStyleBuilder(stSkinComposer_t* builder) {
  if (builder) builder->background.Free();
}

bool ComposeStaticButton(CWinEngine* engine, stEngineWindow_t* window, const stStaticButtonStyle_t* style,
                         stButtonImages_t* out, RgbColor background, bool noCapture, int plateIndex, int x,
                         int y) {
  if (!out || out->set.images[kStateNormal].pixels) return false;
  out->set.Free();
  if (!window || !style || !style->images[kStaticNormal].pixels) return false;
  InitStaticStyleRecord(out, style);
  stSkinComposer_t composer;
  composer.engine = engine;
  composer.outputSet = &out->set;
  composer.backgroundColor = background.IsValid() ? background : RgbColor(0, 0, 0);
  composer.stateCount = kStateCount;
  composer.kind = 3;
  if (!noCapture) composer.background = CaptureBackBuffer(engine, window, x, y, style->width, style->height);
  if (!composer.ComposeStaticStates(style, plateIndex)) {
    InitStaticStyleRecord(out, nullptr);
    return false;
  }
  CopyStyleStateBlock(out, style->textColors);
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
