// CWindow's menus: the menu bar from text with its ids, errors and their console lines, lookups by
// path, enabling, the choice reported to the window, the listing, and system-menu items.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "app/CQuorkit.h"
#include "app/ProcessWindow.h"
#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "support/HostWindow.h"
#include "support/WaitIdle.h"
#include "support/Watchdog.h"
#include "window/MenuBuilder.h"
#include "window/NameMaps.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// Feeds menu texts such as "File[Open,Save=20,Exit],Help" to a real window and checks the ids,
// path lookups, printed lines and choices that come of them. Ids count up from 5000 in reading
// order, submenu titles included, and an explicit value restarts the count. Each fixture test gets
// its own window from SetUp, and TearDown destroys it. A choice may arrive some time after it is
// made, so tests poll for its id; tests of printed text swap file descriptor 1 for a temporary
// file while the call runs.
CWindow* NewBound() { return NewHostWindow(60, 60, 240, 160, "menus"); }

void Destroy(CWindow* w) { DestroyHostWindow(w); }

// What the console printed while the object lived (standard output sent to a file).
class CStdoutCapture {
 public:
  // Flushing first sends text already buffered to the old output; left in the buffer, it would
  // land in the file. The duplicate in m_saved is the way back once descriptor 1 points at the
  // file.
  CStdoutCapture() {
    std::fflush(stdout);
    m_file = std::tmpfile();
    m_saved = dup(1);
    dup2(fileno(m_file), 1);
  }
  ~CStdoutCapture() { Restore(); }
  // Ends the capture before reading, so text printed after this call is not in the result and
  // later failure messages reach the console again.
  std::string Text() {
    Restore();
    std::string out;
    // Descriptor 1 shared its file position with m_file, so after the printing it stands at the
    // end.
    std::rewind(m_file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), m_file)) > 0) out.append(buffer, n);
    return out;
  }

 private:
  // Takes effect once: -1 marks the output as given back, so the destructor does nothing after
  // Text. The flush must come before dup2, or the last buffered lines would miss the file.
  void Restore() {
    if (m_saved < 0) return;
    std::fflush(stdout);
    dup2(m_saved, 1);
    close(m_saved);
    m_saved = -1;
  }
  FILE* m_file = nullptr;
  int m_saved = -1;
};

// Records the system-menu commands that reach the window's handlers.
class CSysMenuRecorder : public CWindowHandler {
 public:
  int OnSysMenuItem(int id) override {
    last.store(id);
    return 1;
  }
  // Atomic because the test polls it while the handler stores. 0 means no command yet; the items'
  // own ids start at 64.
  std::atomic<int> last{0};
};

class CWindowMenus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitWindowNameMaps(); }
  void SetUp() override { w = NewBound(); }
  void TearDown() override { Destroy(w); }
  CWindow* w = nullptr;
};

TEST_F(CWindowMenus, TextGivesTheIdsItNames) {
  // Brackets nest in a text, colons in a path, and lookups ignore case. With Save=200 the count
  // goes on as Exit 201, Edit 202, Copy 203, Paste 204. A path starts from the bar: "Save" alone
  // gives 0, the answer for not found.
  const struct {
    const char* text;
    const char* path;
    int id;
  } cases[] = {
      {"File,Edit", "File", 5000},
      {"File,Edit", "edit", 5001},
      {"File=7,Edit", "Edit", 8},
      {"A=10,B,C=3,D", "B", 11},
      {"A=10,B,C=3,D", "C", 3},
      {"A=10,B,C=3,D", "D", 4},
      {"File[Open,Save=20,Exit],Help", "File", 5000},
      {"File[Open,Save=20,Exit],Help", "file:open", 5001},
      {"File[Open,Save=20,Exit],Help", "File:Exit", 21},
      {"File[Open,Save=20,Exit],Help", "Help", 22},
      {"File[Open,Save=20,Exit],Help", "Save", 0},
      {"File[Open,Save=200,Exit],Edit[Copy,Paste],Help", "Edit", 202},
      {"File[Open,Save=200,Exit],Edit[Copy,Paste],Help", "EDIT:PASTE", 204},
      {"File[New[Text,Image],Quit]", "file:new:image", 5003},
      {"File[New[Text,Image],Quit]", "File:Quit", 5004},
      {"File[New[Text,Image],Quit]", "File:Missing", 0},
      {"File[New[Text,Image],Quit]", "File:", 0},
      {"File,,Edit", "Edit", 0},
      {"  File , Edit  ", "Edit", 5001},
      // A negative value counts on from the running id instead of giving an id nothing finds.
      {"A=-5,B", "A", 5000},
      {"A=-5,B", "B", 5001},
      // Trailing text characters are kept whole.
      {"File,Caf\xC3\xA9", "Caf\xC3\xA9", 5001},
  };
  for (const auto& c : cases) {
    // An ASSERT, since a failed build keeps the earlier bar and the lookup would answer from the
    // previous row.
    ASSERT_TRUE(w->CreateMenuFromString(c.text)) << c.text;
    EXPECT_EQ(w->GetMenuItemID(c.path), c.id) << c.text << " / " << c.path;
  }
}

