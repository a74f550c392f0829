// The expression parser: node tables, the arena, the precedence parser, operands and calls.
// Sections: Tables, Arena, Parser, Operands, Calls
#include "script/Expressions.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "script/Fixups.h"
#include "script/ScriptError.h"
#include "script/Symbols.h"

namespace Quor::Script {

namespace {

// [SECTION] Tables

// Indexed by node type. MOD is stored as a prefix operator although it is parsed as a binary one
// (the parser goes by the operator list, not by this column); 31 and 32 share a name.
constexpr stNodeInfo_t kNodes[] = {
    {0, "<null>", 0, 0, 0, 0},        {1, "num", 2, 0, 2, 0},        {2, "float", 2, 0, 2, 0},
    {3, "var", 2, 0, 2, 0},           {4, "func", 2, 0, 2, 1},       {5, "add", 1, 2, 2, 20},
    {6, "sub", 1, 2, 2, 20},          {7, "mul", 1, 2, 2, 40},       {8, "div", 1, 2, 2, 40},
    {9, "and", 1, 2, 2, 30},          {10, "or", 1, 2, 2, 30},       {11, "logAnd", 1, 1, 2, 15},
    {12, "logOr", 1, 1, 2, 15},       {13, "xor", 1, 2, 2, 3},       {14, "mod", 3, 2, 2, 0},
    {15, "neg", 3, 2, 2, 0},          {16, "Assign", 1, 3, 2, 10},   {17, "Ptr", 3, 0, 2, 0},
    {18, "TakeAddr", 3, 0, 2, 0},     {19, "not", 3, 2, 2, 0},       {20, "Equalto", 1, 2, 2, 16},
    {21, "GreaterThan", 1, 2, 2, 16}, {22, "LessThan", 1, 2, 2, 16}, {23, "PlusEqual", 1, 2, 2, 0},
    {24, "NotEqualto", 1, 2, 2, 0},   {25, "lparen", 0, 0, 2, 0},    {26, "rparen", 0, 0, 2, 0},
    {27, "nFadd", 1, 0, 2, 0},        {28, "nFsub", 1, 0, 2, 0},     {29, "nFmul", 1, 0, 2, 0},
    {30, "nFdiv", 1, 0, 2, 0},        {31, "nFneg", 1, 0, 2, 0},     {32, "nFneg", 1, 0, 2, 0},
    {33, "<null>", 0, 0, 0, 0},       {34, "subExp", 2, 0, 2, 0},    {35, "used", 2, 0, 2, 0},
};

// The index is the token id, so the order must follow the ids: token 21 gives nAssign. Ids without
// a node hold nNull, which is also what TokenToNode answers for ids past the end.
constexpr int32_t kTokenNodes[] = {
    /*0*/ nNull,      /*1*/ nAdd,        /*2*/ nMul,
    /*3*/ nSub,       /*4*/ nDiv,        /*5*/ nAnd,
    /*6*/ nOr,        /*7*/ nVar,        /*8*/ nFunc,
    /*9*/ nNum,       /*10*/ nFloat,     /*11*/ nLogAnd,
    /*12*/ nLogOr,    /*13*/ nXor,       /*14*/ nMod,
    /*15*/ nNeg,      /*16*/ nLParen,    /*17*/ nRParen,
    /*18*/ nNull,     /*19*/ nNull,      /*20*/ nNull,
    /*21*/ nAssign,   /*22*/ nPtr,       /*23*/ nTakeAddr,
    /*24*/ nNot,      /*25*/ nEqualTo,   /*26*/ nGreaterThan,
    /*27*/ nLessThan, /*28*/ nPlusEqual, /*29*/ nNotEqualTo,
};

constexpr stTokenClass_t kParenTerminators[] = {{tRParen, {}}, {0, {}}};
// Either token ends an argument; ReadCall then looks at lastToken to learn whether another one
// follows.
constexpr stTokenClass_t kArgumentTerminators[] = {{tRParen, {}}, {tComma, {}}, {0, {}}};
constexpr stTokenClass_t kStatementEnd[] = {{tSemicolon, {}}, {0, {}}};

// [SECTION] Nesting

// Parsing and every pass over a tree recurse as deep as the expression nests; a source text can nest
// far deeper than the stack holds, so nesting past these bounds is refused as too large an input.
constexpr int kMaxParseNesting = 512;
// Needed beside the nesting bound because a flat chain hardly nests: "1+1+1" with 600 operands is
// parsed in one loop, yet each operator puts the tree so far on its left and makes it one level
// deeper.
constexpr size_t kMaxTreeDepth = 512;
// Shared by ParseExpression2 and GetValue, so each pair of parentheses counts twice. Starting from
// 0, 255 nested pairs reach 512 and pass; the 256th is refused.
int g_parseNesting = 0;

// Counts one active parser call for as long as the object lives. The destructor lowers the count
// on exceptions as well, so a failed parse leaves nothing behind for the next one.
class CNestingGuard {
 public:
  CNestingGuard() { ++g_parseNesting; }
  ~CNestingGuard() { --g_parseNesting; }
  CNestingGuard(const CNestingGuard&) = delete;
  CNestingGuard& operator=(const CNestingGuard&) = delete;
  bool TooDeep() const { return g_parseNesting > kMaxParseNesting; }
};

// The longest path from the node down through operands, counted without recursing.
size_t TreeDepth(const stExprNode_t* root) {
  size_t deepest = 0;
  // An explicit stack replaces recursion, since the tree may be the very one that is too deep to
  // recurse into. Arguments of a call hang on the token and are not visited; each was measured by
  // its own ParseExpression.
  std::vector<std::pair<const stExprNode_t*, size_t>> pending{{root, 1}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node) continue;
    if (depth > deepest) deepest = depth;
    // The caller only asks whether the bound is passed, so the search stops at the first node
    // beyond it. The answer is then 513, not the full depth.
    if (depth > kMaxTreeDepth) break;
    pending.push_back({node->left, depth + 1});
    pending.push_back({node->right, depth + 1});
  }
  return deepest;
}

// [SECTION] Arena

struct stArena_t {
  // Each object is allocated on its own, so its address holds while the vectors grow. Nodes,
  // results and tokens refer to one another by plain pointers and rely on this.
  std::vector<std::unique_ptr<stExprNode_t>> nodes;
  std::vector<std::unique_ptr<stExprResult_t>> results;
  std::vector<std::unique_ptr<stVariable_t>> phantoms;
};
stArena_t g_arena;

// A token record from GetToken(1): freed on every way out unless it is the tokenizer's own record
// (which GetToken hands back when an error stopped inside it).
class CTokenRecord {
 public:
  CTokenRecord(CToken* tokenizer) : m_tokenizer(tokenizer), m_token(tokenizer->GetToken(1)) {}
  ~CTokenRecord() {
    if (m_token != &m_tokenizer->token) delete m_token;
  }
  CTokenRecord(const CTokenRecord&) = delete;
  CTokenRecord& operator=(const CTokenRecord&) = delete;
  stToken_t* operator->() const { return m_token; }
  stToken_t* get() const { return m_token; }

