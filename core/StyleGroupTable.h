// CStyleGroupTable: style sets by name. Each group ("Small", "Default", ...) says which style each
// kind of control uses, so one group name stands for a whole look. A group that has no style for
// a kind may take the one of the group "default".
// Invariant: a lookup goes up to a parent group once at most (the recursion guard): two groups
// naming each other cannot make it loop.
#pragma once

#include "core/SmallString.h"

namespace Quor {

// Control kinds of the entries.
constexpr int kStyleControlPushButton = 0;
constexpr int kStyleControlCheckbox = 1;
constexpr int kStyleControlRadioButton = 2;

struct stStyleGroupEntry_t {
  int controlKind;
  char styleName[50];  // at most 49 characters kept
};

struct stStyleGroup_t {
  int entryCount;
  char name[50];        // at most 49 characters kept
  char parentName[50];  // empty or "default"
  stStyleGroupEntry_t entries[10];
};

class CStyleGroupTable {
 public:
  CStyleGroupTable() = default;
  CStyleGroupTable(const CStyleGroupTable&) = delete;
  CStyleGroupTable& operator=(const CStyleGroupTable&) = delete;
  ~CStyleGroupTable() { Free(); }

  // False for an empty name, a name already taken or a failed allocation.
  bool AddGroup(const char* name, bool inheritDefault);
  // False for empty names, an unknown group or a full group; a repeated entry is accepted as is.
  bool AddEntry(const char* groupName, int controlKind, const char* styleName);
  // Splits the text at its first ":" (or, failing that, its first ","): the part before names the
  // group, whose style for the kind is answered with the separator and what follows appended.
  // Empty when the group has no style for the kind.
  CSmallString Lookup(const char* text, int controlKind);
  void Free();

  int GetGroupCount() const { return m_groupCount; }

 private:
  stStyleGroup_t* FindGroup(const char* name) const;

  bool m_inParent = false;  // set while a lookup follows a parent group
  int m_groupCount = 0;
  int m_entryLimit = 10;
  stStyleGroup_t* m_groups = nullptr;
};

}  // namespace Quor
