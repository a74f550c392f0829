// The hover window: a borderless tip shown beside the mouse pointer when it rests on a control
// with hover text, drawn as a skinned rounded body with a soft shadow over the screen behind it,
// with smoothed cream text, faded in over about 200 ms.
// Invariants:
// - Everything but construction and the skin loading runs on the GUI thread (the engine host's
//   hover callback is called from control procedures).
// - The composed image is 40 rows of W = text width + 32 pixels (1 to 1199); nothing is written
//   outside it, whatever the font gives.
#pragma once

#include "core/Bitmap.h"
#include "engine/CEngineHost.h"
#include "window/Window.h"

namespace Quor {

class CHoverWindow : public CWindow, public IHoverView {
 public:
  static constexpr int kHeight = 40;
  static constexpr int kMaxWidth = 1199;

  CHoverWindow() = default;
  ~CHoverWindow() override = default;

  // Makes the host's hover window (1200 x 50, hidden, no frame), binds it, loads its skin and
  // registers it with the host; the window stays for the life of the process. Null when it could
  // not be made, in which case the host has none and controls get no tips.
  static CHoverWindow* Create(CEngineHost* host);

  // Reads the skin from a package (size 0: it carries its header; null data: the built-in one)
  // and the screen's bounds. False, and not ready, when the package cannot be read or an entry is
  // missing or smaller than the composition needs.
  bool LoadSkin(const void* packageData = nullptr, uint32_t size = 0);
  bool IsReady() const { return !notReady; }
  bool IsShown() const { return m_shown; }

  // Hides (hide true) or composes and fades in the text by the pointer. True when done or when
  // there was nothing to do; false when the text cannot be shown (too wide, no memory, no screen).
  bool ShowText(bool hide, const char* text) override;

  // [Internal] The screen under (x, y, width, height) as 24-bit bottom-up rows; null on failure.
  unsigned char* CaptureScreen(int x, int y, int width, int height);
  // [Internal] The text's coverage at a quarter of the size it is drawn in (one byte a pixel,
  // rows bottom first, no padding); null on failure. width and height are set either way.
  unsigned char* RenderTextAlpha(const char* description, const char* text, int* width, int* height);

  int OnCaptureLost() override;
  int OnMouseMove(int x, int y) override;

  // The virtual screen's bounds as read by LoadSkin.
  RECT GetScreenBounds() const { return RECT{screenLeft, screenTop, screenRight, screenBottom}; }

 private:
  void HideTip();

  int screenLeft = 0, screenRight = 0, screenTop = 0, screenBottom = 0;
  int m_screenWidth = 0, m_screenHeight = 0;
  int primaryWidth = 0, primaryHeight = 0;
  int moveCount = 0;
  bool m_armed = false;
  bool m_composing = false;
  // The skin: shadow left, middle, right; body left, middle, right; two wallpapers.
  CBitmap m_skin[8];
  bool notReady = true;
  bool m_cancel = false;
  bool m_shown = false;
};

}  // namespace Quor