TEST_F(CWindowMenus, ErrorsPrintTheirLineAndKeepTheOldBar) {
  // Keep takes 5000 and This 5001, so finding 5001 after each failed text shows that the old bar
  // still stands.
  ASSERT_TRUE(w->CreateMenuFromString("Keep[This]"));
  // In the last row 65535 itself is within the limit; B, counted on to 65536, is what fails.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"File=0", "Menu values must be non-zero"},
      {"File=abc", "Menu values must be non-zero"},
      {"File=", "Value was not found after '='"},
      {"A=,B", "Value was not found after '='"},
      // An error in a nested level fails the whole text.
      {"A[B=0],C", "Menu values must be non-zero"},
      {"File[Open[X=]],Edit", "Value was not found after '='"},
      // A choice carries 16 bits of id: a larger one would report another item.
      {"Save=70000", "Menu values must be 65535 or less"},
      {"A=65535,B", "Menu values must be 65535 or less"},
  };
  for (const auto& c : cases) {
    CStdoutCapture capture;
    EXPECT_FALSE(w->CreateMenuFromString(c.text)) << c.text;
    std::string out = capture.Text();
    EXPECT_NE(out.find(std::string("Menu Not processed: ") + c.message), std::string::npos)
        << c.text << ": " << out;
    EXPECT_EQ(w->GetMenuItemID("Keep:This"), 5001) << c.text;
  }
  EXPECT_FALSE(w->CreateMenuFromString(""));
  EXPECT_FALSE(w->CreateMenuFromString(nullptr));
}

TEST_F(CWindowMenus, AChosenItemReachesTheWindowAsItsId) {
  // The wait loops have no exit of their own, which is why the watchdog is armed before them.
  QUOR_WATCHDOG(60);
  ASSERT_TRUE(w->CreateMenuFromString("File[Open,Save=300,Exit],Help"));
  EXPECT_EQ(w->GetSelectedMenuItem(), 0);
  ASSERT_EQ(quor_test_choose_menu_item((uintptr_t)w->GetWindowHandle(), "File:Save"), 1);
  while (w->GetSelectedMenuItem() == 0) Sleep(1);
  EXPECT_EQ(w->GetSelectedMenuItem(), 300);
  EXPECT_EQ(w->GetSelectedMenuItem(), 300);  // reading does not clear it
  // Reading leaves 300 in place, so the next wait is for that value to change, not for a value
  // other than 0.
  ASSERT_EQ(quor_test_choose_menu_item((uintptr_t)w->GetWindowHandle(), "help"), 1);
  while (w->GetSelectedMenuItem() == 300) Sleep(1);
  EXPECT_EQ(w->GetSelectedMenuItem(), 302);  // counted on after Save=300, Exit
}

TEST_F(CWindowMenus, DisabledItemsCannotBeChosen) {
  QUOR_WATCHDOG(60);
  // The ids are File 5000, Open 5001, Save 5002, Edit 5003 and Copy 5004.
  ASSERT_TRUE(w->CreateMenuFromString("File[Open,Save],Edit[Copy]"));
  HWND hwnd = w->GetWindowHandle();
  EXPECT_FALSE(w->EnableMenuItem(9999, false));  // not in the menu: nothing changes
  EXPECT_FALSE(w->EnableMenuItem(-1, false));
  EXPECT_FALSE(w->EnableMenuItem("", false));
  ASSERT_TRUE(w->EnableMenuItem("File:Save", false));
  EXPECT_EQ(quor_test_choose_menu_item((uintptr_t)hwnd, "File:Save"), 0);
  ASSERT_TRUE(w->EnableMenuItem(5002, true));
  EXPECT_EQ(quor_test_choose_menu_item((uintptr_t)hwnd, "File:Save"), 1);
  // A submenu is disabled through its popup item.
  ASSERT_TRUE(w->EnableMenuItem("Edit", false));
  // Copy itself was not disabled; its disabled parent is enough to block it.
  EXPECT_EQ(quor_test_choose_menu_item((uintptr_t)hwnd, "Edit:Copy"), 0);
  ASSERT_TRUE(w->EnableMenuItem(5003, true));
  // Save's 5002 from the choice above may be what is read first, so the wait is for Copy's own
  // 5004 and not for just any id.
  EXPECT_EQ(quor_test_choose_menu_item((uintptr_t)hwnd, "Edit:Copy"), 1);
  while (w->GetSelectedMenuItem() != 5004) Sleep(1);
}

