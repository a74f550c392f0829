// The one header through which the toolkit reaches the platform layer's anti-aliased drawing (the
// flat functions of the drawing library, by their own names). The area headers behind it are the
// layer's own; the toolkit never includes them.
#pragma once

#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Curves.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Matrix.h"
#include "platform/gdiplus/Path.h"
#include "platform/gdiplus/PathGradient.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/Shapes.h"
#include "platform/gdiplus/Status.h"
#include "platform/gdiplus/Text.h"
#include "platform/gdiplus/Types.h"
