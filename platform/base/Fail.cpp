// The last-error word of each thread and the failure funnel.
#include "platform/base/Fail.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

namespace Plat {
void RecordFailure(DWORD code) { t_lastError = code; }
}  // namespace Plat
