// Point conversions: truncation toward zero, range limits, double points and vectors.
#include "core/Points.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace Quor {
namespace {

TEST(PointsTest, FloatToIntegerPoint) {
  struct {
    CfPointf in;
    int x, y;
  } cases[] = {
      {{2.9f, -2.9f}, 2, -2},
      {{0.0f, -0.5f}, 0, 0},
      {{3e9f, -3e9f}, INT_MAX, INT_MIN},
      {{NAN, INFINITY}, 0, INT_MAX},
  };
  for (const auto& c : cases) {
    CPoint p(c.in);
    EXPECT_EQ(p.x, c.x) << c.in.x;
    EXPECT_EQ(p.y, c.y) << c.in.y;
  }
}

TEST(PointsTest, DoublePointsAndVectors) {
  CfPoint d = PointfToPointd({1.5f, -0.25f});
  EXPECT_EQ(d.x, 1.5);
  EXPECT_EQ(d.y, -0.25);
  auto vi = PointToVector3(CPoint(3, 4));
  static_assert(std::is_same_v<decltype(vi.z), int>);
  EXPECT_EQ(vi.x + vi.y + vi.z, 7);
  auto vf = PointToVector3(CfPointf{1.5f, 2.0f});
  static_assert(std::is_same_v<decltype(vf.z), float>);
  EXPECT_EQ(vf.z, 0.0f);
}

TEST(PointsTest, ScreenToClientRectMovesBothCorners) {
  WNDCLASSW cls{};
  cls.lpfnWndProc = DefWindowProcW;
  cls.lpszClassName = L"QuorPointsTest";
  RegisterClassW(&cls);
  // A bordered window at (100, 50): its client area starts a border further in.
  HWND w = CreateWindowExW(0, L"QuorPointsTest", L"", WS_POPUP | WS_BORDER, 100, 50, 200, 100, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  POINT client{0, 0};
  ClientToScreen(w, &client);
  RECT r{110, 60, 150, 90};
  ScreenToClientRect(w, r);
  EXPECT_EQ(r.left, 110 - client.x);
  EXPECT_EQ(r.top, 60 - client.y);
  EXPECT_EQ(r.right, 150 - client.x);
  EXPECT_EQ(r.bottom, 90 - client.y);
  EXPECT_GT(client.x, 100);  // the border is counted
  RECT same{1, 2, 3, 4};
  ScreenToClientRect(nullptr, same);
  EXPECT_EQ(same.left, 1);
  EXPECT_EQ(same.bottom, 4);
  DestroyWindow(w);
}

}  // namespace
}  // namespace Quor
