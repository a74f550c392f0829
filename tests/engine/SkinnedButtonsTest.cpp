// Skinned buttons: the default styles and groups, the choice of a button's style, the composed
// state images, and packages that lie about their components.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ControlTestKit.h"
#include "engine/ButtonStyles.h"
#include "image/PgrPackage.h"
#include "resources/tools/PackageWriter.h"
#include "support/BitmapPixels.h"
#include "support/BmpMake.h"
#include "support/ReferenceImage.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// A copy of the registered record (it shares the registry's bitmaps: read only).
const stButtonStyle_t* Registered(const char* name) {
  static stButtonStyle_t copies[4];
  static int next = 0;
  stStyleNode_t* node = Engine()->FindStyle(kStyleKeyButton, name);
  if (!node) return nullptr;
  stButtonStyle_t& copy = copies[next++ % 4];
  copy = RecordOf<stButtonStyle_t>(node->data);
  return &copy;
}

std::string GroupStyle(const char* group, int kind) {
  CSmallString s = Engine()->styleGroups.Lookup(group, kind);
  return s.GetText() ? s.GetText() : "";
}

TEST(SkinnedButtons, TheDefaultStylesAndGroupsAreRegistered) {
  QUOR_WATCHDOG(30);
  Engine();
  const stButtonStyle_t* med = Registered("QuorDefaultButtonMed");
  const stButtonStyle_t* small = Registered("QuorDefaultButtonSmall");
  const stButtonStyle_t* box = Registered("QuorDefaultCheckboxMed");
  ASSERT_NE(med, nullptr);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Engine()->FindStyle(kStyleKeyButton, "QuorDefaultButtonMed")->kind, kStyleKindCompButton);
  EXPECT_EQ(Engine()->FindStyle(kStyleKeyButton, "QuorDefaultCheckboxMed")->kind, kStyleKindCompCheckbox);
  EXPECT_EQ(med->kind, 1);
  EXPECT_EQ(box->kind, 2);
  EXPECT_GT(med->colorStyleCount, 1);
  EXPECT_EQ(med->edgeWidth, med->leftWidth + med->rightWidth);
  EXPECT_EQ(GroupStyle("Default", kStyleControlPushButton), "QuorDefaultButtonSmall");
  EXPECT_EQ(GroupStyle("Default", kStyleControlCheckbox), "QuorDefaultCheckboxMed");
  EXPECT_EQ(GroupStyle("Default", kStyleControlRadioButton), "");
  // A group that takes "default" as its parent falls back to it for kinds it lacks.
  EXPECT_EQ(GroupStyle("DefaultComponent", kStyleControlCheckbox), "QuorDefaultCheckboxMed");
  EXPECT_EQ(GroupStyle("DefaultLight", kStyleControlPushButton), "QuorDefaultButtonMed:gray");
  EXPECT_EQ(GroupStyle("DefaultLight", kStyleControlCheckbox), "");
  // The icons.
  for (const char* icon :
       {"IconInfoSmall", "IconStopSmall", "IconEnterDataSmall", "IconQuestionSmall", "IconWarningSmall"}) {
    stStyleNode_t* node = Engine()->FindStyle(kStyleKeyIcon, icon);
    ASSERT_NE(node, nullptr) << icon;
    EXPECT_EQ(node->kind, kStyleKindIcon);
    EXPECT_NE(RecordOf<stStaticBitmap_t>(node->data).graphic.pixels, nullptr);
  }
  // The slider skin.
  EXPECT_NE(Engine()->sliderSkin.bar.pixels, nullptr);
  EXPECT_NE(Engine()->sliderSkin.handle.pixels, nullptr);
}

