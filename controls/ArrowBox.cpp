// The arrow box: its masks from the built-in package, the white arrow pictures made from them,
// the two bitmap-button styles, the child window and buttons, and the notch each press sends.
// Sections: Life, Pictures, Place and look, Presses
#include "controls/ArrowBox.h"

#include <algorithm>

#include "controls/Button.h"
#include "controls/EditBox.h"
#include "engine/ButtonStyles.h"
#include "engine/CEngineHost.h"
#include "image/BuiltinPackages.h"
#include "image/PgrPackage.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

namespace {

// In the order of CArrowBox's mask enumeration.
constexpr const char* kMaskKeys[CArrowBox::kMaskCount] = {
    "Bitmaps:UpMask",        "Bitmaps:UpShadowMask",
    "Bitmaps:UpBevelMask",   "Bitmaps:DnMask",
    "Bitmaps:DnShadowMask",  "Bitmaps:DnBevelMask",
    "Bitmaps:UpPressedMask", "Bitmaps:UpPressedBevelMask",
    "Bitmaps:DnPressedMask", "Bitmaps:DnPressedBevelMask",
};

// Which mask shapes each picture: only the four outlines; shadows and bevels stay out.
constexpr int kImageMasks[CArrowBox::kImageCount] = {CArrowBox::kUpMask, CArrowBox::kDnMask,
                                                     CArrowBox::kUpPressedMask, CArrowBox::kDnPressedMask};

int64_t Pack(int low, int high) { return (int64_t)(uint32_t)low | ((int64_t)(uint32_t)high << 32); }

}  // namespace

// [SECTION] Life

CArrowBox::CArrowBox(CWindow* window, CEditBox* editBox) { Create(window, editBox); }

CArrowBox::~CArrowBox() {
  delete m_upHandler;
  delete m_downHandler;
  m_upHandler = m_downHandler = nullptr;
  RemoveFromHost();
  for (CBitmap& b : m_masks) b.Free();
  for (CBitmap& b : m_images) b.Free();
}

bool CArrowBox::Create(CWindow* window, CEditBox* editBox) {
  m_window = window;
  m_editBox = editBox;
  if (!window || !editBox) return false;
  m_notReady = false;
  LoadMasks();
  ComposeImages();

  for (int up = 1; up >= 0; up--) {
    stBitmapSet_t set;
    set.images[kStateNormal] = up ? m_images[kImageUp] : m_images[kImageDown];
    set.images[kStatePressed] = up ? m_images[kImageUpPressed] : m_images[kImageDownPressed];
    // The set only borrows the pictures: the host copies them into its style.
    window->AddHostStyle(up ? kStyleUp : kStyleDown, &set);
  }

  // Placed from the plain box, before the arrow box adds to its width and height.
  int h = editBox->GetHeight(), w = editBox->GetWidth();
  int64_t at = editBox->GetLocation(true);
  int bx = (int32_t)at, by = (int32_t)(at >> 32);
  m_y = h / 2 + by - m_maskHeight;
  m_x = w + bx;
  m_odd = h % 2;
  m_width = m_maskWidth;
  m_height = 2 * m_maskHeight + m_odd;

  // A see-through panel beside the box; the buttons' captions name the styles registered above,
  // so they draw as the arrow pictures.
  stKwList_t<4> panelOptions;
  panelOptions.Add(kw::Hidden(true)).Add(kw::Transparent(true));
  m_childWindow = window->NewChildWindow(m_x, m_y, m_width, m_height, panelOptions.Head());
  kwType::ckw buttonOptions = kw::Transparent(true);
  m_upButton = m_childWindow->NewButton(0, 0, kStyleUp, buttonOptions);
  m_downButton = m_childWindow->NewButton(0, m_odd + m_maskHeight, kStyleDown, buttonOptions);
  HWND edit = editBox->GetWindowHandle();
  m_upHandler = new CArrowHandler(0, edit);
  m_downHandler = new CArrowHandler(1, edit);
  // A button the engine refused is left out; the other one still works.
  if (m_upButton) {
    m_upButton->SetAutoRepeat(0, 0);
    m_upButton->SetHandler(m_upHandler, nullptr);
  }
  if (m_downButton) {
    m_downButton->SetAutoRepeat(0, 0);
    m_downButton->SetHandler(m_downHandler, nullptr);
  }
  m_childWindow->SetTransparentParent(nullptr);
  m_host = m_childWindow->GetEngineHost();
  m_notReady = false;
  return true;
}

// [SECTION] Pictures

bool CArrowBox::LoadMasks() {
  const stBuiltinPackage_t* builtin = FindBuiltinPackage(kPkgArrowBox);
  if (!builtin) return false;
  CPgrPackage package;
  if (package.OpenMem(builtin->data, builtin->hasHeader ? 0 : builtin->size) != 0) return false;
  for (int i = 0; i < kMaskCount; i++) m_masks[i] = CBitmap(package.GetBitmap(kMaskKeys[i]));
  package.Close();
  const CBitmap& up = m_masks[kUpMask];
  m_maskWidth = up.width;
  m_maskHeight = up.height;
  m_maskStride = up.stride;
  return true;
}

// White pictures whose 8-bit mask is each mask pixel's brightest channel.
void CArrowBox::ComposeImages() {
  if (m_notReady) return;
  for (int i = 0; i < kImageCount; i++) {
    CBitmap& image = m_images[i];
    image.Free();
    if (m_maskWidth < 1 || m_maskHeight < 1) continue;
    if (!image.SetSize(m_maskWidth, m_maskHeight)) continue;
    image.Fill(RgbColor(255, 255, 255));
    const CBitmap& mask = m_masks[kImageMasks[i]];
    if (mask.IsInvalid() || !mask.memory || mask.width != image.width || mask.height != image.height)
      continue;
    image.AddMask();
    if (!image.mask) continue;
    for (int y = 0; y < mask.height; y++) {
      const unsigned char* p = mask.memory + (size_t)y * mask.stride;
      unsigned char* m = image.mask + (size_t)y * image.width;
      for (int x = 0; x < mask.width; x++, p += 3) m[x] = std::max({p[0], p[1], p[2]});
    }
  }
}

// [SECTION] Place and look

void CArrowBox::Show() {
  if (!m_notReady && m_childWindow) m_childWindow->Show(true);
}

bool CArrowBox::Refresh() {
  if (m_childWindow) {
    m_childWindow->UpdateBgFromParent(true);
    if (m_downButton) m_downButton->UpdateStyle();
    if (m_upButton) m_upButton->UpdateStyle();
  }
  return true;
}

int64_t CArrowBox::GetLocation() {
  if (m_notReady || !m_childWindow) return 0;
  POINT p = m_childWindow->GetWinLocation();
  return Pack(p.x, p.y);
}

int64_t CArrowBox::GetSize() { return Pack(m_width, m_height); }

void CArrowBox::RemoveFromHost() {
  if (m_host) m_host->RemoveWidget(this);
}

// [SECTION] Presses

// One notch per press, away from the user for the up arrow: the edit box steps it as a turn of
// the wheel, with its own step sizes and limits.
int CArrowBox::CArrowHandler::OnButtonPress() {
  if (m_edit && IsWindowEnabled(m_edit)) {
    int delta = m_direction == 0 ? 120 : -120;
    SendMessageW(m_edit, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(int16_t)delta), 0);
  }
  return 1;
}

}  // namespace Quor
