// Skinned buttons: choosing a button's style while its options are read, composing its images from
// the style, and painting the image of its state.
// Invariant: the style registry and the group table are consulted only on the caller's thread
// (creation) or on the GUI thread while the caller waits, never from two threads at once: lookups
// mark the nodes they find.
// Sections: Style choice, Application, Painting
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine/ButtonStyles.h"
#include "engine/CWinEngine.h"
#include "engine/OptionTextScan.h"

namespace Quor {

// [SECTION] Style choice

namespace {

std::string Lookup(CWinEngine* engine, const char* text, int kind) {
  CSmallString found = engine->styleGroups.Lookup(text, kind);
  return found.GetText() ? found.GetText() : "";
}

bool Registered(CWinEngine* engine, const std::string& name) {
  if (name.empty()) return false;
  stStyleNode_t* node = engine->FindStyle(kStyleKeyButton, name.c_str());
  return node && !node->unmatched;
}

}  // namespace

bool ResolveButtonStyleName(CWinEngine* engine, std::string* out, const char* style, const char* groupName,
                            int kind, bool accept) {
  out->clear();
  if (!style || !*style) return false;
  std::string a = Lookup(engine, groupName && *groupName ? groupName : "Default", kind);
  std::string b = Lookup(engine, style, kind);
  std::string name = !b.empty() ? b : style;
  std::string joined = (!a.empty() ? a : std::string(groupName ? groupName : "")) + ":" + name;
  if (accept && Registered(engine, name))
    *out = name;
  else if (accept && Registered(engine, joined))
    *out = joined;
  if (out->empty()) {
    *out = groupName ? groupName : "";
    return false;
  }
  return true;
}

void ChooseButtonStyle(CWinEngine* engine, stButtonData_t& b, const char* styleOption) {
  // A caption that names a style shows that style instead of a text.
  std::string candidate;
  CTextBuf narrow;
  narrow.SetFromWide(b.caption);
  if (narrow.GetLength() > 0 && narrow.GetLength() <= 1200 &&
      engine->FindStyle(kStyleKeyButton, narrow.GetText())) {
    candidate = narrow.GetText();
    b.caption = L"";
  }
  narrow.Free();
  std::string name = styleOption ? styleOption : candidate;
  if (StrEqualNoCase(name.c_str(), "large")) name = "medium";
  if (name.empty()) name = "Default";
  bool plain = StrEqualNoCase(name.c_str(), "Windows");
  static const char* const kPanels[] = {"Panel", "Panel2", "Panel3"};
  for (int i = 0; i < 3; i++)
    if (StrEqualNoCase(name.c_str(), kPanels[i])) b.panelStyle = i + 1, plain = true;
  if (plain) {
    b.styleName.Free();
    b.styleRegName.Free();
    return;
  }
  int kind = b.buttonType == 1   ? kStyleControlCheckbox
             : b.buttonType == 2 ? kStyleControlRadioButton
                                 : kStyleControlPushButton;
  std::string resolved;
  bool answered = ResolveButtonStyleName(engine, &resolved, name.c_str(), "default", kind, true);
  std::string taken = Lookup(engine, name.c_str(), kind);
  if (taken.empty() && answered) taken = resolved;
  b.styleName = name.c_str();
  if (taken.empty()) return;
  if (stStyleNode_t* node = engine->FindStyle(kStyleKeyButton, taken.c_str())) b.styleRegName = node->name;
  b.styleName = taken.c_str();
}

// [SECTION] Application

namespace {

// The colour style a lookup selected: the last selected item that names one of the style's
// colour styles.
const char* SelectedColorStyle(stStyleNode_t* node, const stButtonStyle_t* style) {
  const char* chosen = nullptr;
  for (int i = 0; i < node->itemCount; i++) {
    if (!node->items[i].selected) continue;
    for (int c = 0; c < style->colorStyleCount; c++)
      if (StrEqualNoCase(style->colorStyles[c].name, node->items[i].name))
        chosen = style->colorStyles[c].name;
  }
  return chosen;
}

// The plate a lookup selected: the last selected item that names one of the style's plates; -1
// when none.
int SelectedPlate(stStyleNode_t* node, const stStaticButtonStyle_t* style) {
  int chosen = -1;
  for (int i = 0; i < node->itemCount; i++) {
    if (!node->items[i].selected) continue;
    for (int p = 0; p < style->plateCount; p++)
      if (StrEqualNoCase(style->plates[p].name, node->items[i].name)) chosen = p;
  }
  return chosen;
}

bool ApplyStaticButtonStyle(CWinEngine* engine, stEngineWindow_t* window, stEngineControl_t* record,
                            stStyleNode_t* node, bool atCreation) {
  stButtonData_t& b = record->Block<stButtonData_t>();
  const stStaticButtonStyle_t style = RecordOf<stStaticButtonStyle_t>(node->data);
  auto* images = new (std::nothrow) stButtonImages_t();
  if (!images) return false;
  RgbColor background = b.windowColorValid ? b.windowColor : RgbColor();
  if (!ComposeStaticButton(engine, window, &style, images, background, !b.windowColorValid,
                           SelectedPlate(node, &style), record->x, record->y)) {
    delete images;
    if (atCreation) b.styleName.Free();
    return false;
  }
  b.styleImages = images;
  b.isCheckbox = style.checkbox;
  b.isRadio = 0;
  b.themed = 0;
  b.padX = b.padY = 0;
  record->width = b.reqWidth = b.styleWidth = images->width;
  record->height = b.reqHeight = b.styleHeight = images->height;
  b.styled = 1;
  b.styleKind = kStyleStatic;
  return true;
}

// The composite button and checkbox share one path, which composes by the node's kind.
bool ApplyCompositeStyle(stEngineWindow_t* window, stEngineControl_t* record, stStyleNode_t* node,
                         bool atCreation) {
  stButtonData_t& b = record->Block<stButtonData_t>();
  const stButtonStyle_t registered = RecordOf<stButtonStyle_t>(node->data);
  const stButtonStyle_t* style = &registered;
  auto* images = new (std::nothrow) stButtonImages_t();
  if (!images) return false;
  RgbColor background = b.windowColorValid ? b.windowColor : RgbColor();
  const wchar_t* caption = b.caption.GetText() ? b.caption.GetText() : L"";
  const char* colour = SelectedColorStyle(node, style);
  // The window's pixels under the button are taken in unless no background colour was known.
  bool noCapture = !b.windowColorValid;
  bool ok = node->kind == kStyleKindCompButton
                ? ComposeCompButton(window, style, images, background, noCapture, caption, b.hFont,
                                    b.fontGiven, colour, b.padX, record->x, record->y, b.reqWidth)
                // A checkbox takes the size of its box and caption, whatever size was asked for.
                : ComposeCompCheckbox(window, style, images, background, noCapture, caption, b.hFont,
                                      b.fontGiven, colour, b.padX, b.padY, record->x, record->y, 0, 0);
  if (!ok) {
    delete images;
    if (atCreation) b.styleName.Free();
    return false;
  }
  b.styleImages = images;
  record->width = b.styleWidth = images->width;
  record->height = b.styleHeight = images->height;
  b.styled = 1;
  b.styleKind = images->kind;
  return true;
}

bool ApplyCompButtonStyle(stEngineWindow_t* window, stEngineControl_t* record, stStyleNode_t* node,
                          bool atCreation) {
  return ApplyCompositeStyle(window, record, node, atCreation);
}

bool ApplyCompCheckboxStyle(stEngineWindow_t* window, stEngineControl_t* record, stStyleNode_t* node,
                            bool atCreation) {
  return ApplyCompositeStyle(window, record, node, atCreation);
}

}  // namespace

bool ApplyButtonStyle(CWinEngine* engine, stEngineWindow_t* window, stEngineControl_t* record,
                      bool atCreation) {
  stButtonData_t& b = record->Block<stButtonData_t>();
  const char* name = b.styleName.GetText();
  stStyleNode_t* node = name && *name ? engine->FindStyle(kStyleKeyButton, name) : nullptr;
  if (node && node->kind == kStyleKindStaticButton)
    return ApplyStaticButtonStyle(engine, window, record, node, atCreation);
  if (node && node->kind == kStyleKindCompButton)
    return ApplyCompButtonStyle(window, record, node, atCreation);
  if (node && node->kind == kStyleKindCompCheckbox)
    return ApplyCompCheckboxStyle(window, record, node, atCreation);
  if (atCreation) b.styleName.Free();
  return false;
}

void FreeButtonImages(stButtonData_t& b) {
  if (!b.styleImages) return;
  b.styleImages->Free();
  delete b.styleImages;
  b.styleImages = nullptr;
}

// [SECTION] Painting

namespace {

// The caption of a static style, drawn over its state image in the style's text zone.
void DrawStaticCaption(stButtonData_t& b, const stButtonImages_t* images, HDC dc, int state, bool pressed,
                       const stBitmap24_t& image) {
  const wchar_t* caption = b.caption.GetText();
  if (!caption || !*caption) return;
  int slot = state == kStateHigh || state == kStateCheckedHigh           ? kTextHigh
             : state == kStatePressed                                    ? kTextPressed
             : state == kStateDisabled || state == kStateDisabledChecked ? kTextDisabled
                                                                         : kTextNormal;
  COLORREF colour = images->textColors[slot];
  if (b.textColorGiven && slot != kTextDisabled) colour = b.textColor;
  if (colour == kNoTextColor) colour = 0;
  const RECT& zone = images->textRegion;  // x, y, width, height
  int left = std::max<int>(zone.left, 0), top = std::max<int>(zone.top, 0);
  int right = zone.left + zone.right, bottom = zone.top + zone.bottom;
  if (right < 0) right = image.width + 1 + right;
  if (bottom < 0) bottom = image.height + bottom;
  right = std::max(right, 0);
  bottom = std::max(bottom, 0);
  HGDIOBJ oldFont = SelectObject(dc, b.hFont ? b.hFont : (HFONT)GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  if (right - left < 10 || bottom - top < 10) {
    // A zone too small to hold a caption says so over the whole button.
    RECT whole{0, 0, image.width + 1, image.height + 1};
    DrawTextW(dc, L"##BAD CLIP##", -1, &whole, DT_WORDBREAK | DT_VCENTER | DT_CENTER);
  } else {
    RECT measure{left, top, right, bottom};
    DrawTextW(dc, caption, -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_VCENTER | DT_CENTER);
    int height = measure.bottom - measure.top;
    int middle = (top + bottom) / 2;
    RECT place{left, middle - height / 2, right, middle - height / 2 + height};
    if (pressed) OffsetRect(&place, images->pressMove, images->pressMove);
    DrawTextW(dc, caption, -1, &place, DT_WORDBREAK | DT_VCENTER | DT_CENTER);
  }
  SelectObject(dc, oldFont);
}

// Every style kind is painted on one path: the state's image, then a static style's caption.
int PaintStyleImage(stEngineControl_t* record, DRAWITEMSTRUCT* item) {
  stButtonData_t& b = record->Block<stButtonData_t>();
  stButtonImages_t* images = b.styleImages;
  if (!images) return 1;
  // Kept compressed while the window was hidden by its close box.
  images->Unpack();
  bool checked = (b.isCheckbox || b.isRadio) && Flag(b.checked);
  bool hot = Flag(b.hot) != 0;
  UINT s = item->itemState;
  int state = checked ? (hot ? kStateCheckedHigh : kStatePressed) : (hot ? kStateHigh : kStateNormal);
  bool press = (s & ODS_SELECTED) && (s & ODS_FOCUS);
  if (press) state = b.isCheckbox || b.isRadio ? kStateCheckedHigh : kStatePressed;
  if (s & ODS_HOTLIGHT) state = checked ? kStateCheckedHigh : kStateHigh;
  if ((s & ODS_DISABLED) || b.disabled) state = checked ? kStateDisabledChecked : kStateDisabled;
  int shown = images->set.images[state].pixels ? state : kStateNormal;
  // The image is ready: what lay under the button when it was composed is in it already.
  const stBitmap24_t& image = images->set.images[shown];
  if (!image.pixels) return 1;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = image.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(item->hDC, 0, 0, (DWORD)image.width, (DWORD)image.height, 0, 0, 0, (UINT)image.height,
                    image.pixels, &info, DIB_RGB_COLORS);
  if (images->kind == kStyleStatic) DrawStaticCaption(b, images, item->hDC, state, checked || press, image);
  return 1;
}

}  // namespace

int DrawCompositeButton(stEngineControl_t* record, DRAWITEMSTRUCT* item) {
  return PaintStyleImage(record, item);
}

int DrawStyledButton(stEngineControl_t* record, DRAWITEMSTRUCT* item) {
  const stButtonImages_t* images = record->Block<stButtonData_t>().styleImages;
  if (images && images->kind != kStyleStatic) return DrawCompositeButton(record, item);
  return PaintStyleImage(record, item);
}

}  // namespace Quor
