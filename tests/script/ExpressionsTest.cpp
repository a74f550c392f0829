// The expression parser: trees for a table of expressions, calls and their overload choice, names
// declared by the fix-up, the four overload handlers' rewrites, the parser's errors, and the symbol
// routines (slots in downward scopes, discarding, wrapping in assignments).
#include <gtest/gtest.h>

#include <string>

#include "core/TokenNames.h"
#include "script/Expressions.h"
#include "script/Fixups.h"
#include "script/ScriptError.h"
#include "script/Symbols.h"
#include "support/ScriptFixture.h"

namespace {

using namespace Quor;
using namespace Quor::Script;
using QuorTest::CScriptProgram;
using QuorTest::PrintTree;

// Each test gets a fresh p with the same eleven variables, so a name that is absent here, such as
// total or zz, counts as undeclared in the tables below. Names declared while parsing stay in p
// until the test ends, so a later row can see what an earlier row added.
class ExpressionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a", "b", "c", "d", "y"}) p.Declare(name, "int");
    // The last argument is the pointer level: pa is a pointer to int and cp a pointer to char,
    // while the names declared without it are plain values.
    p.Declare("pa", "int", 1);
    p.Declare("str", "String");
    p.Declare("cp", "char", 1);
    p.Declare("f", "Float");
    p.Declare("g", "Float");
    p.Declare("col", "Color");
  }
  // Error frames form a list whose head must be null again after a test; a frame left open by a
  // failed parse shows up here even when the test's own checks pass.
  void TearDown() override { EXPECT_EQ(cError::Head(), nullptr); }

  // The printed tree, or "error: " and the message (or the logged text) when the parse failed.
  std::string Tree(const char* text) {
    // A failure may leave its words in either text, so both are emptied first. Otherwise a row
    // could report the failure of the row before it.
    ScriptMessageText().Set("");
    SetScriptErrorText("");
    stExprResult_t* r = p.Parse(text);
    if (r) return PrintTree(r->root);
    // The message text wins when it holds anything, and the error text is the fallback. A row's
    // expected error therefore has to match whichever of the two the parser filled.
    std::string logged = ScriptMessageText().GetText();
    return "error: " + (logged.empty() ? std::string(ScriptErrorText()) : logged);
  }

  CScriptProgram p;
};

// The precedence here is not that of C. MOD and ^ bind looser than +, so a MOD b + c takes b + c
// as its right side, while & binds tighter, so a + b & c adds a to b & c. Operators of equal rank
// group to the left, as a - b - c shows, and assignment groups to the right.
TEST_F(ExpressionsTest, PrecedenceAndGrouping) {
  struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {"a + b * c;", "(add a (mul b c))"},
      {"a - b - c;", "(sub (sub a b) c)"},
      {"a - b * c + d;", "(add (sub a (mul b c)) d)"},
      {"a + b * c > d;", "(GreaterThan (add a (mul b c)) d)"},
      {"y = a = 3;", "(Assign y (Assign a 3))"},
      {"a MOD b + c;", "(mod a (add b c))"},
      {"a <> b + 1;", "(NotEqualto a (add b 1))"},
      {"a ANDIF b < c;", "(logAnd a (LessThan b c))"},
      {"a ORIF b;", "(logOr a b)"},
      {"a & b OR c;", "(or (and a b) c)"},
      {"a + b & c;", "(add a (and b c))"},
      {"a ^ b + c;", "(xor a (add b c))"},
      {"a DIV b;", "(div a b)"},
      {"a * (b + c);", "(mul a (add b c))"},
      {"((a));", "a"},
      {"-a;", "(neg a)"},
      {"- - a;", "(neg (neg a))"},
      {"NOT a;", "(not a)"},
      {"@a;", "(TakeAddr a)"},
      {"*pa;", "(Ptr pa)"},
      {"^pa;", "(Ptr pa)"},
      {"a - -b;", "(sub a (neg b))"},
      {"a + 1.5;", "(add a 1.5)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tree(c.text), c.tree) << c.text;
}

TEST_F(ExpressionsTest, TheFixUpTypesTheTreeAndMarksAssignmentTargets) {
  stExprResult_t* r = p.Parse("y = a + b;");
  ASSERT_NE(r, nullptr);
  // Only the target of the assignment is marked as an lvalue; a, which is read on the right side,
  // keeps 0.
  EXPECT_EQ(r->root->left->token.lvalue, 1);
  EXPECT_EQ(r->root->right->left->token.lvalue, 0);
  EXPECT_EQ(r->root->token.typeIndex, p.TypeIndex("int"));
  EXPECT_EQ(r->root->right->token.typeIndex, p.TypeIndex("int"));
  EXPECT_EQ(r->root->right->terminated, 1) << "the right side read the terminator";
  EXPECT_EQ(r->root->first, r->root->left);

  r = p.Parse("*pa = 1;");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->root->left->token.lvalue, 1);
  // Dereferencing takes one level off: pa has level 1, so the Ptr node has level 0. The mark for
  // being assigned to sits on that node, the direct left child of the assignment.
  EXPECT_EQ(r->root->left->token.pointerLevel, 0);

  r = p.Parse("@a;");
  ASSERT_NE(r, nullptr);
  // Taking an address works the other way: a has level 0 and the operator node 1. The operand
  // carries indirection -1, the same mark that reference arguments get further down.
  EXPECT_EQ(r->root->token.pointerLevel, 1);
  EXPECT_EQ(r->root->left->token.indirection, -1);
}

