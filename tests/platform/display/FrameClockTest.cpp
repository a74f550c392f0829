// The compositor's frames: DwmFlush waits for the next 1/60 s boundary.
#include "platform/Win32.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(FrameClock, FlushReturnsOnceAFrame) {
  using namespace std::chrono;
  DwmFlush();
  auto start = steady_clock::now();
  for (int i = 0; i < 12; i++) EXPECT_EQ(DwmFlush(), S_OK);
  double ms = duration<double, std::milli>(steady_clock::now() - start).count();
  // Twelve frames of 16.7 ms; loose bounds for a busy machine.
  EXPECT_GT(ms, 150.0);
  EXPECT_LT(ms, 1000.0);
}

TEST(FrameClock, CompositionIsOffAndAttributesAreAccepted) {
  // Off: no compositor of ours draws window shadows, so the toolkit draws its own.
  BOOL enabled = TRUE;
  EXPECT_EQ(DwmIsCompositionEnabled(&enabled), S_OK);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(DwmIsCompositionEnabled(nullptr), E_INVALIDARG);
  int value = 1;
  EXPECT_EQ(DwmSetWindowAttribute(nullptr, 2, &value, sizeof(value)), S_OK);
  EXPECT_EQ(DwmGetWindowAttribute(nullptr, 2, &value, sizeof(value)), E_INVALIDARG);
}

}  // namespace