TEST(SkinnedButtons, AButtonsStyleComesFromItsOptionsCaptionAndKind) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 400, 300);
  struct {
    int type;
    const wchar_t* caption;
    const char* options;
    const char* styleName;  // "" for an unskinned button
    const wchar_t* shownCaption;
  } cases[] = {
      {0, L"Go", "", "QuorDefaultButtonSmall", L"Go"},
      {1, L"Box", "", "QuorDefaultCheckboxMed", L"Box"},
      {2, L"Radio", "", "", L"Radio"},
      {0, L"Go", "Style=large", "QuorDefaultButtonMed", L"Go"},
      {0, L"Go", "Style=DefaultLight", "QuorDefaultButtonMed:gray", L"Go"},
      {0, L"Go", "Style=Windows", "", L"Go"},
      {0, L"Go", "Style=NoSuchStyle", "", L"Go"},
      {0, L"QuorDefaultButtonMed", "", "QuorDefaultButtonMed", L""},
      {0, L"Go", "Style=QuorDefaultButtonMed:nosuchword", "QuorDefaultButtonMed:nosuchword", L"Go"},
  };
  int y = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    int id = e->CreateButton(w.window, c.type, 5, y, 0, 0, c.caption, c.options);
    y += 30;
    ASSERT_GT(id, 0);
    stButtonData_t& b = e->FindById(id)->Block<stButtonData_t>();
    bool skinned = *c.styleName != 0;
    EXPECT_EQ(b.drawnByStyle != 0, skinned);
    EXPECT_STREQ(b.styleName.GetText() ? b.styleName.GetText() : "", c.styleName);
    EXPECT_STREQ(b.caption.GetText() ? b.caption.GetText() : L"", c.shownCaption);
    if (skinned) {
      ASSERT_NE(b.styleImages, nullptr);
      EXPECT_EQ(e->FindById(id)->width, b.styleImages->width);
      RECT r{};
      GetClientRect(e->FindById(id)->hWnd, &r);
      EXPECT_EQ(r.right, b.styleImages->width);
    }
  }
}

// A skinned checkbox is as large as its box and caption: a size asked for at creation or later
// changes neither its images nor its record, while a skinned push button takes the width asked for.
TEST(SkinnedButtons, ASkinnedCheckboxKeepsTheSizeOfItsBoxAndCaption) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 500, 300);
  auto size = [e](int id) {
    stEngineControl_t* r = e->FindById(id);
    const stButtonData_t& b = r->Block<stButtonData_t>();
    return std::make_pair(b.styleImages ? b.styleImages->width : -1,
                          b.styleImages ? b.styleImages->height : -1);
  };
  int natural = e->CreateButton(w.window, 1, 5, 5, 0, 0, L"Box", "");
  int asked = e->CreateButton(w.window, 1, 5, 50, 300, 90, L"Box", "");
  ASSERT_GT(natural, 0);
  ASSERT_GT(asked, 0);
  ASSERT_GT(size(natural).first, 0);
  EXPECT_EQ(size(asked), size(natural));
  EXPECT_EQ(e->FindById(asked)->width, size(natural).first);
  EXPECT_EQ(e->FindById(asked)->height, size(natural).second);
  EXPECT_LT(size(natural).first, 300);
  int button = e->CreateButton(w.window, 0, 5, 150, 300, 0, L"Go", "");
  ASSERT_GT(button, 0);
  EXPECT_EQ(size(button).first, 300);
}

