// Toolkit code reaching past the umbrella into an area's own header: the layering check must
// refuse it, with brackets or quotes.
#include <platform/user/Window.h>

#include "platform/gdi/Dib.h"
