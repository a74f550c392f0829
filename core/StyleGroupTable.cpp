// CStyleGroupTable: groups, their entries and the lookup with its one fallback.
#include "core/StyleGroupTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/NumberText.h"
#include "core/String.h"

namespace Quor {

stStyleGroup_t* CStyleGroupTable::FindGroup(const char* name) const {
  for (int i = 0; i < m_groupCount; i++) {
    if (EqualsNoCase(m_groups[i].name, name)) return &m_groups[i];
  }
  return nullptr;
}

bool CStyleGroupTable::AddGroup(const char* name, bool inheritDefault) {
  if (!name || !*name) return false;
  stStyleGroup_t group;
  std::memset(&group, 0, sizeof(group));
  CopyText(name, group.name, sizeof(group.name));
  if (FindGroup(group.name)) return false;
  auto grown = (stStyleGroup_t*)std::realloc(m_groups, sizeof(stStyleGroup_t) * ((size_t)m_groupCount + 1));
  if (!grown) return false;
  m_groups = grown;
  if (inheritDefault && !EqualsNoCase(group.name, "default")) {
    CopyText("default", group.parentName, sizeof(group.parentName));
  }
  m_groups[m_groupCount++] = group;
  return true;
}

bool CStyleGroupTable::AddEntry(const char* groupName, int controlKind, const char* styleName) {
  if (!groupName || !*groupName || !styleName || !*styleName) return false;
  stStyleGroup_t* group = FindGroup(groupName);
  if (!group) return false;
  stStyleGroupEntry_t entry;
  entry.controlKind = controlKind;
  CopyText(styleName, entry.styleName, sizeof(entry.styleName));
  for (int i = 0; i < group->entryCount; i++) {
    const stStyleGroupEntry_t& e = group->entries[i];
    if (e.controlKind == controlKind && EqualsNoCase(e.styleName, entry.styleName)) return true;
  }
  if (group->entryCount >= m_entryLimit) return false;
  group->entries[group->entryCount++] = entry;
  return true;
}

CSmallString CStyleGroupTable::Lookup(const char* text, int controlKind) {
  CSmallString result;
  if (!text) return result;
  const char* separator = std::strchr(text, ':');
  if (!separator) separator = std::strchr(text, ',');
  char groupName[100];
  size_t nameLength = separator ? (size_t)(separator - text) : std::strlen(text);
  CopyText(text, groupName, (int)std::min(nameLength, sizeof(groupName) - 1) + 1);

  const stStyleGroup_t* group = FindGroup(groupName);
  if (!group) return result;
  for (int i = 0; i < group->entryCount; i++) {
    if (group->entries[i].controlKind == controlKind) {
      result.Set(group->entries[i].styleName);
      break;
    }
  }
  if (!result.GetText() && group->parentName[0] && !m_inParent) {
    m_inParent = true;
    result = Lookup(group->parentName, controlKind);
    m_inParent = false;
  }
  if (result.GetText() && separator) result.Append(separator);
  return result;
}

void CStyleGroupTable::Free() {
  std::free(m_groups);
  m_groups = nullptr;
  m_groupCount = 0;
}

}  // namespace Quor
