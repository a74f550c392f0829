// The hover window (see window/HoverWindow.h): skin loading, composing a tip over the captured
// screen, the fade-in, and hiding on a lost capture or a few mouse moves.
// Rows: the composed images are bottom-up 24-bit rows like every bitmap here, so window row r is
// stored row 39 - r; skin bitmaps are stored with their band's top row first, so their stored row
// k is band row k. A mask byte is the first (blue) byte of a skin pixel.
// Sections: Creation and skin, Composing, Text and screen, Mouse
#include "window/HoverWindow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/CWinEngine.h"
#include "image/BuiltinPackages.h"
#include "image/PgrPackage.h"
#include "options/KwFactories.h"

namespace Quor {

namespace {

enum {
  kShadowLeft,
  kShadowMiddle,
  kShadowRight,
  kLeft,
  kMiddle,
  kRight,
  kWallpaper1,
  kWallpaper2,
  kSkinCount
};

// Entries and the least shape each must have: width, rows.
constexpr struct {
  const char* key;
  int width;
  int rows;
} kSkinEntries[kSkinCount] = {
    {"Bitmaps:ShadowLeft", 16, 31}, {"Bitmaps:ShadowMiddle", 1, 31}, {"Bitmaps:ShadowRight", 16, 31},
    {"Bitmaps:Left", 13, 27},       {"Bitmaps:Middle", 1, 27},       {"Bitmaps:Right", 13, 27},
    {"Bitmaps:Wallpaper1", 1, 1},   {"Bitmaps:Wallpaper2", 1, 27},
};

constexpr int kShadowTop = 2, kShadowRows = 31, kBodyRows = 27;
constexpr int kTextShadowRow = 16, kTextShadowColumn = 15, kTextRow = 18, kTextColumn = 13;
constexpr int kFadeFrames = 12;

// The mask byte of a skin bitmap at column x of stored row k.
inline int MaskAt(const stBitmap24_t& b, int x, int k) {
  return b.pixels[(size_t)b.stride * k + 3 * (size_t)x];
}

}  // namespace

// [SECTION] Creation and skin

CHoverWindow* CHoverWindow::Create(CEngineHost* host) {
  if (!host || host->hoverWindow) return nullptr;
  CHoverWindow* hover = new (std::nothrow) CHoverWindow();
  if (!hover) return nullptr;
  // The option words as the window has always been made with; two of them are not words the
  // creator knows, which changes nothing, since the window is sized and placed for each tip.
  kwType::ckw options = kw::Options("nocaption,nosizing innsersize noborder nosysmenu nxransparent hide");
  host->CreateWindow(hover, 0, 0, 1200, 50, "Hover Win", &options);
  if (!hover->isValid()) {
    // Kept unbound for the process, like every window object the host hands out.
    return nullptr;
  }
  hover->LoadSkin();
  host->hoverWindow = hover;
  return hover;
}

bool CHoverWindow::LoadSkin(const void* packageData, uint32_t size) {
  if (!packageData) {
    const stBuiltinPackage_t* builtin = FindBuiltinPackage(kPkgHoverWindow);
    if (!builtin) return false;
    packageData = builtin->data;
    size = builtin->hasHeader ? 0 : builtin->size;
  }
  CPgrPackage package;
  if (package.OpenMem(packageData, size) != 0) {
    notReady = true;
    return false;
  }
  bool complete = true;
  for (int i = 0; i < kSkinCount; i++) {
    m_skin[i] = package.GetBitmapEx(kSkinEntries[i].key);
    const CBitmap& b = m_skin[i];
    // Every shape the composition reads must be there: a missing or short entry would be read
    // past its end for every tip.
    if (!b.HasData() || b.IsInvalid() || b.width < kSkinEntries[i].width || b.height < kSkinEntries[i].rows)
      complete = false;
  }
  package.Close();
  if (m_skin[kLeft].stride != m_skin[kRight].stride) complete = false;

  if (HWND hwnd = GetWindowHandle()) SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
  screenLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
  screenRight = screenLeft + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  screenTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
  screenBottom = screenTop + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  m_screenWidth = std::clamp(std::abs(screenRight - screenLeft), 1600, 5000);
  m_screenHeight = std::clamp(std::abs(GetSystemMetrics(SM_CYVIRTUALSCREEN)), 1200, 5000);
  primaryWidth = GetSystemMetrics(SM_CXSCREEN);
  primaryHeight = GetSystemMetrics(SM_CYSCREEN);
  notReady = !complete;
  return complete;
}

// [SECTION] Composing

bool CHoverWindow::ShowText(bool hide, const char* text) {
  if (notReady || (!hide && (!text || !*text))) return false;
  m_cancel = false;
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  moveCount = 0;
  if (hide) {
    if (m_shown) {
      Hide(true);
      m_shown = false;
    }
    m_composing = false;
    return true;
  }
  HWND hwnd = GetWindowHandle();
  if (!hwnd) return false;

  m_armed = true;
  m_composing = true;
  Hide(true);
  SetLayeredWindowAttributes(hwnd, 0, 0, LWA_ALPHA);
  InvalidateRect(hwnd, nullptr, FALSE);

  int tw = 0, th = 0;
  unsigned char* coverage = RenderTextAlpha("Arial,52", text, &tw, &th);
  auto fail = [&]() {
    std::free(coverage);
    m_composing = false;
    return false;
  };
  if (!coverage) return fail();

  // Placement: beside the pointer, kept on the virtual screen; at the right edge it ends at the
  // edge and moves up out of the pointer's way (down when that would leave the screen's top).
  const int W = tw + 32;
  if (W < 1 || W > kMaxWidth) return fail();
  int left = std::max<int>(cursor.x + 5, screenLeft);
  int top = std::max<int>(cursor.y + 5, screenTop);
  if (left + W >= screenRight) {
    left = screenRight - W;
    top -= 50;
    if (top < screenTop) top += 100;
  }
  if (top + kHeight >= screenBottom) top = screenBottom - kHeight;
  left = std::max(left, screenLeft);
  top = std::max(top, screenTop);
  SetWindowPos(hwnd, HWND_TOP, left, top, std::min(W, primaryWidth), std::min(kHeight, primaryHeight),
               SWP_NOACTIVATE);

  const size_t stride = (size_t)stBitmap24_t::StrideFor(W);
  const size_t bytes = stride * kHeight;
  unsigned char* screen = CaptureScreen(left, top, W, kHeight);
  if (!screen) return fail();
  DisplayBitmapRaw(0, 0, W, kHeight, screen, bytes);

  std::vector<unsigned char> a, back, frame;
  std::vector<unsigned char> mask;
  try {
    a.assign(screen, screen + bytes);
    back = a;
    frame.resize(bytes);
    mask.assign((size_t)W * kHeight, 0);
  } catch (const std::bad_alloc&) {
    std::free(screen);
    return fail();
  }
  std::free(screen);
  auto pixel = [&](std::vector<unsigned char>& image, int windowRow, int x) {
    return &image[stride * (size_t)(kHeight - 1 - windowRow) + 3 * (size_t)x];
  };

  // The shadow band, rows 2 to 32, darkens the screen behind the tip.
  for (int row = kShadowTop; row < kShadowTop + kShadowRows; row++) {
    unsigned char* m = &mask[(size_t)row * W];
    std::memset(m, MaskAt(m_skin[kShadowMiddle], 0, row - kShadowTop), (size_t)W);
    for (int x = 0; x < 16 && x < W; x++) {
      m[x] = (unsigned char)MaskAt(m_skin[kShadowLeft], x, row - kShadowTop);
      if (W - 16 + x >= 0) m[W - 16 + x] = (unsigned char)MaskAt(m_skin[kShadowRight], x, row - kShadowTop);
    }
  }
  for (int row = 0; row < kHeight; row++)
    for (int x = 0; x < W; x++) {
      const int m = mask[(size_t)row * W + x];
      unsigned char* p = pixel(a, row, x);
      for (int c = 0; c < 3; c++) p[c] = (unsigned char)((p[c] * (255 - (2 * m) / 3)) >> 8);
    }

  // The body, rows 0 to 26, over the wallpaper; its last six columns stay clear.
  std::fill(mask.begin(), mask.end(), 0);
  const CBitmap& wall = m_skin[kWallpaper2];
  for (int row = 0; row < kBodyRows; row++) {
    unsigned char* m = &mask[(size_t)row * W];
    if (W - 6 > 0) std::memset(m, MaskAt(m_skin[kMiddle], 0, row), (size_t)(W - 6));
    for (int x = 0; x < 13; x++) {
      if (x < W) m[x] = (unsigned char)MaskAt(m_skin[kLeft], x, row);
      if (W - 19 + x >= 0 && W - 19 + x < W) m[W - 19 + x] = (unsigned char)MaskAt(m_skin[kRight], x, row);
    }
    for (int x = 0; x < W; x++) {
      const int mv = m[x];
      // A wallpaper narrower than the tip repeats its last column.
      const unsigned char* w =
          wall.pixels + (size_t)wall.stride * row + 3 * (size_t)std::min(x, wall.width - 1);
      unsigned char* p = pixel(a, row, x);
      for (int c = 0; c < 3; c++) p[c] = (unsigned char)(((255 - mv) * p[c] + mv * w[c]) >> 8);
    }
  }

  // The text's shadow, then the text two pixels up and left of it, in cream. Rows past the image
  // (a font taller than the tip) are cut.
  static const int kCream[3] = {223, 249, 255};  // blue, green, red
  for (int k = 0; k < th; k++)
    for (int j = 0; j < tw; j++) {
      const int cover = coverage[(size_t)k * tw + j];
      if (cover == 0) continue;
      const int shadowRow = kTextShadowRow + k, textRow = kTextRow + k;
      if (shadowRow < kHeight && kTextShadowColumn + j < W) {
        unsigned char* p = &a[stride * (size_t)shadowRow + 3 * (size_t)(kTextShadowColumn + j)];
        for (int c = 0; c < 3; c++) p[c] = (unsigned char)((p[c] * (255 - (75 * cover) / 300)) >> 8);
      }
      if (textRow < kHeight && kTextColumn + j < W) {
        unsigned char* p = &a[stride * (size_t)textRow + 3 * (size_t)(kTextColumn + j)];
        for (int c = 0; c < 3; c++) p[c] = (unsigned char)((p[c] * (255 - cover) + kCream[c] * cover) >> 8);
      }
    }
  std::free(coverage);
  coverage = nullptr;

  // Present and fade in from the screen behind to the tip.
  SetLayeredWindowAttributes(hwnd, 0, 0, LWA_COLORKEY);
  ShowWindow(hwnd, SW_SHOWNA);
  m_composing = false;
  HWND focused = GetFocus();
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (int i = 0; i <= kFadeFrames && !m_cancel; i++) {
    const int alpha = std::min(255, i * 255 / kFadeFrames);
    for (size_t n = 0; n < bytes; n++)
      frame[n] = (unsigned char)(((255 - alpha) * back[n] + alpha * a[n]) >> 8);
    DisplayBitmapRaw(0, 0, W, kHeight, frame.data(), bytes);
    if (i == 0) SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
    Sleep(15);
    MSG waiting;
    if (focused && PeekMessageW(&waiting, focused, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_NOREMOVE)) break;
    Update();
  }
  DisplayBitmapRaw(0, 0, W, kHeight, frame.data(), bytes);
  Update();
  GdiFlush();
  if (!m_cancel) m_shown = true;
  m_cancel = false;
  return true;
}

// [SECTION] Text and screen

unsigned char* CHoverWindow::RenderTextAlpha(const char* description, const char* text, int* width,
                                             int* height) {
  *width = *height = 0;
  HFONT font = GetFont(description);
  HDC windowDc = GetWindowDC();
  if (!font || !windowDc || !text) return nullptr;
  HDC dc = CreateCompatibleDC(windowDc);
  if (!dc) return nullptr;
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, text, (int)std::strlen(text), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // Drawn four times as large as it is shown, then each 4 x 4 block averaged.
  const int bigW = (extent.cx + 3) & ~3;
  const int bigH = (metrics.tmHeight + metrics.tmExternalLeading + 3) & ~3;
  unsigned char* out = nullptr;
  HBITMAP bitmap = bigW > 0 && bigH > 0 ? CreateCompatibleBitmap(windowDc, bigW, bigH) : nullptr;
  if (bitmap) {
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, bigW, bigH};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &all, black);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 0, 0, text, (int)std::strlen(text));
    SelectObject(dc, oldBitmap);

    BITMAPINFO info{};
    InitBitmapInfo24(info.bmiHeader, bigW, bigH);
    const size_t bigStride = (size_t)stBitmap24_t::StrideFor(bigW);
    std::vector<unsigned char> big;
    try {
      big.resize(bigStride * (size_t)bigH);
    } catch (const std::bad_alloc&) {
      big.clear();
    }
    if (!big.empty() && GetDIBits(dc, bitmap, 0, (UINT)bigH, big.data(), &info, DIB_RGB_COLORS) > 0) {
      const int tw = bigW / 4, th = bigH / 4;
      out = (unsigned char*)std::malloc((size_t)tw * th + tw + 64);
      if (out) {
        for (int y = 0; y < th; y++)
          for (int x = 0; x < tw; x++) {
            int sum = 0;
            for (int dy = 0; dy < 4; dy++)
              for (int dx = 0; dx < 4; dx++)
                sum += big[bigStride * (size_t)(4 * y + dy) + 3 * (size_t)(4 * x + dx)];
            out[(size_t)y * tw + x] = (unsigned char)(sum / 16);
          }
        *width = tw;
        *height = th;
      }
    }
    DeleteObject(black);
    DeleteObject(bitmap);
  }
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  return out;
}

