// The overload handlers and the call-node maker they share.
#include "script/Overloads.h"

#include "script/Expressions.h"
#include "script/ScriptError.h"

namespace Quor::Script {

namespace {

// Rewrites operator nodes whose operands matched an overload. Each Resolve checks the id against
// its type's table, since the id is used directly as the row index, and passes that row to
// MakeCallNode. There the template is read as script text: its name must resolve to a function in
// the program, and its argument list shows which operands go by address. Callers must go on with
// the returned node, because a one-argument rewrite puts a new call above the old node.
struct stCallRewrite_t {
  const char* callTemplate;
  int oneArgument;
};

// Indexed by the overload's id within its type. The String add-String template lacks its ")": only
// the name and the argument markers are read from a template.
constexpr stCallRewrite_t kStringCalls[] = {
    {"AddStringandChar(x,y)", 0},      {"AddStringandInt(x,y)", 0},    {"AddStringtoString(x,y", 0},
    {"ConvertChartoString(x,y)", 0},   {"ReturnCharasString(x,y)", 1}, {"ReturnIntasString(x,y)", 1},
    {"ReturnlitCharasString(x,y)", 1}, {"AddStringandFloat(x,y)", 0},
};
constexpr stCallRewrite_t kCharCalls[] = {
    {"AddCharPtrandInt(x,y)", 0},
    {"AddCharandString(x,y)", 0},
    {"AddCharpandCharp(x,y)", 0},
    {"AddCharPtrandFloat(x,y)", 0},
};
// The first row holds the only address marker in these tables; it applies to the left operand.
constexpr stCallRewrite_t kIntCalls[] = {
    {"ConvertStringtoInt(&x,y)", 0},
    {"AddIntandCharp(x,y)", 0},
    {"AddIntandString(x,y)", 0},
};
constexpr stCallRewrite_t kFloatCalls[] = {
    {"AddFloatandString(x,y)", 0},
    {"AddFloatandCharp(x,y)", 0},
};
// Float ids from 2 on keep their operands and become float operations.
constexpr int32_t kFloatNodes[] = {nFAdd, nFSub, nFMul, nFDiv, nFGreaterThan, nFNeg};

constexpr stTokenClass_t kAddressMarker[] = {{tAmpersandAlias, {}}, {0, {}}};

template <size_t N>
bool InTable(const stCallRewrite_t (&)[N], int32_t id) {
  return id >= 0 && (size_t)id < N;
}

// Restores the tokenizer's counters on every way out, so that reading a template does not move the
// line and column that the source's error texts show.
class CCounterGuard {
 public:
  CCounterGuard() : m_saved(TokenCounters()) {}
  ~CCounterGuard() { TokenCounters() = m_saved; }

