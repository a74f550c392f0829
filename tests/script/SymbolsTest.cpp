// Symbol tables: types, type reading, type checks, name checks, signatures and the core's lookups
// over records that carry the compiler's fields.
#include <gtest/gtest.h>

#include <string>

#include "core/TokenNames.h"
#include "script/Expressions.h"
#include "script/ScriptError.h"
#include "script/Symbols.h"
#include "script/Tokenizer.h"
#include "support/ScriptFixture.h"

namespace {

using namespace Quor;
using namespace Quor::Script;
using QuorTest::CScriptProgram;
using QuorTest::PrintTree;

// Checks the compiler's symbol tables by calling the symbol routines directly on a small script
// program: types, variables, function signatures, namespaces and operator overloads. Each test
// gets a new fixture and so a new program, which is why fixed type indexes, offsets and counts can
// be expected. Leaf builds the one-node expressions that the type checks take. Refusals are read
// from the script error text or the message log; both outlive a test, so they are cleared before a
// check that depends on them.
class SymbolsTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(cError::Head(), nullptr); }

  // A one-leaf expression of that type and pointer level.
  stExprResult_t* Leaf(int type, int level, int32_t nodeType = nVar) {
    stExprNode_t* node = NewExprNode();
    // A lone leaf is its own first node, so code that starts from that link finds the leaf itself.
    node->first = node;
    node->token.nodeType = nodeType;
    node->token.id = nodeType == nNum ? tInteger : tVariable;
    node->token.typeIndex = type;
    node->token.pointerLevel = level;
    // Only variable leaves need a record behind them. The record is declared as int whatever the
    // leaf's type, since the type under test is carried by the token. Counting up keeps the names
    // distinct: v1, v2 and so on.
    if (nodeType == nVar)
      node->token.value.variable = p.Declare(("v" + std::to_string(++m_count)).c_str(), "int");
    stExprResult_t* e = NewExprResult();
    e->root = node;
    return e;
  }

  CScriptProgram p;
  // Also fixes the names seen in printed trees: the eighth variable leaf of a test prints as v8.
  int m_count = 0;
};

// Type indexes follow the order of registration, and other tests use them as plain numbers, such
// as 4 for int, 8 for String and 12 for RGBColor. Inserting a type earlier in the order would
// shift them.
TEST_F(SymbolsTest, BuiltInTypesAreRegisteredInOrderWithTheirSizes) {
  EXPECT_EQ(p.types.count, 15);
  struct {
    const char* query;
    int index;
    int byteSize;
    int simple;
  } cases[] = {
      {"char", 0, 1, 1},  {"Char", 0, 1, 1},      {"uchar", 1, 1, 1},     {"short", 2, 2, 1},
      {"int", 4, 4, 1},   {"ulong", 7, 4, 1},     {"String", 8, 256, 0},  {"float", 9, 4, 1},
      {"Float", 9, 4, 1}, {"RGBColor", 12, 4, 1}, {"rgbcolor", 12, 4, 1}, {"WinSettings", 14, 4, 1},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(FindTypeIndex(&p.types, c.query), c.index) << c.query;
    const stVarType_t* t = TypeAt(&p.types, c.index);
    EXPECT_EQ(t->index, c.index);
    EXPECT_EQ(t->byteSize, c.byteSize) << c.query;
    EXPECT_EQ(t->simple, c.simple) << c.query;
  }
  // "Integer" is not a registered type name. GetTypeString still reads it as int, index 4, as the
  // type reading test shows.
  EXPECT_EQ(FindTypeIndex(&p.types, "Integer"), -1);
  const stVarType_t* string = TypeAt(&p.types, 8);
  // String is described as an array with one dimension of 256, which accounts for its 256 bytes
  // and for its not being simple.
  EXPECT_EQ(string->arrayFlag, 1);
  ASSERT_NE(string->dims, nullptr);
  EXPECT_EQ(string->dims->count, 256);
  EXPECT_EQ(TypeAt(&p.types, 2)->isSigned, 1);
  EXPECT_EQ(TypeAt(&p.types, 3)->isSigned, 0);
  EXPECT_EQ(TypeAt(&p.types, 9)->previous, TypeAt(&p.types, 8));
}

