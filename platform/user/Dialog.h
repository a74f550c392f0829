// Keyboard navigation among the controls of a window: groups (WS_GROUP) and tab stops
// (WS_TABSTOP).
// Invariant: controls are walked in creation order, which is the reverse of the z-order children
// keep here (a new child goes on top); hidden and disabled controls are passed over.
#pragma once

#include "platform/user/WindowTypes.h"

// The next (or previous) control of ctl's group, wrapping within the group: the group runs from a
// control with WS_GROUP (or the first control) up to the next control with WS_GROUP. Answers ctl
// when no other control of the group can take input, null when ctl is no child of dialog.
HWND GetNextDlgGroupItem(HWND dialog, HWND ctl, BOOL previous);
// The next (or previous) control with WS_TABSTOP among all of dialog's children, wrapping; with a
// null ctl the first (or last) one. Answers ctl when there is no other.
HWND GetNextDlgTabItem(HWND dialog, HWND ctl, BOOL previous);
