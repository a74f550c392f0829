// The GDI+ layer's access to device contexts and fonts.
#include "platform/gdi/DcSurface.h"

#include <new>
#include <optional>

#include "platform/gdi/FontInternal.h"
#include "platform/gdi/Painter.h"

using namespace Gdi;

struct CDcSurfaceAccess::stState_t {
  stState_t(HDC dc, const RECT* reach) : lock(dc) {
    if (lock) painter.emplace(*lock, reach);
  }
  CDcLock lock;
  std::optional<CPainter> painter;
};

CDcSurfaceAccess::CDcSurfaceAccess(HDC dc, const RECT* reach)
    : state_(new(stateBytes_) stState_t(dc, reach)) {
  static_assert(sizeof(stState_t) <= kStateBytes && alignof(stState_t) <= alignof(std::max_align_t));
  if (!state_->painter) return;
  const CPainter& p = *state_->painter;
  const stSurface_t& s = p.Surface();
  surface_.bits = s.top;
  surface_.width = s.width;
  surface_.height = s.height;
  surface_.stride = s.pitch;
  surface_.bitsPerPixel = s.bpp;
  surface_.origin = p.Origin();
  if (p.Ok()) surface_.clip = p.Clip();
  surface_.clipBox = p.ClipBox();
  const stDcState_t& st = state_->lock->state;
  surface_.textColor = st.textColor;
  surface_.bkColor = st.bkColor;
  surface_.bkMode = st.bkMode;
}

CDcSurfaceAccess::~CDcSurfaceAccess() { state_->~stState_t(); }

bool CDcSurfaceAccess::Ok() const { return state_->painter && state_->painter->Ok(); }

bool CDcSurfaceAccess::WithCairo(const RECT& bounds, CCairoDraw draw, const stDcRowSpans_t* rows) {
  return Ok() && state_->painter->WithCairo(bounds, draw, rows);
}

void CDcSurfaceAccess::MarkChanged(const RECT& device) {
  if (state_->painter) state_->painter->Touch(device);
}

bool GdiDescribeFont(HFONT font, stGdiFontFace_t* out) {
  if (!out) return false;
  std::shared_ptr<CFontObj> f =
      font ? Find<CFontObj>(font) : std::static_pointer_cast<CFontObj>(StockObject(SYSTEM_FONT));
  if (!f) return false;
  out->face = cairo_font_face_reference(f->face->CairoFace(f->antialias));
  out->em = f->em;
  out->xScale = f->xScale;
  out->ascent = f->metrics.tmAscent;
  out->descent = f->metrics.tmDescent;
  out->family = f->faceName;
  return true;
}
