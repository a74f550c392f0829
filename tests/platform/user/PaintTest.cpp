// Invalidation and painting: one WM_PAINT per update, WM_ERASEBKGND inside BeginPaint when asked
// for, visibility, children, and resizing by class style.
#include <gtest/gtest.h>

#include <thread>

#include "platform/user/Surface.h"
#include "platform/user/UserInternal.h"
#include "support/GuiThread.h"
#include "support/Watchdog.h"

using namespace QuorTest;

namespace {

struct PaintTest : ::testing::Test {
  void SetUp() override {
    Log().Clear();
    RecordingClass(L"QuorPaintTest");
    RecordingClass(L"QuorPaintRedraw", CS_HREDRAW | CS_VREDRAW);
    // Paints properly: BeginPaint/EndPaint, and records the region it got.
    Log().SetAnswer([this](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (msg != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      painted.push_back(ps.rcPaint);
      EndPaint(h, &ps);
      return 0;
    });
  }
  void TearDown() override { Log().SetAnswer(nullptr); }
  HWND Make(const wchar_t* cls, DWORD style, HWND parent = nullptr) {
    return CreateWindowExW(0, cls, L"", style, 0, 0, 100, 50, parent, nullptr, nullptr, nullptr);
  }
  void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
  std::vector<RECT> painted;
};

TEST_F(PaintTest, InvalidationGivesOnePaintWithEraseFirst) {
  HWND w = Make(L"QuorPaintTest", WS_POPUP | WS_VISIBLE);
  Pump();
  Log().ClearMessages();
  RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
  InvalidateRect(w, &a, TRUE);
  InvalidateRect(w, &b, FALSE);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
  EXPECT_EQ(u.left, 10);
  EXPECT_EQ(u.right, 40);
  painted.clear();
  Pump();
  EXPECT_EQ(Log().Of(w, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].top, 5);
  EXPECT_EQ(painted[0].bottom, 20);
  EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
  // Without erase, no WM_ERASEBKGND.
  Log().ClearMessages();
  InvalidateRect(w, nullptr, FALSE);
  Pump();
  EXPECT_EQ(Log().Of(w, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT}));
  DestroyWindow(w);
}

TEST_F(PaintTest, PaintRepeatsUntilValidatedAndComesAfterPostedMessages) {
  HWND w = Make(L"QuorPaintTest", WS_POPUP | WS_VISIBLE);
  Pump();
  Log().SetAnswer(nullptr);  // only records: WM_PAINT is not validated by anyone
  InvalidateRect(w, nullptr, FALSE);
  PostMessageW(w, WM_APP, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_APP);
  for (int i = 0; i < 3; i++) {
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_PAINT);
  }
  ValidateRect(w, nullptr);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(w);
}

TEST_F(PaintTest, HiddenWindowsArePaintedWhenShown) {
  HWND w = Make(L"QuorPaintTest", WS_POPUP);
  InvalidateRect(w, nullptr, FALSE);
  Pump();
  EXPECT_EQ(Log().Count(w, WM_PAINT), 0);
  ShowWindow(w, SW_SHOWNA);
  Pump();
  EXPECT_EQ(Log().Count(w, WM_PAINT), 1);
  DestroyWindow(w);
}

