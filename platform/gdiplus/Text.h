// Fonts made from the device-context layer's fonts, and measuring and drawing strings without a
// string format.
// Invariants:
// - A string is laid out from the top-left of its layout box, padded by a sixth of the em size on
//   the left and right; lines break at line feeds and, when the box has a width, between words.
// - Text follows the world transform, so a rotated transform draws rotated text.
#pragma once

#include "platform/gdi/Font.h"
#include "platform/gdiplus/Types.h"

namespace Gdiplus {
namespace DllExports {

// The font a logical font describes, by the device-context layer's matching and height rules
// (a negative height is the em size in pixels, a positive one the cell height).
GpStatus GdipCreateFontFromLogfontA(HDC hdc, const LOGFONTA* logfont, GpFont** font);
// The font selected into the device context.
GpStatus GdipCreateFontFromDC(HDC hdc, GpFont** font);
GpStatus GdipDeleteFont(GpFont* font);
// `length` -1 measures up to the terminating zero. Only a null string format is accepted.
GpStatus GdipMeasureString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                           const RectF* layoutRect, const GpStringFormat* stringFormat, RectF* boundingBox,
                           INT* codepointsFitted, INT* linesFilled);
GpStatus GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                        const RectF* layoutRect, const GpStringFormat* stringFormat, const GpBrush* brush);

}  // namespace DllExports
}  // namespace Gdiplus