// An element count of 0 reserves one String of 256 bytes. A count of 3 reserves 768 bytes, placed
// at offset 256 behind the first, which brings the scope's data offset to 1024.
TEST_F(SymbolsTest, StringVariablesReserveTheirArrays) {
  stVariable_t* one = AddVar(p.global, "S1", "s1", 8, 0, 0, 0, nullptr);
  EXPECT_EQ(one->size, 256);
  stVariable_t* three = AddVar(p.global, "S3", "s3", 8, 3, 0, 0, nullptr);
  EXPECT_EQ(three->size, 768);
  EXPECT_EQ(three->offset, 256);
  EXPECT_EQ(p.global->dataOffset, 1024);
  stVariable_t* c = AddVar(p.global, "C", "c", 0, 0, 0, 0, nullptr);
  EXPECT_EQ(c->size, 0) << "char is sized later, by AllocateSymbol";
}

// Pointer marks, '*' or '^', are counted on either side of the type name, but marks on both sides
// are refused. "unsigned" combines with the word after it, and the case of letters does not
// matter.
TEST_F(SymbolsTest, TypesAreReadWithTheirPointerSpecifiers) {
  struct {
    const char* text;
    int type;
    int level;
    const char* message;  // null: no error
  } cases[] = {
      {"char * next", 0, 1, nullptr},
      {"**int next", 4, 2, nullptr},
      {"^Integer next", 4, 1, nullptr},
      {"UNSIGNED LONG next", 7, 0, nullptr},
      {"unsigned char next", 1, 0, nullptr},
      {"unsigned int next", 5, 0, nullptr},
      {"long next", 6, 0, nullptr},
      {"RgbColor ^ next", 12, 1, nullptr},
      {"String next", 8, 0, nullptr},
      {"*int* next", -1, 0, "Pointer specifiers can only be made before or after type, but not both."},
      {"unsigned unsigned next", -1, 0, "Can't have type 'unsigned unsigned'."},
      {"Nope next", -1, 0, "Couldn't find type"},
  };
  for (const auto& c : cases) {
    // The text stays set until replaced, so an earlier case's message would make the check for an
    // empty text fail.
    SetScriptErrorText("");
    CToken t(c.text, nullptr, nullptr);
    // No case expects -9, so a successful read that failed to write the level would be noticed.
    int level = -9;
    EXPECT_EQ(GetTypeString(p.global, &t, &level), c.type) << c.text;
    if (c.message) {
      EXPECT_STREQ(ScriptErrorText(), c.message) << c.text;
      // After a refusal the level and the position in the text are not checked, so the rest is
      // skipped.
      continue;
    }
    EXPECT_EQ(level, c.level) << c.text;
    EXPECT_STREQ(ScriptErrorText(), "") << c.text;
    t.GetToken(0);
    EXPECT_STREQ(t.tokenText, "next") << "the token after the type is left to be read: " << c.text;
  }
  // "unsigned" must look at the following word to combine with it. When that word is not a type
  // the read fails, yet the word must still be there for the next GetToken.
  CToken odd("unsigned next", nullptr, nullptr);
  int level = 0;
  EXPECT_EQ(GetTypeString(p.global, &odd, &level), -1);
  odd.GetToken(0);
  EXPECT_STREQ(odd.tokenText, "next");
}

// At pointer level 0, int, Float and Color mix freely and an unknown type of -1 passes. Differing
// levels are refused, and so are equal levels above 0 with different types. An accepted expression
// is left unchanged unless a conversion overload applies.
TEST_F(SymbolsTest, TypeChecksForAssignmentsAndArguments) {
  const int intType = p.TypeIndex("int"), floatType = p.TypeIndex("Float"),
            stringType = p.TypeIndex("String");
  const int colorType = p.TypeIndex("Color"), charType = p.TypeIndex("char");
  struct {
    int target;
    int targetLevel;
    int type;
    int level;
    const char* message;
  } cases[] = {
      {floatType, 0, intType, 0, nullptr},
      {intType, 0, colorType, 0, nullptr},
      {intType, 0, -1, 0, nullptr},
      {intType, 0, stringType, 0,
       "Couldn't perform operation on var or function parameter due to different types"},
      {intType, 0, charType, 1,
       "Could not assign variable (or function parameter) due to pointer level differences"},
      {intType, 1, charType, 1, "Pointer Operations must be of the same type"},
      {charType, 1, charType, 1, nullptr},
  };
  for (const auto& c : cases) {
    SetScriptErrorText("");
    stExprResult_t* e = Leaf(c.type, c.level);
    // Kept to show that neither an accepted nor a refused check in this table replaces the root of
    // the expression.
    stExprNode_t* before = e->root;
    EXPECT_EQ(CheckTypes(&p.types, c.target, c.targetLevel, e), c.message ? 0 : 1)
        << c.target << "/" << c.type;
    EXPECT_STREQ(ScriptErrorText(), c.message ? c.message : "");
    EXPECT_EQ(e->root, before);
  }
  // A conversion overload of the target takes the expression into a call.
  stExprResult_t* fromInt = Leaf(intType, 0);
  EXPECT_EQ(CheckTypes(&p.types, stringType, 0, fromInt), 1);
  // The root is now a call with the old leaf as its argument. The seven table cases used up v1 to
  // v7, so this leaf is v8.
  EXPECT_EQ(PrintTree(fromInt->root), "ReturnIntasString(v8)");
  // The new root carries the target's type, so the expression counts as a String from here on.
  EXPECT_EQ(fromInt->root->token.typeIndex, stringType);
  stExprResult_t* fromChars = Leaf(charType, 1);
  EXPECT_EQ(CheckTypes(&p.types, stringType, 0, fromChars), 1);
  EXPECT_EQ(PrintTree(fromChars->root), "ReturnCharasString(v9)");
}

