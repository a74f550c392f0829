// The window record: its construction, its device contexts and back buffer, its lock words, the
// closing flags, its destruction, and the GDI creation functions that route to the GUI thread.
// Invariants:
// - The back buffer's DIB is only ever replaced under the draw lock, so the caller's thread never
//   draws into (or writes pixels through dibBits of) a DIB being deleted.
// - Retiring a window (at WM_DESTROY) waits out the current holders of the draw and blit locks
//   before it deletes the DCs. The record itself, with its lock words, stays allocated: a caller
//   that looked the window up just before may still read it (it finds the control record no
//   longer live on its next lookup), so it must never read freed memory.
// - The blit lock is always taken after the draw lock when both are held.
// Sections: Lock words, Construction, Device contexts and back buffer, Text metrics and clearing,
// Closing flags, Destruction, GDI creation
#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/CWinEngine.h"
#include "engine/ShadowWindow.h"

namespace Quor {

namespace {

stLockWord_t* NewLockWord() { return new stLockWord_t(); }

void FreeLockWord(stLockWord_t*& word) {
  delete word;
  word = nullptr;
}

}  // namespace

// [SECTION] Lock words

void stEngineWindow_t::LockDraw(int reason) {
  if (!drawLock) return;
  LockDrawForText(reason);
  textInk.known = false;
  ApplyPendingScroll();
}

void stEngineWindow_t::LockDrawForText(int reason) {
  if (!drawLock) return;
  if (OwnsDrawHold()) {
    ++drawHoldNesting;
    return;
  }
  // The reasons are only read for diagnosis: no ordering is asked of them, and a full barrier
  // here would cost every drawing call more than a short line's pixels.
  if (drawLock->IsHeld())
    prevLockReason.store(lockReason.load(std::memory_order_relaxed), std::memory_order_relaxed);
  lockReason.store(reason, std::memory_order_relaxed);
  while (!drawLock->TryTake()) {
  }
}

bool stEngineWindow_t::TryLockDraw(int reason) {
  if (!drawLock) return true;
  if (OwnsDrawHold()) {
    ++drawHoldNesting;
    textInk.known = false;
    ApplyPendingScroll();
    return true;
  }
  if (drawLock->IsHeld())
    prevLockReason.store(lockReason.load(std::memory_order_relaxed), std::memory_order_relaxed);
  lockReason.store(reason, std::memory_order_relaxed);
  if (!drawLock->TryTake()) return false;
  textInk.known = false;
  ApplyPendingScroll();
  return true;
}

bool stEngineWindow_t::TryLockDrawForPaint(int reason) {
  if (TryLockDraw(reason)) return true;
  paintDeferred.store(1);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  // The holder may have let go between the two looks; then the flag is ours to clear.
  if (!TryLockDraw(reason)) return false;
  paintDeferred.store(0);
  return true;
}

bool stEngineWindow_t::BeginDrawHold(int reason) {
  if (!drawLock || OwnsDrawHold()) return false;
  LockDraw(reason);
  drawHoldNesting = 0;
  drawHoldThread.store(GetCurrentThreadId(), std::memory_order_relaxed);
  return true;
}

bool stEngineWindow_t::EndDrawHold() {
  if (!drawLock || !OwnsDrawHold()) return false;
  drawHoldThread.store(0, std::memory_order_relaxed);
  drawHoldNesting = 0;
  UnlockDraw();
  return true;
}

void stEngineWindow_t::LockBlit() {
  if (!blitLock) return;
  while (!blitLock->TryTake()) Sleep(0);
}

// [SECTION] Construction

stEngineWindow_t::stEngineWindow_t(const stEngineControl_t* createTemplate, HWND parent, CWinEngine* owner)
    : parentHwnd(parent), engine(owner) {
  drawLock = NewLockWord();
  blitLock = NewLockWord();
  paintLock = NewLockWord();
  textLock = NewLockWord();
  shadowTextLock = NewLockWord();
  long now = QuorClockMs();
  lastUpdate = now;
  lastUpdate2 = now;
  if (engine) updateInterval = engine->defaultUpdateInterval;
  blitRetryCount = retryCount;
  blitRetrySleep = retrySleep;

  bool asDialog = createTemplate && createTemplate->kind == kKindWindow &&
                  const_cast<stEngineControl_t*>(createTemplate)->WindowBlock().asDialog;
  if (asDialog) {
    bgColor = GetSysColor(COLOR_BTNFACE);
    fgColor = GetSysColor(COLOR_BTNTEXT);
  } else if (engine) {
    COLORREF colour = 0;
    if (engine->FindEngineColor("DefaultBgColor", &colour)) bgColor = colour & 0xFFFFFF;
    if (engine->FindEngineColor("DefaultFgColor", &colour)) fgColor = colour;
  }
  hBgBrush = CreateSolidBrush(bgColor);

  if (engine) {
    if (stFontRecord_t* fonts = engine->DefaultFontRecord()) {
      hCurFont = fonts->regular;
      hDefaultFont = fonts->regular;
      fontRecord = fonts;
    }
  }
  markupBuffer = static_cast<char*>(std::calloc(1001, 1));
  textBuffer1.Reserve(2000, true);
}

// [SECTION] Device contexts and back buffer

void stEngineWindow_t::InitDCs(int width, int height) {
  hWindowDC = ::GetDC(hWnd);
  GetClientRect(hWnd, &clientRect);
  // A size that is zero or negative in either dimension means "the client size": a negative one
  // would record a size while making no DIB.
  SIZE size{clientRect.right, clientRect.bottom};
  if (width > 0 && height > 0) size = {width, height};
  CreateBackBufferDib(size.cx, size.cy, hWindowDC, SIZE{clientRect.right, clientRect.bottom});
  backBufferSize = {dibWidth, dibHeight};
  maxClientSize = size;
  minClientSize = {0, 0};

  HWND engineWindow = engine ? engine->hEngineWindow : nullptr;
  hBackDC = engineWindow ? EngineCreateCompatibleDC(engineWindow, hWindowDC, nullptr)
                         : CreateCompatibleDC(hWindowDC);
  if (hBackDC) {
    hBackDCOldBitmap = (HBITMAP)SelectObject(hBackDC, hBackBitmap);
    hBackDCOldFont = (HFONT)SelectObject(hBackDC, hDefaultFont);
    FillRect(hBackDC, &clientRect, hBgBrush);
    ::SetTextColor(hBackDC, fgColor);
    SetBkColor(hBackDC, bgColor);
    ::SetBkMode(hBackDC, TRANSPARENT);
  }
  hWindowDCOldFont = (HFONT)SelectObject(hWindowDC, hDefaultFont);
  ::SetTextColor(hWindowDC, fgColor);
  SetBkColor(hWindowDC, bgColor);
  ::SetBkMode(hWindowDC, TRANSPARENT);
  // The window's own font, and the fonts its sliders and buttons start with.
  MakeFont("Arial,15", "Default", nullptr, 0);
  hSliderFont = MakeFont("Arial,13", "DefaultSliderText", nullptr, 1);
  hButtonFont = MakeFont("Arial,13", "DefaultButtonText", nullptr, 1);
  UpdateTextMetrics(hWindowDC, false);
  hDrawDC = hBackDC;
  onBackBuffer = 1;
  drawMode = 2;
  writePos = {0, 0};
}

void stEngineWindow_t::CreateBackBufferDib(int width, int height, HDC dc, SIZE laidOut) {
  dibBits = nullptr;
  dibChanges = nullptr;
  if (width <= 0 || height <= 0) return;
  // A side past the size bound is cut to it (the sizes that reach here are held within it already).
  if (width > kSizeLimit) width = kSizeLimit;
  if (height > kSizeLimit) height = kSizeLimit;
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // 64-bit product: at the largest sides the image is 4 GiB, more than 32 bits hold.
  int64_t bytes = (int64_t)width * height * 4;
  info.bmiHeader.biSizeImage = bytes <= 0xFFFFFFFFLL ? (DWORD)bytes : 0;
  info.bmiHeader.biXPelsPerMeter = 1000;
  info.bmiHeader.biYPelsPerMeter = 1000;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  hDib = dib;
  hBackBitmap = dib;
  if (!dib) {
    dibWidth = dibHeight = dibStride = 0;
    return;
  }
  dibBits = static_cast<uint32_t*>(bits);
  dibWidth = width;
  dibHeight = height;
  dibStride = width * 4;
  // A canvas larger than the client area (the toolkit's windows take the screen's) lays out only
  // what is drawn on or shown: a small window then costs its own area, not the screen's.
  if (laidOut.cx < width || laidOut.cy < height)
    dibStride.layout = DibKeepColumns(dib, laidOut.cx, laidOut.cy);
  // An update then copies to the window only what was drawn since the last one.
  dibChanges = DibTrackChanges(dib);
}

size_t stEngineWindow_t::DibRowWords(int right, int bottom) {
  if (const stDibColumns_t* layout = dibStride.layout)
    if (right > layout->columns.load(std::memory_order_acquire) ||
        bottom > layout->rows.load(std::memory_order_acquire))
      DibReachColumns(hDib, right, bottom);
  return (size_t)(int)dibStride / 4;
}

void stEngineWindow_t::LayOutClientArea(int width, int height) {
  const stDibColumns_t* layout = dibStride.layout;
  if (!layout || (width <= layout->columns.load(std::memory_order_acquire) &&
                  height <= layout->rows.load(std::memory_order_acquire)))
    return;
  // Under the draw lock: a caller writing into dibBits never sees the rows move under it.
  CDrawLock hold(this, 35);
  if (hDib && dibStride.layout) DibReachColumns(hDib, width, height);
}

void stEngineWindow_t::GrowBackBuffer(SIZE size, SIZE cover) {
  if (!ownBitmapSelected || (size.cx <= backBufferSize.cx && size.cy <= backBufferSize.cy)) return;
  // Each dimension keeps the larger of old and new: a request wider but shorter than the buffer
  // must not shrink its height below the client area it already covers.
  SIZE grown{size.cx > backBufferSize.cx ? size.cx : backBufferSize.cx,
             size.cy > backBufferSize.cy ? size.cy : backBufferSize.cy};
  // The side kept from the old canvas is cut where the whole would pass the area bound (a tall
  // window on a screen-wide canvas): drawing reaches anywhere on the canvas, so its area is what a
  // window may come to hold.
  if ((long long)grown.cx * grown.cy > kAreaLimit) {
    if (grown.cx > size.cx) grown.cx = std::max<LONG>(size.cx, (LONG)(kAreaLimit / grown.cy));
    if (grown.cy > size.cy) grown.cy = std::max<LONG>(size.cy, (LONG)(kAreaLimit / grown.cx));
  }
  // A window size counts the frame as well, which a menu bar or a frame the toolkit changed may
  // carry past the bound when the client area is at it: the canvas then covers the client area
  // alone, which the bound took.
  if ((long long)grown.cx * grown.cy > kAreaLimit) {
    grown.cy = std::max<LONG>(std::min(cover.cy, grown.cy), (LONG)(kAreaLimit / grown.cx));
    if ((long long)grown.cx * grown.cy > kAreaLimit)
      grown.cx = std::max<LONG>(std::min(cover.cx, grown.cx), (LONG)(kAreaLimit / grown.cy));
  }
  // Nothing a window holds passes the area bound, whatever size reached it.
  if ((long long)grown.cx * grown.cy > kAreaLimit) grown.cy = (LONG)(kAreaLimit / grown.cx);
  if (grown.cx <= backBufferSize.cx && grown.cy <= backBufferSize.cy) return;
  CDrawLock hold(this, 35);
  RECT client{};
  GetClientRect(hWnd, &client);
  // A grown client area lays out its own part when the window takes it (LayOutClientArea).
  HBITMAP oldDib = nullptr;
  if (!ReplaceBackBufferDib(grown, SIZE{client.right, client.bottom}, &oldDib)) return;
  if (hBackDC) {
    SelectObject(hBackDC, hBackDCOldBitmap);
    SelectObject(hBackDC, hDib);
  }
  if (oldDib) DeleteObject(oldDib);
  backBufferSize = {dibWidth, dibHeight};
}

void stEngineWindow_t::PackBackBuffer() {
  if (!hDib || !ownBitmapSelected) return;
  if (!TryLockDraw(35)) return;
  if (dibStride.layout) {
    DibPackPixels(hDib);
  } else {
    // A canvas laid out whole (a child window's takes its own size): packed the same way, its
    // pixels moving to memory of their own on the way.
    void* bits = nullptr;
    if (const stDibColumns_t* layout = DibPackWhole(hDib, &bits)) {
      dibBits = static_cast<uint32_t*>(bits);
      dibStride.layout = layout;
    }
  }
  UnlockDraw();
}

void stEngineWindow_t::GiveBackTextReserves() {
  std::lock_guard<std::mutex> hold(textReserveLock);
  // Only an empty text goes: what a text holds is kept as it is.
  for (CString* text : {&textBuffer1, &textBuffer2})
    if (text->GetCapacity() > CString::kInlineSize && text->GetText()[0] == 0) *text = CString();
}

void stEngineWindow_t::TakeTextReserves() {
  std::lock_guard<std::mutex> hold(textReserveLock);
  textBuffer1.Reserve(kTextReserve, false);
  textBuffer2.Reserve(kTextReserve, false);
}

void stEngineWindow_t::FitBackBufferToClient() {
  if (!ownBitmapSelected || !hDib || !hBackDC) return;
  RECT client{};
  GetClientRect(hWnd, &client);
  SIZE fit{std::clamp<LONG>(client.right, 1, backBufferSize.cx),
           std::clamp<LONG>(client.bottom, 1, backBufferSize.cy)};
  if (fit.cx == backBufferSize.cx && fit.cy == backBufferSize.cy) return;
  CDrawLock hold(this, 35);
  // Nothing to copy through, or no new buffer: the old one stays as it was.
  HDC from = CreateCompatibleDC(hWindowDC);
  if (!from) return;
  HBITMAP oldDib = nullptr;
  if (!ReplaceBackBufferDib(fit, fit, &oldDib)) {
    DeleteDC(from);
    return;
  }
  SelectObject(hBackDC, hBackDCOldBitmap);
  HGDIOBJ fromBefore = SelectObject(from, oldDib);
  SelectObject(hBackDC, hDib);
  BitBlt(hBackDC, 0, 0, fit.cx, fit.cy, from, 0, 0, SRCCOPY);
  SelectObject(from, fromBefore);
  DeleteDC(from);
  DeleteObject(oldDib);
  backBufferSize = {dibWidth, dibHeight};
}

bool stEngineWindow_t::ReplaceBackBufferDib(SIZE size, SIZE laidOut, HBITMAP* old) {
  HBITMAP oldDib = hDib;
  uint32_t* oldBits = dibBits;
  CDibChanges* oldChanges = dibChanges;
  int oldWidth = dibWidth, oldHeight = dibHeight;
  const stDibStride_t oldStride = dibStride;
  HDC dc = ::GetDC(hWnd);
  CreateBackBufferDib(size.cx, size.cy, dc, laidOut);
  ReleaseDC(hWnd, dc);
  if (!hDib) {
    // The new DIB could not be made: the old one stays, so drawing and pixels keep a target.
    hDib = hBackBitmap = oldDib;
    dibBits = oldBits;
    dibChanges = oldChanges;
    dibWidth = oldWidth;
    dibHeight = oldHeight;
    dibStride = oldStride;
    return false;
  }
  *old = oldDib;
  return true;
}

// [SECTION] Text metrics and clearing

void stEngineWindow_t::UpdateTextMetrics(HDC dc, bool keepClient) {
  HDC use = dc ? dc : ::GetDC(hWnd);
  if (!use) return;
  HGDIOBJ previous = SelectObject(use, hCurFont);
  SIZE extent{0, 0};
  GetTextExtentPoint32W(use, L"gH", 2, &extent);
  lineHeight = extent.cy;
  charWidth = extent.cx / 2;
  if (!keepClient) {
    GetClientRect(hWnd, &clientRect);
    clientSize = {clientRect.right, clientRect.bottom};
  }
  textArea = clipOn ? clipRect : clientRect;
  if (lineHeight > 0) {
    textLines = textArea.bottom / lineHeight;
    textRemainder = textArea.bottom % lineHeight;
  } else {
    textLines = textRemainder = 1;
  }
  SelectObject(use, previous);
  if (!dc) ReleaseDC(hWnd, use);
}

void stEngineWindow_t::ClearArea(int colour1, int colour2, bool wholeBuffer) {
  // Taken as a text write takes it, with scrolls held back still held: a clear of the back buffer
  // that covers their text area writes every row they would move, so the run ends without moving
  // them. A run keeps the back buffer's DC free of a clip, so the fill reaches every row.
  LockDrawForText(wholeBuffer ? 24 : 23);
  textInk.known = false;
  writePos = {0, 0};
  HDC draw = hDrawDC;
  RECT area = wholeBuffer ? RECT{0, 0, backBufferSize.cx, backBufferSize.cy} : clientRect;
  const bool gradient = colour2 >= 0 || (colour1 < 0 && gradientOn);
  const bool fills =
      draw && draw == hBackDC && ownBitmapSelected && (!gradient || (engine && engine->pGradientFill));
  const RECT& held = pendingScroll.area;
  EndPendingScroll(!fills || area.left > held.left || area.top > held.top || area.right < held.right ||
                   area.bottom < held.bottom);
  auto replaceBrush = [this](COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (hBgBrush) DeleteObject(hBgBrush);
    hBgBrush = brush;
  };
  if (colour1 >= 0 && colour2 < 0) {
    bgColor = (COLORREF)colour1;
    HBRUSH brush = CreateSolidBrush(bgColor);
    if (hBackDC) SelectObject(hBackDC, brush);
    if (hWindowDC) SelectObject(hWindowDC, brush);
    if (hBgBrush) DeleteObject(hBgBrush);
    hBgBrush = brush;
    if (hBackDC) SetBkColor(hBackDC, bgColor);
    if (hWindowDC) SetBkColor(hWindowDC, bgColor);
    if (draw) FillRect(draw, &area, hBgBrush);
    gradientOn = 0;
  } else if (colour2 >= 0) {
    GradientFill(colour1, colour2, 0, wholeBuffer);
    gradientOn = 1;
    gradient1 = colour1;
    gradient2 = colour2;
  } else if (gradientOn) {
    GradientFill(gradient1, gradient2, 0, wholeBuffer);
    COLORREF a = (COLORREF)gradient1, b = (COLORREF)gradient2;
    // The old brush goes: a clear after a gradient must not leak one brush per call.
    replaceBrush(RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
                     (GetBValue(a) + GetBValue(b)) / 2));
  } else {
    replaceBrush(bgColor);
    if (draw) FillRect(draw, &area, hBgBrush);
  }
  tallestLine = 0;
  dirty = 1;
  UnlockDraw();
}

