// The one header through which the toolkit reaches the platform layer's windowing and drawing
// functions. The area headers behind it are the layer's own; the toolkit never includes them.
#pragma once

#include "platform/base/Types.h"
#include "platform/user/MessageBox.h"
#include "platform/base/Utf.h"
