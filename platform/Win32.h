// The one header through which the toolkit reaches the platform layer's windowing and drawing
// functions. The area headers behind it are the layer's own; the toolkit never includes them.
#pragma once

#include "platform/base/Types.h"
#include "platform/user/MessageBox.h"
#include "platform/base/Utf.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/Theme.h"
