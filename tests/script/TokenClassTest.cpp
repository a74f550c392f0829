// Token classes: ids, groups and the alias rule.
#include <gtest/gtest.h>

#include "script/Expressions.h"
#include "script/TokenClass.h"
#include "script/Tokenizer.h"

namespace {

using namespace Quor::Script;

// Runs MatchTokenClass over pairs of a class list and a token id, and checks the id it returns,
// the id it leaves in the token and where the list cursor ends. The same id can come out
// differently by list: tMinus becomes tNeg in kValueList but stays tMinus in kOperatorList. A
// refused token gives 0 and keeps its own id, as tAnd does in kValueList.
TEST(TokenClassTest, IdsGroupsAndAliases) {
  const stTokenClass_t addressOnly[] = {{tAmpersandAlias, {}}, {0, {}}};
  struct {
    const stTokenClass_t* list;
    int32_t id;
    int32_t accepted;  // 0: refused
    int32_t idAfter;
  } cases[] = {
      {kValueList, tVariable, tVariable, tVariable},
      {kValueList, tFloat, tFloat, tFloat},
      {kValueList, tNot, tNot, tNot},
      {kValueList, tUserFunc, tUserFunc, tUserFunc},
      {kValueList, tMinus, tNeg, tNeg},     // a prefix "-" is unary minus
      {kValueList, tStar, tDeref, tDeref},  // "*" and "^" in front are dereferences
      {kValueList, tCaret, tDeref, tDeref},
      {kValueList, tAnd, 0, tAnd},  // "&" becomes the address marker, which operands do not take
      {kValueList, tPlus, 0, tPlus},
      {kValueList, tAssign, 0, tAssign},
      {kOperatorList, tMinus, tMinus, tMinus},
      {kOperatorList, tMod, tMod, tMod},
      {kOperatorList, tOrIf, tOrIf, tOrIf},
      {kOperatorList, tNotEqual, tNotEqual, tNotEqual},
      {kOperatorList, tAssign, tAssign, tAssign},
      {kOperatorList, tRParen, tRParen, tRParen},
      {kOperatorList, tVariable, 0, tVariable},
      {kOperatorList, tNot, 0, tNot},
      {addressOnly, tAnd, tAmpersandAlias, tAmpersandAlias},
  };
  for (const auto& c : cases) {
    stToken_t token{};
    token.id = c.id;
    // The call may move this pointer, so each row starts with its own copy at the head of the
    // list.
    const stTokenClass_t* cursor = c.list;
    EXPECT_EQ(MatchTokenClass(cursor, &token), c.accepted) << c.id;
    EXPECT_EQ(token.id, c.idAfter) << c.id;
    if (c.accepted) {
      EXPECT_NE(cursor->id, 0) << "the cursor stops at the accepting entry";
    }
  }
}

}  // namespace
