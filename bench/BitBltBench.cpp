// Copying a window-sized back buffer with BitBlt, against a plain memcpy of the same bytes.
// The toolkit copies its back buffer (a 32-bit top-down DIB section in a memory DC) to the window
// on every update; the copy should cost little more than moving the bytes. Target: within 1.5x.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Win32.h"

namespace {

constexpr int kWidth = 1200, kHeight = 800, kRounds = 10000;

HBITMAP MakeDib(void** bits) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main() {
  void* backBits = nullptr;
  HBITMAP back = MakeDib(&backBits);
  HDC backDc = CreateCompatibleDC(nullptr);
  SelectObject(backDc, back);
  HDC windowDc = CreateCompatibleDC(nullptr);
  HBITMAP window = CreateCompatibleBitmap(windowDc, kWidth, kHeight);
  SelectObject(windowDc, window);
  std::memset(backBits, 0x5A, (size_t)kWidth * kHeight * 4);

  std::vector<unsigned char> from((size_t)kWidth * kHeight * 4, 0x5A), to(from.size());
  // Warm both paths up once so that page faults do not count.
  BitBlt(windowDc, 0, 0, kWidth, kHeight, backDc, 0, 0, SRCCOPY);
  std::memcpy(to.data(), from.data(), from.size());

  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; i++)
    BitBlt(windowDc, 0, 0, kWidth, kHeight, backDc, 0, 0, SRCCOPY | CAPTUREBLT);
  auto t1 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; i++) {
    from[(size_t)i % from.size()] ^= 1;  // keeps the copies from being folded away
    std::memcpy(to.data(), from.data(), from.size());
  }
  auto t2 = std::chrono::steady_clock::now();

  // The same copy onto a window's surface, as the toolkit's screen updates do (with the surface's
  // lock and the display's change notice).
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"QuorBitBltBench";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, L"QuorBitBltBench", L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                              nullptr, nullptr, nullptr, nullptr);
  HDC screenDc = GetDC(hwnd);
  BitBlt(screenDc, 0, 0, kWidth, kHeight, backDc, 0, 0, SRCCOPY);
  auto t3 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; i++)
    BitBlt(screenDc, 0, 0, kWidth, kHeight, backDc, 0, 0, SRCCOPY | CAPTUREBLT);
  auto t4 = std::chrono::steady_clock::now();
  ReleaseDC(hwnd, screenDc);
  DestroyWindow(hwnd);

  const double blit = Seconds(t1 - t0), copy = Seconds(t2 - t1), toWindow = Seconds(t4 - t3);
  std::printf("%d BitBlts of %dx%d: %.3f s (%.1f us each)\n", kRounds, kWidth, kHeight, blit,
              blit / kRounds * 1e6);
  std::printf("%d memcpys of the same bytes: %.3f s (%.1f us each), last byte %d\n", kRounds, copy,
              copy / kRounds * 1e6, to.back());
  std::printf("%d BitBlts onto a window's surface: %.3f s (%.1f us each)\n", kRounds, toWindow,
              toWindow / kRounds * 1e6);
  std::printf("ratio BitBlt / memcpy: %.2f, onto a window %.2f (target: 1.5 or less)\n", blit / copy,
              toWindow / copy);
  DeleteDC(windowDc);
  DeleteDC(backDc);
  DeleteObject(window);
  DeleteObject(back);
  return 0;
}
