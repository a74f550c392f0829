// Static button styles: loading them from packages and from ready pictures, registering them,
// composing a button's state images with plates, painting the caption in the text zone, and the
// static bitmap over a window's pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ControlTestKit.h"
#include "engine/ButtonStyles.h"
#include "engine/CEngineHost.h"
#include "image/PgrPackage.h"
#include "resources/tools/PackageWriter.h"
#include "support/BitmapPixels.h"
#include "support/BmpMake.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

CEngineHost* Host() {
  Engine();
  return g_engineHost.load();
}

stBitmap24_t ColorBitmap(int width, int height, RgbColor c) {
  stBitmap24_t b = stBitmap24_t::Make(width, height);
  b.Fill(c);
  return b;
}

const RgbColor kFace(40, 90, 160), kHigh(60, 130, 220), kPressed(20, 50, 100);
const RgbColor kPlate(250, 200, 0), kPlatePressed(200, 0, 0);

struct stPackageRecipe_t {
  const char* name = "PlateStyle";
  bool button = true, checkbox = false;
  bool brokenHigh = false;
  bool plateWithoutNormal = false;
  int plateX = 4, plateY = 6;
  int zoneWidth = 40;
};

std::vector<uint8_t> StaticPackage(const stPackageRecipe_t& recipe) {
  CPackageWriter p;
  p.SetHeader(true);
  if (recipe.name) p.AddValue("StaticButtonStyle:Name", recipe.name);
  if (recipe.button) {
    p.AddBlob("StaticButtonStyle:Bitmaps:Button:Normal", SolidBmp(60, 24, kFace));
    if (recipe.brokenHigh)
      p.AddBlob("StaticButtonStyle:Bitmaps:Button:Highlighted", {'B', 'M', 9, 9}, ePackBlob::kRaw);
    else
      p.AddBlob("StaticButtonStyle:Bitmaps:Button:Highlighted", SolidBmp(60, 24, kHigh));
    p.AddBlob("StaticButtonStyle:Bitmaps:Button:Pressed", SolidBmp(60, 24, kPressed));
  }
  if (recipe.checkbox) {
    p.AddBlob("StaticButtonStyle:Bitmaps:Checkbox:Normal", SolidBmp(20, 20, kFace));
    p.AddBlob("StaticButtonStyle:Bitmaps:Checkbox:Checked", SolidBmp(20, 20, kPressed));
  }
  p.AddInt("StaticButtonStyle:TextZone:TextRegion:StartX", 14);
  p.AddInt("StaticButtonStyle:TextZone:TextRegion:StartY", 2);
  p.AddInt("StaticButtonStyle:TextZone:TextRegion:Width", recipe.zoneWidth);
  p.AddInt("StaticButtonStyle:TextZone:TextRegion:Height", 20);
  p.AddInt("StaticButtonStyle:TextZone:PressMove", 1);
  p.AddValue("StaticButtonStyle:TextZone:Colors:Normal", "255,255,0");
  p.AddValue("StaticButtonStyle:TextZone:Colors:Pressed", "-1,-1,-1");
  p.AddInt("StaticButtonStyle:GraphicPlates:StartX", recipe.plateX);
  p.AddInt("StaticButtonStyle:GraphicPlates:StartY", recipe.plateY);
  p.AddValue("StaticButtonStyle:GraphicPlates:1:Name", "sun");
  p.AddInt("StaticButtonStyle:GraphicPlates:1:PressMove", 2);
  if (!recipe.plateWithoutNormal)
    p.AddBlob("StaticButtonStyle:GraphicPlates:1:Normal", SolidBmp(8, 8, kPlate));
  p.AddBlob("StaticButtonStyle:GraphicPlates:1:Pressed", SolidBmp(8, 8, kPlatePressed));
  p.AddValue("StaticButtonStyle:GraphicPlates:2:Name", "plain");
  p.AddBlob("StaticButtonStyle:GraphicPlates:2:Normal", SolidBmp(4, 4, RgbColor(0, 255, 0)));
  return p.Build();
}

