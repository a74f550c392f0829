// CStyleRegistry: registration and lookup by name and option words.
#include "core/StyleRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/NumberText.h"
#include "core/String.h"

namespace Quor {

bool stStyleNode_t::AddItem(int index, const char* itemName, int64_t itemValue) {
  auto grown = (stStyleItem_t*)std::realloc(items, sizeof(stStyleItem_t) * ((size_t)itemCount + 1));
  if (!grown) return false;
  items = grown;
  stStyleItem_t& item = items[itemCount++];
  std::memset(&item, 0, sizeof(item));
  CopyText(itemName, item.name, sizeof(item.name));
  item.index = index;
  item.value = itemValue;
  return true;
}

void CStyleRegistry::Free() {
  for (stStyleNode_t* node = m_head; node;) {
    stStyleNode_t* next = node->next;
    std::free(node->items);
    std::free(node);
    node = next;
  }
  Clear();
}

bool CStyleRegistry::Add(int key, int kind, const char* name, const void* data, int size) {
  if (size < 0 || size > kStyleDataSize || (size > 0 && !data)) return false;
  auto node = (stStyleNode_t*)std::calloc(1, sizeof(stStyleNode_t));
  if (!node) return false;
  CopyText(name, node->name, (int)sizeof(node->name) - 1);
  if (size > 0) std::memcpy(node->data, data, (size_t)size);
  node->key = key;
  node->kind = kind;
  stStyleNode_t** link = &m_head;
  while (*link) link = &(*link)->next;
  *link = node;
  m_count++;
  return true;
}

stStyleNode_t* CStyleRegistry::Find(int key, const char* text) {
  if (!m_head || !text || !*text) return nullptr;
  const char* colon = std::strchr(text, ':');
  char styleName[100];
  size_t nameLength = colon ? (size_t)(colon - text) : std::strlen(text);
  CopyText(text, styleName, (int)std::min(nameLength, sizeof(styleName) - 1) + 1);

  stStyleNode_t* node = m_head;
  while (node && !(node->key == key && EqualsNoCase(node->name, styleName))) node = node->next;
  if (!node) return nullptr;
  node->unmatched = false;
  for (int i = 0; i < node->itemCount; i++) node->items[i].selected = false;
  if (!colon) return node;

  node->unmatched = true;
  const char* p = colon + 1;
  if (*p == ':') p++;
  while (*p) {
    const char* end = std::strchr(p, ':');
    char word[50];
    size_t wordLength = end ? (size_t)(end - p) : std::strlen(p);
    CopyText(p, word, (int)std::min(wordLength, sizeof(word) - 1) + 1);
    for (int i = 0; i < node->itemCount; i++) {
      if (EqualsNoCase(node->items[i].name, word)) {
        node->items[i].selected = true;
        node->unmatched = false;
      }
    }
    if (!end) break;
    p = end + 1;
  }
  return node;
}

}  // namespace Quor
