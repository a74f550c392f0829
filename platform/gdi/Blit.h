// Block transfers between device contexts and from DIB memory: copies with raster operations,
// stretching, alpha blending, gradients, colour-keyed and parallelogram copies, scrolling.
// Invariants:
// - Source and destination may be 1, 24 or 32-bit surfaces in either row order; pixels are
//   converted through BGRX, and a same-format SRCCOPY moves whole rows.
// - Monochrome to colour: 0 bits take the destination's text colour, 1 bits its background
//   colour; colour to monochrome: the source's background colour becomes 1, all else 0.
// - Everything is clipped to the destination's clip region and to both surfaces.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Dib.h"

#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define NOMIRRORBITMAP 0x80000000
#define CAPTUREBLT 0x40000000

#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

typedef unsigned short COLOR16;
struct TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;
};
struct GRADIENT_RECT {
  ULONG UpperLeft;
  ULONG LowerRight;
};

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// Nearest-pixel scaling, HALFTONE averages; a negative width or height mirrors.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
BOOL PatBlt(HDC dest, int x, int y, int width, int height, DWORD rop);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);

// From DIB memory (1, 4, 8, 16, 24 or 32 bits, BI_RGB). As for any DIB, y of the source rectangle
// counts from the bottom row of a bottom-up DIB. Answer the number of scan lines copied, 0 on failure.
int StretchDIBits(HDC dest, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dest, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);

// Source over destination with a constant alpha, and with AC_SRC_ALPHA the source's own
// premultiplied alpha; the source may be stretched.
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);
// Rectangles only (GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V); triangles are refused.
BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode);
// Copies, stretched, every source pixel except those of the transparent colour.
BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparent);
// Maps the source rectangle onto the parallelogram whose upper-left, upper-right and lower-left
// corners are points[0..2]; with a monochrome mask only pixels whose mask bit is 1 are copied.
BOOL PlgBlt(HDC dest, const POINT* points, HDC src, int srcX, int srcY, int width, int height, HBITMAP mask,
            int maskX, int maskY);
// Moves the pixels of the scroll rectangle (the whole surface when null) by dx, dy within the clip
// rectangle; the uncovered part is reported in updateRect and, when given, updateRegion.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
              LPRECT updateRect);
