// Symbol tables of the script compiler: types, overloads, functions and signatures, namespace
// words, type reading and type checks.
// Sections: Types, Names, Functions, Type reading and checks, Release
#include "script/Symbols.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "script/Expressions.h"
#include "script/ScriptError.h"
#include "script/Tokenizer.h"

namespace Quor::Script {

namespace {

// Copies at most size - 1 characters and always terminates the field; with size 4, "count" becomes
// "cou". Upper-casing touches ASCII a to z only. The optional pointer is aimed at the field
// itself, so a record copied byte by byte would still point into the original.
void CopyName(char* field, size_t size, char** pointer, const char* name, bool upper) {
  size_t i = 0;
  for (; name[i] && i + 1 < size; ++i) {
    char c = name[i];
    field[i] = (upper && c >= 'a' && c <= 'z') ? (char)(c - 32) : c;
  }
  field[i] = 0;
  if (pointer) *pointer = field;
}

// The strict comparison leaves room for the terminating zero, so a name that passes is not cut by
// CopyName in a field of kScriptNameSize.
bool FitsName(const char* name) { return name && std::strlen(name) < (size_t)kScriptNameSize; }

}  // namespace

// [SECTION] Types

stVarType_t* TypeAt(const stTypeTable_t* types, int index) {
  // A negative index is read as 0, so the -1 of a failed or absent type yields the first record,
  // not null. Null means no table, an empty one or an index past the end.
  if (!types) return nullptr;
  if (index < 0) index = 0;
  stVarType_t* t = types->first;
  for (int i = 0; t && i < index; ++i) t = t->next;
  return t;
}

// Appends a type at the tail, so that its index equals its position in the list, which is what
// TypeAt counts by. The answer is 0 on success and failure alike; the index is found in the
// record.
int AddVarType(stTypeTable_t* types, const char* name, int bitWidth, int isSigned, int marker,
               const stTypeDescriptor_t* descriptor, int strict) {
  cError context("AddVarType");
  try {
    if (!types || !name) return 0;
    stVarType_t* t = new (std::nothrow) stVarType_t{};
    if (!t) cError::Report(ERR_VAR_ALLOC);
    CopyName(t->name, sizeof t->name, &t->pName, name, false);
    t->index = types->count++;
    t->bitWidth = bitWidth;
    t->isSigned = isSigned ? 1 : 0;
    t->marker = marker;
    t->strict = strict;
    // The size is the element's bytes times each dimension: 32 bits with dimensions 10 and 4 gives
    // 4 * 10 * 4 = 160.
    int64_t bytes = bitWidth / 8;
    if (descriptor) {
      t->arrayFlag = descriptor->arrayFlag;
      stTypeDim_t** tail = &t->dims;
      for (const stTypeDim_t* d = descriptor->dims; d; d = d->next) {
        *tail = new stTypeDim_t{d->count, nullptr};
        tail = &(*tail)->next;
        bytes *= d->count;
      }
    }
    t->byteSize = (int32_t)bytes;
    // CheckTypes lets two different types mix only if both are simple. A descriptor, a marker, a
    // strict flag or a width above 32 bits therefore demands the same type or a matching overload.
    t->simple = (strict == 0 && marker == 0 && !descriptor && bitWidth <= 32) ? 1 : 0;
    t->previous = types->last;
    if (types->last) {
      types->last->next = t;
    } else {
      types->first = t;
    }
    types->last = t;
  } catch (const ErrType&) {
    context.Catch();
  }
  return 0;
}

// Adds an operator overload to the owner type and returns its id, counted from 0 within that type,
// or -1 on failure. The handler's address is kept, not the handler, so that pointer must live as
// long as the record, and what it holds is looked up only in CheckTypes.
int AddOverload(stTypeTable_t* types, int ownerType, int leftPointerLevel, int operation,
                const char* rightType, const char* resultType, CQuorScript::COverload** handler) {
  cError context("AddOverload");
  try {
    stVarType_t* owner = TypeAt(types, ownerType);
    if (!owner) cError::ReportMessage("iAddOverload() -- Type was not found");
    // A type text is a type name followed by pointer specifiers ("char *").
    auto readType = [&](const char* text, int* level, const char* missing) {
      CToken tokenizer(text, nullptr, nullptr);
      tokenizer.GetToken(0);
      int index = FindTypeIndex(types, tokenizer.tokenText);
      if (index < 0) cError::ReportMessage(missing);
      *level = 0;
      // Each specifier adds one level, so "char *" gives level 1. The first other token ends the
      // count and is dropped with this local tokenizer.
      for (stToken_t* t = tokenizer.GetToken(0); t->id == tStar || t->id == tCaret;
           t = tokenizer.GetToken(0)) {
        ++*level;
      }
      return index;
    };
    stOverload_t* o = new stOverload_t{};
    o->leftPointerLevel = leftPointerLevel;
    o->operation = operation;
    o->handler = handler;
    // Without a result type text the overload keeps -1 here.
    o->resultType = -1;
    try {
      o->rightType =
          readType(rightType ? rightType : "", &o->rightPointerLevel, "iAddOverload() -- Type was not found");
      if (resultType) {
        o->resultType = readType(resultType, &o->resultPointerLevel, "iAddOverload() -- type was not found");
      }
    } catch (const ErrType&) {
      // The record is not linked yet, so deleting it leaves the owner's list and its id counter as
      // they were.
      delete o;
      throw;
    }
    o->id = owner->overloadCount++;
    o->previous = owner->lastOverload;
    if (owner->lastOverload) {
      owner->lastOverload->next = o;
    } else {
      owner->firstOverload = o;
    }
    owner->lastOverload = o;
    return o->id;
  } catch (const ErrType&) {
    context.Catch();
    return -1;
  }
}

// [SECTION] Names

int CheckVarCriteria(const char* name) {
  cError context("CheckVarCriteria");
  try {
    if (!name) return 0;
    if (name[0] >= '0' && name[0] <= '9') cError::Report(ERR_VAR_NUM_START);
    for (const char* p = name; *p; ++p) {
      // The unsigned cast makes bytes above 127 compare as such where plain char is signed.
      unsigned char c = (unsigned char)*p;
      if (c <= 32 || c > 127) cError::Report(ERR_VAR_HIDDEN_CHAR);
    }
    for (const char* p = name; *p; ++p) {
      if (IsOperatorCharacter((unsigned char)*p)) cError::Report(ERR_VAR_OP_IN_VARNAME);
    }
    return 1;
  } catch (const ErrType&) {
    context.Catch();
    return 0;
  }
}

// Appends a namespace word in upper case and as written. Names too long for the fields are refused
// with null; a word already in the list is not looked for and gets a second record.
stNamespace_t* AddNamespace(stNamespaceList_t* list, const char* name) {
  cError context("AddNamespace");
  try {
    if (!list || !FitsName(name)) cError::Report(ERR_ADD_VAR);
    stNamespace_t* n = new stNamespace_t{};
    CopyName(n->upperName, sizeof n->upperName, &n->pUpperName, name, true);
    CopyName(n->name, sizeof n->name, &n->pName, name, false);
    n->older = list->newest;
    if (list->newest) {
      list->newest->newer = n;
    } else {
      list->oldest = n;
    }
    list->newest = n;
    ++list->count;
    return n;
  } catch (const ErrType&) {
    context.Catch();
    return nullptr;
  }
}

// [SECTION] Functions

stUserFunction_t* AddPartialFunc(stScriptProgram_t* program, const char* name) {
  cError context("AddPartialFunc");
  try {
    // A name that does not fit the record's fields is refused rather than cut: two long names
    // cut alike would otherwise become one function.
    if (!program || !FitsName(name)) cError::Report(ERR_ADD_VAR);
    stUserFunction_t* f = new (std::nothrow) stUserFunction_t{};
    if (!f) cError::Report(ERR_ADD_VAR);
    CopyName(f->displayName, sizeof f->displayName, &f->pDisplayName, name, false);
    CopyName(f->upperName, sizeof f->upperName, &f->pUpperName, name, true);
    // The current code size serves as the id until AddUserFunc, for its functions, replaces it.
    f->id = program->codeSize;
    stUserFunction_t* newest = program->newestFunction;
    // With no newest function noted, the tail is found by walking the list; it stays null only
    // when the list is empty.
    if (!newest) {
      for (newest = program->functionList; newest && newest->newer; newest = newest->newer) {
      }
    }
    f->older = newest;
    if (newest) {
      newest->newer = f;
    } else {
      program->functionList = f;
    }
    program->newestFunction = f;
    // The new function also becomes the current one, so adding a function through AddUserFunc
    // changes the current function too.
    program->currentFunction = f;
    return f;
  } catch (const ErrType&) {
    context.Catch();
    return nullptr;
  }
}

// Builds a function record from a signature text such as "Max(int, &char*) : int": name, parameter
// types, then an optional return type. When reading fails after AddPartialFunc the answer is null,
// but the record stays linked and is freed by ReleaseProgramSymbols.
stUserFunction_t* AddUserFunc(stScriptProgram_t* program, int32_t id, const char* signature) {
  cError context("AddUserFunc");
  try {
    if (!program || !signature) cError::Report(ERR_ADD_VAR);
    stTypeTable_t* types = program->globalScope ? program->globalScope->typeTable : nullptr;
    CToken tokenizer(signature, nullptr, program);
    // The column counter is shared between tokenizers, and the signature is a text of its own, so
    // counting restarts.
    TokenCounters().column = 0;

    stToken_t* t = tokenizer.GetToken(0);
    // Room for two token texts, the point between them and the terminating zero.
    char name[2 * kTokenTextMax + 2];
    if (t->id == tNamespace) {
      char word[kTokenTextMax + 1];
      // The word is copied because tokenText holds the next word after the following GetToken.
      std::strcpy(word, tokenizer.tokenText);
      if (*tokenizer.cursor == '.') {  // the point is stepped over, not read as a token
        ++tokenizer.cursor;
        ++TokenCounters().column;
      }
      tokenizer.GetToken(0);
      std::snprintf(name, sizeof name, "%s.%s", word, tokenizer.tokenText);
    } else {
      std::snprintf(name, sizeof name, "%s", tokenizer.tokenText);
    }
    stUserFunction_t* f = AddPartialFunc(program, name);
    if (!f) return nullptr;
    tokenizer.GetToken(0);  // "("

    stScope_t* params = new stScope_t{};
    params->typeTable = types;
    params->global = params;
    f->params = params;  // owned by the function from here, also when reading fails below
    t = tokenizer.GetToken(0);
    // An empty parameter list is stored as a null scope, not as an empty one, so users of params
    // must expect null.
    if (t->id == tRParen) {
      f->params = nullptr;
      delete params;
    } else {
      // The token just read already belongs to the first parameter, so it is handed out again.
      tokenizer.readAgain = 1;
      for (;;) {
        t = tokenizer.GetToken(0);
        int reference = t->id == tAddrOf;
        if (!reference) tokenizer.readAgain = 1;
        int level = 0;
        int type = GetTypeString(params, &tokenizer, &level);
        // The signature gives types without names, so each parameter gets the same placeholder
        // name; they differ by order only.
        stVariable_t* x = AddVar(params, "X", "x", 0, 0, 0, 0, nullptr);
        if (!x) cError::Report(ERR_ADD_VAR);
        const stVarType_t* typeRecord = TypeAt(types, type);
        x->pointerLevel = level;
        x->typeIndex = type;
        // A pointer of any level takes 4 bytes, whatever it points at.
        x->size = level ? 4 : (typeRecord ? typeRecord->byteSize : 0);
        x->referenceMarker = reference ? -1 : 0;
        ++f->paramCount;
        t = tokenizer.GetToken(0);
        // Any token other than ")" or the end of the text counts as a separator and starts another
        // parameter.
        if (t->id == tRParen || t->id == tEOF) break;
      }
    }
    t = tokenizer.GetToken(0);
    f->returnType = -1;
    if (t->id == tColon) {
      // GetTypeString needs only the type table from its scope, and params may have been deleted
      // above, so a temporary scope carries the table.
      stScope_t lookup{};
      lookup.typeTable = types;
      int level = 0;
      f->returnType = GetTypeString(&lookup, &tokenizer, &level);
      f->returnPointerLevel = level;
    }
    f->id = id;
    return f;
  } catch (const ErrType&) {
    context.Catch();
    return nullptr;
  }
}

// [SECTION] Type reading and checks

int GetTypeString(stScope_t* scope, CToken* tokenizer, int* pointerLevel) {
  cError context("GetTypeString");
  *pointerLevel = 0;
  try {
    auto isSpecifier = [](const stToken_t* t) { return t->id == tStar || t->id == tCaret; };
    int before = 0;
    stToken_t* t = tokenizer->GetToken(0);
    for (; isSpecifier(t); t = tokenizer->GetToken(0)) ++before;
    int type = -1;
    // The built-in words map to fixed indices, each unsigned form one above its signed one, so
    // AddVarType must have added these types in the matching order.
    switch (t->id) {
      case tInt:
        type = 4;
        break;
      case tLong:
        type = 6;
        break;
      case tChar:
        type = 0;
        break;
      case tUnsigned:
        t = tokenizer->GetToken(0);
        if (t->id == tInt) {
          type = 5;
        } else if (t->id == tLong) {
          type = 7;
        } else if (t->id == tChar) {
          type = 1;
        } else if (t->id == tUnsigned) {
          cError::ReportMessage("Can't have type 'unsigned unsigned'.");
        } else {
          // A lone "unsigned" reports nothing: the following token is handed back and the answer
          // is -1, with the leading specifiers still counted in the level.
          tokenizer->readAgain = 1;
          *pointerLevel = before;
          return -1;
        }
        break;
      default:
        type = FindTypeIndex(scope ? scope->typeTable : nullptr, tokenizer->tokenText);
        if (type < 0) cError::ReportMessage("Couldn't find type");
    }
    int after = 0;
    for (t = tokenizer->GetToken(0); isSpecifier(t); t = tokenizer->GetToken(0)) ++after;
    // The token that ended the specifiers belongs to the caller; AddUserFunc relies on it to see
    // the "," or ")".
    tokenizer->readAgain = 1;
    if (before && after) {
      cError::ReportMessage("Pointer specifiers can only be made before or after type, but not both.");
    }
    *pointerLevel = before + after;
    return type;
  } catch (const ErrType&) {
    context.Catch();
    return -1;
  }
}

// Answers 1 when the expression may go to the target and 0 after an error; an expression without a
// root passes. A matching overload is tried before the ordinary rules and overrides them. It may
// replace expression->root, so callers must read the root again afterwards.
int CheckTypes(stTypeTable_t* types, int targetType, int targetPointerLevel, stExprResult_t* expression) {
  cError context("CheckTypes");
  try {
    stExprNode_t* root = expression ? expression->root : nullptr;
    if (!root) return 1;
    int target = targetType < 0 ? 0 : targetType;
    int source = root->token.typeIndex < 0 ? 0 : root->token.typeIndex;
    int sourceLevel = root->token.pointerLevel;
    const stVarType_t* targetRecord = TypeAt(types, target);
    if (targetRecord) {
      for (stOverload_t* o = targetRecord->firstOverload; o; o = o->next) {
        if (o->operation != 0 || o->leftPointerLevel != targetPointerLevel || o->rightType != source ||
            o->rightPointerLevel != sourceLevel) {
          continue;
        }
        // Without a handler, or when Resolve gives null, the tree stays as it is, but the overload
        // still makes the types acceptable.
        if (o->handler && *o->handler) {
          stExprNode_t* replaced = (*o->handler)->Resolve(root, o->id);
          if (replaced) expression->root = replaced;
        }
        return 1;
      }
    }
    if (targetPointerLevel != sourceLevel) {
      cError::ReportMessage(
          "Could not assign variable (or function parameter) due to pointer level differences");
    }
    // The levels are equal from here on, so testing the target's covers both sides: unlike pointer
    // types are refused even if the types they point at are simple.
    if (targetPointerLevel != 0 && target != source) {
      cError::ReportMessage("Pointer Operations must be of the same type");
    }
    if (targetPointerLevel == 0 && target != source) {
      const stVarType_t* sourceRecord = TypeAt(types, source);
      bool bothSimple = targetRecord && sourceRecord && targetRecord->simple && sourceRecord->simple;
      if (!bothSimple) {
        cError::ReportMessage(
            "Couldn't perform operation on var or function parameter due to different types");
      }
    }
    return 1;
  } catch (const ErrType&) {
    context.Catch();
    return 0;
  }
}

// [SECTION] Release

stScope_t* NewGlobalScope(stTypeTable_t* types, uint8_t* data, int32_t capacity) {
  stScope_t* scope = new stScope_t{};
  scope->typeTable = types;
  scope->dataBase = data;
  scope->dataCapacity = capacity;
  // The global scope is its own global, so code following this link ends here.
  scope->global = scope;
  return scope;
}

// Accepts null, which is what functions without parameters hold.
void ReleaseScope(stScope_t* scope) {
  if (!scope) return;
  for (stVariable_t* v = scope->firstVar; v;) {
    stVariable_t* next = v->next;
    delete v;
    v = next;
  }
  delete scope;
}

// Frees the functions with their parameter scopes, the namespaces, and the types with their
// dimensions and overloads. Either argument may be null. The program record and its global scope
// are not freed here.
void ReleaseProgramSymbols(stScriptProgram_t* program, stTypeTable_t* types) {
  if (program) {
    for (stUserFunction_t* f = program->functionList; f;) {
      stUserFunction_t* newer = f->newer;
      ReleaseScope(f->params);
      delete f;
      f = newer;
    }
    // Clearing the list heads lets a second call find empty lists instead of freed records.
    program->functionList = program->newestFunction = program->currentFunction = nullptr;
    for (stNamespace_t* n = program->namespaces.oldest; n;) {
      stNamespace_t* newer = n->newer;
      delete n;
      n = newer;
    }
    program->namespaces = {};
  }
  if (types) {
    for (stVarType_t* t = types->first; t;) {
      stVarType_t* next = t->next;
      for (stTypeDim_t* d = t->dims; d;) {
        stTypeDim_t* dn = d->next;
        delete d;
        d = dn;
      }
      for (stOverload_t* o = t->firstOverload; o;) {
        stOverload_t* on = o->next;
        // Only the overload record goes; the handler it refers to is not deleted here.
        delete o;
        o = on;
      }
      delete t;
      t = next;
    }
    *types = {};
  }
}

}  // namespace Quor::Script
