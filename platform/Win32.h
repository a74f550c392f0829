// The one header through which the toolkit reaches the platform layer's windowing and drawing
// functions. The area headers behind it are the layer's own; the toolkit never includes them.
#pragma once

#include "platform/base/Fail.h"
#include "platform/base/Messages.h"
#include "platform/base/Styles.h"
#include "platform/base/Types.h"
#include "platform/base/Utf.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Environment.h"
#include "platform/kernel/Handle.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/SharedMemory.h"
#include "platform/kernel/Suspend.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"
#include "platform/user/MessageBox.h"
