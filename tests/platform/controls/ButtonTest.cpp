// Buttons driven with injected input: owner-draw notices and their states, no automatic check,
// pushed look that neither sticks nor steals clicks, double clicks through a superclass.
#include <gtest/gtest.h>

#include "support/ControlFixture.h"
#include "support/GuiThread.h"

using namespace QuorTest;

namespace {

struct ButtonTest : CControlFixture {
  // The owner-draw notices for presses and focus, as (action, state) pairs.
  std::vector<std::pair<UINT, UINT>> SelectAndFocus(HWND button) const {
    std::vector<std::pair<UINT, UINT>> out;
    for (const stNotice_t& n : Of(WM_DRAWITEM))
      if (n.item.hwndItem == button && n.item.itemAction != ODA_DRAWENTIRE)
        out.emplace_back(n.item.itemAction, n.item.itemState & (ODS_SELECTED | ODS_FOCUS));
    return out;
  }
};

TEST_F(ButtonTest, OwnerDrawnPressGivesDrawItemStates) {
  HWND b = Make(L"Button", L"OK", BS_OWNERDRAW | WS_CLIPSIBLINGS, 20, 20, 80, 30);
  Forget();
  Press(b, 10, 10);
  Move(b, 200, 10);  // off the button while pressed: not pushed
  Move(b, 12, 12);   // back on it: pushed again
  Release(b, 12, 12);
  using P = std::pair<UINT, UINT>;
  EXPECT_EQ(SelectAndFocus(b), (std::vector<P>{{ODA_FOCUS, ODS_FOCUS},
                                               {ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
                                               {ODA_SELECT, ODS_FOCUS},
                                               {ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
                                               {ODA_SELECT, ODS_FOCUS}}));
  // Whole paints describe the button itself, and know the pointer is over it.
  std::vector<stNotice_t> items = Of(WM_DRAWITEM);
  ASSERT_FALSE(items.empty());
  const DRAWITEMSTRUCT& last = items.back().item;
  EXPECT_EQ(last.CtlType, (UINT)ODT_BUTTON);
  EXPECT_EQ(last.rcItem.right, 80);
  EXPECT_EQ(last.rcItem.bottom, 30);
  bool hotSeen = false;
  for (const stNotice_t& n : items)
    hotSeen |= n.item.itemAction == ODA_DRAWENTIRE && (n.item.itemState & ODS_HOTLIGHT);
  EXPECT_TRUE(hotSeen);
  EXPECT_EQ(CommandCodes(b), (std::vector<WORD>{BN_CLICKED}));
  EXPECT_EQ(GetCapture(), nullptr);
  // Losing the focus is drawn too.
  Forget();
  SetFocus(m_parent);
  EXPECT_EQ(SelectAndFocus(b), (std::vector<P>{{ODA_FOCUS, 0}}));
}

TEST_F(ButtonTest, ReleasedOffTheButtonIsNoClick) {
  HWND b = Make(L"Button", L"OK", BS_OWNERDRAW, 20, 20, 80, 30);
  Forget();
  Press(b, 10, 10);
  Release(b, 200, 10);
  EXPECT_TRUE(CommandCodes(b).empty());
  EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(ButtonTest, CheckBoxesAndRadioButtonsAreCheckedOnlyByMessage) {
  for (DWORD kind : {BS_CHECKBOX, BS_RADIOBUTTON, BS_OWNERDRAW}) {
    SCOPED_TRACE(kind);
    HWND b = Make(L"Button", L"Choice", kind, 20, 60, 120, 24);
    Click(b, 10, 10);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageW(b, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    Click(b, 10, 10);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & (BST_CHECKED | BST_PUSHED), BST_CHECKED);
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, SentPressNeitherSticksNorTakesTheNextClick) {
  HWND b = Make(L"Button", L"OK", BS_OWNERDRAW, 20, 20, 80, 30);
  HWND edit = Make(L"edit", L"", WS_BORDER, 20, 100, 100, 24);
  SetFocus(edit);
  Forget();
  // What an edit box does on Return: a press with no release to follow.
  SendMessageW(b, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_NE(GetCapture(), b);
  EXPECT_TRUE(PumpUntil([&] { return !(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED); }));
  // The next click elsewhere goes where it was made.
  Forget();
  Click(m_parent, 300, 300);
  EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_TRUE(CommandCodes(b).empty());
}

TEST_F(ButtonTest, LosingTheCaptureEndsThePress) {
  HWND b = Make(L"Button", L"OK", BS_FLAT, 20, 20, 80, 30);
  Press(b, 10, 10);
  EXPECT_TRUE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  SetCapture(m_parent);
  EXPECT_FALSE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  Forget();
  Release(b, 10, 10);
  EXPECT_TRUE(CommandCodes(b).empty());
}

TEST_F(ButtonTest, StateMessagesSetThePushedLookAndSpaceClicks) {
  HWND b = Make(L"Button", L"OK", BS_OWNERDRAW, 20, 20, 80, 30);
  SetFocus(b);
  Forget();
  SendMessageW(b, BM_SETSTATE, TRUE, 0);
  SendMessageW(b, BM_SETSTATE, FALSE, 0);
  KeyDown(VK_SPACE);
  EXPECT_TRUE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  KeyUp(VK_SPACE);
  using P = std::pair<UINT, UINT>;
  EXPECT_EQ(SelectAndFocus(b), (std::vector<P>{{ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
                                               {ODA_SELECT, ODS_FOCUS},
                                               {ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
                                               {ODA_SELECT, ODS_FOCUS}}));
  EXPECT_EQ(CommandCodes(b), (std::vector<WORD>{BN_CLICKED}));
  // A disabled button is drawn disabled.
  Forget();
  EnableWindow(b, FALSE);
  UpdateWindow(b);
  std::vector<stNotice_t> items = Of(WM_DRAWITEM);
  ASSERT_FALSE(items.empty());
  EXPECT_TRUE(items.back().item.itemState & ODS_DISABLED);
}

// The toolkit superclasses the button and passes every message on to the base procedure.
WNDPROC g_baseButton = nullptr;
LRESULT CALLBACK PassingButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(g_baseButton, hwnd, msg, wParam, lParam);
}

TEST_F(ButtonTest, SuperclassGetsDoubleClicksAsPresses) {
  g_baseButton = Superclass(L"Button", L"QuorTestSuperButton", PassingButtonProc);
  ASSERT_NE(g_baseButton, nullptr);
  WNDCLASSW wc{};
  GetClassInfoW(nullptr, L"QuorTestSuperButton", &wc);
  EXPECT_TRUE(wc.style & CS_DBLCLKS);
  HWND b = Make(L"QuorTestSuperButton", L"OK", BS_OWNERDRAW, 20, 20, 80, 30);
  Forget();
  DoubleClick(b, 10, 10);
  EXPECT_EQ(CommandCodes(b), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));
  EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

}  // namespace

namespace {

using ButtonLookTest = CControlFixture;

TEST_F(ButtonLookTest, StatesShowInThePixels) {
  const COLORREF accent = RGB(0, 120, 215), pressedFace = RGB(204, 228, 247);
  HWND push = Make(L"Button", L"OK", BS_FLAT, 20, 20, 80, 30);
  HWND box = Make(L"Button", L"Check", BS_CHECKBOX, 20, 60, 100, 20);
  HWND radio = Make(L"Button", L"Radio", BS_RADIOBUTTON, 20, 90, 100, 20);
  RECT face{5, 5, 75, 25}, glyph{0, 0, 13, 20}, caption{19, 0, 100, 20};
  EXPECT_EQ(CountNear(push, face, pressedFace), 0);
  SendMessageW(push, BM_SETSTATE, TRUE, 0);
  UpdateWindow(push);
  EXPECT_GT(CountNear(push, face, pressedFace), 500);
  // A check mark and a dot appear only when checked; the captions are drawn beside the glyphs.
  const COLORREF mark = RGB(51, 51, 51);
  int before = CountNear(box, glyph, mark, 40), radioBefore = CountNear(radio, glyph, mark, 40);
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
  UpdateWindow(box);
  UpdateWindow(radio);
  EXPECT_GT(CountNear(box, glyph, mark, 40), before + 5);
  EXPECT_GT(CountNear(radio, glyph, mark, 40), radioBefore + 5);
  EXPECT_GT(CountNear(box, caption, RGB(0, 0, 0), 60), 10);
  // The focused push button carries the accent frame.
  SendMessageW(push, BM_SETSTATE, FALSE, 0);
  SetFocus(push);
  UpdateWindow(push);
  EXPECT_GT(CountNear(push, RECT{0, 0, 80, 2}, accent, 10), 100);
}

}  // namespace