// Argument count is not enough to pick a function: fgColor(1) and fgColor('red') both pass one
// argument and differ only in its type, giving -10000 and -10002. Assigning to a function's name
// is a call with the right side as its argument, so X = 5 and X(5) reach the same id, and a bare
// name such as Yield is a call without arguments.
TEST_F(ExpressionsTest, CallsChooseTheirFunctionByArgumentCountAndType) {
  struct {
    const char* text;
    const char* tree;
    int32_t id;  // of the function chosen
  } cases[] = {
      {"X = 5;", "X(5)", -10012},
      {"X(5);", "X(5)", -10012},
      {"Yield;", "Yield()", -503},
      {"Yield();", "Yield()", -503},
      {"Random;", "Random()", -1001},
      {"Random(6);", "Random(6)", -1002},
      {"fgColor(1);", "fgColor(1)", -10000},
      {"fgColor(1, 2, 3);", "fgColor(1, 2, 3)", -10001},
      {"fgColor('red');", "fgColor(__$$global_charstring_0001)", -10002},
      {"Cls(col, col);", "Cls(col, col)", -3038},
      {"Window.Cls(a + 1);", "Window.Cls((add a 1))", -3060},
      {"Sin(f) + g;", "(nFadd Sin(f) g)", 0},
  };
  for (const auto& c : cases) {
    stExprResult_t* r = p.Parse(c.text);
    ASSERT_NE(r, nullptr) << c.text << ": " << ScriptErrorText();
    EXPECT_EQ(PrintTree(r->root), c.tree) << c.text;
    // An id of 0 marks the row whose root is an operator, the sum of Sin(f) and g, so there is no
    // chosen function at the root to compare.
    if (c.id) {
      EXPECT_EQ(r->root->token.value.function->id, c.id) << c.text;
    }
  }
  stExprResult_t* r = p.Parse("a = Random(6);");
  ASSERT_NE(r, nullptr);
  // Below an assignment the call node carries its function's result type, which is what the
  // assignment is checked against.
  EXPECT_EQ(r->root->right->token.typeIndex, p.TypeIndex("int"));
  EXPECT_EQ(p.tokenizer->lastToken.id, tSemicolon);
}

