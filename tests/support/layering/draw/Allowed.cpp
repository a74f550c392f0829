// Toolkit code using the umbrella and a header the layer lists as public: accepted.
#include "platform/Win32.h"
#include "platform/base/Utf.h"
