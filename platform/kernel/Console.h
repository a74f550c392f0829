// The process's console as the kernel sees it: only its window. Text, colours and input of the
// console are platform/console's.
#pragma once

#include "platform/base/Types.h"

// A terminal is no window of the layer, so a process never has a console window: the answer is
// null, and the toolkit takes its path for a process without a console window.
HWND GetConsoleWindow();
