// The engine operations the control front ends call: button flags by id, press repetition, a
// control's packed place, the request that drops a control's caller variables, and the edit box's
// text copy, range settings and Return mirror.
#include <gtest/gtest.h>

#include <string>

#include "ControlTestKit.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// CreateButton answers with an id, which FindById turns into the record the tests work on. A null
// record marks the test as failed here but is still returned.
stEngineControl_t* MakeButton(CTestWindow& w, int type, int x, int y) {
  int id = Engine()->CreateButton(w.window, type, x, y, 0, 0, L"B", "");
  stEngineControl_t* r = Engine()->FindById(id);
  EXPECT_NE(r, nullptr);
  return r;
}

stEngineControl_t* MakeEdit(CTestWindow& w, int y) {
  stEngineControl_t* r = Engine()->FindById(Engine()->CreateEditBox(w.window, 10, y, 100, 0, "", false));
  EXPECT_NE(r, nullptr);
  return r;
}

// The flag calls by id take the record's index plus one, while TakeButtonPressed takes the record
// itself and must answer false for a null one.
TEST(FrontEndOps, ButtonFlagsByIdAnswerOnlyForTheirKind) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stEngineControl_t* push = MakeButton(w, 0, 10, 10);
  stEngineControl_t* check = MakeButton(w, 1, 10, 60);
  stEngineControl_t* edit = MakeEdit(w, 120);
  ClickCentre(push->hWnd);
  ClickCentre(check->hWnd);
  // The one click is read three times: true leaves the release flag set, the first false reports
  // it and clears it, and the second false finds nothing left.
  EXPECT_TRUE(e->TakeButtonReleased(push->index + 1, true));
  EXPECT_TRUE(e->TakeButtonReleased(push->index + 1, false));
  EXPECT_FALSE(e->TakeButtonReleased(push->index + 1, false));
  // A checkbox reports no release; a box that is no button reports nothing.
  EXPECT_FALSE(e->TakeButtonReleased(check->index + 1, true));
  EXPECT_TRUE(e->GetButtonChecked(check->index + 1));
  EXPECT_FALSE(e->GetButtonChecked(edit->index + 1));
  EXPECT_FALSE(e->GetButtonChecked(0));
  EXPECT_FALSE(e->TakeButtonPressed(edit, false));
  EXPECT_FALSE(e->TakeButtonPressed(nullptr, false));
}

TEST(FrontEndOps, RepetitionAndPlaceOfAButton) {
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stEngineControl_t* push = MakeButton(w, 0, 12, 34);
  stEngineControl_t* edit = MakeEdit(w, 120);
  // Unlike the flag calls by id, this one takes the index itself. Setting the interval must also
  // turn autoRepeat on.
  EXPECT_TRUE(e->SetButtonRepeat(push->index, 0, 80));
  EXPECT_EQ(push->Block<stButtonData_t>().repeatInterval, 80);
  EXPECT_EQ(push->Block<stButtonData_t>().autoRepeat, 1);
  EXPECT_FALSE(e->SetButtonRepeat(edit->index, 0, 80));
  // The place comes back as one 64-bit value, x in the low half and y in the high half, so 12 and
  // 34 must come apart again.
  int64_t place = e->GetControlLocation(push->index);
  EXPECT_EQ(LowOf(place), 12);
  EXPECT_EQ(HighOf(place), 34);
  EXPECT_EQ(e->GetControlLocation(-5), 0);
  // A negative low half must not spread its sign into the high half: -1 fills only the lower 32
  // bits and the 2 above stays intact. LowOf and HighOf in turn give the sign back, so -1 does not
  // read as 4294967295.
  EXPECT_EQ(PackLowHigh(-1, 2), (int64_t)0x00000002FFFFFFFFLL);
  EXPECT_EQ(LowOf(PackLowHigh(-1, -7)), -1);
  EXPECT_EQ(HighOf(PackLowHigh(-1, -7)), -7);
}

