// Drop shadows: a layered window 5 pixels right and down of its owner, transparent under the
// owner, following its moves, sizes, minimising and visibility, letting clicks through, and the
// owner map that lives while owners do.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ShadowWindow.h"
#include "platform/display/Display.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::CTestWindow;
using QuorTest::DrawRect;
using QuorTest::Engine;
using QuorTest::WaitIdle;

namespace {

CWndShadow* ShadowOf(const CTestWindow& w) { return static_cast<CWndShadow*>(w.window->shadow); }

RECT RectOf(HWND hwnd) {
  RECT r{0, 0, 0, 0};
  GetWindowRect(hwnd, &r);
  return r;
}

struct stDesktop_t {
  Plat::stImage_t image;
  uint32_t At(int x, int y) const { return image.pixels[(size_t)y * image.width + x] & 0xFFFFFF; }
};

stDesktop_t Desktop(const char* pngName = nullptr) {
  WaitIdle();
  stDesktop_t d;
  Plat::ComposeDesktop(&d.image);
  if (pngName) Plat::WritePng(::testing::TempDir() + pngName, d.image);
  return d;
}

// Writes the part of the desktop around r, magnified, for a person to look at.
void WriteCloseUp(const stDesktop_t& d, RECT r, const char* name) {
  const int margin = 12, scale = 4;
  RECT box{std::max(0, (int)r.left - margin), std::max(0, (int)r.top - margin),
           std::min(d.image.width, (int)r.right + margin), std::min(d.image.height, (int)r.bottom + margin)};
  Plat::stImage_t out;
  out.width = (box.right - box.left) * scale;
  out.height = (box.bottom - box.top) * scale;
  out.pixels.resize((size_t)out.width * out.height);
  for (int y = 0; y < out.height; y++)
    for (int x = 0; x < out.width; x++)
      out.pixels[(size_t)y * out.width + x] = d.At(box.left + x / scale, box.top + y / scale);
  Plat::WritePng(::testing::TempDir() + name, out);
}

// Darker than the desktop in every channel, by at least a quarter.
bool Shaded(uint32_t p) {
  const uint32_t desk = Plat::kDesktopColour;
  for (int shift : {0, 8, 16})
    if (((p >> shift) & 0xFF) * 4 > ((desk >> shift) & 0xFF) * 3) return false;
  return true;
}

// An owner with a white client area at (x, y).
struct stOwner_t {
  explicit stOwner_t(int x, int y, int width = 200, int height = 120) : w("", width, height, x, y, "owner") {
    DrawRect(w.window, RECT{0, 0, width, height}, RGB(255, 255, 255));
  }
  int Index() const { return w.id - 1; }
  CTestWindow w;
};

TEST(ShadowWindow, ShadowSitsRightAndBelowAndIsClearUnderTheOwner) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  stOwner_t owner(600, 300);
  EXPECT_EQ(owner.w.window->shadow, nullptr);  // only asked for shadows are made
  ASSERT_TRUE(e->AddDropShadow(owner.Index(), false));
  CWndShadow* shadow = ShadowOf(owner.w);
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(CWndShadow::HasOwnerMap());
  EXPECT_TRUE(IsWindowVisible(shadow->hWnd));
  EXPECT_EQ(shadow->status, CWndShadow::kEnabled | CWndShadow::kShown | CWndShadow::kOwnerVisible);
  // A second request keeps the first shadow.
  EXPECT_TRUE(e->AddDropShadow(owner.Index(), true));
  EXPECT_EQ(ShadowOf(owner.w), shadow);

  RECT o = RectOf(owner.w.hwnd), s = RectOf(shadow->hWnd);
  EXPECT_EQ(s.left, o.left + 5);
  EXPECT_EQ(s.top, o.top + 5);
  EXPECT_EQ(s.right - s.left, o.right - o.left);
  EXPECT_EQ(s.bottom - s.top, o.bottom - o.top);

