// What the files of the x11 display share: the keyboard half (X11Keyboard.cpp) seen from the
// connection's passes (X11.cpp). Display-internal; built only with X11.
// Invariant: everything here runs inside a pass over the X connection, one at a time (the
// connection's thread, or a thread flushing the display).
#pragma once

#if QUOR_HAVE_X11

#include "platform/base/Types.h"

// Xlib after the layer's own headers: its macros (None, Bool, Status, True) would shadow ours.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Plat::X11 {

// The keyboard of a freshly opened connection: keys that repeat send presses only, and an input
// method for composed and dead-key characters when the locale offers one (opened on first need).
void OpenKeyboard(Display* dpy);
// An input context for one window (null without an input method); the events it needs are added
// to *eventMask. The first call opens the input method.
XIC MakeInputContext(Window window, long* eventMask);
// A key press or release of an X window: the virtual key and the character it types go to the
// layer. ic may be null.
void HandleKeyEvent(XKeyEvent& event, XIC ic);
// Lets go of every key pressed in our windows and not yet released (the keyboard went to another
// window meanwhile, so the releases will never come).
void ReleaseHeldKeys();

// The layer's virtual key for a keysym, or 0 when the layout's key has none (its character then
// travels as a character packet).
UINT VirtualKeyOfKeysym(KeySym sym);
// The character a keysym stands for (Latin-1 and the Unicode range of keysyms), or 0.
wchar_t CharacterOfKeysym(KeySym sym);

}  // namespace Plat::X11

#endif
