// The titles in windows' captions, drawn once per title into a coverage mask that the display
// colours for the active or inactive caption. Layer-internal.
// Invariant: the masks have their own lock, taken after UserLock (the display reads them while it
// composes); nothing is drawn while it is held.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/Types.h"

namespace Plat {

// Draws the window's title again (its caption text changed); windows without a caption have none.
void RenderCaptionText(HWND hwnd);
void ForgetCaptionText(HWND hwnd);
// Calls draw with the title's coverage (0 to 255 per pixel, rows top-down) when the window has one.
void WithCaptionText(HWND hwnd,
                     const std::function<void(const uint8_t* coverage, int width, int height)>& draw);

}  // namespace Plat
