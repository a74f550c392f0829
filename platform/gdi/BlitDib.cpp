// Transfers from DIB memory: StretchDIBits and SetDIBitsToDevice.
#include <cstdlib>

#include "platform/gdi/Blit.h"
#include "platform/gdi/Transfer.h"

using namespace Gdi;

namespace {

// Describes DIB memory as a surface: all of the image, or the band of `lines` scan lines from
// `startScan` (scan lines count from the bottom row of a bottom-up DIB). Answers the row of the
// image (top row 0) where the band begins, or -1 for a header this layer cannot read.
int DibSurface(const BITMAPINFO* info, const void* bits, UINT usage, int startScan, int lines,
               stSurface_t& out) {
  if (!info || !bits || usage != DIB_RGB_COLORS) return -1;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int bpp = h.biBitCount;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biWidth > 65535 || h.biHeight == 0 ||
      std::abs((long)h.biHeight) > 65535 || h.biPlanes != 1 || h.biCompression != BI_RGB)
    return -1;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return -1;
  const int height = std::abs((int)h.biHeight);
  const bool bottomUp = h.biHeight > 0;
  if (lines < 0) startScan = 0, lines = height;
  if (startScan < 0 || startScan >= height || lines <= 0) return -1;
  lines = std::min(lines, height - startScan);
  const size_t stride = DibStride(h.biWidth, bpp);
  out.width = h.biWidth;
  out.height = lines;
  out.bpp = bpp;
  out.pitch = bottomUp ? -(ptrdiff_t)stride : (ptrdiff_t)stride;
  out.top =
      const_cast<uint8_t*>(static_cast<const uint8_t*>(bits)) + (bottomUp ? stride * (size_t)(lines - 1) : 0);
  if (bpp <= 8) {
    out.palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize);
    out.paletteSize = h.biClrUsed ? (int)std::min<DWORD>(h.biClrUsed, 1u << bpp) : 1 << bpp;
  }
  return bottomUp ? height - startScan - lines : startScan;
}

// A rectangle of DIB coordinates (origin at the bottom-left corner of a bottom-up DIB) as image
// rows and columns with the top row 0.
RECT ImageRect(const BITMAPINFO* info, const RECT& dib) {
  const RECT n = RectNormal(dib);
  if (info->bmiHeader.biHeight < 0) return n;
  const int height = info->bmiHeader.biHeight;
  return {n.left, height - n.bottom, n.right, height - n.top};
}

}  // namespace

int StretchDIBits(HDC dest, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0 ||
      Far({x, y, width, height, srcX, srcY, srcWidth, srcHeight}))
    return Plat::Fail(ERROR_INVALID_PARAMETER, 0);
  stSurface_t src;
  if (DibSurface(info, bits, usage, 0, -1, src) < 0) return 0;
  CDcLock d(dest);
  if (!d) return 0;
  const RECT reach{x, y, x + width, y + height};
  CPainter dp(*d, &reach);
  if (!dp.Surface().Valid()) return 0;
  stTransfer_t t;
  t.src = &src;
  t.srcRect = ImageRect(info, {srcX, srcY, srcX + srcWidth, srcY + srcHeight});
  t.mirrorX = (width < 0) != (srcWidth < 0);
  t.mirrorY = (height < 0) != (srcHeight < 0);
  t.destRect = RectOffset(RectNormal({x, y, x + width, y + height}), dp.Origin().x, dp.Origin().y);
  SetTransferColors(t, *d, nullptr);
  RopTransfer(dp, *d, t, rop);
  return std::abs(srcHeight);
}

int SetDIBitsToDevice(HDC dest, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  if (width == 0 || height == 0 || width > 65535 || height > 65535 || lines == 0 || startScan > 65535 ||
      lines > 65535 || Far({x, y, srcX, srcY}))
    return Plat::Fail(ERROR_INVALID_PARAMETER, 0);
  stSurface_t band;
  const int bandTop = DibSurface(info, bits, usage, (int)startScan, (int)lines, band);
  if (bandTop < 0) return 0;
  CDcLock d(dest);
  if (!d) return 0;
  const RECT reach{x, y, x + (int)width, y + (int)height};
  CPainter dp(*d, &reach);
  if (!dp.Surface().Valid()) return 0;
  stTransfer_t t;
  t.src = &band;
  const RECT image = ImageRect(info, {srcX, srcY, srcX + (int)width, srcY + (int)height});
  t.srcRect = RectOffset(image, 0, -bandTop);
  t.destRect = RectOffset({x, y, x + (int)width, y + (int)height}, dp.Origin().x, dp.Origin().y);
  SetTransferColors(t, *d, nullptr);
  RopTransfer(dp, *d, t, SRCCOPY);
  return (int)lines;
}