void stEngineWindow_t::GradientFill(int colour1, int colour2, int, bool wholeBuffer) {
  GetClientRect(hWnd, &textArea);
  RECT area = wholeBuffer ? RECT{0, 0, backBufferSize.cx, backBufferSize.cy}
                          : RECT{0, 0, clientRect.right, clientRect.bottom};
  EngineGradientFill(engine, hDrawDC, area, colour1, colour2, false);
}

// [SECTION] Closing flags

bool stEngineWindow_t::CloseButtonPressed(bool bKeep) {
  bool pressed = closeButtonPressed.load();
  if (!bKeep) closeButtonPressed = 0;
  return pressed;
}

bool stEngineWindow_t::WindowClosing() {
  if (autoUpdate) Update(updateInterval, false, false);
  return closeRequested != 0;
}

bool stEngineWindow_t::ResetClosing() {
  closeRequested = 0;
  return true;
}

bool stEngineWindow_t::UnlinkControlVariables(HWND* handle) {
  if (!handle) return true;
  stEngineControl_t* record = engine ? engine->FindControlByHwnd(*handle) : nullptr;
  if (!record) return false;
  if (record->kind == kKindButton) {
    stButtonData_t& b = record->Block<stButtonData_t>();
    b.linkPressed = nullptr;
    b.linkChecked = nullptr;
    b.linkFunc = nullptr;
    return true;
  }
  if (record->kind == kKindSlider) {
    stSliderData_t& s = record->Block<stSliderData_t>();
    s.linkMoved = nullptr;
    s.linkPosition = nullptr;
    s.linkFunc = nullptr;
    return true;
  }
  return false;
}