  stDesktop_t d = Desktop("shadow_owner.png");
  WriteCloseUp(d, RECT{o.right - 30, o.bottom - 30, o.right + 10, o.bottom + 10}, "shadow_corner.png");
  int midY = (o.top + o.bottom) / 2, midX = (o.left + o.right) / 2;
  EXPECT_TRUE(Shaded(d.At(o.right + 1, midY))) << std::hex << d.At(o.right + 1, midY);
  EXPECT_TRUE(Shaded(d.At(midX, o.bottom + 1))) << std::hex << d.At(midX, o.bottom + 1);
  // Soft towards its outer edge, solid further in.
  EXPECT_GT(d.At(o.right + 4, midY) & 0xFF, d.At(o.right + 1, midY) & 0xFF);
  // Nothing above or left of the owner, nothing beyond the shadow.
  EXPECT_EQ(d.At(o.left - 1, midY), Plat::kDesktopColour);
  EXPECT_EQ(d.At(midX, o.top - 1), Plat::kDesktopColour);
  EXPECT_EQ(d.At(o.right + 6, midY), Plat::kDesktopColour);
  // The owner's own pixels show unshaded where the shadow lies over it.
  RECT client{};
  GetClientRect(owner.w.hwnd, &client);
  POINT inside{client.right - 2, client.bottom - 2};
  uint32_t own = QuorTest::ScreenPixel(owner.w.hwnd, inside.x, inside.y);
  ClientToScreen(owner.w.hwnd, &inside);
  EXPECT_EQ(d.At(inside.x, inside.y), own);
  EXPECT_EQ(d.At(o.right - 1, o.bottom - 1) & 0xFFFFFF, d.At(o.right - 1, o.top + 6) & 0xFFFFFF);
}

TEST(ShadowWindow, ShadowFollowsMovesSizesMinimisingAndVisibility) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  stOwner_t owner(500, 260);
  ASSERT_TRUE(e->AddDropShadow(owner.Index(), false));
  CWndShadow* shadow = ShadowOf(owner.w);
  ASSERT_NE(shadow, nullptr);
  HWND sh = shadow->hWnd;

  ASSERT_TRUE(e->SetControlLocation(owner.Index(), 420, 240));
  WaitIdle();
  RECT o = RectOf(owner.w.hwnd), s = RectOf(sh);
  EXPECT_EQ(o.left, 420);
  EXPECT_EQ(s.left, o.left + 5);
  EXPECT_EQ(s.top, o.top + 5);

  // Growing is drawn at the owner's next paint, shrinking at once.
  ASSERT_TRUE(e->SetWindowSize(owner.Index(), 260, 150, false));
  InvalidateRect(owner.w.hwnd, nullptr, FALSE);
  WaitIdle();
  o = RectOf(owner.w.hwnd), s = RectOf(sh);
  EXPECT_EQ(s.right - s.left, o.right - o.left);
  EXPECT_EQ(s.bottom - s.top, o.bottom - o.top);
  ASSERT_TRUE(e->SetWindowSize(owner.Index(), 150, 90, false));
  WaitIdle();
  o = RectOf(owner.w.hwnd), s = RectOf(sh);
  EXPECT_EQ(s.right - s.left, o.right - o.left);
  EXPECT_EQ(s.bottom - s.top, o.bottom - o.top);
  stDesktop_t d = Desktop("shadow_moved.png");
  EXPECT_TRUE(Shaded(d.At(o.right + 1, (o.top + o.bottom) / 2)));

  SendMessageW(owner.w.hwnd, kEngineMessage, kRequestMinimize, (LPARAM)owner.w.hwnd);  // minimise
  WaitIdle();
  EXPECT_FALSE(IsWindowVisible(sh));
  ShowWindow(owner.w.hwnd, SW_RESTORE);
  WaitIdle();
  EXPECT_TRUE(IsWindowVisible(sh));

  ASSERT_TRUE(e->ShowWindow(owner.Index(), false));
  WaitIdle();
  EXPECT_FALSE(IsWindowVisible(sh));
  EXPECT_FALSE(Shaded(Desktop().At(o.right + 1, (o.top + o.bottom) / 2)));
  ASSERT_TRUE(e->ShowWindow(owner.Index(), true));
  WaitIdle();
  EXPECT_TRUE(IsWindowVisible(sh));
  o = RectOf(owner.w.hwnd), s = RectOf(sh);
  EXPECT_EQ(s.left, o.left + 5);
}