bool Load(const std::vector<uint8_t>& bytes, stStaticButtonStyle_t* style, const char* name = nullptr,
          std::string* failure = nullptr) {
  CPgrPackage package;
  if (package.OpenMem(bytes.data(), 0) != 0) return false;
  return LoadStaticButtonStyle(Engine(), style, &package, name, failure);
}

TEST(StaticButtonStyles, PackagesLoadIntoStyleRecords) {
  QUOR_WATCHDOG(30);
  stStaticButtonStyle_t style;
  ASSERT_TRUE(Load(StaticPackage({}), &style));
  EXPECT_STREQ(style.styleName, "PlateStyle");
  EXPECT_STREQ(style.packageName, "PlateStyle");
  EXPECT_EQ(style.checkbox, 0);
  EXPECT_EQ(style.width, 60);
  EXPECT_EQ(style.height, 24);
  EXPECT_NE(style.images[kStaticPressed].pixels, nullptr);
  EXPECT_EQ(style.images[kStaticDisabled].pixels, nullptr);
  EXPECT_EQ(style.textRegion.left, 14);
  EXPECT_EQ(style.textRegion.right, 40);
  EXPECT_EQ(style.pressMove, 1);
  EXPECT_EQ(style.textColors[kTextNormal], RGB(255, 255, 0));
  EXPECT_EQ(style.textColors[kTextPressed], kNoTextColor);  // all three negative: none
  ASSERT_EQ(style.plateCount, 2);
  EXPECT_STREQ(style.plates[0].name, "sun");
  EXPECT_EQ(style.plates[0].pressMove, 2);
  EXPECT_NE(style.plates[0].images[kStatePressed].pixels, nullptr);
  EXPECT_EQ(style.plates[1].images[kStatePressed].pixels, nullptr);
  EXPECT_EQ(style.plateOrigin.x, 4);
  style.Free();

  ASSERT_TRUE(Load(StaticPackage({}), &style, "Renamed"));
  EXPECT_STREQ(style.styleName, "Renamed");
  style.Free();

  // Both kinds of picture: a button style.
  stPackageRecipe_t both;
  both.checkbox = true;
  ASSERT_TRUE(Load(StaticPackage(both), &style));
  EXPECT_EQ(style.checkbox, 0);
  EXPECT_EQ(style.width, 60);
  style.Free();
  stPackageRecipe_t box;
  box.button = false;
  box.checkbox = true;
  ASSERT_TRUE(Load(StaticPackage(box), &style));
  EXPECT_EQ(style.checkbox, 1);
  EXPECT_EQ(style.width, 20);
  EXPECT_NE(style.images[kStaticPressed].pixels, nullptr);  // "Checked"
  style.Free();

  // Refused: no name, a name too long (the one refusal with a text of its own), a picture that does
  // not decode, a plate without its picture.
  std::string tooLong(101, 'n');
  stPackageRecipe_t noName, longName, broken, noPlate;
  noName.name = nullptr;
  longName.name = tooLong.c_str();
  broken.brokenHigh = true;
  noPlate.plateWithoutNormal = true;
  const struct {
    const stPackageRecipe_t* recipe;
    const char* failure;
  } refusals[] = {{&noName, ""},
                  {&longName, "Button Style Name is too long (100 chars max)"},
                  {&broken, ""},
                  {&noPlate, ""}};
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.failure);
    stStaticButtonStyle_t refused;
    std::string failure = "left over";
    EXPECT_FALSE(Load(StaticPackage(*r.recipe), &refused, nullptr, &failure));
    EXPECT_EQ(failure, r.failure);
    EXPECT_EQ(refused.plates, nullptr);
    EXPECT_EQ(refused.images[kStaticNormal].pixels, nullptr);
  }
  std::string longest(100, 'n');
  stPackageRecipe_t fits;
  fits.name = longest.c_str();
  std::string failure = "left over";
  ASSERT_TRUE(Load(StaticPackage(fits), &style, nullptr, &failure));
  EXPECT_EQ(failure, "");
  EXPECT_EQ(std::strlen(style.packageName), 100u);
  style.Free();
}