 private:
  stTokenCounters_t m_saved;
};

}  // namespace

// With two arguments the node itself becomes the call and its operands the arguments. With one,
// the node keeps its operands and becomes the sole argument of a new call node, so its own result
// is what gets converted.
stExprNode_t* CQuorScript::COverload::MakeCallNode(stExprNode_t* node, const char* callTemplate,
                                                   int oneArgument) {
  cError context("Overload Node");
  // Taken before the tokenizer exists, so the saved counters are still those of the source.
  CCounterGuard counters;
  m_node = node;
  try {
    CToken tokenizer(callTemplate, nullptr, m_program);
    stToken_t* t = tokenizer.GetToken(0);
    // Checked before the node is changed, so an unresolved name leaves its token and operands as
    // they were.
    if (t->id != tUserFunc || !t->value.function) cError::ReportMessage("Overload Function not Found.");
    stUserFunction_t* function = t->value.function;

    stExprNode_t* call = node;
    stExprNode_t* arguments[2] = {node->left, node->right};
    int count = 2;
    if (oneArgument) {
      call = NewExprNode();
      call->token = node->token;
      call->token.args = nullptr;
      arguments[0] = node;
      arguments[1] = nullptr;
      count = 1;
    }
    call->token.id = tUserFunc;
    call->token.nodeType = nFunc;
    call->token.value.function = function;
    // The call takes the function's return type, so the enclosing expression sees the result's
    // type and not the operand's.
    call->token.typeIndex = function->returnType;
    call->token.pointerLevel = function->returnPointerLevel;
    call->token.indirection = 0;  // a call's value is its result, whatever the operand it replaces was
    // The operands now hang from the argument list; left here as well, they would be reachable
    // twice.
    call->left = call->right = nullptr;
    call->first = call;

    stExprResult_t** tail = &call->token.args;
    *tail = nullptr;
    for (int i = 0; i < count; ++i) {
      if (!arguments[i]) continue;
      // Each argument is the root of its own expression, so the link to its former parent is cut.
      arguments[i]->parent = nullptr;
      stExprResult_t* argument = NewExprResult();
      argument->root = arguments[i];
      *tail = argument;
      // Appending at the tail keeps left before right; a missing operand is skipped and leaves no
      // gap in the list.
      tail = &argument->next;
    }
    if (arguments[0]) arguments[0]->token.lvalue = 0;

    tokenizer.GetToken(0);  // "("
    // Steps through the markers in operand order. For "(&x,y)" the first pass matches "&", lowers
    // the left operand's indirection by one, then reads x and the comma; the second reads y and
    // the parenthesis.
    for (int i = 0; i < count; ++i) {
      stToken_t* a = tokenizer.GetToken(0);
      if (MatchTokenClassAt(kAddressMarker, a)) {
        if (arguments[i]) --arguments[i]->token.indirection;  // the argument's address is handed over
        tokenizer.GetToken(0);
      }
      tokenizer.GetToken(0);  // "," or ")"
    }
    return call;
  } catch (const ErrType&) {
    context.Catch();
    return node;
  }
}

stExprNode_t* CQuorScript::CStringOverload::Resolve(stExprNode_t* node, int32_t id) {
  cError context("OverloadFunction");
  try {
    lastId = id;
    if (!InTable(kStringCalls, id)) cError::ReportMessage("Not ready to handle other String overloads");
    return MakeCallNode(node, kStringCalls[id].callTemplate, kStringCalls[id].oneArgument);
  } catch (const ErrType&) {
    context.Catch();
    return node;
  }
}

stExprNode_t* CQuorScript::CCharOverloads::Resolve(stExprNode_t* node, int32_t id) {
  if (!InTable(kCharCalls, id)) {
    // Unlike the String handler, this one only sets the message text and hands the node back
    // unchanged, without raising an error.
    ScriptMessageText().Set("HardExit: ");
    ScriptMessageText().Append("Found unhandled char overload");
    return node;
  }
  return MakeCallNode(node, kCharCalls[id].callTemplate, kCharCalls[id].oneArgument);
}

stExprNode_t* CQuorScript::CIntOverloads::Resolve(stExprNode_t* node, int32_t id) {
  // An id without a row leaves the node as it is, with no message.
  if (!InTable(kIntCalls, id)) return node;
  return MakeCallNode(node, kIntCalls[id].callTemplate, kIntCalls[id].oneArgument);
}

stExprNode_t* CQuorScript::CFloatOverloads::Resolve(stExprNode_t* node, int32_t id) {
  if (InTable(kFloatCalls, id))
    return MakeCallNode(node, kFloatCalls[id].callTemplate, kFloatCalls[id].oneArgument);
  // Ids 0 and 1 were handled as calls above, so id 5 gives index 3, which is nFDiv.
  int32_t index = id - 2;
  if (index < 0 || index >= (int32_t)(sizeof kFloatNodes / sizeof kFloatNodes[0])) return node;
  m_node = node;
  node->token.nodeType = kFloatNodes[index];
  // The operation takes its type from the left operand.
  if (node->left) node->token.typeIndex = node->left->token.typeIndex;
  return node;
}

}  // namespace Quor::Script