unsigned char* CHoverWindow::CaptureScreen(int x, int y, int width, int height) {
  if (width < 1 || height < 1) return nullptr;
  const size_t stride = (size_t)stBitmap24_t::StrideFor(width);
  auto* out = (unsigned char*)std::malloc(stride * (size_t)height);
  if (!out) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = screen ? CreateCompatibleDC(screen) : nullptr;
  HBITMAP bitmap = screen ? CreateCompatibleBitmap(screen, width, height) : nullptr;
  bool ok = false;
  if (dc && bitmap) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    ok = BitBlt(dc, 0, 0, width, height, screen, x, y, SRCCOPY | CAPTUREBLT) != 0;
    SelectObject(dc, old);
    BITMAPINFO info{};
    InitBitmapInfo24(info.bmiHeader, width, height);
    ok = ok && GetDIBits(dc, bitmap, 0, (UINT)height, out, &info, DIB_RGB_COLORS) > 0;
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  if (screen) ReleaseDC(nullptr, screen);
  if (!ok) {
    std::free(out);
    return nullptr;
  }
  return out;
}

// [SECTION] Mouse

void CHoverWindow::HideTip() {
  m_cancel = true;
  m_shown = false;
  Hide(true);
}

int CHoverWindow::OnCaptureLost() {
  m_armed = false;
  HideTip();
  return 1;
}

int CHoverWindow::OnMouseMove(int x, int y) {
  (void)x, (void)y;
  if (!m_armed) return 1;
  // The pointer came over the tip itself: after a few moves the tip gets out of the way.
  if (moveCount++ > 3) {
    HideTip();
    ReleaseCapture();
  }
  return 1;
}

}  // namespace Quor
