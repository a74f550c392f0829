// The process-wide registry of named colours, read by the colour-text parser.
// Invariants:
// - Keys are upper-cased (ASCII letters only); a lookup matches the upper-cased text exactly.
// - Written once, by RegisterNamedColors on the GUI thread while the engine is built, before the
//   start-up handshake publishes the engine; read without a lock afterwards.
#pragma once

#include <map>
#include <string>

#include "core/Color.h"

namespace Quor {

using NamedColorTable = std::map<std::string, RgbColor>;

// Empty until RegisterNamedColors has run; lives until the process exits.
const NamedColorTable& NamedColorMap();

// Fills the registry: the 140 standard colours under "ZezOrida:", "ZezOrida.", "ZezOrida::" and
// bare, and the toolkit's 53 colours under "QuorColor:", "QuorColor." and "QuorColor::" (719 keys).
// Running it again stores the same keys and values.
void RegisterNamedColors();

}  // namespace Quor