// [SECTION] Destruction

void stEngineWindow_t::Retire() {
  if (retired) return;
  retired = 1;
  // A caller that still holds the record finds nothing to update and nothing to draw into.
  updatesEnabled = 0;
  onBackBuffer = 0;
  autoUpdate = 0;
  if (engine) {
    std::erase_if(engine->hooks, [this](const stEventHook_t& hook) { return hook.ownerKey == this; });
    engine->hookCount = (int)engine->hooks.size();
  }
  delete static_cast<CWndShadow*>(shadow);
  shadow = nullptr;
  immediateUpdate = 0;
  if (engine) engine->RemoveAutoUpdate(this);
  if (hWnd) ::ShowWindow(hWnd, SW_HIDE);
  BeginTeardownHold();
  FreePendingScroll();
  if (hWindowDC) {
    SelectObject(hWindowDC, GetStockObject(SYSTEM_FONT));
    SelectObject(hWindowDC, GetStockObject(BLACK_BRUSH));
    SelectObject(hWindowDC, GetStockObject(NULL_PEN));
  }
  if (hBackDC && hBackDC != hWindowDC) {
    SelectObject(hBackDC, GetStockObject(SYSTEM_FONT));
    SelectObject(hBackDC, GetStockObject(BLACK_BRUSH));
    SelectObject(hBackDC, GetStockObject(NULL_PEN));
    FreeDibHeld();
    DeleteDC(hBackDC);
  }
  hBackDC = nullptr;
  hDrawDC = nullptr;
  if (hBgBrush) DeleteObject(hBgBrush);
  hBgBrush = nullptr;
  if (hWindowDC) ReleaseDC(hWnd, hWindowDC);
  hWindowDC = nullptr;
  std::free(markupBuffer);
  markupBuffer = nullptr;
  if (IDialogLayout* own = dialog.load(std::memory_order_acquire)) own->ClearItems();
  if (engine && listNode.listed) {
    stWindowNode_t* node = &listNode;
    // Only the neighbours' links change: a walker on the caller's thread standing on this node
    // goes on through its next link, and the node itself lives as long as this record.
    stWindowNode_t* after = node->next.load();
    if (node->prev)
      node->prev->next.store(after, std::memory_order_release);
    else
      engine->windowList.store(after, std::memory_order_release);
    if (after)
      after->prev = node->prev;
    else
      engine->windowListTail = node->prev;
    node->prev = nullptr;
    node->listed = false;
    if (engine->statusWindow == this) engine->statusWindow = nullptr;
  }
  FreeKeptObjects();
  EndTeardownHold();
}

