// Run-time loaded system libraries: present, with exactly the layer's exports.
#include "platform/Win32.h"

#include <gtest/gtest.h>

namespace {

TEST(Library, TheFourModulesLoadByAnySpellingAndOthersDoNot) {
  // Each row: a name and whether it loads.
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"dwmapi.dll", true},
      {L"uxTheme.dll", true},
      {L"Msimg32.dll", true},
      {L"MSIMG32.DLL", true},
      {L"C:\\Windows\\System32\\dwmapi.dll", true},
      {L"USER32.DLL", true},
      {L"kernel32.dll", false},
      {L"", false},
  };
  for (const auto& [name, loads] : cases) {
    HMODULE m = LoadLibraryW(name);
    EXPECT_EQ(m != nullptr, loads);
    if (!loads) {
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
    }
  }
  EXPECT_EQ(LoadLibraryW(L"dwmapi.dll"), LoadLibraryA("DWMAPI.dll"));
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
}

TEST(Library, ExportsAreTheLayersFunctions) {
  HMODULE msimg = LoadLibraryW(L"msimg32.dll");
  EXPECT_EQ(GetProcAddress(msimg, "AlphaBlend"), reinterpret_cast<FARPROC>(&AlphaBlend));
  EXPECT_NE(GetProcAddress(msimg, "GradientFill"), nullptr);
  EXPECT_EQ(GetProcAddress(msimg, "OpenThemeData"), nullptr);  // another module's export
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
  HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
  auto isEnabled = reinterpret_cast<HRESULT (*)(BOOL*)>(GetProcAddress(dwm, "DwmIsCompositionEnabled"));
  ASSERT_NE(isEnabled, nullptr);
  BOOL enabled = TRUE;
  EXPECT_EQ(isEnabled(&enabled), S_OK);
  EXPECT_FALSE(enabled);
  HMODULE user = LoadLibraryW(L"user32.dll");
  EXPECT_EQ(GetProcAddress(user, "UpdateLayeredWindow"), reinterpret_cast<FARPROC>(&UpdateLayeredWindow));
  EXPECT_EQ(GetProcAddress(user, "AlphaBlend"), nullptr);
  HMODULE themes = LoadLibraryW(L"uxtheme.dll");
  for (const char* name : {"OpenThemeData", "DrawThemeBackground", "DrawThemeText", "DrawThemeTextEx",
                           "GetThemeMetric", "GetThemePartSize"})
    EXPECT_NE(GetProcAddress(themes, name), nullptr) << name;
  EXPECT_EQ(GetProcAddress(nullptr, "AlphaBlend"), nullptr);
  EXPECT_TRUE(FreeLibrary(msimg));
  EXPECT_NE(GetProcAddress(msimg, "AlphaBlend"), nullptr);  // nothing is ever unloaded
  EXPECT_FALSE(FreeLibrary((HMODULE)(uintptr_t)8));
}

}  // namespace
