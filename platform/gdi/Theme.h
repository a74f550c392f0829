// Visual themes, always present and active: the push button, check box and radio button parts of
// the "Button" class in one flat look. Other classes have no theme (OpenThemeData answers null).
// Invariants:
// - Check box and radio glyphs are 13 x 13 pixels, centred in the rectangle they are drawn in.
// - Theme text is DrawText in the part's text colour with a transparent background; the DC's
//   colours and background mode are left as they were.
#pragma once

#include "platform/base/Types.h"

typedef LONG HRESULT;
#define S_OK ((HRESULT)0L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_INVALIDARG ((HRESULT)0x80070057L)

enum BUTTONPARTS { BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3, BP_GROUPBOX = 4 };
enum PUSHBUTTONSTATES { PBS_NORMAL = 1, PBS_HOT = 2, PBS_PRESSED = 3, PBS_DISABLED = 4, PBS_DEFAULTED = 5 };
enum RADIOBUTTONSTATES {
  RBS_UNCHECKEDNORMAL = 1,
  RBS_UNCHECKEDHOT = 2,
  RBS_UNCHECKEDPRESSED = 3,
  RBS_UNCHECKEDDISABLED = 4,
  RBS_CHECKEDNORMAL = 5,
  RBS_CHECKEDHOT = 6,
  RBS_CHECKEDPRESSED = 7,
  RBS_CHECKEDDISABLED = 8,
};
enum CHECKBOXSTATES {
  CBS_UNCHECKEDNORMAL = 1,
  CBS_UNCHECKEDHOT = 2,
  CBS_UNCHECKEDPRESSED = 3,
  CBS_UNCHECKEDDISABLED = 4,
  CBS_CHECKEDNORMAL = 5,
  CBS_CHECKEDHOT = 6,
  CBS_CHECKEDPRESSED = 7,
  CBS_CHECKEDDISABLED = 8,
  CBS_MIXEDNORMAL = 9,
  CBS_MIXEDHOT = 10,
  CBS_MIXEDPRESSED = 11,
  CBS_MIXEDDISABLED = 12,
};
enum THEMESIZE { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };

#define TMT_BORDERSIZE 2403
#define TMT_WIDTH 2416
#define TMT_HEIGHT 2417

#define DTT_TEXTCOLOR (1UL << 0)
#define DTT_CALCRECT (1UL << 9)

typedef int (*DTT_CALLBACK_PROC)(HDC dc, LPWSTR text, int count, LPRECT rect, UINT flags, LPARAM param);
struct DTTOPTS {
  DWORD dwSize;
  DWORD dwFlags;
  COLORREF crText;
  COLORREF crBorder;
  COLORREF crShadow;
  int iTextShadowType;
  POINT ptShadowOffset;
  int iBorderSize;
  int iFontPropId;
  int iColorPropId;
  int iStateId;
  BOOL fApplyOverlay;
  int iGlowSize;
  DTT_CALLBACK_PROC pfnDrawTextCallback;
  LPARAM lParam;
};

// classList: class names separated by ";"; only "Button" has a theme.
HTHEME OpenThemeData(HWND window, LPCWSTR classList);
HRESULT CloseThemeData(HTHEME theme);
BOOL IsThemeActive();
BOOL IsAppThemed();
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags,
                      DWORD flags2, const RECT* rect);
// Honours DTT_TEXTCOLOR and DTT_CALCRECT of the options.
HRESULT DrawThemeTextEx(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags,
                        LPRECT rect, const DTTOPTS* options);
HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE size,
                         SIZE* out);
HRESULT GetThemeMetric(HTHEME theme, HDC dc, int part, int state, int property, int* value);
