// The application layer's load-time objects, built in one place in a fixed order: the console
// writer (unbound until the first console call), the defaults records, the empty colour selector,
// colour wheel and developer-controls column that answer when no real one can be made, the image
// viewers' window handlers, and the registration of the exit hook. The module's start-up calls
// AppLoadTimeInit before anything else of the toolkit; a C++ program that never calls it gets the
// same objects on the first console call or the first use of a viewer that needs them.
#pragma once

namespace Quor {

// Builds the objects once; later calls do nothing.
void AppLoadTimeInit();

}  // namespace Quor
