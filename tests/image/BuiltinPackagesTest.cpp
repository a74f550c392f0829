// The packages built into the toolkit: every one opens the way its caller opens it, every key its
// caller looks up is there with the right kind, and the pictures have the sizes and relations their
// callers rely on.
#include "image/BuiltinPackages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "image/PgrPackage.h"
#include "support/BitmapPixels.h"

namespace {

using namespace Quor;

enum eKind { kText, kInt, kPoint, kColor, kBool, kBmp, kPicture /* BMP or JPEG */ };

struct stKey_t {
  const char* key;
  eKind kind;
};

const char* const kAllPackages[] = {
    kPkgButtonMed,     kPkgButtonSmall,    kPkgCheckboxMed, kPkgIconInfo,        kPkgIconStop,
    kPkgIconEnterData, kPkgIconQuestion,   kPkgIconWarning, kPkgIconUser,        kPkgSliderSkin,
    kPkgHoverWindow,   kPkgArrowBox,       kPkgColorWheel,  kPkgImageWindowHelp, kPkgBeforeAfter,
    kPkgProcessWindow, kPkgProcessOverlay, kPkgLibraryInfo};

// Opens a package the way its callers do: with its size when it has no header, from the data alone
// when it has one.
class COpened {
 public:
  explicit COpened(const char* name) : m_info(FindBuiltinPackage(name)) {
    if (!m_info) return;
    m_result = m_info->hasHeader ? m_package.OpenMem(m_info->data, 0)
                                 : m_package.OpenMem(m_info->data, m_info->size);
  }
  bool Ok() const { return m_info && m_result == kPgrOk; }
  CPgrPackage& operator*() { return m_package; }
  CPgrPackage* operator->() { return &m_package; }

