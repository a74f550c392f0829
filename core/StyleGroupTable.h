// CStyleGroupTable: named groups that map a control kind to a style name, so that a window or
// control can ask for a group's styles ("Small", "Default") without naming each style. A group may
// fall back once to the group "default".
// Invariant: a lookup follows at most one parent (the recursion guard), so groups never loop.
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
  // The style name for the kind in the group named before the text's first ":" (else its first
  // ","), followed by the rest of the text from that separator; empty when there is none.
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
