// CWndShadow: a soft drop shadow under a toolkit window, drawn by a layered window of its own that
// follows the owner. The shadow's picture is computed from the owner's shape (its window region,
// or its rectangle) and handed to the system with per-pixel alpha; the owner's procedure is
// subclassed so that the shadow moves, resizes, hides and shows with it.
// Invariants:
// - Everything runs on the GUI thread, which owns the owner windows.
// - The owner map (owner handle -> shadow) exists while at least one owner has a shadow.
// - The shadow is transparent where the owner covers it, and clicks pass through it; being a
//   layered window that lets the mouse through, it lies directly beneath its owner.
// - The owner's own procedure is put back when the owner is destroyed or the shadow deleted.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

namespace Quor {

class CWndShadow {
 public:
  // Bits of status.
  static constexpr uint8_t kEnabled = 1;
  static constexpr uint8_t kShown = 2;
  static constexpr uint8_t kOwnerVisible = 4;
  // The desktop compositor draws shadows itself, or the screen cannot blend one.
  static constexpr uint8_t kSuppressed = 8;

  CWndShadow() = default;
  virtual ~CWndShadow();
  CWndShadow(const CWndShadow&) = delete;
  CWndShadow& operator=(const CWndShadow&) = delete;

  // Once per process: finds the layered-window update (without it no shadow is ever made) and
  // registers the shadow's window class. False when it already ran or the update is missing.
  static bool Initialize(HINSTANCE instance);
  // Makes the shadow window of owner and subclasses owner. bForce shows the shadow even when the
  // compositor draws its own.
  void Create(HWND owner, bool bForce);
  void Show(HWND owner);
  // Computes the picture for the owner's current shape and places the shadow.
  void Update(HWND owner);
  // pixels: W x H premultiplied pixels (W, H the owner's size plus 2 * size), rows bottom-up.
  void MakeShadow(uint32_t* pixels, HWND owner, const RECT& ownerRect);
  static LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // For tests: whether the owner map exists and how many owners it holds.
  static bool HasOwnerMap();
  static int OwnerCount();

  HWND hWnd = nullptr;
  WNDPROC ownerProc = nullptr;
  uint8_t status = 0;
  uint8_t darkness = 200;
  uint8_t sharpness = 5;
  int8_t size = 0;
  int8_t xOffset = 5;
  int8_t yOffset = 5;
  SIZE lastSize{0, 0};
  uint8_t updatePending = 0;
  COLORREF color = 0;
  HWND owner = nullptr;  // the window subclassed, until its procedure is put back
};

}  // namespace Quor
