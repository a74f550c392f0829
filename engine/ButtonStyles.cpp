// Composite button styles from resource packages: the record, its colour styles, and loading it.
// Invariant: a failed load leaves a freed record behind; nothing half-loaded is ever registered.
// Sections: Records, Loading, Static styles
#include "engine/ButtonStyles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/CWinEngine.h"
#include "engine/OptionTextScan.h"
#include "image/PgrPackage.h"

namespace Quor {

// [SECTION] Records

void stStateComponents_t::Free() {
  for (stBitmap24_t& b : bitmaps) b.Free();
}

void stBitmapSet_t::Free() {
  for (stBitmap24_t& b : images) b.Free();
}

// Assigns the pictures state by state. A null target is ignored, so a caller without an image
// record may still call it.
void CopyBitmapSet(stButtonImages_t* images, const stBitmapSet_t& set) {
  if (!images) return;
  for (int s = 0; s < kStateCount; s++) images->set.images[s] = set.images[s];
}

// Puts the record back to its default values and gives it an empty list of colour styles. It frees
// nothing the record held before, so a loaded record goes through Free first.
void stButtonStyle_t::Init() {
  *this = stButtonStyle_t();
  // A failed allocation leaves colorStyles null instead of throwing. LoadCompButtonStyle tests for
  // that right after Init, and SelectColorStyle refuses a null list.
  colorStyles = new (std::nothrow) stColorStyle_t[kColorStyleLimit];
}

// Releases the pictures and the colour list. The pointer and the count are cleared together, so a
// second Free finds nothing to delete and SelectColorStyle returns false on a freed record. Names
// and measurements stay as they were.
void stButtonStyle_t::Free() {
  for (stStateComponents_t& s : states) s.Free();
  captured.Free();
  delete[] colorStyles;
  colorStyles = nullptr;
  colorStyleCount = 0;
  kind = 0;
}

// Makes one entry of the loaded list current by copying its six colours into the style. The first
// entry whose name matches wins. With an empty name, an empty list or no match the current colours
// are left alone and the result is false.
bool stButtonStyle_t::SelectColorStyle(const char* name) {
  if (!name || !*name || !colorStyles || colorStyleCount <= 0) return false;
  for (int i = 0; i < colorStyleCount; i++) {
    const stColorStyle_t& c = colorStyles[i];
    if (!StrEqualNoCase(c.name, name)) continue;
    buttonColor = c.button;
    outlineColor = c.outline;
    textNormal = c.textNormal;
    textHigh = c.textHigh;
    textPressed = c.textPressed;
    textDisabled = c.textDisabled;
    return true;
  }
  return false;
}

// [SECTION] Loading

namespace {

// Copies text into a fixed buffer, cut to fit and always terminated: with a size of 8, "Checkbox"
// becomes "Checkbo". Null text gives an empty string. The size must be at least 1, because size -
// 1 would wrap at 0.
void CopyText(char* out, size_t size, const char* text) {
  if (!text) text = "";
  size_t n = strnlen(text, size - 1);
  std::memmove(out, text, n);
  out[n] = 0;
}

// A bitmap of the package: false when the value is there but is no picture.
bool LoadStyleBitmap(CPgrPackage* package, const std::string& key, stBitmap24_t* out) {
  // A missing key counts as success and leaves the target untouched, which makes pictures optional
  // by default. A caller that needs a picture has to test for it itself, as LoadCompButtonStyle
  // does with the normal button.
  if (!package->HasBytes(key.c_str())) return true;
  *out = package->GetBitmap(key.c_str());
  return out->pixels != nullptr && out->width > 0 && out->height > 0;
}

// Reads one colour, handing the fallback's three channels to the package as the defaults. Callers
// chain it by passing a colour they have just read as the next fallback.
RgbColor ReadRgb(CPgrPackage* package, const std::string& key, RgbColor fallback) {
  int r = 0, g = 0, b = 0;
  package->ReadRgbOr(&r, &g, &b, fallback.red, fallback.green, fallback.blue, key.c_str());
  return RgbColor(r, g, b);
}

// The position of a name here is also the index into the style's states, so the order must follow
// the state constants. A swapped pair would load one state's pictures into another without any
// error.
const char* const kStateNames[kStateCount] = {"Normal",   "High",        "Pressed",
                                              "Disabled", "CheckedHigh", "DisabledChecked"};
// Indexed in step with a state's bitmaps, so this order must follow the component constants in the
// same way.
const char* const kComponentNames[kCompCount] = {"Stroke",      "Glow",    "Gloss",  "Graphic",
                                                 "GraphicMask", "Outline", "Shadow", "Button"};

// One state's stroke colour, text offset and component bitmaps, under the section's state name.
bool LoadStateComponents(CPgrPackage* package, const std::string& section, int s,
                         stStateComponents_t& state) {
  std::string k = section + ":" + kStateNames[s];
  state.strokeColor = ReadRgb(package, k + ":StrokeColor", RgbColor(0, 0, 0));
  int x = 0, y = 0;
  // ReadPoint reports success with 0. Without a usable value the offset keeps what Init gave it.
  if (package->ReadPoint(&x, &y, (k + ":TextOffset").c_str()) == 0) state.textOffset = {x, y};
  // Stops at the first value that is no picture. The bitmaps loaded until then stay in the state,
  // and the caller releases them by freeing the whole style.
  for (int c = 0; c < kCompCount; c++)
    if (!LoadStyleBitmap(package, k + ":Bitmaps:" + kComponentNames[c], &state.bitmaps[c])) return false;
  return true;
}

bool LoadStates(CPgrPackage* package, const std::string& section, stButtonStyle_t* style) {
  for (int s = 0; s < kStateCount; s++)
    if (!LoadStateComponents(package, section, s, style->states[s])) return false;
  return true;
}

// Reads a zone as position and size, both required. The RECT carries the width in right and the
// height in bottom, not edges: TopLeft 10,4 with Size 60,20 is stored as {10, 4, 60, 20}. Code
// that uses these zones must not treat right as a coordinate.
bool ReadZone(CPgrPackage* package, const std::string& section, const char* name, RECT* zone) {
  int x = 0, y = 0, w = 0, h = 0;
  if (package->ReadPoint(&x, &y, (section + ":" + name + ":TopLeft").c_str()) != 0) return false;
  if (package->ReadPoint(&w, &h, (section + ":" + name + ":Size").c_str()) != 0) return false;
  *zone = {x, y, w, h};
  return true;
}

}  // namespace

// Fills the style from a package holding either a composite button or a composite checkbox. Null
// arguments are refused before the record is touched; after Init, each failure ends with the
// record freed or with no list allocated.
bool LoadCompButtonStyle(CWinEngine*, stButtonStyle_t* style, CPgrPackage* package, const char* name) {
  if (!style || !package) return false;
  style->Init();
  if (!style->colorStyles) return false;
  std::string section;
  const char* packageName = nullptr;
  // The presence of a name key decides the kind. CompButton is asked first, so a package with both
  // sections loads as a button.
  if ((packageName = package->GetString("CompButton:Name"))) {
    section = "CompButton";
    style->kind = 1;
  } else if ((packageName = package->GetString("CompCheckbox:Name"))) {
    section = "CompCheckbox";
    style->kind = 2;
  } else {
    style->Free();
    return false;
  }
  CopyText(style->packageName, sizeof(style->packageName), packageName);
  CopyText(style->styleName, sizeof(style->styleName), name && *name ? name : packageName);
  bool ok = true;
  // Only a button needs the two zones; a checkbox keeps the ones Init gave it.
  if (style->kind == 1)
    ok = ReadZone(package, section, "TextZone", &style->textZone) &&
         ReadZone(package, section, "MiddleZone", &style->middleZone);
  style->defaultPad[0] = package->GetIntOr(0, (section + ":DefaultPad").c_str());
  CopyText(style->defaultFont, sizeof(style->defaultFont),
           package->GetString((section + ":DefaultFont").c_str()));
  ok = ok && LoadStates(package, section, style);
  // LoadStates accepts absent pictures, so the one picture that is mandatory, the normal state's
  // Button component, is checked here. The style's width, height and stride are taken from it
  // below.
  const stBitmap24_t& normal = style->states[kStateNormal].bitmaps[kCompButton];
  ok = ok && normal.pixels && normal.width > 0 && normal.height > 0;
  if (!ok) {
    style->Free();
    return false;
  }
  // The right field of the middle zone is its width. With a picture 100 wide, TopLeft x 10 and
  // width 60, the left part is 9, the right part 100 - 60 - 10 = 30, and the edges together 39.
  // Both parts are kept at 1 or more, even when the zone touches or passes the picture's border.
  int x = style->middleZone.left, w = style->middleZone.right;
  style->leftWidth = x >= 2 ? x - 1 : 1;
  style->rightWidth = std::max(1, normal.width - w - x);
  style->edgeWidth = style->leftWidth + style->rightWidth;
  style->width = normal.width;
  style->height = normal.height;
  style->stride = normal.stride;
  // Entries are numbered from 1 and the first missing name ends the list: with 1, 2 and 4 present,
  // two are loaded. The limit is also the length Init allocates, so the count cannot run past the
  // array.
  for (int n = 1; n <= kColorStyleLimit; n++) {
    std::string k = section + ":ColorStyles:" + std::to_string(n) + ":";
    const char* styleName = package->GetString((k + "Name").c_str());
    if (!styleName) break;
    stColorStyle_t& c = style->colorStyles[style->colorStyleCount++];
    CopyText(c.name, sizeof(c.name), styleName);
    c.button = ReadRgb(package, k + "ButtonColor", RgbColor(0, 0, 0));
    c.textNormal = ReadRgb(package, k + "TextNormal", RgbColor(220, 220, 220));
    // The text colours fall back in a chain, so their order matters. A package giving only
    // TextNormal 10,20,30 gets the same colour for high and pressed, while disabled becomes
    // 128,128,128.
    c.textHigh = ReadRgb(package, k + "TextHigh", c.textNormal);
    c.textPressed = ReadRgb(package, k + "TextPressed", c.textHigh);
    c.textDisabled = ReadRgb(package, k + "TextDisabled", RgbColor(128, 128, 128));
    c.outline = ReadRgb(package, k + "OutlineColor", RgbColor(220, 220, 220));
  }
  CopyText(style->defaultColorStyle, sizeof(style->defaultColorStyle),
           package->GetString((section + ":DefaultColorStyle").c_str()));
  CopyText(style->styleText, sizeof(style->styleText), package->GetString((section + ":Style").c_str()));
  style->defaultStyle = package->GetBool(false, (section + ":DefaultStyle").c_str());
  // Has to come after the list is filled, since it searches it. An empty or unknown default name
  // is no failure: the style keeps the colours Init set.
  style->SelectColorStyle(style->defaultColorStyle);
  return true;
}

void stStaticBitmap_t::Free() {
  graphic.Free();
  mask.Free();
  shadowMask.Free();
  spare.Free();
}

// Loads a single picture with its optional masks. Unlike the button loaders, a package without a
// name is accepted and gets a placeholder name.
bool LoadStaticBitmapStyle(CWinEngine*, stStaticBitmap_t* style, CPgrPackage* package, const char* name) {
  if (!style || !package) return false;
  *style = stStaticBitmap_t();
  const char* packageName = package->GetString("StaticBitmap:Name");
  CopyText(style->packageName, sizeof(style->packageName),
           packageName ? packageName : "Error_No_Name_Specified");
  CopyText(style->styleName, sizeof(style->styleName), name && *name ? name : style->packageName);
  int x = 0, y = 0;
  if (package->ReadPoint(&x, &y, "StaticBitmap:Center") == 0) style->center = {x, y};
  bool ok = LoadStyleBitmap(package, "StaticBitmap:Bitmaps:Graphic", &style->graphic);
  // The masks are optional: one that is not a picture is left out.
  if (!LoadStyleBitmap(package, "StaticBitmap:Bitmaps:Mask", &style->mask)) style->mask.Free();
  if (!LoadStyleBitmap(package, "StaticBitmap:Bitmaps:ShadowMask", &style->shadowMask))
    style->shadowMask.Free();
  // The masks may have loaded even though the graphic failed, so the whole record is released.
  if (!ok) style->Free();
  return ok;
}

// [SECTION] Static styles

void FreeStaticStyleRecord(stStaticButtonStyle_t* record) {
  if (!record) return;
  for (stBitmap24_t& b : record->images) b.Free();
  // The pointer is tested in the loop condition, so a record without plates passes straight
  // through. Pointer and count are cleared afterwards, which makes a repeated call harmless.
  for (int i = 0; record->plates && i < record->plateCount; i++)
    for (stBitmap24_t& b : record->plates[i].images) b.Free();
  delete[] record->plates;
  record->plates = nullptr;
  record->plateCount = 0;
  record->valid = 0;
}

void stStaticButtonStyle_t::Free() { FreeStaticStyleRecord(this); }

namespace {

// Engine colour names by text colour slot. The highlighted name appears twice because the fourth
// slot shares it.
constexpr const char* kTextColorNames[kTextColorCount] = {
    "ButtonTextColor_Normal", "ButtonTextColor_Highlighted", "ButtonTextColor_Pressed",
    "ButtonTextColor_Highlighted", "ButtonTextColor_Disabled"};

// The found flag is needed because 0 is also black. A null engine or an unknown name gives
// kNoTextColor.
COLORREF NamedColor(CWinEngine* engine, const char* name) {
  bool found = false;
  COLORREF c = engine ? engine->GetColor(name, &found) : 0;
  return found ? c : kNoTextColor;
}

// "r,g,b" (all three negative: none) or a colour name.
COLORREF ReadTextColor(CWinEngine* engine, const char* text, COLORREF fallback) {
  int r = 0, g = 0, b = 0;
  // Only three numbers count as a colour: "300,-5,20" is clamped to 255,0,20, while "12,40" is
  // looked up as a name and ends in the fallback if there is none.
  if (std::sscanf(text, " %d , %d , %d", &r, &g, &b) == 3) {
    // Tested before the clamping, which would turn three negative values into black.
    if (r < 0 && g < 0 && b < 0) return kNoTextColor;
    return RGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
  }
  COLORREF named = NamedColor(engine, text);
  return named == kNoTextColor ? fallback : named;
}

// Gives the target its own pixels after releasing its old ones, so source and target must be
// different bitmaps. An empty source is a success that leaves the target empty.
bool CopyBitmap(const stBitmap24_t& from, stBitmap24_t& to) {
  to.Free();
  if (!from.pixels || from.width <= 0 || from.height <= 0) return true;
  if (!stBitmap24_t::Allocate(from.width, from.height, to)) return false;
  // The byte count uses the source's stride, so this relies on Allocate giving the same stride for
  // the same width.
  std::memcpy(to.pixels, from.pixels, (size_t)from.stride * (size_t)from.height);
  return true;
}

// A whole copy: the pixels and, when the source has one, its 8-bit mask, which the composition
// blends a state picture through (the arrow box's white arrows are nothing but their masks).
bool CopyBitmapAndMask(const stBitmap24_t& from, stBitmap24_t& to) {
  if (!CopyBitmap(from, to)) return false;
  if (from.mask && to.pixels) {
    to.AddMask();
    if (!to.mask) return false;
    // The mask has one byte per pixel and no row padding, so 20 by 10 pixels take 200 bytes.
    std::memcpy(to.mask, from.mask, (size_t)from.width * (size_t)from.height);
  }
  return true;
}

}  // namespace

// Loads a button or checkbox made of whole pictures, with its text settings and graphic plates.
// The failure text is cleared first and set only for a name that is too long; other failures
// return false and leave it empty.
bool LoadStaticButtonStyle(CWinEngine* engine, stStaticButtonStyle_t* style, CPgrPackage* package,
                           const char* name, std::string* failure) {
  if (failure) failure->clear();
  if (!style || !package) return false;
  *style = stStaticButtonStyle_t();
  const std::string section = "StaticButtonStyle:";
  const char* packageName = package->GetString("StaticButtonStyle:Name");
  if (!packageName || !*packageName) return false;
  if (std::strlen(packageName) > 100) {
    if (failure) *failure = kStyleNameTooLong;
    return false;
  }
  CopyText(style->packageName, sizeof(style->packageName), packageName);
  CopyText(style->styleName, sizeof(style->styleName), name && *name ? name : packageName);
  // A package with a normal picture for both is treated as a button.
  bool checkbox = package->HasBytes("StaticButtonStyle:Bitmaps:Checkbox:Normal") &&
                  !package->HasBytes("StaticButtonStyle:Bitmaps:Button:Normal");
  bool button = package->HasBytes("StaticButtonStyle:Bitmaps:Button:Normal");
  style->checkbox = checkbox ? 1 : 0;
  // Maps package keys to image slots. A checkbox's Checked picture goes into the slot a button
  // uses for Pressed, so both kinds share one layout.
  struct {
    const char* key;
    int image;
  } const buttonKeys[] = {{"Normal", kStaticNormal},   {"Highlighted", kStaticHigh},
                          {"Pressed", kStaticPressed}, {"Disabled", kStaticDisabled},
                          {"Mask", kStaticMask},       {"ShadowMask", kStaticShadowMask}},
          checkboxKeys[] = {{"Normal", kStaticNormal},     {"Highlighted", kStaticHigh},
                            {"Checked", kStaticPressed},   {"CheckedHigh", kStaticCheckedHigh},
                            {"Disabled", kStaticDisabled}, {"DisabledChecked", kStaticDisabledChecked},
                            {"Mask", kStaticMask},         {"ShadowMask", kStaticShadowMask}};
  bool ok = true;
  if (button)
    for (const auto& k : buttonKeys)
      ok = ok && LoadStyleBitmap(package, section + "Bitmaps:Button:" + k.key, &style->images[k.image]);
  else if (checkbox)
    for (const auto& k : checkboxKeys)
      ok = ok && LoadStyleBitmap(package, section + "Bitmaps:Checkbox:" + k.key, &style->images[k.image]);
  if (!ok) {
    style->Free();
    return false;
  }
  style->width = style->images[kStaticNormal].width;
  style->height = style->images[kStaticNormal].height;
  auto readInt = [&](const char* key) { return package->GetIntOr(0, (section + key).c_str()); };
  style->mouseZone = {readInt("MouseZone:StartX"), readInt("MouseZone:StartY"), readInt("MouseZone:Width"),
                      readInt("MouseZone:Height")};
  style->allowText = package->GetBool(false, "StaticButtonStyle:TextZone:AllowText");
  CopyText(style->defaultFont, sizeof(style->defaultFont),
           package->GetString("StaticButtonStyle:TextZone:Default_font"));
  style->textRegion = {readInt("TextZone:TextRegion:StartX"), readInt("TextZone:TextRegion:StartY"),
                       readInt("TextZone:TextRegion:Width"), readInt("TextZone:TextRegion:Height")};
  style->pressMove = readInt("TextZone:PressMove");
  style->staticPress = package->GetBool(false, "StaticButtonStyle:TextZone:StaticPress");
  // The engine's named colours are the starting values; the checked highlight gets 0 and has no
  // key of its own below.
  for (int i = 0; i < kTextColorCount; i++)
    style->textColors[i] = i == kTextHighChecked ? 0 : NamedColor(engine, kTextColorNames[i]);
  const char* const colourKeys[4] = {"Normal", "Highlighted", "Pressed", "Disabled"};
  const int colourSlots[4] = {kTextNormal, kTextHigh, kTextPressed, kTextDisabled};
  // A package colour replaces the starting value of its slot. Text that is neither numbers nor a
  // known name keeps that value, and three negative numbers store kNoTextColor.
  for (int i = 0; i < 4; i++)
    if (const char* text = package->GetString((section + "TextZone:Colors:" + colourKeys[i]).c_str()))
      style->textColors[colourSlots[i]] = ReadTextColor(engine, text, style->textColors[colourSlots[i]]);
  int count = 0;
  // Counts the plates before allocating, so the array has the exact length. The first number
  // without a name ends the count.
  while (count < 10000 &&
         package->GetString((section + "GraphicPlates:" + std::to_string(count + 1) + ":Name").c_str()))
    count++;
  style->plateOrigin = {readInt("GraphicPlates:StartX"), readInt("GraphicPlates:StartY")};
  if (count > 0) {
    // The parentheses start each plate from its initial values, so a failure halfway can free the
    // plates not yet loaded along with the others.
    style->plates = new (std::nothrow) stGraphicPlate_t[count]();
    if (!style->plates) {
      style->Free();
      return false;
    }
    style->plateCount = count;
  }
  for (int n = 1; n <= count; n++) {
    stGraphicPlate_t& plate = style->plates[n - 1];
    std::string k = section + "GraphicPlates:" + std::to_string(n) + ":";
    plate.pressMove = package->GetIntOr(0, (k + "PressMove").c_str());
    plate.staticPress = package->GetBool(false, (k + "StaticPress").c_str());
    CopyText(plate.name, sizeof(plate.name), package->GetString((k + "Name").c_str()));
    // LoadStyleBitmap accepts a missing key, so HasBytes is what makes the normal picture
    // mandatory. Pressed may be absent, but must be a picture if it is there.
    bool normal = package->HasBytes((k + "Normal").c_str()) &&
                  LoadStyleBitmap(package, k + "Normal", &plate.images[kStateNormal]);
    if (!normal || !LoadStyleBitmap(package, k + "Pressed", &plate.images[kStatePressed])) {
      style->Free();
      return false;
    }
  }
  style->valid = 1;
  return true;
}

// Builds a static style from finished state pictures. It copies pixels and masks, so the style can
// be freed without touching the set. The normal picture is required.
bool StaticButtonStyleFromBitmapSet(CWinEngine* engine, const char* name, const stBitmapSet_t* set,
                                    stStaticButtonStyle_t* style) {
  if (!style || !set || !set->images[kStateNormal].pixels) return false;
  *style = stStaticButtonStyle_t();
  const int from[4] = {kStateNormal, kStateHigh, kStatePressed, kStateDisabled};
  const int to[4] = {kStaticNormal, kStaticHigh, kStaticPressed, kStaticDisabled};
  bool ok = true;
  for (int i = 0; i < 4; i++) ok = ok && CopyBitmapAndMask(set->images[from[i]], style->images[to[i]]);
  // The gaps are filled in this order because Pressed borrows from High, which must be filled by
  // then. A set with only Normal ends with four equal pictures; one with Normal and High uses High
  // for Pressed and Normal for Disabled.
  if (!style->images[kStaticHigh].pixels)
    ok = ok && CopyBitmapAndMask(style->images[kStaticNormal], style->images[kStaticHigh]);
  if (!style->images[kStaticPressed].pixels)
    ok = ok && CopyBitmapAndMask(style->images[kStaticHigh], style->images[kStaticPressed]);
  if (!style->images[kStaticDisabled].pixels)
    ok = ok && CopyBitmapAndMask(style->images[kStaticNormal], style->images[kStaticDisabled]);
  if (!ok) {
    style->Free();
    return false;
  }
  CopyText(style->styleName, sizeof(style->styleName), name);
  CopyText(style->packageName, sizeof(style->packageName), name);
  style->width = style->images[kStaticNormal].width;
  style->height = style->images[kStaticNormal].height;
  for (int i = 0; i < kTextColorCount; i++) style->textColors[i] = NamedColor(engine, kTextColorNames[i]);
  // There is no package to give a text zone, so the text may use the whole picture.
  style->textRegion = {0, 0, style->width, style->height};
  style->pressMove = 1;
  style->valid = 1;
  return true;
}

}  // namespace Quor