TEST(SkinnedButtons, StateImagesAreComposedFromTheColourStyle) {
  QUOR_WATCHDOG(30);
  CTestWindow w("", 200, 100);
  const stButtonStyle_t* style = Registered("QuorDefaultButtonMed");
  ASSERT_NE(style, nullptr);
  stButtonImages_t images;
  RgbColor background(200, 210, 220);
  ASSERT_TRUE(ComposeCompButton(w.window, style, &images, background, true, L"Caption", nullptr, false,
                                "blue", 0, 0, 0, 0));
  const stBitmapSet_t& set = images.set;
  for (int s = 0; s < 4; s++) ASSERT_NE(set.images[s].pixels, nullptr) << s;
  EXPECT_EQ(set.images[kStateCheckedHigh].pixels, nullptr);
  // Each image owns its pixels.
  EXPECT_NE(set.images[kStateNormal].pixels, set.images[kStateHigh].pixels);
  int h = images.height;
  EXPECT_EQ(h, style->height);
  // Width: the fixed edges, the caption and the pad on both sides.
  EXPECT_GT(images.width, style->edgeWidth + 2 * style->defaultPad[0]);
  // The body's face in the colour style's colour, the corner outside it in the background.
  EXPECT_TRUE(Near(PixelFromTop(set.images[kStateNormal], 3, h / 2 + 3), RgbColor(45, 116, 240), 30));
  EXPECT_TRUE(Near(PixelFromTop(set.images[kStateNormal], 0, h - 1), background, 40));
  // The highlighted face glows, the pressed one is darker.
  RgbColor normal = PixelFromTop(set.images[kStateNormal], 3, h / 2 + 3);
  RgbColor high = PixelFromTop(set.images[kStateHigh], 3, h / 2 + 3);
  RgbColor pressed = PixelFromTop(set.images[kStatePressed], 3, h / 2 + 3);
  EXPECT_GT(high.red + high.green + high.blue, normal.red + normal.green + normal.blue);
  EXPECT_LT(pressed.red + pressed.green + pressed.blue, normal.red + normal.green + normal.blue);
  // The caption is in the images: some pixel of the middle row is near white.
  bool white = false;
  for (int x = style->leftWidth; x < images.width - style->rightWidth; x++)
    white =
        white || Near(PixelFromTop(set.images[kStateNormal], x, (h - 2) / 2), RgbColor(255, 255, 255), 60);
  EXPECT_TRUE(white);

  stButtonImages_t narrow;
  ASSERT_TRUE(ComposeCompButton(w.window, style, &narrow, background, true, L"Caption", nullptr, false,
                                nullptr, 0, 0, 0, 20));
  EXPECT_EQ(narrow.width, style->edgeWidth + 10);
  images.Free();
  narrow.Free();

  const stButtonStyle_t* box = Registered("QuorDefaultCheckboxMed");
  ASSERT_NE(box, nullptr);
  stButtonImages_t boxImages;
  ASSERT_TRUE(ComposeCompCheckbox(w.window, box, &boxImages, background, true, L"Tick", nullptr, false,
                                  nullptr, 0, 0, 0, 0, 0, 0));
  for (int s = 0; s < kStateCount; s++) EXPECT_NE(boxImages.set.images[s].pixels, nullptr) << s;
  EXPECT_GE(boxImages.height, box->height);
  EXPECT_GT(boxImages.width, box->width);
  // Refusals: a button composer for a checkbox style, no caption.
  stButtonImages_t refused;
  EXPECT_FALSE(ComposeCompButton(w.window, box, &refused, background, true, L"x", nullptr, false, nullptr, 0,
                                 0, 0, 0));
  EXPECT_FALSE(ComposeCompButton(w.window, style, &refused, background, true, nullptr, nullptr, false,
                                 nullptr, 0, 0, 0, 0));
  EXPECT_EQ(refused.set.images[0].pixels, nullptr);
  boxImages.Free();
}

