// Token classes: lists of token ids and groups that say which tokens a parser step accepts, with the
// alias rule that lets a token stand in for another where its own id is not taken ("-" for unary
// minus, "*" and "^" for dereference, "&" for the address marker).
#pragma once

#include <cstdint>

namespace Quor::Script {

struct stToken_t;

// One entry: a token id, or a group number (kGroup...); a list ends with an entry of 0.
struct stTokenClass_t {
  int32_t id;
  int32_t reserved[3];
};

enum : int32_t {
  kGroupOperators = 4096,    // + - * / & OR ^ MOD
  kGroupComparisons = 4097,  // ANDIF ORIF < > == <>
  kGroupOperands = 4098,     // variable, integer, float
  kGroupPrefixes = 4099,     // unary minus, NOT, dereference, @
};

// The accepted id, or 0. The token's id becomes the alias when only the alias was accepted. The
// cursor is moved past the entries examined; callers reset it before each use.
int32_t MatchTokenClass(const stTokenClass_t*& cursor, stToken_t* token);
// The same on a fresh cursor.
inline int32_t MatchTokenClassAt(const stTokenClass_t* list, stToken_t* token) {
  const stTokenClass_t* cursor = list;
  return MatchTokenClass(cursor, token);
}

}  // namespace Quor::Script