TEST_F(CWindowMenus, ListingPrintsEveryItemWithItsPath) {
  {
    CStdoutCapture capture;
    w->PrintMenuItems();
    EXPECT_NE(capture.Text().find("No Window Menu Items Found."), std::string::npos);
  }
  ASSERT_TRUE(w->CreateMenuFromString("File[Open,Recent[One]],Help=40"));
  CStdoutCapture capture;
  w->PrintMenuItems();
  std::string out = capture.Text();
  for (const char* line :
       {"Window Menu Items Found:", "ID: 5000", "\"File\" (submenu)", "ID: 5001", "\"File:Open\"", "ID: 5002",
        "\"File:Recent\" (submenu)", "ID: 5003", "\"File:Recent:One\"", "ID: 40", "\"Help\""}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  EXPECT_EQ(out.find("No Window Menu Items Found."), std::string::npos);
  // A nested item is listed before the next entry of the bar.
  EXPECT_LT(out.find("Recent:One"), out.find("Help"));
}

// The debug output window receives the same listing, ids padded instead of placed at a column.
TEST_F(CWindowMenus, ListingAlsoReachesTheDebugOutputWindow) {
  QUOR_WATCHDOG(60);
  CProcessWindow* debug = CQuorkit::GetStaticQuorkit()->GetProcessWindow();
  ASSERT_NE(debug, nullptr);
  ASSERT_TRUE(w->CreateMenuFromString("File[Open],Help=40"));
  CQuorkit::DebugWrite("");  // started before counting, so the count below is the listing's alone
  WaitIdle();
  const int before = debug->LinesWritten();
  {
    CStdoutCapture quiet;
    w->PrintMenuItems();
  }
  WaitIdle();
  std::string lines;
  for (int i = before; i < debug->LinesWritten(); i++) {
    // The line count keeps growing while the ring reuses its slots, so line i is found at i modulo
    // kRingLines.
    const stProcessLine_t& line = debug->Ring()[i % CProcessWindow::kRingLines];
    for (int c = 0; c < stProcessLine_t::kLineCodeMax && line.code[c];) {
      unsigned char code = line.code[c];
      // Some codes carry bytes of their own: a colour takes four places in all, a position three.
      // Stepping through them singly would take those bytes for text or, where one is zero, for
      // the end of the line.
      if (code == CProcessWindow::kItemColour)
        c += 4;
      else if (code == CProcessWindow::kItemX || code == CProcessWindow::kItemTabPos)
        c += 3;
      else
        c++, lines += code >= 32 ? (char)code : ' ';
    }
    lines += '\n';
  }
  // Ids are padded to eight places: 5001 with four blanks, 40 with six.
  for (const char* text : {"Window Menu Items Found:", "ID: ", "5001    ", "File:Open", "40      ", "Help"})
    EXPECT_NE(lines.find(text), std::string::npos) << text << "\n" << lines;
}

TEST_F(CWindowMenus, SystemMenuItemsReportTheirIdsUntilTheRangeEnds) {
  QUOR_WATCHDOG(60);
  CSysMenuRecorder recorder;
  ASSERT_TRUE(w->AddMessageHandler(&recorder, nullptr));
  EXPECT_EQ(w->AddSysMenuItem(""), 0);
  EXPECT_EQ(w->AddSysMenuItem("First"), 64);
  EXPECT_EQ(w->AddSysMenuItem("Second"), 65);
  w->AddSysMenuSeparator(0);
  ASSERT_EQ(quor_test_choose_system_menu_item((uintptr_t)w->GetWindowHandle(), "second"), 1);
  while (recorder.last.load() == 0) Sleep(1);
  EXPECT_EQ(recorder.last.load(), 65);
  // The separator took no id, so the next item is still 66.
  for (int id = 66; id <= 114; id++) EXPECT_EQ(w->AddSysMenuItem(("Item " + std::to_string(id)).c_str()), id);
  // The 52nd item would be command 115, which never reaches the handler.
  EXPECT_EQ(w->AddSysMenuItem("One too many"), 0);
  ASSERT_EQ(quor_test_choose_system_menu_item((uintptr_t)w->GetWindowHandle(), "Item 114"), 1);
  while (recorder.last.load() != 114) Sleep(1);
  // The refused item was not added to the menu either, so there is nothing to choose.
  EXPECT_EQ(quor_test_choose_system_menu_item((uintptr_t)w->GetWindowHandle(), "One too many"), 0);
}

TEST(CWindowMenusUnbound, AnswerNeutrally) {
  // With no engine window bound, queries answer 0 or false, and calls without a result only have
  // to return.
  CWindow never;
  EXPECT_FALSE(never.CreateMenuFromString("File"));
  EXPECT_EQ(never.GetMenuItemID("File"), 0);
  EXPECT_FALSE(never.EnableMenuItem(1, true));
  EXPECT_FALSE(never.EnableMenuItem("File", true));
  EXPECT_EQ(never.GetSelectedMenuItem(), 0);
  EXPECT_EQ(never.AddSysMenuItem("x"), 0);
  never.AddSysMenuSeparator(3);
  never.PrintMenuItems();
  stMenuBuilder_t builder;
  never.InitMenuObject(builder, 0);
  EXPECT_EQ(builder.menuId, 0);
  EXPECT_EQ(builder.window, nullptr);
  int next = 5000;
  EXPECT_FALSE(BuildMenuFromText(&never, "File", &next).built);
}

}  // namespace