// A window that waits to paint while it cannot be seen (itself or an ancestor hidden) is painted
// once it can, whichever way it comes into view; until then the queue runs empty without it.
TEST_F(PaintTest, AWindowWaitingToPaintIsPaintedWhenItComesIntoView) {
  const struct {
    const char* name;
    DWORD parentStyle, childStyle;
    void (*show)(HWND parent, HWND child);
  } cases[] = {
      {"its parent shown", WS_POPUP, WS_CHILD | WS_VISIBLE,
       [](HWND parent, HWND) { ShowWindow(parent, SW_SHOWNA); }},
      {"its parent shown by its style", WS_POPUP, WS_CHILD | WS_VISIBLE,
       [](HWND parent, HWND) { SetWindowLongW(parent, GWL_STYLE, (LONG)(WS_POPUP | WS_VISIBLE)); }},
      {"itself shown", WS_POPUP | WS_VISIBLE, WS_CHILD, [](HWND, HWND child) { ShowWindow(child, SW_SHOW); }},
      {"its parent hidden and shown again", WS_POPUP | WS_VISIBLE, WS_CHILD | WS_VISIBLE,
       [](HWND parent, HWND) { ShowWindow(parent, SW_SHOWNA); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND parent = Make(L"QuorPaintTest", c.parentStyle);
    HWND child = CreateWindowExW(0, L"QuorPaintTest", L"", c.childStyle, 5, 5, 20, 20, parent, nullptr,
                                 nullptr, nullptr);
    Pump();
    if (IsWindowVisible(parent) && (c.childStyle & WS_VISIBLE)) ShowWindow(parent, SW_HIDE);
    Pump();
    ASSERT_FALSE(IsWindowVisible(child));
    InvalidateRect(child, nullptr, FALSE);
    Log().ClearMessages();
    Pump();
    EXPECT_EQ(Log().Count(child, WM_PAINT), 0);
    c.show(parent, child);
    ASSERT_TRUE(IsWindowVisible(child));
    Pump();
    EXPECT_EQ(Log().Count(child, WM_PAINT), 1);
    DestroyWindow(parent);
  }
}

TEST_F(PaintTest, ParentsPaintBeforeChildrenAndClipChildrenKeepsThemOut) {
  // Each row: parent style, whether invalidating the parent reaches the child.
  struct stCase_t {
    DWORD parentStyle;
    bool childToo;
  };
  const stCase_t cases[] = {{WS_POPUP | WS_VISIBLE, true}, {WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, false}};
  for (const auto& c : cases) {
    HWND parent = Make(L"QuorPaintTest", c.parentStyle);
    HWND child = CreateWindowExW(0, L"QuorPaintTest", L"", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, parent,
                                 nullptr, nullptr, nullptr);
    Pump();
    Log().ClearMessages();
    InvalidateRect(parent, nullptr, FALSE);
    Pump();
    std::vector<HWND> order;
    for (const auto& m : Log().All())
      if (m.msg == WM_PAINT) order.push_back(m.hwnd);
    std::vector<HWND> expected{parent};
    if (c.childToo) expected.push_back(child);
    EXPECT_EQ(order, expected);
    DestroyWindow(parent);
  }
}

TEST_F(PaintTest, ResizeInvalidatesByClassStyle) {
  // Each row: class; the update after growing the window from 100x50 to 120x60.
  struct stCase_t {
    const wchar_t* cls;
    RECT expected;
  };
  const stCase_t cases[] = {{L"QuorPaintRedraw", {0, 0, 120, 60}}, {L"QuorPaintTest", {0, 0, 120, 60}}};
  for (const auto& c : cases) {
    HWND w = Make(c.cls, WS_POPUP | WS_VISIBLE);
    Pump();
    SetWindowPos(w, nullptr, 0, 0, 120, 50, SWP_NOMOVE | SWP_NOZORDER);
    RECT u;
    GetUpdateRect(w, &u, FALSE);
    // Without the redraw styles only the uncovered strip needs painting.
    RECT strip = std::wstring(c.cls) == L"QuorPaintRedraw" ? RECT{0, 0, 120, 50} : RECT{100, 0, 120, 50};
    EXPECT_TRUE(EqualRect(&u, &strip)) << u.left << "," << u.top << "," << u.right << "," << u.bottom;
    Pump();
    DestroyWindow(w);
  }
}

TEST_F(PaintTest, InvalidateFromAnotherThreadWakesTheOwner) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND w = (HWND)gui.Run([this] { return (LRESULT)Make(L"QuorPaintTest", WS_POPUP | WS_VISIBLE); });
  ASSERT_TRUE(PumpUntil([&] { return Log().Count(w, WM_PAINT) == 1; }));
  InvalidateRect(w, nullptr, TRUE);
  EXPECT_TRUE(PumpUntil([&] { return Log().Count(w, WM_PAINT) == 2; }));
  // The paint is logged as it arrives; its erase comes from BeginPaint inside it, on the GUI thread.
  EXPECT_TRUE(PumpUntil([&] { return Log().Count(w, WM_ERASEBKGND) >= 2; }));
  EXPECT_EQ(Log().Count(w, WM_ERASEBKGND), 2);
}

// UpdateWindow from another thread hands each paint to the window's owner; a window the owner
// painted by itself before it took that hand-over has nothing left to paint and gets no WM_PAINT.
TEST_F(PaintTest, UpdateWindowFromAnotherThreadGivesNoPaintToAWindowPaintedMeanwhile) {
  QUOR_WATCHDOG(30);
  CGuiThread gui;
  HWND w = (HWND)gui.Run([this] { return (LRESULT)Make(L"QuorPaintTest", WS_POPUP | WS_VISIBLE); });
  ASSERT_TRUE(PumpUntil([&] { return Log().Count(w, WM_PAINT) == 1; }));
  // The owner invalidates the window and stays busy until this thread's UpdateWindow has handed it
  // the paint; then it paints the window itself, before it serves the hand-over.
  HANDLE invalid = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  gui.Post([&] {
    InvalidateRect(w, nullptr, TRUE);
    SetEvent(invalid);
    std::shared_ptr<Plat::CThreadRecord> self = Plat::CurrentThreadRecord();
    for (;;) {
      {
        std::lock_guard lock(self->m);
        if (!Plat::QueueOf(*self)->sentIn.empty()) break;
      }
      std::this_thread::yield();
    }
    UpdateWindow(w);
  });
  ASSERT_EQ(WaitForSingleObject(invalid, INFINITE), WAIT_OBJECT_0);
  UpdateWindow(w);
  EXPECT_EQ(Log().Count(w, WM_PAINT), 2);
  EXPECT_EQ(Log().Count(w, WM_ERASEBKGND), 2);
  CloseHandle(invalid);
  gui.Run([w] { return (LRESULT)DestroyWindow(w); });
}

// The same on the owner's thread: a child painted by its parent's paint (here the parent brings its
// child up to date first) is not painted again by the UpdateWindow that painted the parent.
TEST_F(PaintTest, UpdateWindowGivesNoPaintToAChildPaintedByItsParentsPaint) {
  HWND parent = Make(L"QuorPaintTest", WS_POPUP | WS_VISIBLE);
  HWND child = CreateWindowExW(0, L"QuorPaintTest", L"", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, parent, nullptr,
                               nullptr, nullptr);
  Pump();
  Log().ClearMessages();
  CAnswer answer([parent, child](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_PAINT) return std::nullopt;
    if (h == parent) UpdateWindow(child);
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  });
  InvalidateRect(parent, nullptr, TRUE);  // the child too: the parent does not clip it out
  UpdateWindow(parent);
  EXPECT_EQ(Log().Count(parent, WM_PAINT), 1);
  EXPECT_EQ(Log().Count(child, WM_PAINT), 1);
  EXPECT_EQ(Log().Count(child, WM_ERASEBKGND), 1);
  DestroyWindow(parent);
}