// An argument of another type is wrapped in a conversion call inside the argument's own tree, so
// the outer call still has one argument. A literal becomes a global variable with a numbered name,
// and the number counts the literals parsed so far by this p.
TEST_F(ExpressionsTest, ArgumentsAreConvertedAndReferencesPassAddresses) {
  stExprResult_t* r = p.Parse("Write(a);");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(PrintTree(r->root), "Write(ReturnIntasString(a))");
  r = p.Parse("Write('hi');");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(PrintTree(r->root), "Write(ReturnCharasString(__$$global_charstring_0001))");

  r = p.Parse("isStringEmpty(str);");
  ASSERT_NE(r, nullptr);
  // Indirection -1 means that the address is passed and 0 the value: str and both arguments of
  // GetWindowSize go by reference, the argument of WriteInt by value.
  EXPECT_EQ(r->root->token.args->root->token.indirection, -1) << "a reference parameter takes the address";
  r = p.Parse("GetWindowSize(a, b);");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->root->token.args->root->token.indirection, -1);
  EXPECT_EQ(r->root->token.args->next->root->token.indirection, -1);
  r = p.Parse("WriteInt(a);");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->root->token.args->root->token.indirection, 0);
}

// The left operand's type decides which handler rewrites the operator: str + a and a + str end in
// different functions. String, char pointer and int rows turn into calls, while the Float rows
// stay operators under another node type unless the right side is text. Row order matters for the
// literals: the same 'x' is 0001 in its first row and 0002 in its second, since equal texts are
// not shared.
TEST_F(ExpressionsTest, TheFourHandlersRewriteOperatorsWithOverloads) {
  struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {"str + 'x';", "AddStringandChar(str, __$$global_charstring_0001)"},
      {"str + a;", "AddStringandInt(str, a)"},
      {"str + str;", "AddStringtoString(str, str)"},
      {"str = 'x';", "ConvertChartoString(str, __$$global_charstring_0002)"},
      {"str + f;", "AddStringandFloat(str, f)"},
      {"cp + a;", "AddCharPtrandInt(cp, a)"},
      {"cp + str;", "AddCharandString(cp, str)"},
      {"cp + cp;", "AddCharpandCharp(cp, cp)"},
      {"cp + f;", "AddCharPtrandFloat(cp, f)"},
      {"a = str;", "ConvertStringtoInt(a, str)"},
      {"a + cp;", "AddIntandCharp(a, cp)"},
      {"a + str;", "AddIntandString(a, str)"},
      {"f + str;", "AddFloatandString(f, str)"},
      {"f + cp;", "AddFloatandCharp(f, cp)"},
      {"f + g;", "(nFadd f g)"},
      {"f - g;", "(nFsub f g)"},
      {"f * g;", "(nFmul f g)"},
      {"f / g;", "(nFdiv f g)"},
      {"f > g;", "(nFneg f g)"},
      {"f + 1.5;", "(nFadd f 1.5)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tree(c.text), c.tree) << c.text;

  stExprResult_t* r = p.Parse("a = str;");
  ASSERT_NE(r, nullptr);
  stExprResult_t* first = r->root->token.args;
  EXPECT_EQ(first->root->token.indirection, -1) << "the template's & hands the target's address";
  // Once a = str has become a call, a is an argument and no longer an assignment target. It also
  // heads its own argument tree, so neither the old lvalue mark nor the link to the old parent may
  // survive the move.
  EXPECT_EQ(first->root->token.lvalue, 0);
  EXPECT_EQ(first->root->parent, nullptr);
  EXPECT_EQ(r->root->token.typeIndex, p.TypeIndex("int"));
  r = p.Parse("f + g;");
  ASSERT_NE(r, nullptr);
  // The Float sum keeps its node and operands and changes only the node type, so there is no
  // argument list to follow here.
  EXPECT_EQ(r->root->token.nodeType, nFAdd);
  EXPECT_EQ(r->root->token.typeIndex, p.TypeIndex("Float"));
  r = p.Parse("str + a;");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->root->token.typeIndex, p.TypeIndex("String"));
}

