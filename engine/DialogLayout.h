// The dialog builder as the engine holds it. The builder is a caller-side object (controls/), so
// the engine keeps the host's dialog look and a window's own dialog only through this interface:
// the caller side makes them and works with their contents; the engine clears and deletes them.
#pragma once

namespace Quor {

class IDialogLayout {
 public:
  virtual ~IDialogLayout() = default;
  // Frees the dialog's items and closes their controls: the window that shows them is going.
  virtual void ClearItems() = 0;
};

}  // namespace Quor
