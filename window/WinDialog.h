// The ready-made dialogs of a window: information, Ok/Cancel, Yes/No and Yes/No/Cancel, each a
// small modal window laid out by a CDialogBuilder that starts from the engine host's look.
// Invariants:
// - A dialog's answer is read from its builder before the builder goes; a dialog ended without a
//   button (its window or the window it belongs to closing) answers Cancel.
#pragma once

#include "options/KwType.h"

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
  void QuickButton(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  bool OkCancelWindow(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  bool YesNoWindow(const char* text, const kwType::ckw& options = kwType::kNoOptions);
  // 1 Yes, 0 No, 2 Cancel (also when dismissed without a button or nothing was asked).
  int YesNoCancelWindow(const char* text, const kwType::ckw& options = kwType::kNoOptions);

  CWindow* window = nullptr;
  void* parent = nullptr;
  bool canceled = false;
  void* reserved[2] = {nullptr, nullptr};
};

}  // namespace Quor
