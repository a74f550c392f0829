// Keyboard navigation among a window's controls.
#include "platform/user/Dialog.h"

#include <algorithm>
#include <vector>

#include "platform/base/Fail.h"
#include "platform/user/Window.h"

namespace {

// dialog's children in creation order.
std::vector<HWND> ChildrenInCreationOrder(HWND dialog) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  std::reverse(out.begin(), out.end());
  return out;
}

bool CanTakeInput(HWND w) { return IsWindowVisible(w) && IsWindowEnabled(w); }
DWORD StyleOf(HWND w) { return (DWORD)GetWindowLongW(w, GWL_STYLE); }

// Steps from index `from` over `count` slots starting at `first`, wrapping, until accept says yes;
// -1 when a full turn finds nothing.
template <class Accept>
int Walk(int first, int count, int from, bool previous, Accept accept) {
  for (int step = 1; step < count; step++) {
    int i = first + ((from - first + (previous ? count - step : step)) % count);
    if (accept(i)) return i;
  }
  return -1;
}

}  // namespace

HWND GetNextDlgGroupItem(HWND dialog, HWND ctl, BOOL previous) {
  std::vector<HWND> list = ChildrenInCreationOrder(dialog);
  auto it = std::find(list.begin(), list.end(), ctl);
  if (it == list.end()) return Plat::Fail(ERROR_INVALID_PARAMETER, (HWND) nullptr);
  int at = (int)(it - list.begin());
  int start = at;
  while (start > 0 && !(StyleOf(list[(size_t)start]) & WS_GROUP)) start--;
  int end = at + 1;
  while (end < (int)list.size() && !(StyleOf(list[(size_t)end]) & WS_GROUP)) end++;
  int found = Walk(start, end - start, at, previous, [&](int i) { return CanTakeInput(list[(size_t)i]); });
  return found < 0 ? ctl : list[(size_t)found];
}

HWND GetNextDlgTabItem(HWND dialog, HWND ctl, BOOL previous) {
  std::vector<HWND> list = ChildrenInCreationOrder(dialog);
  int count = (int)list.size();
  auto stop = [&](int i) { return (StyleOf(list[(size_t)i]) & WS_TABSTOP) && CanTakeInput(list[(size_t)i]); };
  if (!ctl) {
    for (int step = 0; step < count; step++) {
      int i = previous ? count - 1 - step : step;
      if (stop(i)) return list[(size_t)i];
    }
    return nullptr;
  }
  auto it = std::find(list.begin(), list.end(), ctl);
  if (it == list.end()) return Plat::Fail(ERROR_INVALID_PARAMETER, (HWND) nullptr);
  int found = Walk(0, count, (int)(it - list.begin()), previous, stop);
  return found < 0 ? ctl : list[(size_t)found];
}