 private:
  CToken* m_tokenizer;
  stToken_t* m_token;
};

stExprNode_t* NewLeaf(const stToken_t& token) {
  stExprNode_t* node = NewExprNode();
  // The token is copied because the record it came from is freed when the caller returns. A leaf
  // is its own first operand, and operators inherit first from their left side.
  node->token = token;
  node->first = node;
  return node;
}

bool IsPhantomVar(const stExprNode_t* node) {
  return node && node->token.nodeType == nVar && node->token.value.variable &&
         node->token.value.variable->phantom;
}

}  // namespace

const stTokenClass_t kValueList[] = {
    {kGroupOperands, {}}, {kGroupPrefixes, {}}, {tUserFunc, {}}, {tLParen, {}},
    {tRParen, {}},        {tSemicolon, {}},     {0, {}}};
const stTokenClass_t kOperatorList[] = {
    {kGroupOperators, {}}, {kGroupComparisons, {}}, {tRParen, {}}, {tAssign, {}}, {0, {}}};

// The context keeps a pointer to the terminator list, so the list must outlive it. Nested
// constructs copy the context and change only this member.
stExprContext_t MakeExprContext(const stTokenClass_t* terminators) {
  return stExprContext_t{kValueList, kOperatorList, terminators};
}

// An unknown type answers row 0, with precedence 0 and no category, so callers need no range
// check. Each row must stand at the index of its node type.
const stNodeInfo_t& NodeInfo(int32_t nodeType) {
  if (nodeType < 0 || nodeType >= (int32_t)(sizeof kNodes / sizeof kNodes[0])) return kNodes[0];
  return kNodes[nodeType];
}

int32_t TokenToNode(int32_t tokenId) {
  if (tokenId < 0 || tokenId >= (int32_t)(sizeof kTokenNodes / sizeof kTokenNodes[0])) return nNull;
  return kTokenNodes[tokenId];
}

