// Buttons, edit, combo and list boxes and sliders made from option text by the create request.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ControlTestKit.h"
#include "support/Watchdog.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// Gives a reference to the button's own block, so changes made through it reach the control. The
// id must belong to an existing button, because the lookup result is used without a null check.
stButtonData_t& ButtonOf(int id) { return Engine()->FindById(id)->Block<stButtonData_t>(); }

// The same five create calls run twice: in a live window, where they must give consecutive ids and
// complete records, and after that window has ended, where each must answer 0.
TEST(ControlCreate, EveryKindAnswersItsIdAndZeroWhenTheWindowCannotBeMade) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  stEngineWindow_t* gone = nullptr;
  {
    CTestWindow w("", 300, 200);
    int button = e->CreateButton(w.window, 0, 5, 5, 0, 0, L"Go", "");
    int edit = e->CreateEditBox(w.window, 5, 40, 60, 0, "", false);
    int combo = e->CreateComboBox(w.window, 5, 70, 80, 20, "");
    int list = e->CreateListBox(w.window, 100, 5, 80, 60, "");
    int slider = e->CreateSlider(w.window, 100, 80, 120, 120, L"", "", 0, nullptr);
    int ids[] = {button, edit, combo, list, slider};
    int kinds[] = {kKindButton, kKindEditBox, kKindComboBox, kKindListBox, kKindSlider};
    for (int i = 0; i < 5; i++) {
      SCOPED_TRACE(i);
      ASSERT_GT(ids[i], 0);
      stEngineControl_t* r = e->FindById(ids[i]);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->kind, kinds[i]);
      EXPECT_EQ(r->window, w.window);
      EXPECT_EQ(GetParent(r->hWnd), w.hwnd);
      // The link runs both ways: the record holds the window handle, and the window's user data
      // holds the record.
      EXPECT_EQ((stEngineControl_t*)GetWindowLongPtrW(r->hWnd, GWLP_USERDATA), r);
      EXPECT_EQ(r->Block<void*>(), nullptr);  // no handler yet
      // The first control has no predecessor here, so the consecutive ids are compared from the
      // second one on.
      if (i > 0) {
        EXPECT_EQ(ids[i], ids[i - 1] + 1);
      }
    }
    // The record pointer is kept past the scope on purpose: the test window ends at the closing
    // brace, and the calls below need its record.
    gone = w.window;
  }
  WaitIdle();
  // The window is gone: its record stays readable, but no control can be made in it.
  int before = e->recordCount.load();
  EXPECT_EQ(e->CreateButton(gone, 0, 5, 5, 0, 0, L"Go", ""), 0);
  EXPECT_EQ(e->CreateEditBox(gone, 5, 40, 60, 0, "", false), 0);
  EXPECT_EQ(e->CreateComboBox(gone, 5, 70, 80, 20, "Title=x"), 0);
  EXPECT_EQ(e->CreateListBox(gone, 100, 5, 80, 60, ""), 0);
  EXPECT_EQ(e->CreateSlider(gone, 100, 80, 120, 120, L"t", "", 0, nullptr), 0);
  EXPECT_EQ(e->recordCount.load(), before);
  EXPECT_EQ(e->CreateButton(nullptr, 0, 5, 5, 0, 0, L"Go", ""), 0);
}