TEST(StaticButtonStyles, ReadyPicturesMakeAStyleOnceUnderANonEmptyName) {
  QUOR_WATCHDOG(30);
  stBitmapSet_t set;
  set.images[kStateNormal] = ColorBitmap(16, 12, kFace);
  set.images[kStatePressed] = ColorBitmap(16, 12, kPressed);
  stStaticButtonStyle_t style;
  ASSERT_TRUE(StaticButtonStyleFromBitmapSet(Engine(), "Ready", &set, &style));
  // Deep copies, the gaps filled: highlighted from normal, disabled from normal.
  EXPECT_NE(style.images[kStaticNormal].pixels, set.images[kStateNormal].pixels);
  EXPECT_TRUE(Same(PixelFromTop(style.images[kStaticHigh], 3, 3), kFace));
  EXPECT_TRUE(Same(PixelFromTop(style.images[kStaticPressed], 3, 3), kPressed));
  EXPECT_TRUE(Same(PixelFromTop(style.images[kStaticDisabled], 3, 3), kFace));
  EXPECT_EQ(style.textRegion.right, 16);
  EXPECT_EQ(style.textRegion.bottom, 12);
  EXPECT_EQ(style.pressMove, 1);
  style.Free();
  // A picture's own 8-bit mask comes along (a copy of it) into every state made from it: the
  // composition blends the picture through it.
  set.images[kStateNormal].AddMask();
  for (int i = 0; i < 16 * 12; i++) set.images[kStateNormal].mask[i] = (unsigned char)i;
  ASSERT_TRUE(StaticButtonStyleFromBitmapSet(Engine(), "Masked", &set, &style));
  for (int state : {kStaticNormal, kStaticHigh, kStaticDisabled}) {
    SCOPED_TRACE(state);
    const stBitmap24_t& image = style.images[state];
    ASSERT_NE(image.mask, nullptr);
    EXPECT_NE(image.mask, set.images[kStateNormal].mask);
    EXPECT_EQ(std::memcmp(image.mask, set.images[kStateNormal].mask, 16 * 12), 0);
  }
  EXPECT_EQ(style.images[kStaticPressed].mask, nullptr);
  style.Free();
  set.images[kStateNormal].FreeMask();
  stBitmapSet_t empty;
  EXPECT_FALSE(StaticButtonStyleFromBitmapSet(Engine(), "Empty", &empty, &style));

  CEngineHost* host = Host();
  // An empty name is a failure, not a success that registered nothing.
  EXPECT_TRUE(host->AddBitmapButtonStyle("", &set));
  EXPECT_TRUE(host->AddBitmapButtonStyle(nullptr, &set));
  EXPECT_TRUE(host->AddBitmapButtonStyle("NoPictures", &empty));
  EXPECT_EQ(Engine()->FindStyle(kStyleKeyButton, "NoPictures"), nullptr);
  EXPECT_FALSE(host->AddBitmapButtonStyle("ArrowBoxUpTest", &set));
  stStyleNode_t* node = Engine()->FindStyle(kStyleKeyButton, "ArrowBoxUpTest");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->kind, kStyleKindStaticButton);
  unsigned char* first = RecordOf<stStaticButtonStyle_t>(node->data).images[kStaticNormal].pixels;
  // Again under the same name: success, and the first record stays.
  stBitmapSet_t other;
  other.images[kStateNormal] = ColorBitmap(30, 30, kHigh);
  EXPECT_FALSE(host->AddBitmapButtonStyle("ArrowBoxUpTest", &other));
  node = Engine()->FindStyle(kStyleKeyButton, "ArrowBoxUpTest");
  EXPECT_EQ(RecordOf<stStaticButtonStyle_t>(node->data).images[kStaticNormal].pixels, first);
  EXPECT_EQ(node->next == nullptr || std::strcmp(node->next->name, "ArrowBoxUpTest") != 0, true);
  set.Free();
  other.Free();
}