// The arena owns what these three return, zero-initialised; callers must not delete it.
stExprNode_t* NewExprNode() { return g_arena.nodes.emplace_back(new stExprNode_t{}).get(); }
stExprResult_t* NewExprResult() { return g_arena.results.emplace_back(new stExprResult_t{}).get(); }
stVariable_t* NewPhantom() { return g_arena.phantoms.emplace_back(new stVariable_t{}).get(); }

// Invalidates all trees at once, including phantoms that tokens still point to, so it may run only
// when no expression is in use.
void ReleaseExpressions() {
  g_arena.nodes.clear();
  g_arena.results.clear();
  g_arena.phantoms.clear();
}

// [SECTION] Parser

stExprResult_t* ParseExpression(const stExprContext_t* context, CToken* tokenizer, stScope_t* scope) {
  cError errors("ParseExpression");
  try {
    // The minimum -1 lies below every precedence in the table. With 0, operators of precedence 0
    // such as NotEqualto would be turned away.
    stExprResult_t* result = ParseExpression2(context, tokenizer, scope, nullptr, -1);
    if (!result) return nullptr;
    stExprNode_t* root = result->root;
    // A tree that is just one undeclared name, as in "foo;", has nothing that could assign it and
    // so declare it.
    if (!root->left && !root->right && IsPhantomVar(root)) {
      cError::ReportMessage("Undeclared Var or Function or otherwise unrecognized text.");
    }
    // Depth is checked first because the fix-ups recurse through the tree. Values come before
    // types, since an undeclared name has no type until it is declared.
    if (TreeDepth(root) > kMaxTreeDepth) cError::Report(ERR_TOKEN_TOO_LARGE);
    FixuplValues(context, root);
    FixupTypes(context, scope, root);
    return result;
  } catch (const ErrType&) {
    errors.Catch();
    return nullptr;
  }
}

// Builds the tree by precedence climbing. For "2+3*4", the loop makes 2+3 with 20 in force; "*"
// has 40, so a nested call takes 3 as its left operand and returns 3*4, which replaces 3 under the
// plus. Null means an empty expression or an error already caught here.
stExprResult_t* ParseExpression2(const stExprContext_t* context, CToken* tokenizer, stScope_t* scope,
                                 stExprNode_t* left, int minimumPrecedence) {
  cError errors("ParseExpression2");
  CNestingGuard nesting;
  try {
    if (nesting.TooDeep()) cError::Report(ERR_TOKEN_TOO_LARGE);
    stExprNode_t* operand = left ? left : GetValue(context, tokenizer, scope);
    if (!operand) return nullptr;
    stExprResult_t* result = NewExprResult();
    result->root = operand;
    // Above every precedence in the table, so the first operator cannot count as tighter before
    // there is a current one.
    int inForce = 1000;
    for (;;) {
      CTokenRecord t(tokenizer);
      if (MatchTokenClassAt(context->terminators, t.get())) {
        result->root->terminated = 1;
        return result;
      }
      if (!MatchTokenClassAt(context->operators, t.get())) {
        cError::ReportMessage("Expected Operation to continue or Semicolon to end expression.");
      }
      int32_t nodeType = TokenToNode(t->id);
      const stNodeInfo_t& info = NodeInfo(nodeType);
      if (info.precedence > inForce && result->current) {
        // A tighter operator: its left operand is the current operator's right operand.
        tokenizer->readAgain = 1;
        stExprNode_t* current = result->current;
        stExprResult_t* sub = ParseExpression2(context, tokenizer, scope, current->right, inForce);
        // The nested call was given its left operand, so null can only come from an error it
        // caught; this level gives up too.
        if (!sub) return nullptr;
        current->right = sub->root;
        sub->root->parent = current;
        // The token that ended the sub-expression is looked at again here.
        tokenizer->readAgain = 1;
        continue;
      }
      // An operator no tighter than the caller's goes back to the caller. In "9-3*2-1" the nested
      // call returns 3*2 at the second minus, and the outer loop builds (9-6)-1 = 2. Letting equal
      // precedence through would give 9-(6-1) = 4.
      if (info.precedence <= minimumPrecedence) {
        tokenizer->readAgain = 1;
        return result;
      }
      stExprNode_t* node = NewExprNode();
      node->token = *t.get();
      node->token.nodeType = nodeType;
      // The whole tree so far becomes the left operand, which makes operators of equal precedence
      // group from the left.
      node->left = result->root;
      node->first = result->root->first;
      result->root->parent = node;
      result->root = node;
      result->current = node;
      // An assignment takes everything up to the terminator as its right side, so "a = b = 1"
      // groups as a = (b = 1). The terminator is used up by then, hence the return instead of
      // another turn.
      if (info.mode == kModeRestOfExpression) {
        stExprResult_t* rest = ParseExpression2(context, tokenizer, scope, nullptr, -1);
        if (!rest) cError::ReportMessage("Expected value");
        node->right = rest->root;
        rest->root->parent = node;
        return result;
      }
      stExprNode_t* right = GetValue(context, tokenizer, scope);
      if (!right) cError::ReportMessage("Expected value");
      node->right = right;
      right->parent = node;
      inForce = info.precedence;
    }
  } catch (const ErrType&) {
    errors.Catch();
    return nullptr;
  }
}