// Getting the same node back is how a handler says that it built no call. The handlers do not
// report alike: the String handler writes to the error text, the char handler to the message text.
TEST_F(ExpressionsTest, HandlersWithoutARewriteForAnId) {
  CQuorScript::COverload* handlers[4];
  for (int i = 0; i < 4; ++i) handlers[i] = p.engine.handlers[i];
  stExprNode_t* node = NewExprNode();
  node->token.nodeType = nAdd;

  SetScriptErrorText("");
  EXPECT_EQ(handlers[CQuorScript::kStringHandler]->Resolve(node, 8), node);
  EXPECT_STREQ(ScriptErrorText(), "Not ready to handle other String overloads");
  ScriptMessageText().Set("");
  EXPECT_EQ(handlers[CQuorScript::kCharHandler]->Resolve(node, 4), node);
  EXPECT_STREQ(ScriptMessageText().GetText(), "HardExit: Found unhandled char overload");
  EXPECT_EQ(handlers[CQuorScript::kIntHandler]->Resolve(node, 3), node);
  // Id 7 returns the same node too, but has changed its type in place.
  EXPECT_EQ(handlers[CQuorScript::kFloatHandler]->Resolve(node, 7), node);
  EXPECT_EQ(node->token.nodeType, nFNeg);
  // The type checked next is the one left by id 7, which shows that id 8 touches nothing; swapping
  // the two calls would lose that.
  EXPECT_EQ(handlers[CQuorScript::kFloatHandler]->Resolve(node, 8), node);
  EXPECT_EQ(node->token.nodeType, nFNeg);

  // A template naming no registered function.
  SetScriptErrorText("");
  // A failed lookup hands back the node it was given, not null, so only the error text tells the
  // caller that the template matched nothing.
  EXPECT_EQ(handlers[0]->MakeCallNode(node, "Unknown(x,y)", 0), node);
  EXPECT_STREQ(ScriptErrorText(), "Overload Function not Found.");
}