 private:
  const stBuiltinPackage_t* m_info;
  CPgrPackage m_package;
  int m_result = -1;
};

int Weight(const stBitmap24_t& b, int x, int y) { return QuorTest::PixelFromTop(b, x, y).blue; }

void ExpectGrey(const stBitmap24_t& b, const std::string& what) {
  for (int y = 0; y < b.height; y++) {
    for (int x = 0; x < b.width; x++) {
      RgbColor c = QuorTest::PixelFromTop(b, x, y);
      ASSERT_TRUE(c.red == c.green && c.green == c.blue) << what << " at " << x << "," << y;
    }
  }
}

// Checks one key's presence and kind.
void ExpectKey(CPgrPackage& p, const std::string& package, const stKey_t& k) {
  std::string what = package + " " + k.key;
  const char* value = p.GetString(k.key);
  ASSERT_NE(value, nullptr) << what;
  int a = 0, b = 0, c = 0;
  switch (k.kind) {
    case kText:
      EXPECT_GT(std::strlen(value), 0u) << what;
      break;
    case kInt:
      EXPECT_EQ(p.ReadInt(&a, k.key), kPgrOk) << what;
      EXPECT_EQ(std::to_string(a), value) << what;
      break;
    case kPoint:
      EXPECT_EQ(p.ReadPoint(&a, &b, k.key), kPgrOk) << what;
      break;
    case kColor:
      EXPECT_EQ(p.ReadColor(&a, &b, &c, k.key), kPgrOk) << what;
      EXPECT_TRUE(RgbColor(a, b, c).IsValid()) << what;
      break;
    case kBool:
      EXPECT_TRUE(std::strcmp(value, "TRUE") == 0 || std::strcmp(value, "FALSE") == 0) << what;
      break;
    case kBmp:
    case kPicture: {
      int size = 0;
      char* bytes = p.GetBytes(nullptr, k.key, &size, false);
      ASSERT_NE(bytes, nullptr) << what;
      bool bmp = size > 54 && bytes[0] == 'B' && bytes[1] == 'M';
      CPgrPackage::FreeMem(&bytes);
      if (k.kind == kBmp) {
        EXPECT_TRUE(bmp) << what << ": the style loaders read BMP only";
      }
      EXPECT_TRUE(p.GetBitmapEx(k.key).HasData()) << what;
      break;
    }
  }
}

TEST(BuiltinPackagesTest, EveryPackageOpensTheWayItsCallerOpensIt) {
  int count = 0;
  const stBuiltinPackage_t* all = GetBuiltinPackages(&count);
  std::set<std::string> names;
  for (int i = 0; i < count; i++) names.insert(all[i].name);
  EXPECT_EQ(names, std::set<std::string>(std::begin(kAllPackages), std::end(kAllPackages)));
  for (int i = 0; i < count; i++) {
    const stBuiltinPackage_t& pkg = all[i];
    CPgrPackage p;
    EXPECT_EQ(p.OpenMem(pkg.data, pkg.size), kPgrOk) << pkg.name;
    if (pkg.hasHeader) {
      CPgrPackage byData(pkg.data);
      EXPECT_FALSE(byData.Failed()) << pkg.name;
    } else {
      EXPECT_EQ(p.OpenMem(pkg.data, 0), kPgrBadSize) << pkg.name;
    }
  }
  EXPECT_EQ(FindBuiltinPackage("NoSuchPackage"), nullptr);
  EXPECT_EQ(FindBuiltinPackage(nullptr), nullptr);
}

// The packages opened by GetPackageBitmap or the package constructor must carry the header.
TEST(BuiltinPackagesTest, HeaderWhereTheCallerGivesNoSize) {
  for (const char* name : {kPkgSliderSkin, kPkgArrowBox, kPkgColorWheel, kPkgImageWindowHelp, kPkgBeforeAfter,
                           kPkgProcessWindow, kPkgProcessOverlay, kPkgLibraryInfo}) {
    EXPECT_TRUE(FindBuiltinPackage(name)->hasHeader) << name;
  }
  bool ok = false;
  EXPECT_TRUE(GetPackageBitmap("image", FindBuiltinPackage(kPkgImageWindowHelp)->data, &ok).HasData());
  EXPECT_TRUE(ok);
  EXPECT_TRUE(GetPackageBitmap("image", FindBuiltinPackage(kPkgBeforeAfter)->data, &ok).HasData());
  EXPECT_TRUE(ok);
}

// [Button and checkbox styles]

const char* const kButtonStates[] = {"Normal", "High", "Pressed", "Disabled"};
const char* const kCheckboxStates[] = {"Normal",   "High",        "Pressed",
                                       "Disabled", "CheckedHigh", "DisabledChecked"};
const char* const kComponents[] = {"Stroke",      "Glow",    "Gloss",  "Graphic",
                                   "GraphicMask", "Outline", "Shadow", "Button"};

struct stStyle_t {
  const char* package;
  const char* section;
  bool checkbox;
};
const stStyle_t kStyles[] = {{kPkgButtonMed, "CompButton", false},
                             {kPkgButtonSmall, "CompButton", false},
                             {kPkgCheckboxMed, "CompCheckbox", true}};

TEST(BuiltinPackagesTest, CompositeStylesHaveEveryStateAndColourStyle) {
  for (const stStyle_t& s : kStyles) {
    COpened p(s.package);
    ASSERT_TRUE(p.Ok()) << s.package;
    std::string sec = s.section;
    EXPECT_STREQ(p->GetString(s.section, "Name"), s.package);
    EXPECT_EQ(p->GetString(s.checkbox ? "CompButton" : "CompCheckbox", "Name"), nullptr);
    EXPECT_EQ(p->GetString("StaticButtonStyle", "Name"), nullptr);
    std::vector<stKey_t> keys = {{"DefaultPad", kInt},
                                 {"DefaultFont", kText},
                                 {"DefaultColorStyle", kText},
                                 {"Style", kText},
                                 {"DefaultStyle", kBool}};
    if (!s.checkbox) {
      for (const char* k : {"TextZone:TopLeft", "TextZone:Size", "MiddleZone:TopLeft", "MiddleZone:Size"}) {
        keys.push_back({k, kPoint});
      }
    }
    std::vector<std::string> texts;  // the keys outlive the loop below
    for (const stKey_t& k : keys) {
      texts.push_back(sec + ":" + k.key);
      ExpectKey(*p, s.package, {texts.back().c_str(), k.kind});
    }

    // Each state: its colour, text offset and weight bitmaps of the Button's size.
    const auto* states = s.checkbox ? kCheckboxStates : kButtonStates;
    int stateCount = s.checkbox ? 6 : 4;
    CBitmap normal = p->GetBitmapEx((sec + ":Normal:Bitmaps:Button").c_str());
    ASSERT_TRUE(normal.HasData()) << s.package;
    for (int i = 0; i < stateCount; i++) {
      std::string st = sec + ":" + states[i];
      ExpectKey(*p, s.package, {(st + ":StrokeColor").c_str(), kColor});
      ExpectKey(*p, s.package, {(st + ":TextOffset").c_str(), kPoint});
      ExpectKey(*p, s.package, {(st + ":Bitmaps:Button").c_str(), kBmp});
      for (const char* c : kComponents) {
        std::string key = st + ":Bitmaps:" + c;
        if (!p->HasBytes(nullptr, key.c_str())) continue;
        ExpectKey(*p, s.package, {key.c_str(), kBmp});
        CBitmap b = p->GetBitmapEx(key.c_str());
        EXPECT_EQ(b.width, normal.width) << key;
        EXPECT_EQ(b.height, normal.height) << key;
        if (std::strcmp(c, "Graphic") != 0) ExpectGrey(b, key);
      }
      EXPECT_EQ(p->HasBytes(nullptr, (st + ":Bitmaps:Graphic").c_str()),
                p->HasBytes(nullptr, (st + ":Bitmaps:GraphicMask").c_str()))
          << st;
    }

    // Colour styles from 1 without a gap, each complete; the default is one of them.
    std::set<std::string> colourNames;
    for (int n = 1;; n++) {
      std::string cs = sec + ":ColorStyles:" + std::to_string(n) + ":";
      const char* name = p->GetString((cs + "Name").c_str());
      if (!name) break;
      colourNames.insert(name);
      for (const char* c :
           {"ButtonColor", "OutlineColor", "TextNormal", "TextHigh", "TextPressed", "TextDisabled"}) {
        ExpectKey(*p, s.package, {(cs + c).c_str(), kColor});
      }
    }
    EXPECT_GE(colourNames.size(), 2u) << s.package;
    EXPECT_TRUE(colourNames.count(p->GetString(s.section, "DefaultColorStyle"))) << s.package;
    // The "DefaultLight" style group asks the medium button for its "gray" colour style.
    if (std::strcmp(s.package, kPkgButtonMed) == 0) {
      EXPECT_TRUE(colourNames.count("gray"));
    }
  }
}

// A composite button widens by repeating the column at its left edge width: every weight bitmap
// must be uniform across the middle, or a wide button would show a stretched corner.
TEST(BuiltinPackagesTest, ButtonsWidenWithoutArtefacts) {
  for (const stStyle_t& s : kStyles) {
    if (s.checkbox) continue;
    COpened p(s.package);
    ASSERT_TRUE(p.Ok());
    bool ok = false;
    POINT zone = p->GetPoint(s.section, "MiddleZone:TopLeft", &ok);
    POINT zoneSize = p->GetPoint(s.section, "MiddleZone:Size", &ok);
    CBitmap normal = p->GetBitmapEx("CompButton:Normal:Bitmaps:Button");
    int left = zone.x >= 2 ? zone.x - 1 : 1, right = std::max(1, normal.width - zoneSize.x - zone.x);
    EXPECT_GE(left, 4) << s.package;  // room for the rounded corners
    EXPECT_EQ(left, right) << s.package;
    EXPECT_LT(left + right, normal.width) << s.package;
    POINT textSize = p->GetPoint(s.section, "TextZone:Size", &ok);
    EXPECT_LE(textSize.y, normal.height) << s.package;
    for (const char* state : kButtonStates) {
      for (const char* c : kComponents) {
        std::string key = std::string("CompButton:") + state + ":Bitmaps:" + c;
        CBitmap b = p->GetBitmapEx(key.c_str());
        if (!b.HasData()) continue;
        for (int y = 0; y < b.height; y++) {
          for (int x = left; x < b.width - right; x++) {
            ASSERT_EQ(QuorTest::PixelFromTop(b, x, y), QuorTest::PixelFromTop(b, left, y))
                << key << " column " << x << " row " << y;
          }
        }
      }
    }
  }
}

// [Icons] Static bitmaps: picture, mask and shadow of one size, centred.

TEST(BuiltinPackagesTest, IconsAreStaticBitmaps) {
  for (const char* name :
       {kPkgIconInfo, kPkgIconStop, kPkgIconEnterData, kPkgIconQuestion, kPkgIconWarning, kPkgIconUser}) {
    COpened p(name);
    ASSERT_TRUE(p.Ok()) << name;
    EXPECT_STREQ(p->GetString("StaticBitmap", "Name"), name);
    ExpectKey(*p, name, {"StaticBitmap:Center", kPoint});
    for (const char* k :
         {"StaticBitmap:Bitmaps:Graphic", "StaticBitmap:Bitmaps:Mask", "StaticBitmap:Bitmaps:ShadowMask"}) {
      ExpectKey(*p, name, {k, kBmp});
    }
    CBitmap graphic = p->GetBitmapEx("StaticBitmap:Bitmaps:Graphic");
    CBitmap mask = p->GetBitmapEx("StaticBitmap:Bitmaps:Mask");
    CBitmap shadow = p->GetBitmapEx("StaticBitmap:Bitmaps:ShadowMask");
    EXPECT_EQ(graphic.width, mask.width);
    EXPECT_EQ(graphic.height, mask.height);
    EXPECT_EQ(graphic.width, shadow.width);
    EXPECT_EQ(graphic.height, shadow.height);
    EXPECT_GE(graphic.width, 16);
    EXPECT_LE(graphic.width, 32);
    POINT c = p->GetPoint("StaticBitmap:Center");
    EXPECT_EQ(c.x, graphic.width / 2);
    EXPECT_EQ(c.y, graphic.height / 2);
    ExpectGrey(mask, name);
    EXPECT_EQ(Weight(mask, c.x, c.y), 255) << name;
    EXPECT_EQ(Weight(mask, 0, 0), 0) << name;  // a shape, not a square
  }
}

// [Controls]

TEST(BuiltinPackagesTest, SliderSkin) {
  COpened p(kPkgSliderSkin);
  ASSERT_TRUE(p.Ok());
  ExpectKey(*p, kPkgSliderSkin, {"StyleName", kText});
  for (const char* k : {"SliderStartX", "SliderStartY", "LeftBarWidth", "RightBarWidth", "MiddleLine"}) {
    ExpectKey(*p, kPkgSliderSkin, {k, kInt});
  }
  for (const char* k :
       {"Bitmaps:BarGraphic", "Bitmaps:HandleGraphic", "Bitmaps:ShadowMask", "Bitmaps:GlowMask"}) {
    ExpectKey(*p, kPkgSliderSkin, {k, kPicture});
  }
  CBitmap bar = p->GetBitmapEx("Bitmaps:BarGraphic");
  EXPECT_LT(p->GetInt("MiddleLine"), bar.height);
}

// The hover window reads 16-wide shadow ends of 31 rows, 13-wide body ends of 27 rows with one
// stride, the first pixel of each middle row, and a wallpaper as wide as the widest tip.
TEST(BuiltinPackagesTest, HoverSkinShapes) {
  COpened p(kPkgHoverWindow);
  ASSERT_TRUE(p.Ok());
  struct {
    const char* key;
    int width, minWidth, minRows;
  } shapes[] = {{"Bitmaps:ShadowLeft", 16, 16, 31}, {"Bitmaps:ShadowRight", 16, 16, 31},
                {"Bitmaps:ShadowMiddle", 0, 1, 31}, {"Bitmaps:Left", 13, 13, 27},
                {"Bitmaps:Right", 13, 13, 27},      {"Bitmaps:Middle", 0, 1, 27},
                {"Bitmaps:Wallpaper1", 0, 1, 1},    {"Bitmaps:Wallpaper2", 0, 1199, 27}};
  for (const auto& s : shapes) {
    ExpectKey(*p, kPkgHoverWindow, {s.key, kPicture});
    CBitmap b = p->GetBitmapEx(s.key);
    if (s.width) {
      EXPECT_EQ(b.width, s.width) << s.key;
    }
    EXPECT_GE(b.width, s.minWidth) << s.key;
    EXPECT_GE(b.height, s.minRows) << s.key;
  }
  EXPECT_EQ(p->GetBitmapEx("Bitmaps:Left").stride, p->GetBitmapEx("Bitmaps:Right").stride);
  // The body covers the text rows in full: the middle's first pixel, for every band row.
  CBitmap middle = p->GetBitmapEx("Bitmaps:Middle");
  for (int row = 0; row < 27; row++) EXPECT_EQ(middle.pixels[(size_t)row * middle.stride], 255) << row;
}

// Four masks of one size, the shapes pointing the right way; coverage is the brightest channel.
TEST(BuiltinPackagesTest, ArrowBoxMasks) {
  COpened p(kPkgArrowBox);
  ASSERT_TRUE(p.Ok());
  for (const char* k :
       {"Bitmaps:UpMask", "Bitmaps:UpShadowMask", "Bitmaps:UpBevelMask", "Bitmaps:DnMask",
        "Bitmaps:DnShadowMask", "Bitmaps:DnBevelMask", "Bitmaps:UpPressedMask", "Bitmaps:UpPressedBevelMask",
        "Bitmaps:DnPressedMask", "Bitmaps:DnPressedBevelMask"}) {
    ExpectKey(*p, kPkgArrowBox, {k, kBmp});
  }
  CBitmap up = p->GetBitmapEx("Bitmaps:UpMask");
  EXPECT_EQ(up.width, 12);
  EXPECT_EQ(up.height, 8);
  for (const char* k : {"Bitmaps:DnMask", "Bitmaps:UpPressedMask", "Bitmaps:DnPressedMask"}) {
    CBitmap b = p->GetBitmapEx(k);
    EXPECT_EQ(b.width, up.width) << k;
    EXPECT_EQ(b.height, up.height) << k;
    EXPECT_EQ(b.stride, up.stride) << k;
  }
  // An up arrow is wider at the bottom of the picture than at its top; a down arrow the reverse.
  auto rowCoverage = [](const stBitmap24_t& b, int y) {
    int s = 0;
    for (int x = 0; x < b.width; x++) s += Weight(b, x, y);
    return s;
  };
  for (const char* k : {"Bitmaps:UpMask", "Bitmaps:UpPressedMask"}) {
    CBitmap b = p->GetBitmapEx(k);
    EXPECT_LT(rowCoverage(b, 2), rowCoverage(b, 5)) << k;
  }
  for (const char* k : {"Bitmaps:DnMask", "Bitmaps:DnPressedMask"}) {
    CBitmap b = p->GetBitmapEx(k);
    EXPECT_GT(rowCoverage(b, 2), rowCoverage(b, 5)) << k;
  }
}

TEST(BuiltinPackagesTest, ColorWheelGeometry) {
  COpened p(kPkgColorWheel);
  ASSERT_TRUE(p.Ok());
  for (const char* k :
       {"Bitmaps:ShadowMask", "Bitmaps:WheelMask", "Bitmaps:TriangleMask", "Bitmaps:BigRing:RingMask",
        "Bitmaps:BigRing:GlowMask", "Bitmaps:SmallRing:RingMask", "Bitmaps:SmallRing:GlowMask"}) {
    ExpectKey(*p, kPkgColorWheel, {k, kBmp});
    ExpectGrey(p->GetBitmapEx(k), k);
  }
  for (const char* k : {"BigRing:Center", "SmallRing:Center", "Center"})
    ExpectKey(*p, kPkgColorWheel, {k, kPoint});
  ExpectKey(*p, kPkgColorWheel, {"Radius", kInt});
  ExpectKey(*p, kPkgColorWheel, {"CircleWidth", kInt});

  CBitmap wheel = p->GetBitmapEx("Bitmaps:WheelMask");
  CBitmap triangle = p->GetBitmapEx("Bitmaps:TriangleMask");
  CBitmap shadow = p->GetBitmapEx("Bitmaps:ShadowMask");
  const int w = wheel.width, h = wheel.height;
  EXPECT_GE(w, 200);
  EXPECT_LE(w, 260);
  EXPECT_EQ(w, h);
  for (const CBitmap* b : {&triangle, &shadow}) {
    EXPECT_EQ(b->width, w);
    EXPECT_EQ(b->height, h);
  }
  // The hue ring is computed about (W / 2, H / 2): the ring's centre must be there.
  POINT c = p->GetPoint("Center");
  EXPECT_EQ(c.x, w / 2);
  EXPECT_EQ(c.y, h / 2);
  const int radius = p->GetInt("Radius"), width = p->GetInt("CircleWidth");
  ASSERT_GT(radius, 0);
  ASSERT_GT(width, 0);
  EXPECT_LE(radius + width / 2, w / 2);
  for (int i = 0; i < 16; i++) {
    double a = i * M_PI / 8;
    auto at = [&](double r) {
      return Weight(wheel, (int)std::lround(c.x + r * std::cos(a)), (int)std::lround(c.y + r * std::sin(a)));
    };
    EXPECT_EQ(at(radius), 255) << i;  // the centre line of the ring
    EXPECT_EQ(at(radius - width / 2.0 - 2), 0) << i;
    EXPECT_EQ(at(radius + width / 2.0 + 2), 0) << i;
  }
  // The triangle: inside the ring's inner edge, apex up in the box's middle column, base horizontal.
  int top = h, bottom = -1, left = w, right = -1;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      if (!Weight(triangle, x, y)) continue;
      top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x),
      right = std::max(right, x);
      EXPECT_LT(std::hypot(x - c.x, y - c.y), radius - width / 2.0) << x << "," << y;
    }
  }
  ASSERT_GE(bottom, 0);
  int apexColumn = left + (right - left + 1) / 2;
  EXPECT_EQ(apexColumn, c.x);
  int apexRow = top;
  while (Weight(triangle, apexColumn, apexRow) < 128) apexRow++;
  EXPECT_LE(apexRow - top, 3);  // the apex is the triangle's top
  int baseCovered = 0;
  for (int x = left; x <= right; x++) baseCovered += Weight(triangle, x, bottom - 1) >= 128;
  EXPECT_GT(baseCovered, (right - left) * 8 / 10);
  EXPECT_EQ(Weight(triangle, c.x, (top + bottom) / 2), 255);
  // Each indicator's centre is its mask's centre pixel.
  for (const char* ring : {"BigRing", "SmallRing"}) {
    POINT rc = p->GetPoint(ring, "Center");
    for (const char* m : {"RingMask", "GlowMask"}) {
      CBitmap b = p->GetBitmapEx((std::string("Bitmaps:") + ring + ":" + m).c_str());
      EXPECT_EQ(rc.x, b.width / 2) << ring << m;
      EXPECT_EQ(rc.y, b.height / 2) << ring << m;
      EXPECT_EQ(b.width % 2, 1) << ring << m;
      int strongest = 0;
      for (int x = 0; x < b.width; x++) strongest = std::max(strongest, Weight(b, x, rc.y));
      EXPECT_LT(Weight(b, rc.x, rc.y) * 4, strongest) << ring << m;  // a ring, open in the middle
    }
  }
}

