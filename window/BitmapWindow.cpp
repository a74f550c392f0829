// Images on the window side: reading image files by their first bytes, making, resizing and
// turning bitmaps, package pictures, and bitmap windows (a bitmap shown in a window of its own).
// Invariants:
// - A failed read returns an empty bitmap and frees whatever the decoder made; the code says why.
// - Bitmap windows cascade from the window that makes them; the cascade is not locked, since
//   bitmap windows are made from the script's one thread.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/CQuorkit.h"
#include "core/BmpFile.h"
#include "draw/BitmapTransform.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "image/JpegDecode.h"
#include "image/PgrPackage.h"
#include "image/Resize.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"
#include "window/BackBufferPixels.h"
#include "window/Window.h"

namespace Quor {

namespace {

constexpr int kCascadeStep = 100;
constexpr int kCascadeBottom = 500;
// The draw lock's reason word while a new bitmap window is cleared: the one a clear of the client gives.
constexpr int kReasonClear = 23;
// ... and while the bitmap is drawn into it: the one a bitmap blit gives.
constexpr int kReasonBitmap = 13;

// Reads and decodes a file; every reason the file itself could not be had (missing, empty, too
// large, short read, no memory) is one code, kImageUnreadable.
int ReadImageBytes(const char* path, CBitmap& image) {
  if (!path || !*path) return CWindow::kImageNoPath;
  int readError = 0;
  Mem<unsigned char> bytes = ReadWholeFile(path, 0, &readError);
  if (readError != kReadFileOk || !bytes.GetMemory() || bytes.GetCount() == 0)
    return CWindow::kImageUnreadable;
  // The decoder is chosen by the first bytes; a short file, an unknown kind and a decoder that
  // made nothing each have their code, and a failed decode frees what was made.
  int code = CWindow::kImageOk;
  image = CQuorkit::ReadImageMem(bytes.GetMemory(), (size_t)bytes.GetCount(), &code);
  return code;
}

// A target side from the double-precision rule, truncated toward zero; sides far beyond any
// bitmap are held where the allocator refuses them.
int Side(double value) {
  if (!(value > -2e9)) return -1;
  if (value > 2e9) return INT32_MAX;
  return (int)value;
}

// Room left for a window's frame when a picture's window is cut to the size bound: more than any
// frame the windows here take (a title bar and borders), so that the whole window fits.
constexpr int kFrameRoom = 64;

// The client size of a window that shows a picture (with its padding) at full size. A picture past
// the size bound is not refused, as a size given as a number is: its window is cut to the bound,
// keeping the picture's shape, and shows the picture's top-left part, as a screen smaller than the
// picture does. The window's pixels then stay within the bound whatever the picture's size.
SIZE WindowForPicture(long long width, long long height) {
  width = std::max(width, 1LL);
  height = std::max(height, 1LL);
  const long long side = kSizeLimit - kFrameRoom;
  const auto fits = [&](long long w, long long h) { return SizeFits(w + kFrameRoom, h + kFrameRoom); };
  if (fits(width, height)) return SIZE{(LONG)width, (LONG)height};
  double scale =
      std::min({1.0, (double)side / (double)width, (double)side / (double)height,
                std::sqrt((double)kAreaLimit / ((double)(width + kFrameRoom) * (height + kFrameRoom)))});
  long long w = std::max(1LL, (long long)(width * scale)), h = std::max(1LL, (long long)(height * scale));
  // The frame does not shrink with the picture: a few more rows and columns come off.
  while (!fits(w, h)) {
    if (w >= h) w = std::max(1LL, w - 1 - w / 1000);
    if (h > w || !fits(w, h)) h = std::max(1LL, h - 1 - h / 1000);
  }
  return SIZE{(LONG)w, (LONG)h};
}

// Clears a new bitmap window as any clear would (colours, brush and write position included) but
// fills only what the bitmap will not cover: the bitmap is drawn over its own rectangle next, and a
// full-screen frame would otherwise be painted twice. The draw lock is held so that nothing paints
// the window while its drawing context is clipped.
void ClearAround(CWindow& window, stEngineWindow_t& record, const RECT& bitmapArea, int background) {
  const bool held = record.BeginDrawHold(kReasonClear);
  HDC dc = record.hDrawDC;
  HRGN saved = dc ? CreateRectRgn(0, 0, 0, 0) : nullptr;
  const bool hadClip = saved && GetClipRgn(dc, saved) == 1;
  const bool excluded = saved && ExcludeClipRect(dc, bitmapArea.left, bitmapArea.top, bitmapArea.right,
                                                 bitmapArea.bottom) != ERROR;
  window.Cls(background, -1);
  if (excluded) SelectClipRgn(dc, hadClip ? saved : nullptr);
  if (saved) DeleteObject(saved);
  if (held) record.EndDrawHold();
}

// Draws the bitmap into a new bitmap window's back buffer by converting its rows in place, as the
// blit would leave them. Only for the plain case the window is in when it is new; anything else
// answers false and the caller blits. Rows are read bottom row first, or top row first for an
// upside-down view.
bool ConvertIntoBackBuffer(stEngineWindow_t& record, int x, int y, const stBitmap24_t& bitmap,
                           bool topRowFirst) {
  const bool held = record.BeginDrawHold(kReasonBitmap);
  RECT area;
  const bool plain = DirectBackBufferArea(record, area);
  if (plain) {
    stPixelRows_t rows;
    rows.first = bitmap.pixels;
    rows.stride = bitmap.stride;
    rows.width = bitmap.width;
    rows.height = bitmap.height;
    rows.topRowFirst = topRowFirst;
    WriteRowsDirect(record, area, x, y, rows);
  }
  if (held) record.EndDrawHold();
  if (plain) record.AfterDrawUnlocked();
  return plain;
}

}  // namespace

// [SECTION] Reading images

CBitmap CWindow::ReadImageFile(const char* path, bool* ok) {
  stBinding_t b;
  if (!Bound(b)) return CBitmap();
  if (path && strcasecmp(path, "{QuorIcon}") == 0) {
    CBitmap icon = LoadBuiltinBitmap();
    if (icon.HasData() && !icon.IsInvalid()) return icon;
  }
  CBitmap image;
  int code = ReadImageBytes(path, image);
  if (ok) *ok = code == kImageOk;
  m_lastImageError = code;
  return image;
}

CBitmap CWindow::ReadJpegMemory(const unsigned char* data, size_t size, bool* ok) {
  stBinding_t b;
  if (!Bound(b)) {
    if (ok) *ok = false;
    return CBitmap();
  }
  int status = 0;
  bool done = false;
  CBitmap image(ReadJpegMem(&status, data, size, &done));
  if (ok) *ok = done;
  return image;
}

CBitmap CWindow::GetPackageBitmap(const char* entry, const void* packageData, bool* ok) {
  stBinding_t b;
  if (!Bound(b) || !GetEngineHost()) {
    if (ok) *ok = false;
    return CBitmap();
  }
  return Quor::GetPackageBitmap(entry, packageData, ok);
}

// [SECTION] Making, resizing and turning bitmaps

CBitmap CWindow::CreateBitmap(SIZE size) {
  stBinding_t b;
  if (!Bound(b)) return CBitmap();
  return CBitmap(stBitmap24_t::Make(size.cx, size.cy));
}

CBitmap CWindow::ResizeBitmap(const stBitmap24_t& source, int W, int H, int mode) {
  stBinding_t b;
  if (!Bound(b) || (W < 1 && H < 1) || !source.pixels || source.IsInvalid()) return CBitmap();
  const double sw = source.width, sh = source.height;
  double w = 0, h = 0;
  switch (mode) {
    case 1: {  // fit into W x H, never larger than the source
      w = std::min<double>(W, sw);
      double t = w * sh / sw;
      if (t > H && H > 0) {
        h = std::min<double>(H, sh);
        w = h * sw / sh;
      } else {
        h = t;
      }
      break;
    }
    case 2: {  // fit into W x H
      double t = sh * W / sw;
      if (t > H && H > 0) {
        h = H;
        w = sw * H / sh;
      } else {
        w = W;
        h = t;
      }
      break;
    }
    case 3:
      w = W ? W : H;
      h = sh * w / sw;
      break;
    case 4:
      h = H ? H : W;
      w = sw * h / sh;
      break;
    case 5: {
      double p = W > 0 ? W : H;
      w = p * sw / 100;
      h = p * sh / 100;
      break;
    }
    case 6:
      w = std::min<double>(W ? W : H, sw);
      h = w * sh / sw;
      break;
    case 7:
      h = std::min<double>(H ? H : W, sh);
      w = h * sw / sh;
      break;
    default:
      w = W;
      h = H;
      break;
  }
  // Both sides must be usable: one side of 0 (a long thin source by width) makes no bitmap.
  int width = Side(w), height = Side(h);
  if (width < 1 || height < 1) return CBitmap();
  return ResizeBitmap24(source, width, height);
}

bool CWindow::TransformBitmap(int x, int y, const stBitmap24_t& bitmap, double angle, double zoom,
                              int flags) {
  return Quor::TransformBitmap(*this, x, y, bitmap, angle, zoom, flags);
}

// [SECTION] Bitmap windows

CWindow& CWindow::BitmapWindow(const stBitmap24_t& bitmap, const kwType::ckw& options) {
  return BitmapWindow(kUnsetCoord, kUnsetCoord, bitmap, options);
}

CWindow& CWindow::BitmapWindowR(const stBitmap24_t& bitmap, const kwType::ckw& options) {
  return BitmapWindow(kUnsetCoord, kUnsetCoord, bitmap.FlippedHeader(), options);
}

CWindow& CWindow::BitmapWindow(int x, int y, const stBitmap24_t& bitmap, const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b)) return Fallback();
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  stBitmap24_t shown = bitmap;
  const bool upsideDown = shown.height < 0;
  if (upsideDown) shown.height = -shown.height;
  if (!shown.pixels || shown.IsInvalid()) return Fallback();

  // The cascade moves on every call, also when the caller places the window.
  POINT next = m_bitmapNext;
  m_bitmapNext.x += kCascadeStep;
  m_bitmapNext.y += kCascadeStep;
  if (m_bitmapNext.y >= kCascadeBottom) {
    m_bitmapColumns++;
    m_bitmapColumn.x += kCascadeStep;
    m_bitmapNext = m_bitmapColumn;
  }
  if (x == kUnsetCoord) x = next.x;
  if (y == kUnsetCoord) y = next.y;

  auto flag = [&](int id) {
    const kwType::ckw* e = table.Get(id);
    return e && e->Get<uint8_t>() != 0;
  };
  auto number = [&](int id) {
    const kwType::ckw* e = table.Get(id);
    return e ? e->Get<int32_t>() : 0;
  };
  const bool hidden = flag(kwId::Hidden);
  const int padX = std::max(0, number(85)), padY = std::max(0, number(86));
  int placement = kwType::GetPlacementCode(table.Get(kwId::Just), table.Get(kwId::Placement), 0, false);
  if (flag(kwId::CenterXY)) placement = 1;

  CString title;
  if (const kwType::ckw* e = table.Get(kwId::Title); e && e->Get<const char*>() && *e->Get<const char*>()) {
    title = e->Get<const char*>();
  } else {
    title = "Bitmap Window";
    CEngineHost* host = GetEngineHost();
    if (host && host->programName.GetLength() > 0) {
      title.Append(" - ");
      title.Append(host->programName.GetText());
    }
  }

  auto colorOption = [&](int recordId, int nameId) {
    RgbColor color(-1, -1, -1);
    if (const kwType::ckw* e = table.Get(recordId)) {
      RgbColor given = recordId == kwId::BgColor ? e->Get<stKwColorPair_t>().color1 : e->Get<RgbColor>();
      if (given.IsValid()) return given;
    }
    if (const kwType::ckw* e = table.Get(nameId)) {
      const char* name = nameId == kwId::BgColorText ? e->Get<stKwTextPair_t>().text1 : e->Get<const char*>();
      bool found = false;
      RgbColor named = GetColor(name ? name : "", &found);
      if (found && named.IsValid()) return named;
    }
    return color;
  };
  const RgbColor background = colorOption(kwId::BgColor, kwId::BgColorText);
  const RgbColor text = colorOption(kwId::TextColor, kwId::TextColorText);

  CEngineHost* host = GetEngineHost();
  if (!host) return Fallback();
  // Made hidden and shown once drawn; a frame with a title and no task-bar entry. The caller's
  // options are not passed on.
  const SIZE client = WindowForPicture((long long)shown.width + padX, (long long)shown.height + padY);
  CWindow* made = host->NewHiddenWindow(x, y, client.cx, client.cy, title.GetText(), "hide,notaskbar");
  if (!made || !made->isValid()) return Fallback();
  CWindow& window = *made;
  window.SetWindowSize(client.cx, client.cy, true);
  window.ReportMouseEvents(true);
  window.SetWinLocation(x, y);
  stBinding_t nb;
  if (!window.Bound(nb)) return Fallback();
  window.m_bitmapHandler.Init(&window);
  StoreNotedHandlerLink(&nb.control->WindowBlock().primaryHandler,
                        static_cast<CWindowHandler*>(&window.m_bitmapHandler), nb.control->index);
  nb.record->PostWakeEvent(-1);
  window.m_bitmapWindow = true;

  int offsetX = padX / 2, offsetY = padY / 2;
  switch (placement) {
    case 9:
      offsetX = 0;
      break;
    case 5:
      offsetX = padX;
      break;
    case 3:
      offsetY = 0;
      break;
    case 7:
      offsetY = padY;
      break;
    default:
      break;
  }

  // The bitmap window's events are reported to this window. The GUI thread reads the link while
  // it raises events, so the link is set there.
  stEngineWindow_t* maker = b.record;
  stEngineWindow_t* shownIn = nb.record;
  bool linked = false;
  GuiCallable link = [maker, shownIn, &linked] {
    stEngineWindow_t::SetTransparentParent(shownIn, maker);
    linked = true;
  };
  nb.engine->CallOnGuiThread(&link);
  // Without a running GUI thread nothing reads the link meanwhile.
  if (!linked) link();
  if (window.m_extras) window.m_extras->radialOn = 0;
  ClearAround(window, *nb.record, RECT{offsetX, offsetY, offsetX + shown.width, offsetY + shown.height},
              background.IsValid() ? (int)background.ToColorRef() : -1);
  if (text.IsValid()) window.SetTextColorRef(text.ToColorRef());
  nb.record->SetAutoUpdate(false, false);
  if (!ConvertIntoBackBuffer(*nb.record, offsetX, offsetY, shown, upsideDown)) {
    if (upsideDown)
      window.DisplayBitmapRev(offsetX, offsetY, shown);
    else
      nb.record->BlitBitmap(offsetX, offsetY, shown);
  }
  nb.record->Update(0, true, false);
  window.BringToTop();
  if (!hidden) window.Show(true);
  return window;
}

// [SECTION] The bitmap window's handler (GUI thread)

int CWindow::CBitmapWindowHandler::OnClose() {
  // The close box only hides a bitmap window; the script can show it again.
  if (m_window && m_window->isValid()) m_window->Show(false);
  return 1;
}

int CWindow::CBitmapWindowHandler::OnNCMouseButtonDown(int x, int y) {
  (void)x, (void)y;
  if (!m_window) return 1;
  HWND hwnd = m_window->GetWindowHandle();
  if (hwnd) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetFocus(hwnd);
  }
  return 1;
}

}  // namespace Quor
