// What the module's start-up leaves for the rest of the binding.
#pragma once

namespace Quorbind::Utils {

// The name every debug line carries: "<<Module Name Not Set>>" until start-up sets it.
const char* GetModuleName();

}  // namespace Quorbind::Utils