// An unknown name on the left takes its type from the right side: 5 makes an int, 'text' a char
// pointer and 2.5 a Float. The parsed node must then point at the very variable found in the
// scope, not at a placeholder.
TEST_F(ExpressionsTest, NamesAssignedAValueAreDeclaredByTheFixUp) {
  stExprResult_t* r = p.Parse("total = 5;");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(PrintTree(r->root), "(Assign total 5)");
  stVariable_t* total = FindScopeVar(p.global, "total");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(r->root->left->token.value.variable, total);
  EXPECT_EQ(total->typeIndex, p.TypeIndex("int"));
  EXPECT_EQ(total->phantom, 0);
  EXPECT_EQ(total->size, 4);
  EXPECT_EQ(r->root->left->token.lvalue, 1);

  r = p.Parse("s2 = 'text';");
  ASSERT_NE(r, nullptr);
  // The variable was written s2 and is looked up as S2, so names are matched without regard to
  // case.
  stVariable_t* s2 = FindScopeVar(p.global, "S2");
  ASSERT_NE(s2, nullptr);
  EXPECT_EQ(s2->typeIndex, p.TypeIndex("char"));
  EXPECT_EQ(s2->pointerLevel, 1);
  // The size is that of the pointer, 4 bytes, and not the length of the text it points to.
  EXPECT_EQ(s2->size, 4);

  stScope_t* local = p.NewFunctionScope();
  // The declaration goes into the scope handed to Parse, which is why the global lookup must come
  // back empty and the variable is marked local.
  r = p.Parse("inner = 2.5;", local);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(FindScopeVar(p.global, "inner"), nullptr);
  stVariable_t* inner = FindScopeVar(local, "inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->local, 1);
  EXPECT_EQ(inner->typeIndex, p.TypeIndex("Float"));
}

// Rows that fail while reading a value, while looking for an operator and while checking types are
// mixed here. A name on the right is not declared by being used, so y3 = y4 has no type to take,
// and a = y5 + 1 fails even though a is known.
TEST_F(ExpressionsTest, ParserErrors) {
  struct {
    const char* text;
    const char* error;  // the logged name, or the message
  } cases[] = {
      {"a == b;", "Error @ [GetValue()]"},
      {"a = ();", "err_empty_parens"},
      {"zz;", "Undeclared Var or Function or otherwise unrecognized text."},
      {"a + ;", "Expected value"},
      {"a = ;", "Expected value"},
      {"a b;", "Expected Operation to continue or Semicolon to end expression."},
      {"- ;", "Expected Value but found ';'"},
      {"5 = a;", "Cannot assign to a number"},
      {"a + b = c;", "Cannot make an assignment to this type"},
      {"y3 = y4;", "Can't assign two undeclared variables."},
      {"a = y5 + 1;", "Unrecognized Variable or Function"},
      {"a = Cls(1, 2, 3);", "Function takes different number of parameters than given."},
      {"Sin(str);", "Couldn't perform operation on var or function parameter due to different types"},
      // Both one-argument forms refuse a String; the last refusal is the one reported.
      {"fgColor(str);", "Could not assign variable (or function parameter) due to pointer level differences"},
      {"a + pa;", "Can't perform operation because of pointer depth differences."},
      {"str + col;", "Left or Right Type is a strict type"},
      {"@5;", "Can't take address of non-variable"},
      {"a = caf\xC3\xA9;", "err_var_hidden_char"},
  };
  for (const auto& c : cases) {
    std::string tree = Tree(c.text);
    // The expected words are searched for within the result, because the logged text may hold more
    // than the name given in the table.
    EXPECT_NE(tree.find(c.error), std::string::npos) << c.text << " gave " << tree;
  }
  EXPECT_EQ(Tree("- ;"), "error: Expected Value but found ';'") << "the message text holds it too";
}

// Each pair of rows encloses a limit without fixing its exact value: brackets and calls give out
// between 200 and 300 levels, prefix operators between 400 and 600, and sums between 500 and 600
// terms.
TEST_F(ExpressionsTest, NestingDeeperThanTheStackHoldsIsRefused) {
  // Two levels of brackets around 1 give "a = ( ( 1 ) );". The spaces keep neighbouring signs from
  // running together into one lexeme.
  auto nested = [](int levels, const char* open, const char* inner, const char* close) {
    std::string text = "a = ";
    for (int i = 0; i < levels; ++i) text += open;
    text += inner;
    for (int i = 0; i < levels; ++i) text += close;
    return text + ";";
  };
  // The count is of names, not operators: three terms with " + " give "a + a + a;".
  auto chain = [](int terms, const char* op) {
    std::string text = "a";
    for (int i = 1; i < terms; ++i) text += std::string(op) + "a";
    return text + ";";
  };
  struct {
    std::string text;
    bool refused;
  } cases[] = {
      {nested(200, "( ", "1", " )"), false},
      {nested(300, "( ", "1", " )"), true},
      {nested(400, "- ", "1", ""), false},
      {nested(600, "- ", "1", ""), true},
      {nested(200, "Random( ", "1", " )"), false},
      {nested(300, "Random( ", "1", " )"), true},
      {chain(500, " + "), false},
      {chain(600, " + "), true},
      {chain(400, " = "), false},
      {chain(600, " = "), true},
  };
  for (const auto& c : cases) {
    std::string tree = Tree(c.text.c_str());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // result begins with "error: ".
    bool refused = tree.rfind("error: ", 0) == 0;
    EXPECT_EQ(refused, c.refused) << c.text.substr(0, 40) << "... gave " << tree.substr(0, 200);
  }
  // A prefix operator's operand is read quietly, so its refusal shows as the missing operand.
  EXPECT_NE(Tree(cases[1].text.c_str()).find("err_token_too_large"), std::string::npos);
  // Index 7 is the sum of 600 terms and index 1 above is the 300 brackets; both follow the order
  // of the table, so a row put in between has to move them.
  EXPECT_NE(Tree(cases[7].text.c_str()).find("err_token_too_large"), std::string::npos);
}

// A function scope grows downwards and an offset names the low end of a slot. After c2 at -12 the
// String needs 256 bytes, so it starts at -12 - 256 = -268, and the pointer below it at -272. A
// char or short keeps its own size but uses up a whole word.
TEST_F(ExpressionsTest, SlotsInADownwardScopeAreWholeWords) {
  stScope_t* frame = p.NewFunctionScope();
  struct {
    const char* name;
    const char* type;
    int level;
    int offset;
    int size;
  } cases[] = {
      {"c1", "char", 0, 0, 1},   {"s1", "short", 0, -4, 2},      {"i1", "int", 0, -8, 4},
      {"c2", "char", 0, -12, 1}, {"st", "String", 0, -268, 256}, {"p1", "char", 1, -272, 4},
  };
  for (const auto& c : cases) {
    stVariable_t* v = p.Declare(c.name, c.type, c.level, frame);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->offset, c.offset) << c.name;
    EXPECT_EQ(v->size, c.size) << c.name;
    EXPECT_EQ(v->offset % 4, 0) << c.name;
    EXPECT_EQ(v->local, 1);
  }
  // The scope's own offset is one word below the lowest slot: -272 - 4.
  EXPECT_EQ(frame->dataOffset, -276);
  // Every slot, read or written a word at a time, stays inside its own words.
  for (stVariable_t* v = frame->firstVar; v; v = v->next) {
    // Rounding up to whole words turns sizes 1 and 2 into 4 and leaves 256 as it is.
    int end = v->offset + ((v->size + 3) & ~3);
    for (stVariable_t* w = v->next; w; w = w->next) EXPECT_LE(w->offset + ((w->size + 3) & ~3), v->offset);
    // The first slot starts at 0 and covers one word, so 4 is the highest end a slot in this frame
    // may have.
    EXPECT_LE(end, 4);
  }

  int32_t before = p.global->dataOffset;
  stVariable_t* up = p.Declare("up", "short");
  // The global scope grows upwards: the slot starts at the old offset, and even a 2-byte short
  // moves the offset on by 4.
  EXPECT_EQ(up->offset, before);
  EXPECT_EQ(p.global->dataOffset, before + 4);
  stVariable_t* ref = p.global->lastVar;
  // The fourth argument packs two signed bytes: 0xFF in the second gives the reference marker -1
  // and 2 in the lowest the pointer level. The values land in the scope's last variable, here up,
  // which ref was pointing at before the call.
  AllocateSymbol(p.global, p.TypeIndex("int"), 0, 0x0000FF00 | 2, 77, nullptr);
  EXPECT_EQ(ref->referenceMarker, -1);
  EXPECT_EQ(ref->pointerLevel, 2);
  EXPECT_EQ(ref->valueWord, 77);
}

