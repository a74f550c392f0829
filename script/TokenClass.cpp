// Token classes: the groups, the alias pairs and the match.
#include "script/TokenClass.h"

#include "script/Tokenizer.h"

namespace Quor::Script {

namespace {

struct stGroup_t {
  int32_t number;
  int32_t ids[9];  // ended by 0
};

constexpr stGroup_t kGroups[] = {
    {kGroupOperators, {tPlus, tMinus, tStar, tDiv, tAnd, tOr, tCaret, tMod, 0}},
    {kGroupComparisons, {tAndIf, tOrIf, tLess, tGreater, tEqual, tNotEqual, 0}},
    {kGroupOperands, {tVariable, tInteger, tFloat, 0}},
    {kGroupPrefixes, {tNeg, tNot, tDeref, tAddrOf, 0}},
};

struct stAlias_t {
  int32_t id;
  int32_t alias;
};

// Each token id has one row here, because MatchTokenClass stops at the first row with the token's
// id and would not try a second.
constexpr stAlias_t kAliases[] = {{tMinus, tNeg}, {tStar, tDeref}, {tCaret, tDeref}, {tAnd, tAmpersandAlias}};

bool GroupHolds(int32_t group, int32_t id) {
  for (const stGroup_t& g : kGroups) {
    if (g.number != group) continue;
    for (const int32_t* p = g.ids; *p; ++p) {
      if (*p == id) return true;
    }
  }
  return false;
}

// The cursor is the caller's own: on success it rests on the accepting entry, on failure on the
// closing 0 entry.
bool Walk(const stTokenClass_t*& cursor, int32_t id) {
  for (; cursor->id; ++cursor) {
    bool accepted = cursor->id >= kGroupOperators ? GroupHolds(cursor->id, id) : cursor->id == id;
    if (accepted) return true;
  }
  return false;
}

}  // namespace

// The whole list is tried with the token's own id before any alias, so where a list takes both
// tMinus and tNeg, "-" stays tMinus.
int32_t MatchTokenClass(const stTokenClass_t*& cursor, stToken_t* token) {
  if (!cursor || !token) return 0;
  const stTokenClass_t* start = cursor;
  if (Walk(cursor, token->id)) return token->id;
  // The failed walk left the cursor on the closing entry; the alias walk must begin at the start
  // again.
  cursor = start;
  for (const stAlias_t& a : kAliases) {
    if (a.id != token->id) continue;
    if (!Walk(cursor, a.alias)) return 0;
    token->id = a.alias;
    return a.alias;
  }
  return 0;
}

}  // namespace Quor::Script