// Each row pairs a button type and option text with the block fields they must produce. An option
// can stand in for the type: type 0 with "checkbox" gives the same fields as type 1, including
// alignment 2.
TEST(ControlCreate, ButtonOptionsFillTheBlock) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 400, 300);
  struct {
    int type;
    const char* options;
    int ownerDrawn, themed, isCheckbox, isRadio, align, opacity, opacityHot, panel;
  } cases[] = {
      {0, "", 1, 0, 0, 0, 0, -1, 0, 0},
      {0, "system", 0, 0, 0, 0, 0, -1, 0, 0},
      {0, "nosystem", 0, 0, 0, 0, 0, -1, 0, 0},  // a plain find: "system" inside a word
      {1, "", 1, 1, 1, 0, 2, -1, 0, 0},
      {1, "nothemes", 1, 0, 1, 0, 2, -1, 0, 0},
      {0, "themes", 1, 1, 0, 0, 0, -1, 0, 0},
      {0, "checkbox", 1, 1, 1, 0, 2, -1, 0, 0},
      {2, "TextRight", 1, 1, 0, 1, 1, -1, 0, 0},
      {0, "transparent=128/hot=200", 1, 0, 0, 0, 0, 128, 200, 0},
      {0, "transparent", 1, 0, 0, 0, 0, -1, 0, 0},
      // Out-of-range alphas are held to a byte's range instead of wrapping.
      {0, "transparent=300/hot=-7", 1, 0, 0, 0, 0, 255, 0, 0},
      {1, "Style=Panel2", 1, 0, 1, 0, 2, -1, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    // Without a skin, so that the drawing manner follows the options alone.
    std::string options =
        std::string(c.options) + (std::strstr(c.options, "Style=") ? "" : ", Style=Windows");
    int id = e->CreateButton(w.window, c.type, 5, 5, 0, 0, L"Caption", options.c_str());
    ASSERT_GT(id, 0);
    stButtonData_t& b = ButtonOf(id);
    EXPECT_EQ(b.ownerDrawn, c.ownerDrawn);
    // Compared as a truth value, since any nonzero value counts as themed; the other fields must
    // match exactly.
    EXPECT_EQ(b.themed != 0, c.themed != 0);
    EXPECT_EQ(b.isCheckbox, c.isCheckbox);
    EXPECT_EQ(b.isRadio, c.isRadio);
    EXPECT_EQ(b.textAlign, c.align);
    EXPECT_EQ(b.opacity, c.opacity);
    EXPECT_EQ(b.opacityHot, c.opacityHot);
    EXPECT_EQ(b.panelStyle, c.panel);
    // The button type is a number in the low four style bits, not a set of flags, so it has to be
    // masked and compared whole.
    bool ownerDrawStyle = (GetWindowLongW(Engine()->FindById(id)->hWnd, GWL_STYLE) & 0xF) == BS_OWNERDRAW;
    // The block's ownerDrawn flag alone does not give the window the owner-draw style. A checkbox
    // with "nothemes" has the flag set but is unthemed and has no panel, so its window keeps
    // another type; with "Style=Panel2" the panel brings owner drawing back.
    EXPECT_EQ(ownerDrawStyle, c.ownerDrawn && (c.themed || (!c.isCheckbox && !c.isRadio) || c.panel));
  }
}

// A size of 0 means automatic, a positive size is taken as it is, and a negative one adds its
// amount to the automatic size: -10 makes the button 10 pixels wider than the plain one.
TEST(ControlCreate, ButtonsSizeToTheirCaption) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 400, 300);
  int plain = e->CreateButton(w.window, 0, 10, 10, 0, 0, L"Caption", "Style=Windows");
  int wider = e->CreateButton(w.window, 0, 10, 50, -10, 0, L"Caption", "Style=Windows");
  int fixed = e->CreateButton(w.window, 0, 10, 90, 77, 33, L"Caption", "Style=Windows");
  int empty = e->CreateButton(w.window, 0, 10, 130, 0, 0, L"", "Style=Windows");
  int abc = e->CreateButton(w.window, 0, 10, 170, 0, 0, L"abcef", "Style=Windows");
  int box = e->CreateButton(w.window, 1, 10, 210, 0, -6, L"Caption", "nothemes, Style=Windows");
  int boxPlain = e->CreateButton(w.window, 1, 200, 210, 0, 0, L"Caption", "nothemes, Style=Windows");
  stEngineControl_t* p = e->FindById(plain);
  EXPECT_EQ(e->FindById(wider)->width, p->width + 10);
  EXPECT_EQ(e->FindById(wider)->height, p->height);
  EXPECT_EQ(e->FindById(fixed)->width, 77);
  EXPECT_EQ(e->FindById(fixed)->height, 33);
  // An empty caption gets the width of the caption "abcef" rather than shrinking to nothing.
  EXPECT_EQ(e->FindById(empty)->width, e->FindById(abc)->width);
  // A negative height adds to a checkbox's height as it does to any button's.
  EXPECT_EQ(e->FindById(box)->height, e->FindById(boxPlain)->height + 6);
  EXPECT_EQ(p->x, 10);
  EXPECT_EQ(p->y, 10);
  // The engine remembers the most recently made control, so this holds only while boxPlain is the
  // last one created.
  EXPECT_EQ(e->lastControlRect[2], e->FindById(boxPlain)->width);
}

