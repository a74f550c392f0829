// What the GDI+ layer needs of a device context to draw on the same pixels with Cairo: the
// surface, the origin, the clip and the colours, and the faces behind GDI fonts. Layer-internal:
// the toolkit never sees it.
//
// Use:
//   CDcSurfaceAccess access(hdc);
//   if (access.Ok()) access.WithCairo(deviceBounds, [&](cairo_t* cr) { ...draw in device pixels... });
//
// Invariants:
// - While a CDcSurfaceAccess lives it holds the DC's lock (and a window surface's lock): make no
//   GDI call on the same DC meanwhile, it would wait for ever. Keep it to one drawing call.
// - Device coordinates: logical (x, y) is device (x + origin.x, y + origin.y); pixel (0, 0) is the
//   top-left pixel of the surface whatever its row order.
// - Only WithCairo and the changes reported through MarkChanged reach a window's display; write
//   the pixels through Surface() only within the clip.
// - WithCairo leaves 0 in the fourth byte of the 32-bit pixels it may have drawn on (its area, or
//   the row spans given), as GDI drawing does.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/Types.h"

struct stDcSurface_t {
  unsigned char* bits = nullptr;  // first byte of the top row
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;  // bytes from a row to the row below it; negative for bottom-up DIBs
  int bitsPerPixel = 0;  // 32 (BGRX), 24 (BGR) or 1
  POINT origin{0, 0};    // device position of logical (0, 0): viewport origin less window origin
  // What may be drawn on, device rectangles within the surface; empty: nothing. Valid while the
  // access that handed it out lives.
  std::span<const RECT> clip;
  RECT clipBox{0, 0, 0, 0};
  COLORREF textColor = 0;
  COLORREF bkColor = 0;
  int bkMode = 0;
};

// The columns [left, right) of one device row.
struct stDcRowSpan_t {
  int left = 0, right = 0;
};
// Spans of consecutive device rows from top that a drawing may reach; rows it does not cover are
// taken whole. Holes, when given (one per span), are columns of the span's row the drawing does
// not reach after all (the inside of a ring).
struct stDcRowSpans_t {
  int top = 0;
  std::vector<stDcRowSpan_t> spans;
  std::vector<stDcRowSpan_t> holes;
};

// The drawing a WithCairo call runs: a borrowed callable, called at most once, that must outlive
// the call it is passed to (a lambda written at the call site does). Unlike std::function it never
// allocates, whatever the lambda captures: drawing calls are frequent and mostly short.
class CCairoDraw {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, CCairoDraw> && std::is_invocable_v<F&, cairo_t*>)
  CCairoDraw(F&& f)  // implicit, as std::function is: call sites pass their lambda as it stands
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* object, cairo_t* cr) { (*static_cast<std::remove_reference_t<F>*>(object))(cr); }) {}
  void operator()(cairo_t* cr) const { call_(object_, cr); }

 private:
  void* object_;
  void (*call_)(void*, cairo_t*);
};

class CDcSurfaceAccess {
 public:
  // reach: where the drawing may go, in the DC's logical coordinates; null for anywhere. A bitmap
  // the DC draws on lays out in memory only what is reached (see DibKeepColumns), and the surface
  // and clip end where it is laid out.
  explicit CDcSurfaceAccess(HDC dc, const RECT* reach = nullptr);
  ~CDcSurfaceAccess();
  CDcSurfaceAccess(const CDcSurfaceAccess&) = delete;
  CDcSurfaceAccess& operator=(const CDcSurfaceAccess&) = delete;

  // False for an unknown DC, a DC without a surface, or one whose clip leaves nothing visible.
  bool Ok() const;
  const stDcSurface_t& Surface() const { return surface_; }
  // Draws with Cairo over the device rectangle `bounds`, clipped to the DC's clip; the context
  // has an identity matrix in device pixels. Surfaces that are not 32-bit top-down are drawn
  // through a copy. False when nothing of bounds is visible.
  // rows, when given, holds for rows of bounds the span that the drawing stays within; only
  // those pixels then get 0 in their fourth byte.
  bool WithCairo(const RECT& bounds, CCairoDraw draw, const stDcRowSpans_t* rows = nullptr);
  // Reports pixels written through Surface() (device rectangle), for window surfaces.
  void MarkChanged(const RECT& device);

 private:
  struct stState_t;
  // The DC's lock and the painter live in place, not on the heap: an access is made for every
  // drawing call. The source checks that they fit.
  static constexpr size_t kStateBytes = 256;
  alignas(std::max_align_t) unsigned char stateBytes_[kStateBytes];
  stState_t* state_;
  stDcSurface_t surface_;
};

// The face behind a GDI font, for drawing the same text with Cairo.
struct stGdiFontFace_t {
  cairo_font_face_t* face = nullptr;  // a reference; release it with cairo_font_face_destroy
  double em = 0;                      // pixels per em, vertically
  double xScale = 1;                  // horizontal stretch (lfWidth)
  int ascent = 0, descent = 0;        // pixels, as tmAscent and tmDescent
  std::wstring family;                // the face name the font answers to
};
// False for a handle that is no font. A null font is the stock system font.
bool GdiDescribeFont(HFONT font, stGdiFontFace_t* out);
