// Name lookups and declarations in the script compiler's records, used by the token scanner when it
// has a compiler context and by the compiler itself.
// Invariants:
// - Lookups compare in place (the query folded to upper case, a to z only) and copy nothing, so a
//   query longer than any stored name simply finds nothing.
// - A declaration that would not fit (a name over 99 characters, a size or offset past 32 bits, a
//   string literal past the data area's capacity) is refused with null and changes nothing.
#pragma once

#include <cstdint>

#include "core/CompilerRecords.h"

namespace Quor {

// The first variable of that name in the scope, then in each enclosing scope; null when none.
stVariable_t* FindVariable(const stScope_t* scope, const char* name);

// The first function of that name from start (or from the head of the list when start is null).
stUserFunction_t* FindFunction(stUserFunction_t* list, const char* name, stUserFunction_t* start);

// The first namespace word of that name, from the oldest; null for a missing or empty list.
stNamespace_t* FindTypedRecord(const stNamespaceList_t* list, const char* name);

// The 0-based position of the type of that name (case-blind on both sides), or -1.
int GetTypeIndex(const stTypeTable_t* types, const char* name);

// Appends a variable to the scope at its current data offset. A type index other than 0 that names a
// type of the scope's table gives the variable that type's size (times its dimensions and arrayCount)
// and advances the data offset by the size rounded up to 4. Answers the record, or null when refused.
stVariable_t* AddVar(stScope_t* scope, const char* name, const char* displayName, int typeIndex,
                     int arrayCount, int pointerLevel, int valueWord, void* data);

// Declares a string literal as a global character array "__$$global_charstring_nnnn" in the global
// scope and copies its text (each backslash-n pair becoming a line feed) into the data area. Answers
// the new variable, or null when the data area has no room for it.
stVariable_t* DeclareGlobalString(stScope_t* scope, const char* text);

}  // namespace Quor
