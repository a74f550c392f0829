// Child windows, buttons and input boxes made straight from the engine's creators and bound to
// new front ends, for the widgets in this folder that build their own panels (arrow box, colour
// selector).
// Invariants:
// - Every object made here lives for the process, as the module's objects do: a window or control
//   that goes only unbinds its object.
// - A refusal answers the kind's shared empty object, never null.
#pragma once

#include "controls/Button.h"
#include "controls/EditBox.h"
#include "window/Window.h"

namespace Quor {

// A borderless child window of parent at (x, y), made hidden, with extra option words appended.
// existing, when given, is bound instead of a new object (a widget that is itself a window).
// With bgFromParent the child shows the parent's drawing under it as its background. The shared
// fallback window when the parent is unbound or the engine refuses.
// FIXME: switch to the window's own child-window creator once it exists.
CWindow* MakeChildWindow(CWindow* parent, CWindow* existing, int x, int y, int width, int height,
                         const char* extraWords, bool bgFromParent);

// A titled window of its own, owned by parent, made with the given option words (hidden unless
// the words say otherwise). The shared fallback window when the parent is unbound or the engine
// refuses.
// FIXME: switch to the window's own owned-window creator once it exists.
CWindow* MakeOwnedWindow(CWindow* parent, int x, int y, int width, int height, const char* title,
                         const char* words);

// Option text of an edit box from keyword options, as the engine's edit-box creator reads it.
CString EditBoxOptionText(const kwType::ckw& options);
// Option text of a button from keyword options, as the engine's button creator reads it.
CString ButtonOptionText(const kwType::ckw& options);

// A push button in window at (x, y); width and height 0 let it size itself to its caption.
CButton* MakeButton(CWindow* window, int x, int y, int width, int height, const wchar_t* caption,
                    const char* optionText);

// An edit box in window at (x, y), made hidden as the window's input boxes are; the caller shows
// it after its label and arrow box are in place.
CEditBox* MakeInputBox(CWindow* window, int x, int y, int width, const char* optionText);

}  // namespace Quor