TEST_F(PaintTest, RedrawWindowFlags) {
  HWND w = Make(L"QuorPaintTest", WS_POPUP | WS_VISIBLE);
  Pump();
  Log().ClearMessages();
  // An internal paint: WM_PAINT with nothing to update.
  RedrawWindow(w, nullptr, nullptr, RDW_INTERNALPAINT);
  painted.clear();
  Pump();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_TRUE(IsRectEmpty(&painted[0]));
  // Invalidate, then validate part of it: the rest stays.
  RECT top{0, 0, 100, 20};
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
  RedrawWindow(w, &top, nullptr, RDW_VALIDATE);
  RECT u;
  ASSERT_TRUE(GetUpdateRect(w, &u, FALSE));
  EXPECT_EQ(u.top, 20);
  EXPECT_EQ(u.bottom, 50);
  RedrawWindow(w, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE);
  EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
  // Invalidate and paint at once.
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(Log().Count(w, WM_PAINT), 2);
  DestroyWindow(w);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnce) {
  HWND w = Make(L"QuorPaintTest", WS_POPUP | WS_VISIBLE);
  Pump();
  Log().ClearMessages();
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(Log().Count(w, WM_PAINT), 1);
  UpdateWindow(w);  // nothing left to paint
  EXPECT_EQ(Log().Count(w, WM_PAINT), 1);
  DestroyWindow(w);
}

}  // namespace

// A hidden top-level window keeps no pixels, so that hidden full-screen windows cost no memory;
// shown again it has white pixels of its current size and is invalid whole, so that its owner
// paints all of it. Child and layered windows keep theirs.
TEST_F(PaintTest, HiddenTopLevelWindowsHoldNoPixelsUntilShown) {
  struct {
    const char* what;
    DWORD style, exStyle;
    bool child, parked;
  } cases[] = {
      {"hidden popup", WS_POPUP, 0, false, true},
      {"visible popup", WS_POPUP | WS_VISIBLE, 0, false, false},
      {"hidden layered popup", WS_POPUP, WS_EX_LAYERED, false, false},
      {"hidden child", WS_CHILD, 0, true, false},
  };
  HWND parent = Make(L"QuorPaintTest", WS_POPUP);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND w = CreateWindowExW(c.exStyle, L"QuorPaintTest", L"", c.style, 0, 0, 100, 50,
                             c.child ? parent : nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    auto surface = Plat::GetWindowSurface(w);
    ASSERT_TRUE(surface);
    {
      Plat::CSurfaceLock lock(*surface);
      EXPECT_EQ(surface->Parked(), c.parked);
      EXPECT_EQ(surface->Pixels() == nullptr, c.parked);
      EXPECT_EQ(surface->Width(), 100);  // the size follows the client area either way
      EXPECT_EQ(surface->Height(), 50);
    }
    DestroyWindow(w);
  }
  DestroyWindow(parent);
}

