// Bitmaps: DIB sections, compatible bitmaps, monochrome bitmaps, and reading their pixels back.
// Invariants:
// - A DIB section's pixels stay at the address CreateDIBSection handed out until the bitmap is
//   deleted (and deselected); the toolkit writes single pixels straight into that memory.
// - Compatible bitmaps are always 32-bit BGRX, top row first, whatever DC they are made for: the
//   toolkit only ever asks for colour bitmaps.
// - A section given DibKeepColumns keeps its rows packed at the columns laid out so far (see
//   stDibColumns_t); every GDI call that draws on it or reads it lays out what it reaches first.
#pragma once

#include <atomic>

#include "platform/base/Types.h"

#define BI_RGB 0L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: rows stored top first
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

// 32-bit and 24-bit sections, either row order. A section handle is not supported.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Monochrome (1 plane, 1 bit; rows padded to 16 bits) or 32-bit colour bitmaps.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Copies scan lines of a bitmap into a 24-bit or 32-bit DIB of either row order; with no bits it
// fills in the header. Answers the number of lines copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);

// How a section given DibKeepColumns is laid out just now: its first `rows` rows and `columns`
// columns are in memory, rows `stride` bytes apart from the address CreateDIBSection handed out;
// past them each row holds one colour. All three only grow, and only under the lock of the DC the
// section is selected in (or in DibReachColumns).
struct stDibColumns_t {
  std::atomic<int> columns{0};
  std::atomic<int> rows{0};
  std::atomic<int> stride{0};
};

// Lets a 32-bit top-down DIB section lay out in memory only its top-left `columns` x `rows` until
// more is reached: a screen-sized buffer a small window draws on then costs the window's area, not
// the screen's. The section keeps its size, its pixels' address and everything drawn on it. Only
// for a section nothing has drawn on yet (every pixel still black). Answers the layout to read (it
// lives as long as the section), or null when the section is no such one or is laid out already.
const stDibColumns_t* DibKeepColumns(HBITMAP bitmap, int columns, int rows);
// Lays out a section's pixels left of `right` and above `bottom` (cut to its size), for a writer
// that goes straight to its memory. False for a bitmap that is no section.
bool DibReachColumns(HBITMAP bitmap, int right, int bottom);
// Keeps what a section given DibKeepColumns has laid out compressed and gives its memory back to
// the system: the section keeps its size, its pixels' address and everything drawn on it, and the
// first GDI call that draws on it or reads it (or DibReachColumns) unpacks them. While packed its
// layout reads 0 columns and 0 rows, so a writer straight into its memory, which lays out what it
// reaches first, unpacks it too. For a window's canvas nobody is to look at for a while. False,
// with the section as it was, for any other bitmap, one packed already, or memory the system does
// not take back (a section smaller than about 1 MB).
bool DibPackPixels(HBITMAP bitmap);
// DibPackPixels for any top-down 32-bit section, a window's canvas laid out whole among them: one
// not laid out in part gets a layout of its whole size first (as DibKeepColumns gives), and a
// small one's pixels move to memory the system can take back, so their address changes: *bits
// gets the address they have from now on. Answers the layout, which reads 0 columns and rows while
// the pixels are packed (a section packed already stays so); null, with the section as it was,
// for any other bitmap. The caller keeps every writer straight into the memory out meanwhile.
const stDibColumns_t* DibPackWhole(HBITMAP bitmap, void** bits);
// Gives a section's pixel memory back to the system and keeps the section, its size and its
// pixels' address: every pixel reads 0 after, and memory is taken again page by page as the
// section is drawn on. For a section drawn on in bursts that should hold no memory between them.
// Only for a section selected in no DC and laid out whole, whose pixels have memory of their own
// (about 1 MB and more); false, with the pixels as they were, for any other bitmap.
bool DibDropPixels(HBITMAP bitmap);

// Which parts of a 32-bit section changed since BitBltChanges last brought it to a window. Every
// GDI call that draws on the section notes what it drew by itself; a writer straight into the
// section's memory notes what it wrote with DibNoteChanged. Lives as long as the section.
class CDibChanges;
// Starts keeping what changes on a 32-bit section (once; later calls answer the same record).
// Null for any other bitmap.
CDibChanges* DibTrackChanges(HBITMAP section);
// Notes pixels written straight into the section's memory (area in its pixels, top row 0). Any
// thread, but never while the section is being packed (DibPackPixels, DibPackWhole, which give the
// record's memory back): the writer's own lock keeps the two apart. Null changes do nothing.
void DibNoteChanged(CDibChanges* changes, const RECT& area);
// DibNoteChanged for a one-pixel line from a to b written straight into the section, all of whose
// pixels lie in box: notes the tiles along the line rather than its whole box.
void DibNoteLine(CDibChanges* changes, POINT a, POINT b, const RECT& box);
// BitBlt(dest, 0, 0, width, height, src, 0, 0, SRCCOPY) for a window DC and a memory DC holding a
// section that keeps its changes: when the window shows what the last such copy left there and
// nothing else touched it since, only the parts of the section changed since then are copied;
// otherwise, or for any other pair of DCs, the whole is. The window learns what changed.
BOOL BitBltChanges(HDC dest, int width, int height, HDC src);