TEST(ControlCreate, EditBoxesAreOneLineHighAndRememberTheirRectangle) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 400, 300);
  int automatic = e->CreateEditBox(w.window, 10, 10, 80, 0, "", false);
  // Must be read before the next create call, which overwrites the remembered rectangle.
  int lastHeight = e->lastControlRect[3];
  int extra = e->CreateEditBox(w.window, 10, 50, 80, -3, "", false);
  int fixed = e->CreateEditBox(w.window, 10, 90, 80, 30, "", false);
  stEngineControl_t* a = e->FindById(automatic);
  RECT outer{};
  GetWindowRect(a->hWnd, &outer);
  int height = outer.bottom - outer.top;
  EXPECT_GT(height, 10);
  // The rectangle remembered for the next control is the box as made, automatic height included.
  EXPECT_EQ(lastHeight, height);
  GetWindowRect(e->FindById(extra)->hWnd, &outer);
  // For an edit box, a height of -3 adds 4 pixels to the automatic height, whereas a button grows
  // by exactly the amount given.
  EXPECT_EQ(outer.bottom - outer.top, height + 4);
  GetWindowRect(e->FindById(fixed)->hWnd, &outer);
  EXPECT_EQ(outer.bottom - outer.top, 30);
  // Element 1 is the bottom edge, not the top: the box starts at 90 and is 30 high, giving 120.
  EXPECT_EQ(e->lastControlRect[1], 90 + 30);

  // A MinValue option makes the box numeric and also right-aligned; TextLeft, tried below, takes
  // the alignment back.
  int numeric = e->CreateEditBox(w.window, 10, 130, 80, 0, "MinValue=1, default=5", false);
  stEngineControl_t* n = e->FindById(numeric);
  EXPECT_TRUE(GetWindowLongW(n->hWnd, GWL_STYLE) & ES_RIGHT);
  EXPECT_EQ(TextOf(n->hWnd), "5");
  EXPECT_TRUE(n->Block<stEditBoxData_t>().numbersOnly);
  int left = e->CreateEditBox(w.window, 10, 170, 80, 0, "MinValue=1, TextLeft", false);
  EXPECT_FALSE(GetWindowLongW(e->FindById(left)->hWnd, GWL_STYLE) & ES_RIGHT);
  int floats = e->CreateEditBox(w.window, 10, 210, 80, 0, "floatsonly", false);
  EXPECT_TRUE(e->FindById(floats)->Block<stEditBoxData_t>().numbersOnly);
  int hidden = e->CreateEditBox(w.window, 10, 250, 80, 0, "", true);
  EXPECT_FALSE(IsWindowVisible(e->FindById(hidden)->hWnd));
}

