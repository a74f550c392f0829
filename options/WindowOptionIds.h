// The option ids that both makers of top-level windows read from a caller's keyword options: the
// application's windows (app/) and QuickForm's main window (controls/). Each is the id of the
// factories named beside it (options/KwFactories.h).
#pragma once

namespace Quor {

inline constexpr int kOptHidden = 31;      // kw::Hidden, kw::Hide
inline constexpr int kOptResizable = 32;   // kw::ResizeOk, kw::Resizeable
inline constexpr int kOptDirectDraw = 33;  // kw::DirectDraw
inline constexpr int kOptRealTime = 34;    // kw::RealTime
inline constexpr int kOptSize = 221;       // kw::Size

}  // namespace Quor