// A refused name gives 0 and a logged error instead of a throw. A space and the non-ASCII bytes of
// an accented letter both count as hidden characters, while '+' and '.' count as operators.
TEST_F(SymbolsTest, VariableNameChecks) {
  struct {
    const char* name;
    int result;
    const char* error;
  } cases[] = {
      {"abc", 1, nullptr},
      {"_x1", 1, nullptr},
      {"5abc", 0, "err_var_num_start"},
      {"a b", 0, "err_var_hidden_char"},
      {"caf\xC3\xA9", 0, "err_var_hidden_char"},
      {"a+b", 0, "err_var_op_in_varname"},
      {"a.b", 0, "err_var_op_in_varname"},
  };
  for (const auto& c : cases) {
    // The log is searched for the error name below, so an entry left by an earlier case could hide
    // a wrong one.
    ScriptMessageText().Set("");
    EXPECT_EQ(CheckVarCriteria(c.name), c.result) << c.name;
    if (c.error) {
      EXPECT_NE(std::string(ScriptMessageText().GetText()).find(c.error), std::string::npos) << c.name;
    }
  }
}

// Functions may share a name, as the three Cls records do, so a record is told apart by its
// parameters and not by its name alone.
TEST_F(SymbolsTest, SignaturesAreReadIntoFunctionRecords) {
  stUserFunction_t* cls = FindUserFunction(p.program.functionList, "cls");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->paramCount, 0);
  EXPECT_EQ(cls->params, nullptr);
  ASSERT_NE(cls->newer, nullptr);
  // The third argument is the record at which the search starts. Passing the newer neighbour of
  // the last match moves on to the next overload instead of finding the same one again.
  stUserFunction_t* one = FindUserFunction(p.program.functionList, "CLS", cls->newer);
  stUserFunction_t* two = FindUserFunction(p.program.functionList, "Cls", one->newer);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(one->paramCount, 1);
  EXPECT_EQ(two->paramCount, 2);
  EXPECT_EQ(two->id, -3038);
  EXPECT_EQ(two->params->firstVar->typeIndex, 12);
  EXPECT_EQ(two->params->lastVar->typeIndex, 12);
  // A return type of -1 stands for a signature that declares none.
  EXPECT_EQ(two->returnType, -1);

  struct {
    const char* name;
    int params;
    int returnType;
    int returnLevel;
    int firstType, firstLevel, firstSize, firstMarker;
  } cases[] = {
      {"Window.Cls", 1, -1, 0, 4, 0, 4, 0},
      {"Web.SetFileParameters", 1, 4, 0, 8, 0, 256, 0},
      {"isStringEmpty", 1, 4, 0, 8, 0, 256, -1},
      {"ConvertChartoString", 2, 8, 0, 8, 0, 256, -1},
      {"ConvertStringtoInt", 2, 4, 0, 4, 1, 4, 0},
      {"AddCharPtrandInt", 2, 8, 0, 0, 1, 4, 0},
      {"CreateButton", 5, 4, 0, 4, 0, 4, 0},
      {"MemCopy", 3, 4, 0, 4, 0, 4, 0},
      {"GetChar", 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    stUserFunction_t* f = FindUserFunction(p.program.functionList, c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_STREQ(f->displayName, c.name);
    EXPECT_EQ(f->paramCount, c.params) << c.name;
    EXPECT_EQ(f->returnType, c.returnType) << c.name;
    EXPECT_EQ(f->returnPointerLevel, c.returnLevel) << c.name;
    // A function without parameters has no parameter scope, as the first Cls shows, so the
    // first-parameter columns of such a row are not used.
    if (!c.params) continue;
    stVariable_t* first = f->params->firstVar;
    EXPECT_EQ(first->typeIndex, c.firstType) << c.name;
    EXPECT_EQ(first->pointerLevel, c.firstLevel) << c.name;
    // A pointer parameter takes 4 bytes whatever it points to, while a String takes 256 even when
    // its reference marker is set.
    EXPECT_EQ(first->size, c.firstSize) << c.name;
    EXPECT_EQ(first->referenceMarker, c.firstMarker) << c.name;
    EXPECT_EQ(f->params->varCount, c.params);
  }
  stUserFunction_t* ptr = FindUserFunction(p.program.functionList, "ConvertChartoString");
  EXPECT_EQ(ptr->params->lastVar->pointerLevel, 1);
  EXPECT_EQ(ptr->params->lastVar->typeIndex, 0);
}

// A partly filled function record must already be found by name in any case of letters, and it
// becomes both the current and the newest function.
TEST_F(SymbolsTest, RecordsWithTheCompilersFieldsAreFoundThroughTheCoreLookups) {
  stUserFunction_t* f = AddPartialFunc(&p.program, "MyProc");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FindUserFunction(p.program.functionList, "myproc"), f);
  EXPECT_EQ(p.program.currentFunction, f);
  EXPECT_EQ(p.program.newestFunction, f);
  EXPECT_EQ(FindNamespace(&p.program.namespaces, "scrollbar")->older,
            FindNamespace(&p.program.namespaces, "ViewPort"));
  EXPECT_EQ(p.program.namespaces.count, 12);
  EXPECT_STREQ(FindNamespace(&p.program.namespaces, "BITMAP")->name, "Bitmap");

  stVariable_t* v = p.Declare("Total", "Float");
  EXPECT_EQ(FindScopeVar(p.global, "TOTAL"), v);
  EXPECT_EQ(v->phantom, 0);
  EXPECT_EQ(v->size, 4);
  EXPECT_EQ(v->typeIndex, 9);

  ScriptMessageText().Set("");
  // The refused name yields null and a logged error. Its code, 4123, has no text of its own, so
  // the unknown-error form appears in the log.
  EXPECT_EQ(AddPartialFunc(&p.program, std::string(100, 'n').c_str()), nullptr) << "a name that does not fit";
  EXPECT_NE(std::string(ScriptMessageText().GetText()).find("Unknown Error #4123 (0x101b)."),
            std::string::npos)
      << ScriptMessageText().GetText();
  // The refusal must not have linked a record: the newest function is still the one added above.
  EXPECT_EQ(p.program.newestFunction, f);
}

