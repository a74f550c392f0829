// Icons from resources. Executables on this platform carry no icon resources, so every lookup by
// resource id or name finds nothing; classes registered with such an icon simply have none.
#pragma once

#include "platform/user/WindowTypes.h"

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
#define LR_SHARED 0x00008000
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L

// Null with ERROR_RESOURCE_TYPE_NOT_FOUND.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
BOOL DestroyIcon(HICON icon);