void stEngineWindow_t::BeginTeardownHold() {
  // Claim the switch word so that no drawing-target switch starts while the DCs or pixels go.
  for (;;) {
    int32_t expected = 0;
    if (switchBusy.compare_exchange_strong(expected, 3)) break;
    Sleep(1);
  }
  // Wait out the current holders: a caller drawing now finishes first.
  LockDraw(99);
  LockBlit();
}

void stEngineWindow_t::EndTeardownHold() {
  UnlockBlit();
  UnlockDraw();
  switchBusy = 0;
}

void stEngineWindow_t::FreeDibHeld() {
  SelectObject(hBackDC, hBackDCOldBitmap);
  HBITMAP dib = hDib;
  hDib = hBackBitmap = nullptr;
  dibBits = nullptr;
  dibChanges = nullptr;
  dibWidth = dibHeight = dibStride = 0;
  if (dib) DeleteObject(dib);
}

stEngineWindow_t::~stEngineWindow_t() {
  Retire();
  delete dialog.exchange(nullptr, std::memory_order_acq_rel);
  // A caller that drew after the window retired may have left a kept pen or brush behind.
  FreeKeptObjects();
  FreeLockWord(shadowTextLock);
  FreeLockWord(textLock);
  FreeLockWord(paintLock);
  FreeLockWord(blitLock);
  FreeLockWord(drawLock);
}

