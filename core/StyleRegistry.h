// CStyleRegistry: the named styles of skinned controls, each a copied data block with option items
// (its colour variants) that a lookup selects by words after the name ("Style:gray").
// Invariants:
// - Nodes are appended and never removed while the process runs; Find answers the first node of a
//   name registered twice.
// - Find marks the node (unmatched, selected items) for its caller, so lookups must not overlap.
#pragma once

#include <cstdint>

namespace Quor {

// Style families (key) and kinds within them.
constexpr int kStyleKeyButton = 1;  // button and checkbox styles
constexpr int kStyleKeyIcon = 2;
constexpr int kStyleKindComposite = 0;
constexpr int kStyleKindStaticButton = 1;
constexpr int kStyleKindCompButton = 2;
constexpr int kStyleKindCompCheckbox = 3;
constexpr int kStyleKindIcon = 4;

// The size of the largest style record (the composite one); every node holds this much.
constexpr int kStyleDataSize = 3208;

struct stStyleItem_t {
  char name[50];  // at most 49 characters kept
  int index;      // position of the colour variant in the style record
  bool selected;  // named by the latest lookup's option words
  int64_t value;
};

struct stStyleNode_t {
  stStyleItem_t* items;
  int key;
  int kind;
  bool unmatched;  // the latest lookup's option words named no item
  int itemCount;
  char name[100];  // at most 98 characters kept
  unsigned char data[kStyleDataSize];
  stStyleNode_t* next;

  // Appends an option item; false (nothing added) when the item array cannot grow.
  bool AddItem(int index, const char* itemName, int64_t itemValue);
};

class CStyleRegistry {
 public:
  CStyleRegistry() { Clear(); }
  CStyleRegistry(const CStyleRegistry&) = delete;
  CStyleRegistry& operator=(const CStyleRegistry&) = delete;
  ~CStyleRegistry() { Free(); }

  // Forgets the nodes without freeing them.
  void Clear() {
    m_head = nullptr;
    m_count = 0;
  }
  // Frees every node with its items and empties the registry.
  void Free();
  // Registers a copy of size bytes of data under the name; false when size is negative or above
  // kStyleDataSize, or when no node can be had.
  bool Add(int key, int kind, const char* name, const void* data, int size);
  // The first node of the key named by the text before its first ":"; words after it, each after
  // a ":" (a "::" counts as one), select the items of that name.
  stStyleNode_t* Find(int key, const char* text);

  int GetCount() const { return m_count; }

 private:
  stStyleNode_t* m_head;
  int m_count;
};

}  // namespace Quor
