// The application's forwards to the image views.
#include "app/CQuorkit.h"
#include "options/KwFactories.h"
#include "viewers/BeforeAfter.h"
#include "viewers/ImageView.h"

namespace Quor {

CImageWin& CQuorkit::ImgView(CImageWin& handle, const stBitmap24_t& bitmap, const kwType::ckw& options) {
  handle.Create(bitmap, kZoomUnsetPair, kZoomUnsetPair, options);
  return handle;
}

CImageWin& CQuorkit::ImgViewR(CImageWin& handle, const stBitmap24_t& bitmap, const kwType::ckw& options) {
  kwType::ckw reversed = kw::Reversed(true);
  // The caller's options are added after the reversed option, and skipped when their id is
  // negative. The result of the sum is dropped and Create receives reversed, so this relies on
  // operator+ adding into its left operand.
  if (options.id >= 0) reversed + options;
  handle.Create(bitmap, kZoomUnsetPair, kZoomUnsetPair, reversed);
  return handle;
}

// The parameter type needs its Quor:: prefix, because inside the class the plain name means this
// method.
Quor::ImgBeforeAfter& CQuorkit::ImgBeforeAfter(Quor::ImgBeforeAfter& handle, const stBitmap24_t& before,
                                               const stBitmap24_t& after, const kwType::ckw& options) {
  handle.Create(nullptr, before, after, options);
  return handle;
}

Quor::ImgBeforeAfter& CQuorkit::ImgBeforeAfterR(Quor::ImgBeforeAfter& handle, const stBitmap24_t& before,
                                                const stBitmap24_t& after, const kwType::ckw& options) {
  kwType::ckw reversed = kw::Reversed(true);
  if (options.id >= 0) reversed + options;
  handle.Create(nullptr, before, after, reversed);
  return handle;
}

// Without the Quor:: prefix the name would find this member first and the call would recurse
// without end.
void CQuorkit::ShowImgViewInstructions() { Quor::ShowImgViewInstructions(); }

}  // namespace Quor