// The windows inside a top-level window give up their pixels when it hides, and take them again
// (and are painted) when it shows; a layered one keeps its own.
TEST_F(PaintTest, TheWindowsInsideAHiddenWindowHoldNoPixelsUntilItShows) {
  HWND parent = Make(L"QuorPaintTest", WS_POPUP | WS_VISIBLE);
  HWND child = CreateWindowExW(0, L"QuorPaintTest", L"", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, parent, nullptr,
                               nullptr, nullptr);
  HWND inner = CreateWindowExW(0, L"QuorPaintTest", L"", WS_CHILD | WS_VISIBLE, 2, 2, 10, 10, child, nullptr,
                               nullptr, nullptr);
  HWND layered = CreateWindowExW(WS_EX_LAYERED, L"QuorPaintTest", L"", WS_CHILD | WS_VISIBLE, 30, 5, 20, 20,
                                 parent, nullptr, nullptr, nullptr);
  Pump();
  auto parked = [](HWND h) {
    auto surface = Plat::GetWindowSurface(h);
    Plat::CSurfaceLock lock(*surface);
    return surface->Parked() && surface->Pixels() == nullptr;
  };
  for (HWND h : {child, inner, layered}) EXPECT_FALSE(parked(h));
  ShowWindow(parent, SW_HIDE);
  EXPECT_TRUE(parked(child));
  EXPECT_TRUE(parked(inner));
  EXPECT_FALSE(parked(layered));
  Log().ClearMessages();
  ShowWindow(parent, SW_SHOWNA);
  Pump();
  for (HWND h : {child, inner}) {
    EXPECT_FALSE(parked(h));
    EXPECT_EQ(Log().Count(h, WM_PAINT), 1);
  }
  DestroyWindow(parent);
}

TEST_F(PaintTest, AWindowShownAgainIsWhiteOfItsNewSizeAndPaintedWhole) {
  HWND w = Make(L"QuorPaintTest", WS_POPUP | WS_VISIBLE);
  Pump();
  auto surface = Plat::GetWindowSurface(w);
  HDC dc = GetDC(w);
  RECT all{0, 0, 100, 50};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  ReleaseDC(w, dc);
  ShowWindow(w, SW_HIDE);
  {
    Plat::CSurfaceLock lock(*surface);
    EXPECT_EQ(surface->Pixels(), nullptr);
  }
  SetWindowPos(w, nullptr, 0, 0, 120, 70, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  painted.clear();
  ShowWindow(w, SW_SHOWNA);
  RECT client{};
  GetClientRect(w, &client);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update.right, client.right);
  EXPECT_EQ(update.bottom, client.bottom);
  {
    Plat::CSurfaceLock lock(*surface);
    ASSERT_NE(surface->Pixels(), nullptr);
    EXPECT_EQ(surface->Width(), client.right);
    EXPECT_EQ(surface->Height(), client.bottom);
    const size_t count = (size_t)surface->Width() * (size_t)surface->Height();
    for (size_t i = 0; i < count; i++)
      if ((surface->Pixels()[i] & 0xFFFFFF) != 0xFFFFFF) {
        ADD_FAILURE() << "pixel " << i << " is not white";
        break;
      }
  }
  Pump();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].right, client.right);
  EXPECT_EQ(painted[0].bottom, client.bottom);
  DeleteObject(red);
  DestroyWindow(w);
}

// A window drawn into while hidden (its picture copied in before it is first shown) keeps the
// drawing, so that it shows it from the start rather than white until its paint.
TEST_F(PaintTest, AHiddenWindowDrawnIntoKeepsTheDrawing) {
  HWND w = Make(L"QuorPaintTest", WS_POPUP);
  auto surface = Plat::GetWindowSurface(w);
  HDC dc = GetDC(w);
  RECT box{10, 10, 30, 20};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &box, red);
  EXPECT_EQ(GetPixel(dc, 15, 15), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
  ShowWindow(w, SW_SHOWNA);
  EXPECT_EQ(GetPixel(dc, 15, 15), RGB(255, 0, 0));
  ReleaseDC(w, dc);
  {
    Plat::CSurfaceLock lock(*surface);
    EXPECT_FALSE(surface->Parked());
  }
  DeleteObject(red);
  DestroyWindow(w);
}

TEST_F(PaintTest, AHiddenWindowMadeLayeredTakesPixelsForItsPicture) {
  HWND w = Make(L"QuorPaintTest", WS_POPUP);
  auto surface = Plat::GetWindowSurface(w);
  SetWindowLongW(w, GWL_EXSTYLE, GetWindowLongW(w, GWL_EXSTYLE) | WS_EX_LAYERED);
  {
    Plat::CSurfaceLock lock(*surface);
    EXPECT_NE(surface->Pixels(), nullptr);
  }
  // Hiding it again keeps them: only its owner can give the picture back.
  ShowWindow(w, SW_SHOWNA);
  ShowWindow(w, SW_HIDE);
  {
    Plat::CSurfaceLock lock(*surface);
    EXPECT_NE(surface->Pixels(), nullptr);
  }
  DestroyWindow(w);
}
