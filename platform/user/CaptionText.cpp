// Caption titles as coverage masks: the text is drawn white on black and one channel kept.
#include "platform/user/CaptionText.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/user/Look.h"
#include "platform/user/Metrics.h"
#include "platform/user/UserInternal.h"
#include "platform/user/Window.h"

namespace Plat {
namespace {

struct stMask_t {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

CWindowPictures<stMask_t>& Masks() {
  static auto* masks = new CWindowPictures<stMask_t>;  // never destroyed: windows may go at exit
  return *masks;
}

}  // namespace

void RenderCaptionText(HWND hwnd) {
  std::wstring title;
  {
    UserGuard guard(UserLock());
    CWindowObject* w = WindowUnlocked(hwnd);
    if (!w || w->parent != Desktop() || (w->style & WS_CAPTION) != WS_CAPTION) return;
    title = w->text;
  }
  if (title.empty()) {
    ForgetCaptionText(hwnd);
    return;
  }
  RECT r{0, 0, 0, 0};
  HDC measure = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(measure, UiFont());
  DrawTextW(measure, title.c_str(), (int)title.size(), &r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  TEXTMETRICW tm{};
  GetTextMetricsW(measure, &tm);
  SelectObject(measure, oldFont);
  DeleteDC(measure);
  // Some glyphs (the underscore above all) reach below the font's cell at small sizes. The mask
  // keeps the same room above and below the cell, so that centring the mask still centres the
  // cell, and the text is drawn unclipped into it.
  const int room = std::max(2, (int)tm.tmDescent);
  stMask_t mask;
  mask.width = std::max(1, (int)r.right);
  mask.height = std::max(1, (int)r.bottom) + 2 * room;
  r.top += room;
  r.bottom += room;
  std::vector<uint32_t> px = DrawPicture(mask.width, mask.height, [&](HDC dc) {
    FillColour(dc, RECT{0, 0, mask.width, mask.height}, RGB(0, 0, 0));
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, title.c_str(), (int)title.size(), &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  });
  for (uint32_t p : px) mask.coverage.push_back((uint8_t)((p >> 8) & 0xFF));
  Masks().Set(hwnd, std::move(mask));
}

void ForgetCaptionText(HWND hwnd) { Masks().Forget(hwnd); }

void WithCaptionText(HWND hwnd, const std::function<void(const uint8_t*, int, int)>& draw) {
  Masks().With(hwnd, [&](const stMask_t& m) {
    if (!m.coverage.empty()) draw(m.coverage.data(), m.width, m.height);
  });
}

}  // namespace Plat