// [Windows]

TEST(BuiltinPackagesTest, ImageWindowPictures) {
  COpened help(kPkgImageWindowHelp);
  ASSERT_TRUE(help.Ok());
  ExpectKey(*help, kPkgImageWindowHelp, {"Image", kPicture});
  CBitmap picture = help->GetBitmapEx("image");
  // The instructions window is as wide as its widest line + 60 or the picture, whichever is less:
  // the longest instruction in Arial 15 is about 540 pixels.
  EXPECT_GE(picture.width, 600);
  EXPECT_LE(picture.height, 300);
  EXPECT_EQ(QuorTest::PixelFromTop(picture, 0, 0), RgbColor(32, 32, 32));  // the window's own background

  COpened before(kPkgBeforeAfter);
  ASSERT_TRUE(before.Ok());
  ExpectKey(*before, kPkgBeforeAfter, {"Image", kPicture});
  CBitmap background = before->GetBitmapEx("image");
  EXPECT_GE(background.width, 1920);  // behind a maximised window
  EXPECT_GE(background.height, 1080);
}

TEST(BuiltinPackagesTest, ProcessWindowSkin) {
  COpened p(kPkgProcessWindow);
  ASSERT_TRUE(p.Ok());
  const stKey_t keys[] = {{"Bitmaps:Backdrop", kPicture},
                          {"Bitmaps:DebugWindow:Bitmap", kPicture},
                          {"Bitmaps:DebugWindow:WinLoc", kPoint},
                          {"Bitmaps:DebugWindow:RegionLoc", kPoint},
                          {"Bitmaps:DebugWindow:RegionSize", kPoint},
                          {"CloseButtonSize", kPoint},
                          {"Colors:DebugText", kColor},
                          {"Colors:DebugBg", kColor},
                          {"WinSizeNormal", kInt},
                          {"TitleBarHeight", kInt},
                          {"LinePostSpace", kInt},
                          {"Colors:LineNumBg", kColor},
                          {"Colors:LineNumFg", kColor},
                          {"Bitmaps:Help", kPicture}};
  for (const stKey_t& k : keys) ExpectKey(*p, kPkgProcessWindow, k);
  CBitmap backdrop = p->GetBitmapEx("Bitmaps:Backdrop"), area = p->GetBitmapEx("Bitmaps:DebugWindow:Bitmap");
  POINT at = p->GetPoint("Bitmaps:DebugWindow:WinLoc"), region = p->GetPoint("Bitmaps:DebugWindow:RegionLoc");
  POINT regionSize = p->GetPoint("Bitmaps:DebugWindow:RegionSize"), close = p->GetPoint("CloseButtonSize");
  EXPECT_LE(at.x + area.width, backdrop.width);
  EXPECT_LE(at.y + area.height, backdrop.height);
  EXPECT_LE(region.x + regionSize.x, area.width);
  EXPECT_LE(region.y + regionSize.y, area.height);
  EXPECT_GT(regionSize.y, 100);
  const int collapsed = p->GetInt("WinSizeNormal"), strip = p->GetInt("TitleBarHeight");
  EXPECT_GT(strip, 0);
  EXPECT_LT(strip, collapsed);
  EXPECT_LE(collapsed, at.y);  // the collapsed window shows the title bar, not the text area
  EXPECT_LE(close.x, backdrop.width / 4);
  EXPECT_LE(close.y, collapsed);

  for (const char* button : {"Terminate", "ShowDebugTop", "ShowDebugBottom", "ShowLinesTop",
                             "ShowLinesBottom", "HelpTop", "HelpBottom"}) {
    std::string b = std::string("Buttons:") + button;
    ExpectKey(*p, kPkgProcessWindow, {(b + ":Normal").c_str(), kPicture});
    ExpectKey(*p, kPkgProcessWindow, {(b + ":Pressed").c_str(), kPicture});
    ExpectKey(*p, kPkgProcessWindow, {(b + ":Location").c_str(), kPoint});
    ExpectKey(*p, kPkgProcessWindow, {(b + ":Show").c_str(), kBool});
    EXPECT_TRUE(p->GetBool(false, (b + ":Show").c_str())) << b;
    CBitmap normal = p->GetBitmapEx((b + ":Normal").c_str()),
            pressed = p->GetBitmapEx((b + ":Pressed").c_str());
    EXPECT_EQ(normal.width, pressed.width) << b;
    EXPECT_EQ(normal.height, pressed.height) << b;
    POINT loc = p->GetPoint((b + ":Location").c_str());
    EXPECT_LE(loc.x + normal.width, backdrop.width - close.x) << b;  // clear of the close box
    EXPECT_LE(loc.y + normal.height, backdrop.height) << b;
    // The top buttons and the end button are used while the text area is closed: in the title bar.
    if (b.find("Bottom") == std::string::npos) {
      EXPECT_LE(loc.y + normal.height, collapsed) << b;
    }
  }
  // Pictures are stored bottom row first, as the window draws them: the accent line is at the top.
  EXPECT_EQ(QuorTest::PixelFromTop(backdrop, backdrop.width / 3, 1), RgbColor(61, 139, 253));

  COpened overlay(kPkgProcessOverlay);
  ASSERT_TRUE(overlay.Ok());
  ExpectKey(*overlay, kPkgProcessOverlay, {"Bitmap", kPicture});
  CBitmap title = overlay->GetBitmapEx("Bitmap");
  EXPECT_LE(title.width, backdrop.width);
  EXPECT_LE(title.height, collapsed);
  // Drawn over the backdrop at (0, 0), it repeats the backdrop under it where it has no title.
  EXPECT_EQ(QuorTest::PixelFromTop(title, 2, 1), QuorTest::PixelFromTop(backdrop, 2, 1));
  EXPECT_EQ(QuorTest::PixelFromTop(title, title.width - 1, title.height - 1),
            QuorTest::PixelFromTop(backdrop, title.width - 1, title.height - 1));
}

TEST(BuiltinPackagesTest, LibraryInformationPicture) {
  COpened p(kPkgLibraryInfo);
  ASSERT_TRUE(p.Ok());
  ExpectKey(*p, kPkgLibraryInfo, {"Image", kPicture});
  CBitmap picture = p->GetBitmapEx("Image");
  // The version text (Arial 11 bold, about 200 pixels) goes in the bottom-right corner.
  EXPECT_GE(picture.width, 300);
  EXPECT_GE(picture.height, 150);
}

}  // namespace