// However the owner and the windows around it move in the z-order, the shadow lies directly beneath
// the owner: the screen shows the owner whole, with the shadow only beyond its right and bottom.
TEST(ShadowWindow, TheShadowLiesDirectlyBeneathItsOwnerAndOverNothing) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow behind("", 300, 200, 380, 180, "behind");
  DrawRect(behind.window, RECT{0, 0, 300, 200}, RGB(0, 90, 0));
  stOwner_t owner(400, 200, 160, 100);
  ASSERT_TRUE(e->AddDropShadow(owner.Index(), false));
  HWND sh = ShadowOf(owner.w)->hWnd;
  CTestWindow other("", 120, 80, 700, 500, "other");
  auto engineZ = [](HWND hwnd, WPARAM code) { SendMessageW(hwnd, kEngineMessage, code, (LPARAM)hwnd); };
  struct stStep_t {
    const char* what;
    std::function<void()> act;
  };
  const stStep_t steps[] = {
      {"made", [] {}},
      {"the owner raised", [&] { engineZ(owner.w.hwnd, kRequestZTop); }},
      {"the window behind raised", [&] { engineZ(behind.hwnd, kRequestZTop); }},
      {"the owner activated", [&] { SetActiveWindow(owner.w.hwnd); }},
      {"another window raised", [&] { engineZ(other.hwnd, kRequestZTop); }},
      {"the owner made topmost", [&] { engineZ(owner.w.hwnd, kRequestZTopMost); }},
      {"the owner moved", [&] { e->SetControlLocation(owner.Index(), 430, 230); }},
      {"the owner no longer topmost", [&] { engineZ(owner.w.hwnd, kRequestZNoTopMost); }},
      {"the owner hidden and shown",
       [&] {
         e->ShowWindow(owner.Index(), false);
         e->ShowWindow(owner.Index(), true);
       }},
      {"the owner raised again", [&] { engineZ(owner.w.hwnd, kRequestZTop); }},
  };
  for (const stStep_t& step : steps) {
    step.act();
    WaitIdle();
    EXPECT_EQ(GetWindow(owner.w.hwnd, GW_HWNDNEXT), sh) << step.what;
    EXPECT_TRUE(IsWindowVisible(sh)) << step.what;
    // Whichever of the owner and the window behind it is above shows whole.
    bool ownerAbove = false;
    for (HWND at = GetTopWindow(nullptr); at && at != behind.hwnd; at = GetWindow(at, GW_HWNDNEXT))
      ownerAbove |= at == owner.w.hwnd;
    HWND above = ownerAbove ? owner.w.hwnd : behind.hwnd;
    RECT a = RectOf(above);
    Plat::stImage_t alone;
    ASSERT_TRUE(Plat::ComposeWindow(above, false, &alone));
    stDesktop_t d = Desktop();
    size_t differing = 0;
    for (int y = a.top; y < a.bottom; y++)
      for (int x = a.left; x < a.right; x++)
        differing +=
            d.At(x, y) != (alone.pixels[(size_t)(y - a.top) * alone.width + (x - a.left)] & 0xFFFFFF);
    EXPECT_EQ(differing, 0u) << step.what;
    // Where the window behind lies beneath, the shadow darkens it.
    RECT o = RectOf(owner.w.hwnd);
    const int midY = (o.top + o.bottom) / 2;
    if (GetWindow(sh, GW_HWNDNEXT) == behind.hwnd) {
      EXPECT_LT(d.At(o.right + 2, midY) & 0xFF00, 0x5A00u) << step.what;
    }
  }
}

TEST(ShadowWindow, AClickOnTheShadowReachesTheWindowBelow) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow below("", 300, 250, 700, 500, "below");
  stOwner_t owner(720, 520, 120, 80);
  ASSERT_TRUE(e->AddDropShadow(owner.Index(), false));
  WaitIdle();
  RECT o = RectOf(owner.w.hwnd);
  POINT onShadow{o.right + 2, (o.top + o.bottom) / 2};
  ASSERT_TRUE(Shaded(Desktop().At(onShadow.x, onShadow.y)));
  stEngineWindow_t::MouseClicked(below.window, false);
  ASSERT_EQ(quor_test_click(0, onShadow.x, onShadow.y), 1);
  WaitIdle();
  EXPECT_TRUE(stEngineWindow_t::MouseClicked(below.window, false));
  EXPECT_FALSE(stEngineWindow_t::MouseClicked(owner.w.window, false));
}