// Ids count from 0 separately for each owner type, so the second overload of char has id 1
// although other types have an overload with that id too.
TEST_F(SymbolsTest, OverloadsAreNumberedWithinTheirOwnerType) {
  EXPECT_EQ(TypeAt(&p.types, 8)->overloadCount, 8);
  EXPECT_EQ(TypeAt(&p.types, 0)->overloadCount, 4);
  EXPECT_EQ(TypeAt(&p.types, 4)->overloadCount, 3);
  EXPECT_EQ(TypeAt(&p.types, 9)->overloadCount, 7);
  const stOverload_t* charPlusString = TypeAt(&p.types, 0)->firstOverload->next;
  EXPECT_EQ(charPlusString->id, 1);
  EXPECT_EQ(charPlusString->leftPointerLevel, 1);
  EXPECT_EQ(charPlusString->rightType, 8);
  EXPECT_EQ(charPlusString->resultType, 8);
  // The fifth overload of String is a conversion: its operation is 0, it takes a pointer of level
  // 1 and it names no result type.
  const stOverload_t* conversion = TypeAt(&p.types, 8)->firstOverload->next->next->next->next;
  EXPECT_EQ(conversion->operation, 0);
  EXPECT_EQ(conversion->rightPointerLevel, 1);
  EXPECT_EQ(conversion->resultType, -1);

  SetScriptErrorText("");
  EXPECT_EQ(AddOverload(&p.types, 4, 0, nAdd, "Nope", nullptr, nullptr), -1);
  EXPECT_STREQ(ScriptErrorText(), "iAddOverload() -- Type was not found");
  // The same refusal for the second type name. The two messages differ only in the capital T,
  // which tells which name was not found.
  EXPECT_EQ(AddOverload(&p.types, 4, 0, nAdd, "int", "Nope", nullptr), -1);
  EXPECT_STREQ(ScriptErrorText(), "iAddOverload() -- type was not found");
  EXPECT_EQ(TypeAt(&p.types, 4)->overloadCount, 3) << "a refused overload takes no id";
}

}  // namespace
