// The window's fixed name maps: line caps, line joins and gradient wrap modes by name, and the
// update modes by name.
// Invariants:
// - The maps are empty until InitWindowNameMaps has run (module start-up runs it before any
//   module function); afterwards they are only read, from any thread, without a lock.
// - Keys are lower-case ASCII without blanks or underscores; where a list names a key twice, the
//   first entry stays.
#pragma once

#include "options/ValueMaps.h"

namespace Quor {

// Cap codes: 0 default (nothing set), 1 flat, 2 arrow, 3 round, 4 square, 5 diamond (triangle),
// 6 arrow anchor, 7 round anchor, 8 square anchor, 9 diamond anchor.
const stWordCodeMap_t& CapNameMap();
// Join codes: 0 miter, 1 clipped miter, 2 round, 3 bevel, 4 default (nothing set; 0 is a real
// miter join).
const stWordCodeMap_t& JoinNameMap();
// Wrap codes as the graphics library numbers them: 0 tile, 1 flip x, 2 flip y, 3 flip both,
// 4 clamp.
const stWordCodeMap_t& WrapNameMap();
// Update modes: 0 off, 1 on, 2 timer, 3 immediate.
const stWordCodeMap_t& UpdateModeNameMap();

// Builds the four maps, in the order above. Running it again changes nothing.
void InitWindowNameMaps();

// A cap or join text as the maps key it: blanks, TABs and underscores dropped, ASCII lower-cased.
std::string CleanNameText(const char* text);
// Reads a cap text "start,end" (either part may be missing): a name that is found sets its cap,
// one that is not leaves it. Without a comma a found name sets both caps.
void LookupCapNames(const char* text, int& startCap, int& endCap);
// Sets join to the code of a join name when the name is found; leaves it otherwise.
void LookupJoinName(const char* text, int& join);

}  // namespace Quor
