// Classes: registration rules, the built-in control classes and superclassing through
// GetClassInfoW and CallWindowProcW.
#include <gtest/gtest.h>

#include "support/GuiThread.h"

using namespace QuorTest;

namespace {

WNDPROC g_baseButton = nullptr;
std::vector<UINT> g_superSeen;

LRESULT CALLBACK SuperButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_superSeen.push_back(msg);
  if (msg == WM_APP) return 77;  // answered here, never reaches the base
  return CallWindowProcW(g_baseButton, hwnd, msg, wParam, lParam);
}

// Classes live as long as the process: each test starts without the classes the tests register
// (a run before it in the process may have left them) and with nothing seen.
class ClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const wchar_t* name :
         {L"QuorClassRules", L"QuorSuperButton", L"QuorStaticCopy", L"QuorUserFromCopy"})
      UnregisterClassW(name, nullptr);
    g_baseButton = nullptr;
    g_superSeen.clear();
  }
};

TEST_F(ClassTest, BuiltInControlClassesExistWithTheirStyles) {
  // Each row: class, whether it makes double clicks.
  struct stCase_t {
    const wchar_t* name;
    bool doubleClicks;
  };
  const stCase_t cases[] = {{L"Button", true}, {L"STATIC", true},   {L"msctls_trackbar32", false},
                            {L"edit", true},   {L"ComboBox", true}, {L"ListBox", true},
                            {L"button", true}};  // names ignore case
  for (const auto& c : cases) {
    WNDCLASSW wc{};
    ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), c.name, &wc)) << c.name;
    EXPECT_NE(wc.lpfnWndProc, nullptr);
    EXPECT_GE(wc.cbWndExtra, (int)sizeof(LONG_PTR));
    EXPECT_EQ((wc.style & CS_DBLCLKS) != 0, c.doubleClicks) << c.name;
  }
}

TEST_F(ClassTest, RegistrationRules) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"QuorClassRules";
  ATOM atom = RegisterClassExW(&wc);
  EXPECT_NE(atom, 0);
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_ALREADY_EXISTS);
  wc.lpszClassName = L"QUORCLASSRULES";
  EXPECT_EQ(RegisterClassExW(&wc), 0);  // the same name in other case
  wc.cbSize = 0;
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  // By atom as well as by name.
  HWND w =
      CreateWindowExW(0, MAKEINTATOM(atom), L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  wchar_t name[32];
  GetClassNameW(w, name, 32);
  EXPECT_STREQ(name, L"QuorClassRules");
  EXPECT_FALSE(UnregisterClassW(L"QuorClassRules", nullptr));  // a window still uses it
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassW(L"QuorClassRules", nullptr));
  EXPECT_FALSE(UnregisterClassW(L"Button", nullptr));  // built-in classes stay
}

TEST_F(ClassTest, SuperclassChainsToTheBaseProcedureAndKeepsItsStyleAndExtraBytes) {
  WNDCLASSW wc{};
  ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), L"Button", &wc));
  g_baseButton = wc.lpfnWndProc;
  int baseExtra = wc.cbWndExtra;
  wc.lpfnWndProc = SuperButtonProc;
  wc.lpszClassName = L"QuorSuperButton";
  wc.hbrBackground = nullptr;
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND parent = CreateWindowExW(0, L"QuorSuperButton", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  g_superSeen.clear();
  HWND b = CreateWindowExW(0, L"QuorSuperButton", L"press", WS_CHILD | WS_VISIBLE, 1, 1, 50, 20, parent,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(b, nullptr);
  // The new procedure saw creation first and handed it on: the base made the window text.
  EXPECT_EQ(g_superSeen.front(), (UINT)WM_NCCREATE);
  wchar_t text[16];
  GetWindowTextW(b, text, 16);
  EXPECT_STREQ(text, L"press");
  EXPECT_EQ(SendMessageW(b, WM_APP, 0, 0), 77);
  EXPECT_EQ(GetClassLongW(b, GCL_STYLE) & CS_DBLCLKS, (DWORD)CS_DBLCLKS);
  // Extra bytes of the base class are there (the base procedure keeps its state in the first 8).
  EXPECT_NE(GetWindowLongPtrW(b, 0), 0);
  SetWindowLongPtrW(b, 8, 1234);
  EXPECT_EQ(GetWindowLongPtrW(b, 8), 1234);
  EXPECT_EQ((int)GetClassLongW(b, GCL_CBWNDEXTRA), baseExtra);
  DestroyWindow(parent);
  EXPECT_EQ(g_superSeen.back(), (UINT)WM_NCDESTROY);
}

TEST_F(ClassTest, SuperclassOfASuperclassWithTheDefaultProcedure) {
  // A class copied from another registered class, with DefWindowProcW as its procedure.
  WNDCLASSW wc{};
  ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), L"STATIC", &wc));
  wc.style &= ~CS_DBLCLKS;
  wc.lpszClassName = L"QuorStaticCopy";
  RegisterClassW(&wc);
  ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), L"QuorStaticCopy", &wc));
  EXPECT_EQ(wc.style & CS_DBLCLKS, 0u);
  wc.lpfnWndProc = DefWindowProcW;
  wc.style = 0;
  wc.lpszClassName = L"QuorUserFromCopy";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND w =
      CreateWindowExW(0, L"QuorUserFromCopy", L"t", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(w, nullptr);
  EXPECT_EQ(CallWindowProcW(DefWindowProcW, w, WM_GETTEXTLENGTH, 0, 0), 1);
  // A narrow procedure called through the wide entry gets narrow text.
  EXPECT_EQ(CallWindowProcW(DefWindowProcA, w, WM_SETTEXT, 0, (LPARAM)L"\u00e9"), TRUE);
  EXPECT_EQ(GetWindowTextLengthA(w), 2);
  DestroyWindow(w);
}

}  // namespace
