// Name lookups and declarations in the script compiler's records.
#include "core/TokenNames.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/ErrorContext.h"

namespace Quor {

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; }

// True when the query, upper-cased, equals the stored name. The stored field is read no further than
// its size, the query no further than its terminator.
bool EqualsUpper(const char* stored, int storedSize, const char* query) {
  for (int i = 0; i < storedSize; ++i) {
    if (UpperAscii(query[i]) != stored[i]) return false;
    if (!stored[i]) return true;
  }
  return false;
}

bool EqualsCaseBlind(const char* stored, int storedSize, const char* query) {
  for (int i = 0; i < storedSize; ++i) {
    if (UpperAscii(query[i]) != UpperAscii(stored[i])) return false;
    if (!stored[i]) return true;
  }
  return false;
}

const stVarType_t* TypeAt(const stTypeTable_t* types, int index) {
  if (!types || index < 0) return nullptr;
  const stVarType_t* t = types->first;
  for (int i = 0; t && i < index; ++i) t = t->next;
  return t;
}

constexpr int64_t kMaxInt32 = INT32_MAX;

int64_t RoundUp4(int64_t n) { return (n + 3) & ~int64_t{3}; }

// Bytes of a variable of that type: bits / 8, times each dimension, times the array count when not
// 0. -1 when the size is negative or does not fit 32 bits.
int64_t VariableSize(const stVarType_t* type, int arrayCount) {
  int64_t size = type->bitWidth / 8;
  if (size < 0) return -1;
  for (const stTypeDim_t* d = type->dims; d; d = d->next) {
    size *= d->count;
    if (size < 0 || size > kMaxInt32) return -1;
  }
  if (arrayCount != 0) size *= arrayCount;
  if (size < 0 || size > kMaxInt32) return -1;
  return size;
}

void CopyName(char* field, char** pointer, const char* name) {
  std::strcpy(field, name);
  *pointer = field;
}

void UnlinkLast(stScope_t* scope, stVariable_t* var) {
  scope->lastVar = var->previous;
  if (var->previous) {
    var->previous->next = nullptr;
  } else {
    scope->firstVar = nullptr;
  }
  --scope->varCount;
  delete var;
}

}  // namespace

stVariable_t* FindVariable(const stScope_t* scope, const char* name) {
  if (!name) return nullptr;
  for (; scope; scope = scope->parent) {
    for (stVariable_t* v = scope->firstVar; v; v = v->next) {
      if (EqualsUpper(v->upperName, kScriptNameSize, name)) return v;
    }
  }
  return nullptr;
}

stUserFunction_t* FindFunction(stUserFunction_t* list, const char* name, stUserFunction_t* start) {
  if (!name) return nullptr;
  for (stUserFunction_t* f = start ? start : list; f; f = f->newer) {
    if (EqualsUpper(f->upperName, kScriptNameSize, name)) return f;
  }
  return nullptr;
}

stNamespace_t* FindTypedRecord(const stNamespaceList_t* list, const char* name) {
  if (!list || !name) return nullptr;
  for (stNamespace_t* n = list->oldest; n; n = n->newer) {
    if (EqualsUpper(n->upperName, kScriptNameSize, name)) return n;
  }
  return nullptr;
}

int GetTypeIndex(const stTypeTable_t* types, const char* name) {
  if (!types || !name) return -1;
  int index = 0;
  for (const stVarType_t* t = types->first; t; t = t->next, ++index) {
    if (EqualsCaseBlind(t->name, kScriptTypeNameSize, name)) return index;
  }
  return -1;
}

stVariable_t* AddVar(stScope_t* scope, const char* name, const char* displayName, int typeIndex,
                     int arrayCount, int pointerLevel, int valueWord, void* data) {
  cError context("AddVar");
  if (!scope || !name) return nullptr;
  if (!displayName) displayName = "";
  if (strnlen(name, kScriptNameSize) >= (size_t)kScriptNameSize ||
      strnlen(displayName, kScriptNameSize) >= (size_t)kScriptNameSize) {
    return nullptr;
  }
  int64_t size = 0;
  if (typeIndex != 0) {
    // An index that names no type of the table gives a variable of size 0.
    if (const stVarType_t* type = TypeAt(scope->typeTable, typeIndex)) {
      size = VariableSize(type, arrayCount);
      if (size < 0) return nullptr;
    }
  }
  int64_t nextOffset = (int64_t)scope->dataOffset + RoundUp4(size);
  if (nextOffset > kMaxInt32) return nullptr;

  stVariable_t* var = new (std::nothrow) stVariable_t{};
  if (!var) return nullptr;
  CopyName(var->upperName, &var->pUpperName, name);
  CopyName(var->displayName, &var->pDisplayName, displayName);
  var->data = data;
  var->pointerLevel = pointerLevel;
  var->valueWord = valueWord;
  var->typeIndex = typeIndex;
  var->offset = scope->dataOffset;
  var->local = scope->parent ? 1 : 0;
  var->size = (int32_t)size;
  scope->dataOffset = (int32_t)nextOffset;

  var->previous = scope->lastVar;
  if (scope->lastVar) {
    scope->lastVar->next = var;
  } else {
    scope->firstVar = var;
  }
  scope->lastVar = var;
  ++scope->varCount;
  return var;
}

stVariable_t* DeclareGlobalString(stScope_t* scope, const char* text) {
  cError context("DeclareGlobalString");
  if (!scope || !text) return nullptr;
  stScope_t* root = scope->global ? scope->global : scope;
  if (!root->dataBase || root->globalStringCounter < 0 || root->globalStringCounter == INT32_MAX) {
    return nullptr;
  }

  int32_t number = root->globalStringCounter++;
  char display[kScriptNameSize];
  std::snprintf(display, sizeof display, "__$$global_charstring_%.4d", number);
  char key[kScriptNameSize];
  for (int i = 0;; ++i) {
    key[i] = UpperAscii(display[i]);
    if (!key[i]) break;
  }

  int32_t offsetBefore = root->dataOffset;
  stVariable_t* var = AddVar(root, key, display, GetTypeIndex(root->typeTable, "char"), 0, 0, 0, nullptr);
  if (!var) {
    --root->globalStringCounter;
    return nullptr;
  }
  // The text is stored whole with its terminator; the room is counted from the text as handed in,
  // before backslash-n pairs shrink it.
  int64_t room = RoundUp4((int64_t)std::strlen(text) + 1);
  if (root->dataOffset < 0 || (int64_t)root->dataOffset + room > root->dataCapacity) {
    UnlinkLast(root, var);
    root->dataOffset = offsetBefore;
    --root->globalStringCounter;
    return nullptr;
  }

  char* out = (char*)root->dataBase + root->dataOffset;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '\\' && p[1] == 'n') {
      *out++ = '\n';
      ++p;
    } else {
      *out++ = *p;
    }
  }
  *out = 0;

  var->offset = root->dataOffset;
  root->dataOffset = (int32_t)(root->dataOffset + room);
  var->pointerLevel = 1;
  var->referenceMarker = kStringLiteralMarker;
  return var;
}

}  // namespace Quor
