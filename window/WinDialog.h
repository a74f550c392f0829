// The ready-made dialogs of a window: information, Ok/Cancel, Yes/No and Yes/No/Cancel, the
// number and text inputs, and the modeless Please Wait window; each a small window laid out by a
// CDialogBuilder that starts from the engine host's look.
// Invariants:
// - A dialog's answer is read from its builder before the builder goes; a dialog ended without a
//   button (its window or the window it belongs to closing) answers Cancel.
#pragma once

#include "core/String.h"
#include "options/KwType.h"
#include "platform/Win32.h"

namespace Quor {

class CWindow;
class CDialogBuilder;

class CWinDialog {
 public:
  explicit CWinDialog(CWindow* owner = nullptr) : window(owner) {}

  // Usable when its window is bound.
  bool Usable();
  // Makes the dialog window and adds the title, heading, second text (and icon) rows. A text
  // "+Title\nHeading\nSecond text" gives all three.
  void BeginDialog(CDialogBuilder& builder, const char* text, const kwType::ckw& options, int defaultIcon);
  // The information dialog. A placement code above 1 (10 and 11 count as none) or a PadX/PadY
  // places it explicitly, by PlaceByCode plus the pads.
  void QuickButton(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  // Where a placement code puts a dialog of that outer size first laid out at at.
  static POINT PlaceByCode(int code, POINT at, SIZE dialog, SIZE desktop);
  bool OkCancelWindow(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  bool YesNoWindow(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  // 1 Yes, 0 No, 2 Cancel (also when dismissed without a button or nothing was asked).
  int YesNoCancelWindow(const char* text, const kwType::ckw& options = kwType::kNoOptions);

  // Number and text input (window/InputDialogs.cpp). canceled (may be null) tells whether the
  // dialog was left by Cancel, by its own close box or by its window closing; the result is then
  // the default (0 without one) or the empty text.
  // The float dialog reads MinValue, MaxValue, Default and NoCancel from the window's pending
  // option text; the integer and text dialogs read keyword options.
  double GetFloat(const char* prompt, bool* canceled = nullptr,
                  const kwType::ckw& options = kwType::kNoOptions);
  int GetInteger(const char* prompt, bool* canceled = nullptr,
                 const kwType::ckw& options = kwType::kNoOptions);
  CString& GetString(CString& out, const char* prompt, bool* canceled = nullptr,
                     const kwType::ckw& options = kwType::kNoOptions);
  // An integer entry: false for an empty text or one outside the int range.
  static bool ParseInteger(const char* text, int& out);

  // The Please Wait window (window/PleaseWait.cpp): whether its Cancel button was pressed
  // (cleared unless peek), and hiding it (its layout stays for the next one).
  bool PleaseWaitCanceled(bool peek);
  void ClosePleaseWait();

  CWindow* window = nullptr;
  void* parent = nullptr;
  bool canceled = false;
  void* reserved[2] = {nullptr, nullptr};
};

}  // namespace Quor