TEST(ControlCreate, ComboAndListBoxesTakeTheirOptions) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 400, 300);
  int combo = e->CreateComboBox(w.window, 10, 10, 120, 20, "Title='Pick one'");
  stEngineControl_t* c = e->FindById(combo);
  WCHAR cue[64] = {};
  SendMessageW(c->hWnd, CB_GETCUEBANNER, (WPARAM)cue, 64);
  EXPECT_STREQ(cue, L"Pick one");
  // The title is a cue banner, not a list item, so nothing is selected.
  EXPECT_EQ(SendMessageW(c->hWnd, CB_GETCURSEL, 0, 0), CB_ERR);
  // When both options are present, cbTitleCell wins over Title.
  int titled = e->CreateComboBox(w.window, 10, 40, 120, 20, "cbTitleCell=A, Title=B");
  SendMessageW(e->FindById(titled)->hWnd, CB_GETCUEBANNER, (WPARAM)cue, 64);
  EXPECT_STREQ(cue, L"A");
  EXPECT_NE(e->FindComboByListHwnd(c->hWnd), nullptr);

  int bordered = e->CreateListBox(w.window, 200, 10, 80, 60, "Border");
  int bare = e->CreateListBox(w.window, 200, 80, 80, 60, "noborder");
  HWND b = e->FindById(bordered)->hWnd, n = e->FindById(bare)->hWnd;
  // The border comes from the extended client-edge style; the plain WS_BORDER bit stays off with
  // either option.
  EXPECT_TRUE(GetWindowLongW(b, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(GetWindowLongW(b, GWL_STYLE) & WS_BORDER);
  EXPECT_FALSE(GetWindowLongW(n, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(GetWindowLongW(n, GWL_STYLE) & WS_BORDER);
  // Right and bottom edges of the last list box: 200 + 80 = 280 and 80 + 60 = 140.
  EXPECT_EQ(e->lastControlRect[0], 280);
  EXPECT_EQ(e->lastControlRect[1], 140);
}

}  // namespace

namespace {

// Follows a plain and a skinned button through changes of text, place and size, with a list box as
// the control that button operations must refuse.
TEST(ControlCreate, ButtonOperationsChangeTextSizeAndPlace) {
  QUOR_WATCHDOG(60);
  CWinEngine* e = Engine();
  CTestWindow w("", 400, 300);
  int plain = e->CreateButton(w.window, 0, 10, 10, 0, 0, L"Go", "Style=Windows, JustRight=20");
  int skinned = e->CreateButton(w.window, 0, 10, 60, 0, 0, L"Go", "");
  int box = e->CreateListBox(w.window, 10, 120, 60, 60, "");
  stEngineControl_t* p = e->FindById(plain);
  stEngineControl_t* s = e->FindById(skinned);
  RECT client{};
  GetClientRect(w.hwnd, &client);
  // Kept 20 pixels from the right edge, also after its text grows.
  EXPECT_EQ(p->x + p->width, client.right - 20);
  EXPECT_STREQ(e->GetButtonText(plain), "Go");
  // The text can be given as wide characters first or narrow ones second, with null for the other;
  // both forms are used in this test.
  ASSERT_TRUE(p->Block<stButtonData_t>().SetText(nullptr, "A much longer caption"));
  WaitIdle();
  EXPECT_STREQ(e->GetButtonText(plain), "A much longer caption");
  EXPECT_EQ(p->x + p->width, client.right - 20);
  // A plain move ends the placement.
  ASSERT_TRUE(p->Block<stButtonData_t>().MoveTo(30, 40, false));
  EXPECT_EQ(p->Block<stButtonData_t>().placeMode, 3);
  EXPECT_EQ(p->x, 30);

  // A skinned button's images follow its caption.
  int before = s->width;
  // Kept only to compare addresses after the text change; a different pointer shows that the
  // images were replaced.
  void* images = s->Block<stButtonData_t>().styleImages;
  ASSERT_TRUE(s->Block<stButtonData_t>().SetText(L"A much longer caption", nullptr));
  EXPECT_GT(s->width, before);
  EXPECT_NE((void*)s->Block<stButtonData_t>().styleImages, images);
  RECT r{};
  GetClientRect(s->hWnd, &r);
  // The real window must have been resized too, not just the width in the record.
  EXPECT_EQ(r.right, s->width);

  // This call takes the record's index, while GetButtonText and SetButtonBgColor take the
  // control's id. A height of 0 is accepted, but a negative width is refused here, unlike at
  // creation, where it widens the button.
  EXPECT_TRUE(e->SetButtonSize(p->index, 120, 0));
  EXPECT_EQ(p->width, 120);
  EXPECT_FALSE(e->SetButtonSize(p->index, -1, 0));
  EXPECT_TRUE(e->SetButtonBgColor(plain, RGB(1, 2, 3)));
  EXPECT_EQ(p->Block<stButtonData_t>().bgColor, RGB(1, 2, 3));
  // Other kinds are no buttons.
  EXPECT_EQ(e->GetButtonText(box), nullptr);
  EXPECT_FALSE(e->SetButtonBgColor(box, 0));
  EXPECT_FALSE(e->SetButtonSize(e->FindById(box)->index, 10, 10));
  EXPECT_FALSE(e->RebuildButtonStyle(e->FindById(box)->index));
  EXPECT_TRUE(e->RebuildButtonStyle(s->index));
}

}  // namespace
