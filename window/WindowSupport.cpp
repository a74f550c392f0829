// Small window operations other parts lean on: the world transforms of the window's graphics
// object, the text-centring and clear-skips-update flags, two option-text readers, and the handler
// of bitmap windows.
#include "engine/CWinEngine.h"
#include "platform/GdiPlus.h"
#include "window/Window.h"

namespace Quor {

using namespace Gdiplus::DllExports;
using Gdiplus::MatrixOrderPrepend;

namespace {

constexpr int kReasonGraphics = 39;

}  // namespace

// Prepending makes the new rotation act on coordinates before the transform already set: after
// TranslateTransform(100, 0), a 90 degree turn sends (10, 0) to (0, 10) and then to (100, 10).
bool CWindow::RotateTransform(float degrees) {
  stBinding_t b;
  if (!Bound(b)) return false;
  stGdiGraphics_t* g = GetGdiGraphics();
  if (!g || g != m_graphics.load(std::memory_order_acquire) || !g->graphics) return false;
  CDrawLock hold(b.record, kReasonGraphics);
  int status = GdipRotateWorldTransform(g->graphics, degrees, MatrixOrderPrepend);
  // Written on failure only, so a later success leaves the earlier error readable.
  if (status) g->lastStatus = status;
  return status == 0;
}

bool CWindow::TranslateTransform(float dx, float dy) {
  stBinding_t b;
  if (!Bound(b)) return false;
  stGdiGraphics_t* g = GetGdiGraphics();
  // The object must be the one m_graphics currently holds, and its GDI+ graphics must exist,
  // before the draw lock is taken.
  if (!g || g != m_graphics.load(std::memory_order_acquire) || !g->graphics) return false;
  CDrawLock hold(b.record, kReasonGraphics);
  int status = GdipTranslateWorldTransform(g->graphics, dx, dy, MatrixOrderPrepend);
  if (status) g->lastStatus = status;
  return status == 0;
}

bool CWindow::SetTextCentring(bool on) {
  stBinding_t b;
  if (!Bound(b)) return false;
  b.record->centreVertically = on ? 1 : 0;
  return true;
}

void CWindow::SetClearSkipsUpdate(bool skip) {
  stBinding_t b;
  // Without extras the request is dropped, and the caller gets no sign of it.
  if (!Bound(b) || !m_extras) return;
  m_extras->clsSkipsUpdate = skip ? 1 : 0;
}

// An option with empty text counts as absent; a null default gives an empty string.
CString CWindow::OptionStringDefault(const char* name, const char* defaultText) {
  CString value = OptionString(name);
  if (value.GetLength() > 0) return value;
  return CString(defaultText ? defaultText : "");
}

bool CWindow::OptionStringCopy(const char* name, CString& out) {
  CString value = OptionString(name);
  // On false, out keeps its previous text.
  if (value.GetLength() == 0) return false;
  out = value.GetText();
  return true;
}

}  // namespace Quor