TEST(FrontEndOps, DroppingAControlHandleClearsTheCallerVariables) {
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stEngineControl_t* push = MakeButton(w, 0, 10, 10);
  // Static, because the button's block holds their addresses and the test's locals end with its
  // body.
  static bool pressed = false, checked = false;
  stButtonData_t& b = push->Block<stButtonData_t>();
  GuiCallable link = [&b] {
    b.linkPressed = &pressed;
    b.linkChecked = &checked;
  };
  e->CallOnGuiThread(&link);
  HWND handle = push->hWnd;
  EXPECT_TRUE(e->DropControlHandle(w.hwnd, &handle));
  EXPECT_EQ(b.linkPressed, nullptr);
  EXPECT_EQ(b.linkChecked, nullptr);
  // The handle's address is still a valid pointer here, so it is the null window that makes the
  // call answer false.
  EXPECT_FALSE(e->DropControlHandle(nullptr, &handle));
}

TEST(FrontEndOps, EditTextComesAsTheCallersOwnCopy) {
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stEngineControl_t* edit = MakeEdit(w, 10);
  std::string longText(300, 'q');
  EXPECT_TRUE(e->EditSetText(edit->index, longText.c_str()));
  std::string copy = e->EditGetText(edit->index);
  EXPECT_EQ(copy, longText);
  EXPECT_TRUE(e->EditSetText(edit->index, "short"));
  EXPECT_EQ(copy, longText);  // the caller's copy is not the box's buffer
  EXPECT_EQ(e->EditGetText(edit->index), "short");
  EXPECT_FALSE(e->EditSetText(edit->index, ""));
  EXPECT_EQ(e->EditGetText(-3), "");
}

TEST(FrontEndOps, EditRangeSettersChooseTheCheck) {
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stEngineControl_t* edit = MakeEdit(w, 10);
  stEditBoxData_t& b = edit->Block<stEditBoxData_t>();
  // The whole bound 3 selects the integer check. The later bound 7.5 turns on the float check and
  // is stored twice, cut to 7 in maxInt and in full in maxFloat, while the minimum set before
  // stays in force.
  EXPECT_TRUE(e->EditSetMin(edit->index, 3));
  EXPECT_EQ(b.minInt, 3);
  EXPECT_EQ(b.numbersOnly, 1);
  EXPECT_EQ(b.floatsOnly, 0);
  EXPECT_TRUE(e->EditSetMax(edit->index, 7.5));
  EXPECT_EQ(b.maxInt, 7);
  EXPECT_DOUBLE_EQ(b.maxFloat, 7.5);
  EXPECT_EQ(b.floatsOnly, 1);
  EXPECT_EQ(b.hasMin, 1);
  EXPECT_EQ(b.hasMax, 1);
  EXPECT_EQ(e->EditValidate(edit->index, false), 6);
  EXPECT_EQ(e->EditValidate(-3, false), -1);
  EXPECT_FALSE(e->EditSetMin(-3, 1));
}

TEST(FrontEndOps, TheReturnMirrorIsRefusedWhenTooSmall) {
  CWinEngine* e = Engine();
  CTestWindow w("", 300, 200);
  stEngineControl_t* edit = MakeEdit(w, 10);
  stEditBoxData_t& b = edit->Block<stEditBoxData_t>();
  // Static, since the edit box's block keeps pointers into the buffer after the call returns.
  static char buffer[CWinEngine::kReturnMirrorSize];
  // One byte short of the required size is refused, and no pointer may be stored.
  EXPECT_FALSE(e->EditSetReturnMirror(edit->index, buffer, CWinEngine::kReturnMirrorSize - 1));
  EXPECT_EQ(b.returnMirror, nullptr);
  // The buffer is split: its first byte is the Return mirror and the text mirror starts one byte
  // later, which leaves it one byte less than the full size.
  EXPECT_TRUE(e->EditSetReturnMirror(edit->index, buffer, CWinEngine::kReturnMirrorSize));
  EXPECT_EQ(b.returnMirror, buffer);
  EXPECT_EQ(b.textMirror, buffer + 1);
  EXPECT_EQ(b.textMirrorSize, CWinEngine::kReturnMirrorSize - 1);
  // A null buffer detaches both mirrors, and the minimum size does not apply to it.
  EXPECT_TRUE(e->EditSetReturnMirror(edit->index, nullptr, 0));
  EXPECT_EQ(b.returnMirror, nullptr);
  EXPECT_EQ(b.textMirror, nullptr);
}

}  // namespace