TEST(StaticButtonStyles, StateImagesCarryThePlateClippedToTheImage) {
  QUOR_WATCHDOG(30);
  CTestWindow w("", 200, 100);
  struct {
    int plateX, plateY;
    int plate;
  } cases[] = {{4, 6, 0}, {56, 20, 0}, {-5, -5, 0}, {4, 6, 1}, {4, 6, -1}, {4, 6, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.plateX << "," << c.plateY << " plate " << c.plate);
    stPackageRecipe_t recipe;
    recipe.plateX = c.plateX;
    recipe.plateY = c.plateY;
    stStaticButtonStyle_t style;
    ASSERT_TRUE(Load(StaticPackage(recipe), &style));
    stButtonImages_t out;
    ASSERT_TRUE(
        ComposeStaticButton(Engine(), w.window, &style, &out, RgbColor(1, 2, 3), true, c.plate, 0, 0));
    EXPECT_EQ(out.kind, kStyleStatic);
    EXPECT_EQ(out.width, 60);
    // Disabled is filled in from normal, as a copy of its own.
    ASSERT_NE(out.set.images[kStateDisabled].pixels, nullptr);
    EXPECT_NE(out.set.images[kStateDisabled].pixels, out.set.images[kStateNormal].pixels);
    EXPECT_EQ(out.set.images[kStateCheckedHigh].pixels, nullptr);
    const stBitmap24_t& normal = out.set.images[kStateNormal];
    const stBitmap24_t& pressed = out.set.images[kStatePressed];
    if (c.plate == 0 && c.plateX == 4) {
      EXPECT_TRUE(Same(PixelFromTop(normal, 4, 6), kPlate));
      EXPECT_TRUE(Same(PixelFromTop(normal, 11, 13), kPlate));
      EXPECT_TRUE(Same(PixelFromTop(normal, 12, 14), kFace));
      // Pressed: its own plate picture, moved by the plate's press move.
      EXPECT_TRUE(Same(PixelFromTop(pressed, 5, 7), kPressed));
      EXPECT_TRUE(Same(PixelFromTop(pressed, 6, 8), kPlatePressed));
      EXPECT_TRUE(Same(PixelFromTop(out.set.images[kStateHigh], 4, 6), kPlate));
    } else if (c.plate == 0 && c.plateX == 56) {
      EXPECT_TRUE(Same(PixelFromTop(normal, 59, 23), kPlate));  // the rest falls outside
      EXPECT_TRUE(Same(PixelFromTop(normal, 55, 23), kFace));
    } else if (c.plate == 0) {
      EXPECT_TRUE(Same(PixelFromTop(normal, 0, 0), kPlate));
      EXPECT_TRUE(Same(PixelFromTop(normal, 2, 2), kPlate));
      EXPECT_TRUE(Same(PixelFromTop(normal, 3, 3), kFace));
    } else if (c.plate == 1) {
      EXPECT_TRUE(Same(PixelFromTop(normal, 4, 6), RgbColor(0, 255, 0)));
      EXPECT_TRUE(
          Same(PixelFromTop(pressed, 4, 6), RgbColor(0, 255, 0)));  // no press move, no pressed picture
    } else {
      EXPECT_TRUE(Same(PixelFromTop(normal, 4, 6), kFace));  // no plate, or none of that index
    }
    // Composing into images that are there refuses and keeps them.
    unsigned char* kept = out.set.images[kStateNormal].pixels;
    EXPECT_FALSE(
        ComposeStaticButton(Engine(), w.window, &style, &out, RgbColor(1, 2, 3), true, c.plate, 0, 0));
    EXPECT_EQ(out.set.images[kStateNormal].pixels, kept);
    out.set.Free();
    style.Free();
  }
}