// The composers start from the window's pixels under the button, or from the background colour
// when told not to look; images already made are refused and stay as they are.
TEST(SkinnedButtons, CompositionStartsFromThePixelsUnderTheButtonAndRefusesImagesAlreadyMade) {
  QUOR_WATCHDOG(30);
  CTestWindow w("", 300, 120);
  const RgbColor drawn(10, 120, 30), colour(200, 210, 220);
  DrawRect(w.window, RECT{0, 0, 300, 120}, RGB(drawn.red, drawn.green, drawn.blue));
  const stButtonStyle_t* button = Registered("QuorDefaultButtonMed");
  const stButtonStyle_t* box = Registered("QuorDefaultCheckboxMed");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(box, nullptr);
  auto compose = [&](const stButtonStyle_t* style, stButtonImages_t* out, bool noCapture) {
    return style == button ? ComposeCompButton(w.window, style, out, colour, noCapture, L"Go", nullptr, false,
                                               nullptr, 0, 10, 10, 0)
                           : ComposeCompCheckbox(w.window, style, out, colour, noCapture, L"Tick", nullptr,
                                                 false, nullptr, 0, 0, 10, 10, 0, 0);
  };
  for (const stButtonStyle_t* style : {button, box}) {
    SCOPED_TRACE(style->styleName);
    stButtonImages_t over, plain;
    ASSERT_TRUE(compose(style, &over, false));
    ASSERT_TRUE(compose(style, &plain, true));
    // The bottom-left corner lies outside the face (a button's shadow may darken it a little).
    const int bottom = over.height - 1;
    for (int s = 0; s < kStateCount; s++) {
      if (!over.set.images[s].pixels) continue;
      SCOPED_TRACE(s);
      EXPECT_TRUE(Near(PixelFromTop(over.set.images[s], 0, bottom), drawn, 40));
      EXPECT_TRUE(Near(PixelFromTop(plain.set.images[s], 0, bottom), colour, 40));
    }
    // Composing into images already made: refused, the images untouched.
    const stBitmap24_t& normal = over.set.images[kStateNormal];
    unsigned char* pixels = normal.pixels;
    std::vector<unsigned char> bytes(pixels, pixels + (size_t)normal.stride * (size_t)normal.height);
    const int width = over.width;
    EXPECT_FALSE(compose(style, &over, true));
    ASSERT_EQ(over.set.images[kStateNormal].pixels, pixels);
    EXPECT_EQ(std::memcmp(pixels, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(over.width, width);
    over.Free();
    plain.Free();
  }
}

// A skinned button or checkbox starts its images from the window's pixels under it: where its
// style lets the background through, the window's drawing (stripes of two colours, which no single
// background colour could stand for) is in the images, and the screen shows the images as they are.
TEST(SkinnedButtons, ImagesStartFromTheWindowsPixelsUnderTheButton) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 120);
  for (int y = 0; y < 120; y++)
    DrawRect(w.window, RECT{0, y, 300, y + 1}, y % 2 ? RGB(200, 40, 40) : RGB(40, 40, 200));
  const struct {
    int type;
    const wchar_t* caption;
    int y;
  } cases[] = {{0, L"Go", 10}, {1, L"Box", 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    int id = e->CreateButton(w.window, c.type, 20, c.y, 0, 0, c.caption, "");
    ASSERT_GT(id, 0);
    stEngineControl_t* record = e->FindById(id);
    stButtonData_t& b = record->Block<stButtonData_t>();
    ASSERT_NE(b.styleImages, nullptr);
    WaitIdle();
    const stButtonImages_t& images = *b.styleImages;
    // The state the painter shows: normal, or highlighted while the pointer is over it.
    int state = Flag(b.hot) && images.set.images[kStateHigh].pixels ? kStateHigh : kStateNormal;
    const stBitmap24_t& image = images.set.images[state];
    ASSERT_NE(image.pixels, nullptr);
    // Image pixels that show the stripe under them, by the stripe's colour: red over red rows,
    // blue over blue ones (a button's shadow darkens its edges, so the hue is what is compared).
    int stripes[2] = {0, 0};
    int unlike = 0;  // screen pixels that are not the image's
    std::string first;
    const stPicture_t shown = ClientPicture(record->hWnd);
    for (int y = 0; y < images.height; y++) {
      for (int x = 0; x < images.width; x++) {
        RgbColor p = PixelFromTop(image, x, y);
        uint32_t composed = Bgrx(RGB(p.red, p.green, p.blue));
        int red = (c.y + y) % 2;
        if ((red ? p.red - p.blue : p.blue - p.red) > 60) stripes[red]++;
        if (shown.Pixel(x, y) != composed && unlike++ == 0)
          first = std::to_string(x) + "," + std::to_string(y);
      }
    }
    EXPECT_GT(stripes[0], 10);
    EXPECT_GT(stripes[1], 10);
    EXPECT_EQ(unlike, 0) << "first at " << first;
  }
}

// What is drawn under a button after its images were made does not show through it: painting
// copies the ready image and reads nothing of the window. A move makes the images again, over
// what lies under the button then.
TEST(SkinnedButtons, LaterDrawingShowsUnderAButtonOnceItsImagesAreMadeAgain) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 120);
  const COLORREF before = RGB(200, 40, 40), after = RGB(40, 200, 40);
  DrawRect(w.window, RECT{0, 0, 300, 120}, before);
  int id = e->CreateButton(w.window, 0, 20, 10, 0, 0, L"Go", "");
  ASSERT_GT(id, 0);
  stEngineControl_t* record = e->FindById(id);
  WaitIdle();
  auto rgb = [](uint32_t bgrx) { return RgbColor((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF); };
  auto near = [](RgbColor a, COLORREF b) {
    return Near(a, RgbColor(GetRValue(b), GetGValue(b), GetBValue(b)), 40);
  };
  // The pixels where the style leaves the background to show (a shadow may darken it a little), in
  // every state the painter may show.
  auto open = [&](COLORREF under) {
    std::vector<POINT> points;
    const stButtonImages_t* images = record->Block<stButtonData_t>().styleImages;
    if (!images) return points;
    for (int y = 0; y < images->height; y++)
      for (int x = 0; x < images->width; x++) {
        bool all = true;
        for (int s : {kStateNormal, kStateHigh})
          all = all && near(PixelFromTop(images->set.images[s], x, y), under);
        if (all) points.push_back(POINT{x, y});
      }
    return points;
  };
  std::vector<POINT> points = open(before);
  ASSERT_GT(points.size(), 4u);
  DrawRect(w.window, RECT{0, 0, 300, 120}, after);
  InvalidateRect(record->hWnd, nullptr, TRUE);
  WaitIdle();
  const stPicture_t kept = ClientPicture(record->hWnd);
  for (POINT p : points) ASSERT_TRUE(near(rgb(kept.Pixel(p.x, p.y)), before)) << p.x << "," << p.y;
  ASSERT_TRUE(e->SetWidgetLocation(record->index, 20, 10));
  WaitIdle();
  EXPECT_EQ(open(after).size(), points.size());
  const stPicture_t remade = ClientPicture(record->hWnd);
  for (POINT p : points) ASSERT_TRUE(near(rgb(remade.Pixel(p.x, p.y)), after)) << p.x << "," << p.y;
}