// [SECTION] Calls

namespace {

// Reads the arguments of a call to the function of token t and chooses among the functions of that
// name by argument count, then by argument types.
void ReadCall(cError& errors, const stExprContext_t* context, CToken* tokenizer, stScope_t* scope,
              stToken_t* t) {
  stUserFunction_t* function = t->value.function;
  stExprResult_t* arguments = nullptr;
  // Points at the link to fill next, so arguments keep their source order and the first needs no
  // special case.
  stExprResult_t** tail = &arguments;
  int count = 0;
  auto append = [&](stExprResult_t* argument) {
    // An argument left out, as in "f(,1)", arrives here as null.
    if (!argument) cError::ReportMessage("Expected value");
    *tail = argument;
    tail = &argument->next;
    ++count;
  };
  auto readList = [&]() {
    CTokenRecord close(tokenizer);
    // Without this look ahead, "f()" would reach GetValue, which reports empty parentheses.
    if (close->id == tRParen) return;
    tokenizer->readAgain = 1;
    stExprContext_t list = *context;
    list.terminators = kArgumentTerminators;
    for (;;) {
      append(ParseExpression(&list, tokenizer, scope));
      if (tokenizer->lastToken.id != tComma) return;
    }
  };

  CTokenRecord next(tokenizer);
  if (next->id == tLParen) {
    readList();
  } else if (next->id == tAssign) {
    // "X = (1, 2);" is read as a call with two arguments.
    CTokenRecord after(tokenizer);
    if (after->id == tLParen) {
      readList();
    } else {
      // "X = 5;": one argument up to the semicolon, which stays for the statement.
      tokenizer->readAgain = 1;
      stExprContext_t single = *context;
      single.terminators = kStatementEnd;
      append(ParseExpression(&single, tokenizer, scope));
      tokenizer->readAgain = 1;
    }
  } else {
    // No argument list follows, so the token belongs to the surrounding expression and the call
    // has no arguments.
    tokenizer->readAgain = 1;
  }

  const char* name = function->upperName;
  // The search follows the newer links forward only. With one parameter here and two arguments
  // given, it moves on until a function of that name takes two.
  if (count != function->paramCount) {
    stUserFunction_t* other =
        function->newer ? FindUserFunction(function->newer, name, function->newer) : nullptr;
    while (other && other->paramCount != count) {
      other = other->newer ? FindUserFunction(other->newer, name, other->newer) : nullptr;
    }
    if (!other) cError::ReportMessage("Function takes different number of parameters than given.");
    function = other;
  }

  // Each argument must fit its parameter; a misfit moves on to the next function of that name and
  // count. The checks run quietly so that only the last misfit is reported.
  for (;;) {
    bool fits = true;
    char misfit[1201] = {};
    stVariable_t* parameter = function->params ? function->params->firstVar : nullptr;
    for (stExprResult_t* a = arguments; a && parameter; a = a->next, parameter = parameter->next) {
      errors.reporting = 0;
      int ok = CheckTypes(function->params->typeTable, parameter->typeIndex, parameter->pointerLevel, a);
      errors.reporting = 1;
      if (!ok) {
        fits = false;
        std::snprintf(misfit, sizeof misfit, "%s", ScriptErrorText());
        break;
      }
    }
    if (fits) break;
    stUserFunction_t* other =
        function->newer ? FindUserFunction(function->newer, name, function->newer) : nullptr;
    while (other && (other->paramCount != count || !other->params)) {
      other = other->newer ? FindUserFunction(other->newer, name, other->newer) : nullptr;
    }
    if (!other) cError::ReportMessage(misfit);
    function = other;
  }

  // Arguments are marked only after the choice is final; marking during the trials would leave
  // marks meant for a rejected function. A literal such as 5 has no address to hand over and stays
  // a value.
  stVariable_t* parameter = function->params ? function->params->firstVar : nullptr;
  for (stExprResult_t* a = arguments; a && parameter; a = a->next, parameter = parameter->next) {
    if (parameter->referenceMarker == -1 &&
        (a->root->token.nodeType == nVar || a->root->token.pointerLevel != 0)) {
      a->root->token.indirection = -1;  // the argument's address is handed over
    }
  }
  // The call's token now describes its result, so an enclosing expression can check it like any
  // operand. GetValue copies the token into the leaf afterwards, so these changes must come first.
  t->value.function = function;
  t->args = arguments;
  t->typeIndex = function->returnType;
  t->pointerLevel = function->returnPointerLevel;
  t->indirection = 0;
}

}  // namespace