// A button's own record starts from the registered template without taking its pictures, gets the
// caption colours of the states apart, and its builder context lets go of the captured background.
TEST(StaticButtonStyles, AButtonsRecordStartsFromTheTemplateAndItsBuilderLetsGo) {
  QUOR_WATCHDOG(30);
  stStaticButtonStyle_t style;
  ASSERT_TRUE(Load(StaticPackage(stPackageRecipe_t()), &style));
  stButtonImages_t record;
  record.set.images[kStateNormal] = ColorBitmap(5, 5, kHigh);  // an earlier picture of its own
  record.textColors[kTextNormal] = RGB(1, 2, 3);
  InitStaticStyleRecord(&record, &style);
  EXPECT_EQ(record.kind, kStyleStatic);
  EXPECT_EQ(record.width, 60);
  EXPECT_EQ(record.height, 24);
  EXPECT_EQ(record.textRegion.left, 14);
  EXPECT_EQ(record.textRegion.right, 40);
  EXPECT_EQ(record.pressMove, 1);
  EXPECT_EQ(record.checkbox, 0);
  for (const stBitmap24_t& image : record.set.images) EXPECT_EQ(image.pixels, nullptr);
  for (COLORREF c : record.textColors) EXPECT_EQ(c, kNoTextColor);
  ASSERT_NE(style.images[kStaticNormal].pixels, nullptr);  // the template keeps its pictures

  CopyStyleStateBlock(&record, style.textColors);
  EXPECT_EQ(record.textColors[kTextNormal], RGB(255, 255, 0));
  EXPECT_EQ(record.textColors[kTextPressed], kNoTextColor);
  InitStaticStyleRecord(&record, nullptr);
  EXPECT_EQ(record.kind, 0);
  EXPECT_EQ(record.width, 0);

  stSkinComposer_t builder;
  builder.background = ColorBitmap(8, 8, kFace);
  ReleaseStyleBuilder(&builder);
  EXPECT_EQ(builder.background.pixels, nullptr);
  ReleaseStyleBuilder(&builder);  // again: nothing left to let go of
  ReleaseStyleBuilder(nullptr);
  style.Free();
}

