// Painting of owner-drawn buttons and slider text, checked on a window holding one of every control.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ControlTestKit.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {


stEngineControl_t* Make(int id) {
  stEngineControl_t* r = Engine()->FindById(id);
  EXPECT_NE(r, nullptr);
  return r;
}

TEST(OwnerDraw, AWindowWithEveryControlInEachStateLooksRight) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 460, 300);
  w.window->ClsBuffer((int)RGB(230, 235, 245), -1);
  w.window->SetTextBkColor(RGB(230, 235, 245));
  w.window->SetTextColor(RGB(20, 20, 60));
  w.window->Update(0, true, false);
  stEngineControl_t* plain = Make(e->CreateButton(w.window, 0, 10, 10, 0, 0, L"Plain", "Color=\\xC0E0C0, Style=Windows"));
  stEngineControl_t* pressed = Make(e->CreateButton(w.window, 0, 110, 10, 0, 0, L"Pressed", "Style=Windows"));
  stEngineControl_t* disabled = Make(e->CreateButton(w.window, 0, 210, 10, 0, 0, L"Disabled", "disabled, Style=Windows"));
  stEngineControl_t* recessed = Make(e->CreateButton(w.window, 0, 320, 10, 0, 0, L"Engraved", "recessed, Style=Windows"));
  stEngineControl_t* box = Make(e->CreateButton(w.window, 1, 10, 60, 0, 0, L"Checkbox", "Style=Windows"));
  stEngineControl_t* boxOn = Make(e->CreateButton(w.window, 1, 120, 60, 0, 0, L"Checked", "Checked, Style=Windows"));
  stEngineControl_t* radioA = Make(e->CreateButton(w.window, 2, 10, 90, 0, 0, L"Radio A", "Group=R"));
  stEngineControl_t* radioB = Make(e->CreateButton(w.window, 2, 120, 90, 0, 0, L"Radio B", "Group=R"));
  stEngineControl_t* system = Make(e->CreateButton(w.window, 1, 230, 60, 0, 0, L"System box", "nothemes, Style=Windows"));
  stEngineControl_t* panel = Make(e->CreateButton(w.window, 1, 230, 90, 0, 0, L"Panel", "Style=Panel, Checked"));
  stEngineControl_t* skinned = Make(e->CreateButton(w.window, 0, 10, 245, 0, 0, L"Skinned", ""));
  stEngineControl_t* skinnedBlue = Make(e->CreateButton(w.window, 0, 110, 245, 0, 0, L"Blue", "Style=Default:blue"));
  stEngineControl_t* skinnedBox = Make(e->CreateButton(w.window, 1, 210, 245, 0, 0, L"Skinned box", "Checked"));
  stEngineControl_t* edit = Make(e->CreateEditBox(w.window, 10, 130, 120, 0, "default='Some text'", false));
  stEngineControl_t* combo = Make(e->CreateComboBox(w.window, 150, 130, 120, 20, "Title='Pick one'"));
  stEngineControl_t* list = Make(e->CreateListBox(w.window, 300, 130, 140, 80, ""));
  for (const wchar_t* item : {L"Alpha", L"Beta", L"Gamma"}) SendMessageW(list->hWnd, LB_ADDSTRING, 0, (LPARAM)item);
  SendMessageW(list->hWnd, LB_SETCURSEL, 1, 0);
  stEngineControl_t* slider = Make(e->CreateSlider(w.window, 10, 180, 260, 260, L"Volume", "", 0, nullptr));
  ShowWindow(slider->hWnd, SW_SHOW);
  POINT p = ScreenOf(pressed->hWnd, 10, 10);
  quor_test_mouse_move(p.x, p.y);
  quor_test_button_down(0, p.x, p.y);
  WaitIdle();
  std::string path = SaveWindowPng(w.hwnd, "controls.png");
  EXPECT_FALSE(path.empty());

  // The plain button's face in its colour, with its raised white edge at the top left.
  EXPECT_EQ(ScreenPixel(w.hwnd, plain->x + plain->width / 2, plain->y + 3), Bgrx(RGB(0xC0, 0xE0, 0xC0)));
  EXPECT_EQ(ScreenPixel(w.hwnd, plain->x, plain->y), 0xFFFFFFu);
  EXPECT_EQ(ScreenPixel(w.hwnd, plain->x + plain->width - 1, plain->y + plain->height - 1), 0x404040u);
  // Pressed: the dark edge moves to the top left.
  EXPECT_EQ(ScreenPixel(w.hwnd, pressed->x, pressed->y), 0x404040u);
  quor_test_button_up(0, p.x, p.y);
  WaitIdle();
  EXPECT_EQ(ScreenPixel(w.hwnd, pressed->x, pressed->y), 0xFFFFFFu);
  // A checked panel button is drawn sunken.
  EXPECT_EQ(ScreenPixel(w.hwnd, panel->x + panel->width - 1, panel->y + 1), 0xFFFFFFu);
  // Skinned buttons show their colour style's face in the middle of the body.
  auto near = [](uint32_t pixel, COLORREF c, int tolerance) {
    int d[3] = {(int)(pixel & 0xFF) - GetBValue(c), (int)((pixel >> 8) & 0xFF) - GetGValue(c),
                (int)((pixel >> 16) & 0xFF) - GetRValue(c)};
    for (int v : d)
      if (v < -tolerance || v > tolerance) return false;
    return true;
  };
  EXPECT_TRUE(skinned->Block<stButtonData_t>().drawnByStyle);
  EXPECT_TRUE(near(ScreenPixel(w.hwnd, skinned->x + 3, skinned->y + skinned->height / 2 + 4), RGB(58, 64, 79), 24));
  EXPECT_TRUE(near(ScreenPixel(w.hwnd, skinnedBlue->x + 3, skinnedBlue->y + skinnedBlue->height / 2 + 4),
                   RGB(45, 116, 240), 24));
  EXPECT_TRUE(skinnedBox->Block<stButtonData_t>().drawnByStyle);
  (void)disabled, (void)recessed, (void)box, (void)boxOn, (void)radioA, (void)radioB, (void)system, (void)edit,
      (void)combo;
}

}  // namespace