// [SECTION] Operands

stExprNode_t* GetValue(const stExprContext_t* context, CToken* tokenizer, stScope_t* scope) {
  cError errors("GetValue");
  CNestingGuard nesting;
  try {
    if (nesting.TooDeep()) cError::Report(ERR_TOKEN_TOO_LARGE);
    CTokenRecord t(tokenizer);
    // A terminator in place of a value gives null, and the caller decides whether a value was
    // required. A closing parenthesis is an error at once.
    if (MatchTokenClassAt(context->terminators, t.get())) {
      if (t->id == tRParen) cError::Report(ERR_EMPTY_PARENS);
      return nullptr;
    }
    if (t->id == tUnknown) {
      // A name not declared yet: the fix-up declares it when it is directly assigned a value.
      const char* name = tokenizer->tokenText;
      if (std::strlen(name) >= (size_t)kScriptNameSize || !CheckVarCriteria(name)) {
        cError::ReportMessage("Unrecognizable Text. Could not fit into variable name.");
      }
      stVariable_t* phantom = NewPhantom();
      phantom->phantom = 1;
      phantom->homeScope = scope;
      phantom->typeIndex = -1;
      size_t length = std::strlen(name);  // below the fields' size, checked above
      std::memcpy(phantom->displayName, name, length + 1);
      std::memcpy(phantom->upperName, tokenizer->upperText, length + 1);
      // These point into the record itself, so a phantom must not be copied as a plain struct: the
      // copy would refer to the first one's text.
      phantom->pDisplayName = phantom->displayName;
      phantom->pUpperName = phantom->upperName;
      t->id = tVariable;
      t->nodeType = nVar;
      t->typeIndex = -1;
      t->value.variable = phantom;
      return NewLeaf(*t.get());
    }
    if (!MatchTokenClassAt(context->values, t.get())) cError::Report(ERR_TOKEN_BAD_TOKEN);
    t->nodeType = TokenToNode(t->id);
    // Inside the parentheses only ")" ends the expression, and precedence starts afresh. No node
    // is made for them: in "(2+3)*4" the plus node itself becomes the left operand of "*".
    if (t->id == tLParen) {
      stExprContext_t inner = *context;
      inner.terminators = kParenTerminators;
      stExprResult_t* sub = ParseExpression2(&inner, tokenizer, scope, nullptr, -1);
      if (!sub) cError::Report(ERR_EMPTY_SUBEXPRESSION);
      return sub->root;
    }
    if (NodeInfo(t->nodeType).category == kCatPrefix) {
      stToken_t prefix = *t.get();
      errors.QuietForNextCall();
      // A prefix takes a single operand, not an expression, so "-a+b" becomes (-a)+b and repeated
      // prefixes nest. The operand goes on the left and the right side stays null.
      stExprNode_t* operand = GetValue(context, tokenizer, scope);
      if (!operand) {
        CFixedText& message = ScriptMessageText();
        message.Set("Expected Value but found '");
        message.Append(tokenizer->tokenText);
        message.Append("'");
        cError::ReportMessage(message.GetText());
      }
      stExprNode_t* node = NewExprNode();
      node->token = prefix;
      node->left = operand;
      node->first = operand->first;
      operand->parent = node;
      return node;
    }
    if (t->nodeType == nFunc) ReadCall(errors, context, tokenizer, scope, t.get());
    return NewLeaf(*t.get());
  } catch (const ErrType&) {
    errors.Catch();
    return nullptr;
  }
}

}  // namespace Quor::Script
