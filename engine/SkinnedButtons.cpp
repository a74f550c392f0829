// Skinned buttons: choosing a button's style while its options are read, composing its images from
// the style, and painting the image of its state.
// Invariant: the style registry and the group table are consulted only on the caller's thread
// (creation) or on the GUI thread while the caller waits, never from two threads at once: lookups
// mark the nodes they find.
// Sections: Style choice, Application, Painting
#include <cstring>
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

bool ResolveButtonStyleName(CWinEngine* engine, std::string* out, const char* style, const char* groupName, int kind,
                            bool accept) {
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
  if (narrow.GetLength() > 0 && narrow.GetLength() <= 1200 && engine->FindStyle(kStyleKeyButton, narrow.GetText())) {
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
  int kind = b.buttonType == 1 ? kStyleControlCheckbox : b.buttonType == 2 ? kStyleControlRadioButton : kStyleControlPushButton;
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
      if (StrEqualNoCase(style->colorStyles[c].name, node->items[i].name)) chosen = style->colorStyles[c].name;
  }
  return chosen;
}

}  // namespace

bool ApplyButtonStyle(CWinEngine* engine, stEngineWindow_t* window, stEngineControl_t* record, bool atCreation) {
  stButtonData_t& b = record->Block<stButtonData_t>();
  const char* name = b.styleName.GetText();
  stStyleNode_t* node = name && *name ? engine->FindStyle(kStyleKeyButton, name) : nullptr;
  if (!node || (node->kind != kStyleKindCompButton && node->kind != kStyleKindCompCheckbox)) {
    if (atCreation) b.styleName.Free();
    return false;
  }
  const stButtonStyle_t registered = RecordOf<stButtonStyle_t>(node->data);
  const stButtonStyle_t* style = &registered;
  auto* images = new (std::nothrow) stButtonImages_t();
  if (!images) return false;
  RgbColor background = b.windowColorValid ? b.windowColor : RgbColor();
  const wchar_t* caption = b.caption.GetText() ? b.caption.GetText() : L"";
  const char* colour = SelectedColorStyle(node, style);
  bool ok = node->kind == kStyleKindCompButton
                ? ComposeCompButton(window, style, images, background, caption, b.hFont, b.fontGiven, colour, b.padX,
                                    b.reqWidth)
                : ComposeCompCheckbox(window, style, images, background, caption, b.hFont, b.fontGiven, colour, b.padX,
                                      b.padY, b.reqWidth, b.reqHeight);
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

void FreeButtonImages(stButtonData_t& b) {
  if (!b.styleImages) return;
  b.styleImages->set.Free();
  delete b.styleImages;
  b.styleImages = nullptr;
}

// [SECTION] Painting

int DrawStyledButton(stEngineControl_t* record, DRAWITEMSTRUCT* item) {
  stButtonData_t& b = record->Block<stButtonData_t>();
  stButtonImages_t* images = b.styleImages;
  if (!images) return 1;
  bool checked = (b.isCheckbox || b.isRadio) && Flag(b.checked);
  bool hot = Flag(b.hot) != 0;
  UINT s = item->itemState;
  int state = checked ? (hot ? kStateCheckedHigh : kStatePressed) : (hot ? kStateHigh : kStateNormal);
  if ((s & ODS_SELECTED) && (s & ODS_FOCUS)) state = b.isCheckbox || b.isRadio ? kStateCheckedHigh : kStatePressed;
  if (s & ODS_HOTLIGHT) state = checked ? kStateCheckedHigh : kStateHigh;
  if ((s & ODS_DISABLED) || b.disabled) state = checked ? kStateDisabledChecked : kStateDisabled;
  const stBitmap24_t& image = images->set.images[state].pixels ? images->set.images[state] : images->set.images[kStateNormal];
  if (!image.pixels) return 1;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = image.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(item->hDC, 0, 0, (DWORD)image.width, (DWORD)image.height, 0, 0, 0, (UINT)image.height, image.pixels,
                    &info, DIB_RGB_COLORS);
  return 1;
}

}  // namespace Quor