TEST(StaticButtonStyles, MasksBlendThePicturesOverTheWindowsPixels) {
  QUOR_WATCHDOG(30);
  CTestWindow w("", 200, 100);
  w.window->ClsBuffer((int)RGB(0, 0, 200), -1);
  WaitIdle();
  // A static bitmap: the graphic through a half mask, the shadow mask darkening by a quarter.
  stStaticBitmap_t icon;
  icon.graphic = ColorBitmap(10, 10, RgbColor(200, 100, 0));
  icon.mask = ColorBitmap(10, 10, RgbColor(128, 128, 128));
  icon.shadowMask = ColorBitmap(10, 10, RgbColor(64, 64, 64));
  stBitmap24_t out;
  ASSERT_TRUE(ComposeStaticBitmap(Engine(), w.window, RgbColor(9, 9, 9), &icon, &out, 20, 20));
  // Window blue 200 → shadowed 200·191/255 = 149 → under the graphic (0·128 + 149·127)/255 = 74.
  RgbColor p = PixelFromTop(out, 5, 5);
  EXPECT_EQ(p.blue, 74);
  EXPECT_EQ(p.red, 100);  // 200·128/255
  out.Free();
  // Masks of another size are left out: the graphic is copied as it is.
  stBitmap24_t wrongMask = ColorBitmap(3, 30, RgbColor(255, 255, 255));
  std::swap(icon.mask, wrongMask);
  stBitmap24_t wrongShadow = ColorBitmap(30, 3, RgbColor(255, 255, 255));
  std::swap(icon.shadowMask, wrongShadow);
  ASSERT_TRUE(ComposeStaticBitmap(Engine(), w.window, RgbColor(9, 9, 9), &icon, &out, 20, 20));
  EXPECT_TRUE(Same(PixelFromTop(out, 9, 9), RgbColor(200, 100, 0)));
  out.Free();
  // No window, or no graphic: refused.
  EXPECT_FALSE(ComposeStaticBitmap(Engine(), nullptr, RgbColor(9, 9, 9), &icon, &out, 0, 0));
  stStaticBitmap_t none;
  EXPECT_FALSE(ComposeStaticBitmap(Engine(), w.window, RgbColor(9, 9, 9), &none, &out, 0, 0));
  EXPECT_EQ(out.pixels, nullptr);
  icon.Free();
  wrongMask.Free();
  wrongShadow.Free();

  // A static button's pictures start from the window's pixels under it.
  stStaticButtonStyle_t style;
  style.images[kStaticNormal] = ColorBitmap(12, 12, RgbColor(255, 255, 255));
  style.images[kStaticMask] = ColorBitmap(12, 12, RgbColor(0, 0, 0));
  style.width = style.height = 12;
  stButtonImages_t images;
  ASSERT_TRUE(ComposeStaticButton(Engine(), w.window, &style, &images, RgbColor(9, 9, 9), false, -1, 30, 30));
  EXPECT_TRUE(Same(PixelFromTop(images.set.images[kStateNormal], 6, 6), RgbColor(0, 0, 200)));
  images.set.Free();
  // Without capture: the background colour.
  ASSERT_TRUE(ComposeStaticButton(Engine(), w.window, &style, &images, RgbColor(9, 9, 9), true, -1, 30, 30));
  EXPECT_TRUE(Same(PixelFromTop(images.set.images[kStateNormal], 6, 6), RgbColor(9, 9, 9)));
  images.set.Free();
  style.Free();
}

// [SECTION] Buttons of a static style

// Paints the button as its parent's draw notice would, with the given item state, into a surface
// of its own; the pixels top row first.
std::vector<uint32_t> PaintItem(stEngineControl_t* r, UINT state) {
  int w = r->width, h = r->height;
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = state;
  item.hwndItem = r->hWnd;
  item.hDC = dc;
  item.rcItem = {0, 0, w, h};
  GuiCallable paint = [&] { DrawStyledButton(r, &item); };
  Engine()->CallOnGuiThread(&paint);
  GdiFlush();
  std::vector<uint32_t> out((const uint32_t*)bits, (const uint32_t*)bits + (size_t)w * (size_t)h);
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
  return out;
}

// The leftmost and topmost pixel near the colour (text edges are smoothed), or -1, -1.
POINT FirstOf(const std::vector<uint32_t>& pixels, int width, uint32_t bgrx) {
  POINT best{-1, -1};
  for (size_t i = 0; i < pixels.size(); i++) {
    int distance = 0;
    for (int ch = 0; ch < 3; ch++)
      distance += std::abs((int)((pixels[i] >> (8 * ch)) & 0xFF) - (int)((bgrx >> (8 * ch)) & 0xFF));
    if (distance > 24) continue;
    int x = (int)(i % (size_t)width), y = (int)(i / (size_t)width);
    if (best.x < 0 || x < best.x) best.x = x;
    if (best.y < 0 || y < best.y) best.y = y;
  }
  return best;
}

