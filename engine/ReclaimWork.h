// The one number a caller looks at after each of its calls to learn whether anything of the engine
// became reclaimable since it last looked: a window destroyed or retired records settled. It only
// ever grows; a caller that read it before looking at the engine misses nothing that moved it later.
#pragma once

#include <atomic>
#include <cstdint>

namespace Quor {

// Hidden: read after every call of the module, directly rather than through its symbol table.
extern std::atomic<uint64_t> g_reclaimWork __attribute__((visibility("hidden")));

}  // namespace Quor