// [SECTION] GDI creation

HDC EngineCreateCompatibleDC(HWND window, HDC dc, int* out) {
  if (out) *out = 0;
  if (window) return (HDC)SendMessageW(window, kEngineMessage, kRequestCompatibleDC, (LPARAM)dc);
  return CreateCompatibleDC(dc);
}

HBITMAP EngineCreateCompatibleBitmap(HWND window, HDC dc, int width, int height, int* tries) {
  int failed = 0;
  if (!(tries && *tries == -1)) {
    for (int attempt = 0; attempt < 100; attempt++) {
      if (HBITMAP made = CreateCompatibleBitmap(dc, width, height)) {
        if (tries) *tries = failed;
        return made;
      }
      failed++;
      Sleep(0);
    }
  }
  if (tries) *tries = failed;
  if (!window) return nullptr;
  stBitmapRequest_t request;
  request.dc = dc;
  request.width = width;
  request.height = height;
  return (HBITMAP)SendMessageW(window, kEngineMessage, kRequestCompatibleBitmap, (LPARAM)&request);
}

HBITMAP MakeMaskBitmapFromBytes(const uint8_t* bytes, int width, int height, int threshold) {
  if (!bytes || width <= 0 || height <= 0) return nullptr;
  if (threshold < 0) threshold = 0;
  if (threshold > 254) threshold = 254;
  // Rows are padded to a multiple of 16 bits.
  size_t rowBytes = (size_t)((width + 15) / 16) * 2;
  uint8_t* bits = static_cast<uint8_t*>(std::calloc(rowBytes * (size_t)height, 1));
  if (!bits) return nullptr;
  for (int y = 0; y < height; y++) {
    const uint8_t* source = bytes + (size_t)y * (size_t)width;
    uint8_t* row = bits + (size_t)y * rowBytes;
    for (int x = 0; x < width; x++)
      if (source[x] > threshold) row[x / 8] |= (uint8_t)(0x80 >> (x % 8));
  }
  HBITMAP bitmap = CreateBitmap(width, height, 1, 1, bits);
  std::free(bits);
  return bitmap;
}

HBITMAP MakeMaskBitmap(const stBitmap24_t& bitmap, int threshold) {
  if (!bitmap.mask || bitmap.height == INT32_MIN) return nullptr;
  return MakeMaskBitmapFromBytes(bitmap.mask, bitmap.width,
                                 bitmap.height < 0 ? -bitmap.height : bitmap.height, threshold);
}

}  // namespace Quor