TEST(StaticButtonStyles, AButtonOfAStaticStyleShowsItsStateWithTheCaptionInItsZone) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  std::vector<uint8_t> bytes = StaticPackage({});
  ASSERT_STREQ(Host()->AddMemoryButtonStyles(bytes.data(), 0, "StaticPlates"), "StaticPlates");
  stPackageRecipe_t narrow;
  narrow.zoneWidth = 8;
  std::vector<uint8_t> narrowBytes = StaticPackage(narrow);
  ASSERT_NE(Host()->AddMemoryButtonStyles(narrowBytes.data(), 0, "StaticNarrow"), nullptr);
  EXPECT_EQ(e->FindStyle(kStyleKeyButton, "StaticPlates")->kind, kStyleKindStaticButton);

  CTestWindow w("", 300, 120);
  w.window->ClsBuffer((int)RGB(230, 235, 245), -1);
  w.window->Update(0, true, false);
  int id = e->CreateButton(w.window, 0, 10, 10, 0, 0, L"Go", "Style=StaticPlates:sun, TextColor=\\xFF00FF");
  int box = e->CreateButton(w.window, 1, 90, 10, 0, 0, L"Go", "Style=StaticPlates:plain");
  int bad = e->CreateButton(w.window, 0, 170, 10, 0, 0, L"Go", "Style=StaticNarrow");
  ASSERT_GT(id, 0);
  ASSERT_GT(box, 0);
  ASSERT_GT(bad, 0);
  stEngineControl_t* r = e->FindById(id);
  stButtonData_t& b = r->Block<stButtonData_t>();
  ASSERT_TRUE(b.drawnByStyle);
  EXPECT_EQ(b.styleKind, kStyleStatic);
  EXPECT_EQ(r->width, 60);
  EXPECT_EQ(r->height, 24);
  EXPECT_EQ(b.reqWidth, 60);
  // A static button style makes a push button whatever the kind asked for.
  EXPECT_EQ(e->FindById(box)->Block<stButtonData_t>().isCheckbox, 0);
  WaitIdle();
  SaveWindowPng(w.window->hWnd, "static-button-styles.png");
  EXPECT_EQ(ScreenPixel(r->hWnd, 4, 6) & 0xFFFFFF, Bgrx(RGB(kPlate.red, kPlate.green, kPlate.blue)));
  EXPECT_EQ(ScreenPixel(r->hWnd, 50, 3) & 0xFFFFFF, Bgrx(RGB(kFace.red, kFace.green, kFace.blue)));
  EXPECT_EQ(ScreenPixel(e->FindById(box)->hWnd, 4, 6) & 0xFFFFFF, Bgrx(RGB(0, 255, 0)));

  // The caption lies inside the zone (14..54, 2..22) and moves by the press move when pressed;
  // the colour of the options replaces the style's.
  uint32_t yellow = Bgrx(RGB(255, 255, 0)), cyan = Bgrx(RGB(255, 0, 255));
  std::vector<uint32_t> up = PaintItem(r, 0);
  std::vector<uint32_t> down = PaintItem(r, ODS_SELECTED | ODS_FOCUS);
  POINT a = FirstOf(up, 60, yellow), c = FirstOf(down, 60, yellow);
  EXPECT_EQ(a.x, -1);
  a = FirstOf(up, 60, cyan);
  c = FirstOf(down, 60, cyan);
  ASSERT_GE(a.x, 14);
  EXPECT_GE(a.y, 2);
  EXPECT_EQ(c.x, a.x + 1);
  EXPECT_EQ(c.y, a.y + 1);
  EXPECT_EQ(up[(size_t)30 * 0 + 50] & 0xFFFFFF, Bgrx(RGB(kFace.red, kFace.green, kFace.blue)));
  EXPECT_EQ(down[50] & 0xFFFFFF, Bgrx(RGB(kPressed.red, kPressed.green, kPressed.blue)));
  // A disabled button keeps the style's disabled colour, not the options' one.
  std::vector<uint32_t> off = PaintItem(r, ODS_DISABLED);
  EXPECT_EQ(FirstOf(off, 60, cyan).x, -1);

  // A zone narrower than 10 says so over the whole button, left of where any caption could start.
  stEngineControl_t* rb = e->FindById(bad);
  std::vector<uint32_t> badUp = PaintItem(rb, 0);
  POINT t = FirstOf(badUp, 60, yellow);
  ASSERT_GE(t.x, 0);
  EXPECT_LT(t.x, 14);
}

}  // namespace
