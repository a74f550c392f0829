// The console window of the process: none.
#include "platform/kernel/Console.h"

HWND GetConsoleWindow() { return nullptr; }
