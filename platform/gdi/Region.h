// Regions and the clip region of a device context.
// Invariants:
// - Regions are exact unions of pixel rectangles (right and bottom edges excluded).
// - A DC's clip region is kept in device coordinates, copied when selected, so the caller may
//   delete or change its region afterwards; the logical-coordinate calls (IntersectClipRect,
//   ExcludeClipRect, GetClipBox) go through the DC's origin.
#pragma once

#include "platform/base/Types.h"

#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// Answers the type of the result (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, LPRECT rect);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);

// A null region removes the clip. Answers the type of the new clip region or ERROR.
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// The bounding box of what can be drawn on: the clip region within the surface.
int GetClipBox(HDC dc, LPRECT rect);
// Copies the clip region into region: 1, or 0 when the DC has none, -1 on error.
int GetClipRgn(HDC dc, HRGN region);