TEST_F(ExpressionsTest, DiscardingAndWrappingInAssignments) {
  stScope_t* frame = p.NewFunctionScope();
  p.Declare("k1", "int", 0, frame);
  p.Declare("k2", "int", 0, frame);
  p.Declare("k3", "int", 0, frame);
  // Symbols go from the end of the list, so k1 stays and must become both first and last, with no
  // link to the dropped ones.
  DiscardSymbols(frame, 2);
  EXPECT_EQ(frame->varCount, 1);
  EXPECT_EQ(frame->lastVar, frame->firstVar);
  EXPECT_EQ(frame->lastVar->next, nullptr);
  // Asking for more symbols than remain empties the scope and stops there.
  DiscardSymbols(frame, 5);
  EXPECT_EQ(frame->varCount, 0);
  EXPECT_EQ(frame->firstVar, nullptr);

  stExprResult_t* r = p.Parse("a + 1;");
  ASSERT_NE(r, nullptr);
  p.Declare("w1", "int");
  p.Declare("w2", "int");
  // The targets are the scope's last two variables, so nothing else may be declared between w2 and
  // this call. The earlier one ends up outermost, which makes w2 receive the sum first.
  WrapInAssignments(nullptr, r, p.global, 2);
  EXPECT_EQ(PrintTree(r->root), "(Assign w1 (Assign w2 (add a 1)))");
  EXPECT_EQ(r->root->first, r->root->left);
  EXPECT_EQ(r->root->token.typeIndex, p.TypeIndex("int"));
  // The assignments were put around a tree that had already been fixed up, so this pass is run
  // again to mark the two new targets.
  FixuplValues(nullptr, r->root);
  EXPECT_EQ(r->root->left->token.lvalue, 1);
  EXPECT_EQ(r->root->right->left->token.lvalue, 1);
}

}  // namespace