// [SECTION] Packages that lie

std::vector<uint8_t> ButtonPackage(bool wrongGlow, bool wrongHigh, bool brokenButton) {
  CPackageWriter p;
  p.SetHeader(true);
  p.AddValue("CompButton:Name", "Lying");
  p.AddPoint("CompButton:TextZone:TopLeft", 0, 0);
  p.AddPoint("CompButton:TextZone:Size", 40, 20);
  p.AddPoint("CompButton:MiddleZone:TopLeft", 5, 0);
  p.AddPoint("CompButton:MiddleZone:Size", 30, 20);
  if (brokenButton)
    p.AddBlob("CompButton:Normal:Bitmaps:Button", {'B', 'M', 1, 2, 3}, ePackBlob::kRaw);
  else
    p.AddBlob("CompButton:Normal:Bitmaps:Button", SolidBmp(40, 20, RgbColor(255, 255, 255)));
  p.AddBlob("CompButton:Normal:Bitmaps:Glow",
            wrongGlow ? SolidBmp(7, 9, RgbColor(255, 255, 255)) : SolidBmp(40, 20, RgbColor(0, 0, 0)));
  if (wrongHigh) p.AddBlob("CompButton:High:Bitmaps:Button", SolidBmp(90, 40, RgbColor(255, 255, 255)));
  p.AddValue("CompButton:ColorStyles:1:Name", "green");
  p.AddColor("CompButton:ColorStyles:1:ButtonColor", 10, 200, 10);
  p.AddValue("CompButton:DefaultColorStyle", "green");
  return p.Build();
}

TEST(SkinnedButtons, ComponentsOfTheWrongSizeAreLeftOutAndBrokenStylesRefused) {
  QUOR_WATCHDOG(30);
  CTestWindow w("", 200, 100);
  std::vector<uint8_t> bytes = ButtonPackage(true, true, false);
  ASSERT_FALSE(bytes.empty());
  CPgrPackage package;
  ASSERT_EQ(package.OpenMem(bytes.data(), 0), 0);
  stButtonStyle_t style;
  ASSERT_TRUE(LoadCompButtonStyle(Engine(), &style, &package, nullptr));
  EXPECT_STREQ(style.styleName, "Lying");
  EXPECT_EQ(style.leftWidth, 4);
  stButtonImages_t images;
  ASSERT_TRUE(ComposeCompButton(w.window, &style, &images, RgbColor(0, 0, 0), true, L"Wide caption here",
                                nullptr, false, nullptr, 0, 0, 0, 0));
  // The glow of another size is ignored; the highlighted state of another size falls back to a
  // copy of the normal one.
  EXPECT_TRUE(Near(PixelFromTop(images.set.images[kStateNormal], 20, 10), RgbColor(10, 200, 10), 2) ||
              Near(PixelFromTop(images.set.images[kStateNormal], 2, 2), RgbColor(10, 200, 10), 2));
  ASSERT_NE(images.set.images[kStateHigh].pixels, nullptr);
  EXPECT_NE(images.set.images[kStateHigh].pixels, images.set.images[kStateNormal].pixels);
  EXPECT_EQ(images.set.images[kStateHigh].width, images.width);
  images.Free();
  style.Free();

  std::vector<uint8_t> broken = ButtonPackage(false, false, true);
  CPgrPackage brokenPackage;
  ASSERT_EQ(brokenPackage.OpenMem(broken.data(), 0), 0);
  stButtonStyle_t refused;
  EXPECT_FALSE(LoadCompButtonStyle(Engine(), &refused, &brokenPackage, nullptr));
  EXPECT_EQ(refused.colorStyles, nullptr);
  // A package without a composite section is no composite style.
  CPackageWriter empty;
  empty.SetHeader(true);
  empty.AddValue("Other:Name", "x");
  std::vector<uint8_t> none = empty.Build();
  CPgrPackage nonePackage;
  ASSERT_EQ(nonePackage.OpenMem(none.data(), 0), 0);
  EXPECT_FALSE(LoadCompButtonStyle(Engine(), &refused, &nonePackage, nullptr));
}

}  // namespace
