// Window and screen DCs over the window manager's surfaces, painting through BeginPaint, window
// regions and layered windows updated from a DC.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/display/Display.h"
#include "platform/user/Surface.h"
#include "support/DibCanvas.h"
#include "support/GuiThread.h"

using namespace QuorTest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

struct WindowDcTest : ::testing::Test {
  void TearDown() override {
    for (HWND w : windows) DestroyWindow(w);
    Log().SetAnswer(nullptr);
  }
  HWND Make(DWORD style, int x, int y, int w, int h, DWORD ex = 0) {
    HWND hwnd = CreateWindowExW(ex, RecordingClass(L"QuorWindowDcTest"), L"", style, x, y, w, h, nullptr,
                                nullptr, nullptr, nullptr);
    windows.push_back(hwnd);
    return hwnd;
  }
  void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
  std::vector<HWND> windows;
};

// A pixel of a window's client area as the display composes it.
COLORREF Shown(HWND hwnd, int x, int y) {
  Plat::stImage_t image;
  EXPECT_TRUE(Plat::ComposeWindow(hwnd, true, &image));
  if (x >= image.width || y >= image.height) return CLR_INVALID;
  const uint32_t p = image.pixels[(size_t)y * image.width + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void Fill(HDC dc, RECT r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

TEST_F(WindowDcTest, GetDcDrawsIntoTheClientAreaAndTheDisplaySeesIt) {
  HWND w = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 100, 60, 40);
  HDC dc = GetDC(w);
  ASSERT_NE(dc, nullptr);
  Fill(dc, {5, 5, 15, 15}, kRed);
  EXPECT_EQ(Shown(w, 5, 5), kRed);
  EXPECT_EQ(Shown(w, 14, 14), kRed);
  EXPECT_NE(Shown(w, 15, 15), kRed);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 58);  // the client area: 60 less a one-pixel border each side
  EXPECT_EQ(ReleaseDC(Make(WS_POPUP, 0, 0, 10, 10), dc), 0);  // not that window's DC
  EXPECT_EQ(ReleaseDC(w, dc), 1);
  EXPECT_EQ(ReleaseDC(w, dc), 0);
}

TEST_F(WindowDcTest, WindowDcCountsFromTheWindowsCorner) {
  HWND w = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, 10, 10, 30, 20);
  HDC dc = GetWindowDC(w);
  EXPECT_EQ(SetPixel(dc, 0, 0, kRed), CLR_INVALID);  // the frame is the display's
  EXPECT_EQ(SetPixel(dc, 4, 3, kBlue), kBlue);
  EXPECT_EQ(Shown(w, 3, 2), kBlue);
  ReleaseDC(w, dc);
}

TEST_F(WindowDcTest, AWindowDcFollowsTheSurfaceWhenTheWindowGrows) {
  HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
  HDC dc = GetDC(w);
  EXPECT_EQ(SetPixel(dc, 30, 30, kRed), CLR_INVALID);
  SetWindowPos(w, nullptr, 0, 0, 40, 40, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(SetPixel(dc, 30, 30, kRed), kRed);
  EXPECT_EQ(Shown(w, 30, 30), kRed);
  ReleaseDC(w, dc);
}

TEST_F(WindowDcTest, BackBufferToWindowAndBack) {
  HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 32, 16);
  CDibCanvas back(32, 16, kBlue);
  SetPixel(back.Dc(), 7, 3, kRed);
  HDC dc = GetDC(w);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 32, 16, back.Dc(), 0, 0, SRCCOPY | CAPTUREBLT));
  EXPECT_EQ(Shown(w, 7, 3), kRed);
  EXPECT_EQ(Shown(w, 8, 3), kBlue);
  CDibCanvas copy(32, 16, 0);
  ASSERT_TRUE(BitBlt(copy.Dc(), 0, 0, 32, 16, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(copy.At(7, 3), kRed);
  // A second DC of the same window reads the pixels the first one locks.
  HDC other = GetDC(w);
  ASSERT_TRUE(BitBlt(dc, 10, 0, 8, 8, other, 0, 0, SRCCOPY));
  EXPECT_EQ(Shown(w, 17, 3), kRed);
  ReleaseDC(w, other);
  ReleaseDC(w, dc);
}

// Copies to a window large enough to be written past the caches: every pixel arrives, whatever the
// alignment of the rows' first pixel and the length of their last bytes, and nothing beside them
// changes.
TEST_F(WindowDcTest, ALargeCopyToTheWindowKeepsEveryPixel) {
  constexpr int kW = 640, kH = 480;
  HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, kW, kH);
  CDibCanvas back(kW, kH, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = (uint32_t)(y * kW + x) * 2654435761u;
      std::memcpy(back.Row(y) + (size_t)x * 4, &p, 4);
      back.Row(y)[(size_t)x * 4 + 3] = 0;
    }
  HDC dc = GetDC(w);
  // (destination left, source left, width): rows starting at each of the four pixels of 16 bytes,
  // and widths whose last bytes do not fill 16 or 64.
  const int cases[][3] = {{0, 0, kW}, {1, 0, kW - 1}, {2, 5, kW - 7}, {3, 1, kW - 4}, {0, 3, kW - 13}};
  for (const auto& c : cases) {
    Fill(dc, {0, 0, kW, kH}, kBlue);
    ASSERT_TRUE(BitBlt(dc, c[0], 0, c[2], kH, back.Dc(), c[1], 0, SRCCOPY | CAPTUREBLT));
    CDibCanvas copy(kW, kH, 0);
    ASSERT_TRUE(BitBlt(copy.Dc(), 0, 0, kW, kH, dc, 0, 0, SRCCOPY));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inside = x >= c[0] && x < c[0] + c[2];
        const COLORREF want = inside ? back.At(x - c[0] + c[1], y) : kBlue;
        ASSERT_EQ(copy.At(x, y), want)
            << "case " << c[0] << "," << c[1] << "," << c[2] << " at " << x << "," << y;
      }
  }
  ReleaseDC(w, dc);
}

