// Starting the drawing layer: the stock objects, and the painting slots handed to the window
// manager. Layer-internal: the window manager starts it before it paints, every GDI entry point
// that may come first starts it too; only the first call does anything.
#pragma once

namespace Gdi {

void StartGdi();

}  // namespace Gdi
