// The library information window: one per request, the picture's size, centred, the version text
// in its corner, gone (record and picture freed) when closed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/CQuorkit.h"
#include "app/LibraryInfo.h"
#include "platform/testing/TestEntry.h"
#include "support/DibCanvas.h"
#include "support/Watchdog.h"

using namespace Quor;

namespace {

void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

TEST(LibInfoWindow, EachRequestOpensOneWithTheVersionInItsCorner) {
  HWND first = OpenLibInfoWindow();
  HWND second = OpenLibInfoWindow();
  Pump();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  for (HWND w : {first, second}) {
    EXPECT_TRUE(IsWindowVisible(w));
    wchar_t title[128] = {};
    GetWindowTextW(w, title, 128);
    EXPECT_STREQ(title, kLibInfoTitle);
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 480);  // the picture's size
    EXPECT_EQ(client.bottom, 270);
  }
  // Centred on the desktop's work area.
  RECT desk{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &desk, 0);
  RECT r{};
  GetWindowRect(first, &r);
  EXPECT_LE(abs((r.left + r.right) / 2 - (desk.left + desk.right) / 2), 1);
  EXPECT_LE(abs((r.top + r.bottom) / 2 - (desk.top + desk.bottom) / 2), 1);

  int width = 0, height = 0;
  long long bytes = quor_test_snapshot_window((uintptr_t)first, 1, nullptr, 0, &width, &height);
  ASSERT_GT(bytes, 0);
  std::vector<uint32_t> pixels((size_t)bytes / 4);
  quor_test_snapshot_window((uintptr_t)first, 1, pixels.data(), bytes, &width, &height);
  CDibCanvas canvas(width, height);
  std::memcpy(canvas.Bits(), pixels.data(), (size_t)bytes);
  canvas.SavePng("/tmp/lib_info_window.png");
  // The version text's colour: only in the bottom-right corner, ending 10 pixels from the right
  // and 5 above the bottom.
  auto count = [&](int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; y++)
      for (int x = left; x < right; x++) {
        uint32_t p = pixels[(size_t)y * width + x];
        int b = p & 0xFF, g = (p >> 8) & 0xFF, red = (p >> 16) & 0xFF;
        if (abs(red - 190) < 12 && abs(g - 190) < 12 && abs(b - 90) < 12) n++;
      }
    return n;
  };
  EXPECT_GT(count(width - 200, height - 25, width - 10, height - 5), 30);
  EXPECT_EQ(count(width - 10, 0, width, height), 0);
  EXPECT_EQ(count(0, height - 5, width, height), 0);
  EXPECT_EQ(count(0, 0, width - 200, height), 0);

  // Each closes by itself.
  PostMessageW(first, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindow(second));
  SendMessageW(second, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(second));
}

}  // namespace

namespace {

BOOL CALLBACK CollectInfoWindows(HWND hwnd, LPARAM list) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (wcscmp(name, kLibInfoClassName) == 0) ((std::vector<HWND>*)list)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> InfoWindows() {
  std::vector<HWND> out;
  EnumWindows(CollectInfoWindows, (LPARAM)&out);
  return out;
}

// The system command reaches the engine's window procedure on the GUI thread, which opens the
// window there, beside the window whose menu was used. The sends return once the command has been
// handled, so the windows are there to be counted without waiting for the GUI thread to go quiet.
TEST(LibInfoWindow, SystemCommand16OpensOnePerPick) {
  QUOR_WATCHDOG(120);
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  ASSERT_NE(app, nullptr);
  HWND main = app->GetMainWindowHandle();
  ASSERT_NE(main, nullptr);
  size_t before = InfoWindows().size();
  SendMessageW(main, WM_SYSCOMMAND, 16, 0);
  SendMessageW(main, WM_SYSCOMMAND, 16, 0);
  std::vector<HWND> open = InfoWindows();
  ASSERT_EQ(open.size(), before + 2);
  for (HWND w : open) {
    EXPECT_EQ(GetWindowThreadProcessId(w, nullptr), GetWindowThreadProcessId(main, nullptr));
    SendMessageW(w, WM_CLOSE, 0, 0);
  }
  EXPECT_TRUE(InfoWindows().empty());
}

}  // namespace
