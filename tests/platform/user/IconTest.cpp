// Icon resources: an executable here has none.
#include "platform/Win32.h"

#include <gtest/gtest.h>

namespace {

TEST(Icon, LookupsFindNothing) {
  HINSTANCE exe = GetModuleHandleW(nullptr);
  EXPECT_EQ(LoadIconW(exe, MAKEINTRESOURCEW(7)), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(LoadImageW(exe, MAKEINTRESOURCEW(7), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR), nullptr);
  EXPECT_EQ(LoadIconA(exe, "app"), nullptr);
  EXPECT_FALSE(DestroyIcon(nullptr));
}

}  // namespace
