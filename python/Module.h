// What the module's start-up leaves for the rest of the binding.
#pragma once

namespace Quorbind::Utils {

// The name every debug line carries: "<<Module Name Not Set>>" until start-up sets it.
const char* GetModuleName();
// The name of the module function whose method-table row holds fn; null when no row does.
const char* MethodName(const void* fn);

}  // namespace Quorbind::Utils