TEST(ShadowWindow, TheOwnerMapLivesWhileOwnersDo) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  EXPECT_FALSE(CWndShadow::HasOwnerMap());
  CWndShadow::Initialize(g_moduleInstance);
  EXPECT_FALSE(CWndShadow::Initialize(g_moduleInstance));  // once per process
  {
    stOwner_t first(100, 600, 80, 60);
    {
      stOwner_t second(300, 600, 80, 60);
      e->AddDropShadow(first.Index(), false);
      e->AddDropShadow(second.Index(), false);
      EXPECT_EQ(CWndShadow::OwnerCount(), 2);
      HWND secondShadow = ShadowOf(second.w)->hWnd;
      HWND secondOwner = second.w.hwnd;
      WNDPROC subclassed = (WNDPROC)GetWindowLongPtrW(secondOwner, GWLP_WNDPROC);
      EXPECT_EQ(subclassed, &CWndShadow::OwnerProc);
      (void)secondOwner;
      // Destroying the owner takes its shadow window with it.
      SendMessageW(e->hEngineWindow, kEngineMessage, kRequestDestroyWindow, (LPARAM)second.w.hwnd);
      EXPECT_FALSE(IsWindow(secondShadow));
      EXPECT_EQ(second.w.window->shadow, nullptr);  // deleted with the record's resources
    }
    EXPECT_EQ(CWndShadow::OwnerCount(), 1);
    EXPECT_TRUE(CWndShadow::HasOwnerMap());
  }
  EXPECT_FALSE(CWndShadow::HasOwnerMap());
  // A new shadow makes the map again.
  stOwner_t third(100, 600, 80, 60);
  e->AddDropShadow(third.Index(), false);
  EXPECT_TRUE(CWndShadow::HasOwnerMap());
}

TEST(ShadowWindow, AnOwnerWithoutAreaMakesNoPicture) {
  QUOR_WATCHDOG(30);
  CWndShadow::Initialize(g_moduleInstance);
  HWND shadowWindow = nullptr;
  RECT shadowRect{1, 1, 1, 1};
  CQuorkit::RunOnGuiThread([&] {
    HWND empty = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 900, 700, 0, 0, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(empty, nullptr);
    auto* shadow = new CWndShadow();
    shadow->Create(empty, false);  // shows at once: the owner is visible
    shadowWindow = shadow->hWnd;
    GetWindowRect(shadowWindow, &shadowRect);
    shadow->Update(empty);
    DestroyWindow(empty);
    delete shadow;
  });
  ASSERT_NE(shadowWindow, nullptr);
  // Never placed or given a picture: the window kept the size it was made with.
  EXPECT_EQ(shadowRect.right - shadowRect.left, 0);
  EXPECT_EQ(shadowRect.bottom - shadowRect.top, 0);
  EXPECT_FALSE(IsWindow(shadowWindow));
  EXPECT_FALSE(CWndShadow::HasOwnerMap());
}

TEST(ShadowWindow, ThePictureStaysInsideItsBitmapForEveryShape) {
  QUOR_WATCHDOG(30);
  CTestWindow owner("", 100, 80, 200, 700);
  const RECT rect{0, 0, 40, 30};
  // Each row: size (how far beyond the owner), sharpness.
  const std::pair<int, int> rows[] = {{0, 5}, {3, 1}, {-3, 5}, {6, 0}, {2, 9}, {-10, 2}, {0, 0}};
  for (auto [size, sharpness] : rows) {
    CWndShadow shadow;
    shadow.size = (int8_t)size;
    shadow.sharpness = (uint8_t)sharpness;
    const int width = 40 + 2 * size, height = 30 + 2 * size;
    // Exactly the bitmap's pixels: a write outside it is a heap overflow the sanitizer reports.
    std::vector<uint32_t> pixels((size_t)width * height);
    shadow.MakeShadow(pixels.data(), owner.hwnd, rect);
    uint32_t darkest = 0;
    for (uint32_t p : pixels) darkest = std::max(darkest, p >> 24);
    EXPECT_LE(darkest, 200u) << size << "," << sharpness;
    // A shadow smaller than its owner by more than its offset lies wholly under it.
    if (size > -5) {
      EXPECT_GT(darkest, 0u) << size << "," << sharpness;
    }
  }
}

TEST(ShadowWindow, DeletingAShadowGivesTheOwnerItsProcedureBack) {
  QUOR_WATCHDOG(30);
  stOwner_t owner(200, 200, 100, 60);
  CWndShadow::Initialize(g_moduleInstance);
  WNDPROC own = (WNDPROC)GetWindowLongPtrW(owner.w.hwnd, GWLP_WNDPROC);
  CQuorkit::RunOnGuiThread([&] {
    auto* shadow = new CWndShadow();
    shadow->Create(owner.w.hwnd, false);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(owner.w.hwnd, GWLP_WNDPROC), &CWndShadow::OwnerProc);
    delete shadow;
  });
  EXPECT_EQ((WNDPROC)GetWindowLongPtrW(owner.w.hwnd, GWLP_WNDPROC), own);
  EXPECT_FALSE(CWndShadow::HasOwnerMap());
  // The owner still works through its own procedure.
  EXPECT_TRUE(Engine()->SetWindowSize(owner.Index(), 120, 70, false));
}

}  // namespace