TEST_F(WindowDcTest, TheScreenDcReadsWhatTheDisplayShows) {
  HWND w = Make(WS_POPUP | WS_VISIBLE, 200, 150, 20, 20);
  HDC wdc = GetDC(w);
  Fill(wdc, {0, 0, 20, 20}, kRed);
  ReleaseDC(w, wdc);
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  CDibCanvas copy(40, 10, 0);
  ASSERT_TRUE(BitBlt(copy.Dc(), 0, 0, 40, 10, screen, 190, 155, SRCCOPY));
  EXPECT_EQ(copy.At(15, 5), kRed);
  const uint32_t desktop = Plat::kDesktopColour;
  EXPECT_EQ(copy.At(5, 5), RGB((desktop >> 16) & 0xFF, (desktop >> 8) & 0xFF, desktop & 0xFF));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST_F(WindowDcTest, BeginPaintDrawsOnlyTheUpdateAndErasesWithTheClassBrush) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = L"QuorWindowDcErase";
  wc.hbrBackground = (HBRUSH)(COLOR_HIGHLIGHT + 1);
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, L"QuorWindowDcErase", L"", WS_POPUP | WS_VISIBLE, 0, 0, 30, 30, nullptr,
                           nullptr, nullptr, nullptr);
  windows.push_back(w);
  Pump();
  EXPECT_EQ(Shown(w, 25, 25), GetSysColor(COLOR_HIGHLIGHT));
  CAnswer answer([](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    Fill(dc, {0, 0, 30, 30}, kRed);
    EndPaint(h, &ps);
    return 0;
  });
  RECT part{0, 0, 10, 10};
  InvalidateRect(w, &part, FALSE);
  Pump();
  EXPECT_EQ(Shown(w, 5, 5), kRed);
  EXPECT_EQ(Shown(w, 15, 15), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(WindowDcTest, AWindowOwnsTheRegionGivenIt) {
  HWND w = Make(WS_POPUP, 0, 0, 30, 30);
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(w, probe), ERROR);
  HRGN round = CreateRectRgn(2, 2, 20, 20);
  EXPECT_EQ(SetWindowRgn(w, round, TRUE), 1);
  EXPECT_FALSE(DeleteObject(round));  // the handle is no longer the caller's
  EXPECT_EQ(GetWindowRgn(w, probe), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(probe, 19, 19));
  EXPECT_FALSE(PtInRegion(probe, 20, 20));
  EXPECT_EQ(SetWindowRgn(w, nullptr, FALSE), 1);
  EXPECT_EQ(GetWindowRgn(w, probe), ERROR);
  EXPECT_EQ(SetWindowRgn(nullptr, nullptr, FALSE), 0);
  DeleteObject(probe);
}

TEST_F(WindowDcTest, UpdateLayeredWindowPlacesAndFillsTheWindow) {
  HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, WS_EX_LAYERED);
  // A premultiplied 32-bit image: opaque red on the left half, fully transparent on the right.
  CDibCanvas image(16, 8, 0);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) {
      unsigned char* p = image.Row(y) + x * 4;
      p[2] = 255, p[3] = 255;
    }
  POINT at{300, 200}, from{0, 0};
  SIZE size{16, 8};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, &at, &size, image.Dc(), &from, 0, &blend, ULW_ALPHA));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.right, 316);
  EXPECT_EQ(r.bottom, 208);
  auto surface = Plat::GetWindowSurface(w);
  {
    Plat::CSurfaceLock lock(*surface);
    EXPECT_EQ(surface->Pixels()[2] >> 24, 255u);  // the fourth byte came along
    EXPECT_EQ(surface->Pixels()[12] >> 24, 0u);
  }
  Plat::stImage_t screen;
  Plat::ComposeDesktop(&screen);
  auto at32 = [&](int x, int y) { return screen.pixels[(size_t)y * screen.width + x] & 0xFFFFFF; };
  EXPECT_EQ(at32(302, 202), 0xFF0000u);
  EXPECT_EQ(at32(312, 202), Plat::kDesktopColour);
  // The picture covers the whole window: a framed style loses its frame to it.
  HWND framed = Make(WS_POPUPWINDOW | WS_VISIBLE, 0, 0, 10, 10, WS_EX_LAYERED);
  POINT at2{400, 300};
  ASSERT_TRUE(UpdateLayeredWindow(framed, nullptr, &at2, &size, image.Dc(), &from, 0, &blend, ULW_ALPHA));
  RECT client{};
  GetClientRect(framed, &client);
  EXPECT_EQ(client.right, 16);
  EXPECT_EQ(client.bottom, 8);
  Plat::ComposeDesktop(&screen);
  EXPECT_EQ(at32(400, 300), 0xFF0000u);  // the corner, where a frame line would be
  EXPECT_EQ(at32(407, 307), 0xFF0000u);
  EXPECT_EQ(at32(415, 307), Plat::kDesktopColour);
  HWND plain = Make(WS_POPUP, 0, 0, 10, 10);
  EXPECT_FALSE(
      UpdateLayeredWindow(plain, nullptr, nullptr, nullptr, image.Dc(), &from, 0, &blend, ULW_ALPHA));
}

}  // namespace
