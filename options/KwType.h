// How options travel from the caller to the code that makes a window or control: single option
// entries linked into chains with "+", bounded lists of them, and the table one call flattens them
// into, indexed by option id.
// Invariants:
// - The self pointer tells a real entry from a placeholder: it is null for a placeholder (which
//   flattening ignores) and otherwise the entry's own address, re-pointed on every copy, so that
//   entries may be returned by value and copied into lists.
// - Chains hold plain addresses. A chain of temporaries therefore lasts exactly as long as the
//   call it was built for; only a copied list, which owns whatever its chain reaches, lives longer.
// - Flattening touches each entry once, even when a chain leads back onto itself.
// The templates below serve both the general entries (kwType) and the drawing entries (vkwType,
// options/VectorKw.h); the two differ only in value-area size and in how many option ids exist.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "options/KwIds.h"

namespace Quor {

// A non-owning reference to a callable. A typed entry's filler runs inside the constructor, so the
// reference never outlives the callable and costs no allocation.
template <class Sig>
class CFunctionRef;

template <class R, class... A>
class CFunctionRef<R(A...)> {
 public:
  CFunctionRef() = default;
  CFunctionRef(std::nullptr_t) {}
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, CFunctionRef> &&
                                              std::is_invocable_r_v<R, F&, A...>>>
  CFunctionRef(F&& f) {
    using D = std::decay_t<F>;
    // Empty callables (a null function pointer, an empty std::function) make an empty reference.
    if constexpr (std::is_pointer_v<D>) {
      if (!f) return;
    } else if constexpr (std::is_same_v<D, std::function<R(A...)>>) {
      if (!f) return;
    }
    m_object = (void*)std::addressof(f);
    m_call = [](void* object, A... args) -> R {
      return (*(std::remove_reference_t<F>*)object)(std::forward<A>(args)...);
    };
  }
  explicit operator bool() const { return m_call != nullptr; }
  R operator()(A... args) const { return m_call(m_object, std::forward<A>(args)...); }

 private:
  void* m_object = nullptr;
  R (*m_call)(void*, A...) = nullptr;
};

// One keyword-option entry with a value area of ValueBytes and option ids 0 to Slots - 1.
template <int ValueBytes, int Slots>
struct tKwEntry {
  static constexpr int kValueBytes = ValueBytes;
  static constexpr int kSlots = Slots;
  using Filler = CFunctionRef<void(tKwEntry&)>;

  alignas(8) unsigned char value[ValueBytes];
  int id;
  tKwEntry* self;
  tKwEntry* next;
  tKwEntry* last;

  // A placeholder holds no option at all: it is how "no options" is written.
  constexpr tKwEntry() : value{}, id(-1), self(nullptr), next(nullptr), last(nullptr) {}
  // An entry with a value: a non-empty filler is called once to write it.
  tKwEntry(int optionId, Filler filler) : value{}, id(optionId), self(this), next(nullptr), last(nullptr) {
    if (filler) filler(*this);
  }
  // The links are kept, so a copy continues into the same chain as its source.
  tKwEntry(const tKwEntry& other)
      : id(other.id), self(other.self ? this : nullptr), next(other.next), last(other.last) {
    std::memcpy(value, other.value, ValueBytes);
  }
  tKwEntry& operator=(const tKwEntry& other) {
    if (this != &other) {
      std::memcpy(value, other.value, ValueBytes);
      id = other.id;
      self = other.self ? this : nullptr;
      next = other.next;
      last = other.last;
    }
    return *this;
  }

  // Appends b behind this chain and answers this entry, so that a + b + c is one chain headed by a.
  // b's own fields stay as they are; b must outlive every use of the chain.
  tKwEntry& operator+(const tKwEntry& b) {
    auto* entry = const_cast<tKwEntry*>(&b);
    (last ? last->next : next) = entry;
    last = entry;
    return *this;
  }

  // The value area read and written as one layout, from its first byte.
  template <class T>
  void Put(const T& v) {
    static_assert(sizeof(T) <= ValueBytes && std::is_trivially_copyable_v<T>);
    std::memcpy(value, &v, sizeof(T));
  }
  template <class T>
  T Get() const {
    static_assert(sizeof(T) <= ValueBytes && std::is_trivially_copyable_v<T>);
    T v;
    std::memcpy(&v, value, sizeof(T));
    return v;
  }
};

// The number of distinct entries on the chain from head: a chain that reaches an entry a second
// time (a + b + a) ends before that second visit. Floyd's cycle search, so nothing is allocated.
template <class Entry>
size_t ChainLength(const Entry* head) {
  const Entry* slow = head;
  const Entry* fast = head;
  while (fast && fast->next) {
    slow = slow->next;
    fast = fast->next->next;
    if (slow == fast) {
      size_t toLoop = 0;  // entries before the first one of the loop
      for (const Entry* p = head; p != slow; p = p->next, slow = slow->next) toLoop++;
      size_t loop = 1;
      for (const Entry* p = slow->next; p != slow; p = p->next) loop++;
      return toLoop + loop;
    }
  }
  size_t n = 0;
  for (const Entry* p = head; p; p = p->next) n++;
  return n;
}

// Calls visit(entry) for each distinct entry of the chain from head, in chain order, head first.
template <class Entry, class Visit>
void WalkChain(const Entry* head, Visit&& visit) {
  size_t n = ChainLength(head);
  for (const Entry* p = head; n > 0; p = p->next, n--) visit(*p);
}

// Flattening: slot k gets the entry of id k furthest along the chain; placeholders and ids outside
// 0 to Slots - 1 are skipped.
template <class Entry>
void FlattenChain(const Entry* head, Entry* (&slots)[Entry::kSlots]) {
  for (auto& slot : slots) slot = nullptr;
  WalkChain(head, [&](const Entry& e) {
    if (e.self && (unsigned)e.id < (unsigned)Entry::kSlots) slots[e.id] = e.self;
  });
}

// What a copied list owns so that it stays valid when the entries and texts it was built from are
// gone: copies of texts and records that entries point at.
class CKwKeep {
 public:
  // A copy of the text that lives as long as this object; null stays null.
  const char* KeepText(const char* text);
  // A copy of size bytes at data; null stays null.
  const void* KeepBytes(const void* data, size_t size);
  void Clear() { m_blocks.clear(); }

 private:
  std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
};

// A list of at most N entries, chained from entries[0] in the order of their addition. Local lists
// allocate nothing; a copy of a list owns everything its chain reaches (see the copy constructor).
template <class Entry, int N>
struct tKwList {
  int count = 0;
  Entry entries[N];

  tKwList() = default;
  // The copy's chain runs through its own entries: links into the source's entries are re-pointed,
  // entries spliced in from outside the source are copied into the list's own storage, and every
  // text or colour record an entry points at is copied (KeepValue). Links to anything the source's
  // chain does not reach are cut. So a list kept beyond the call that filled it never points at
  // that call's temporaries.
  tKwList(const tKwList& source) { CopyFrom(source); }
  tKwList& operator=(const tKwList& source) {
    if (this != &source) CopyFrom(source);
    return *this;
  }

  // Adds a copy of the entry, or nothing when the list is full. When the entry heads a chain, the
  // rest of that chain stays where it is and is linked in after the copy. The usual order is the
  // caller's defaults first and the options it received last, since later entries win.
  tKwList& Add(const Entry& entry) {
    if (count >= N) return *this;
    Entry& slot = entries[count];
    std::memcpy(slot.value, entry.value, sizeof(slot.value));
    slot.id = entry.id;
    slot.next = entry.next;
    slot.last = entry.last;
    slot.self = &slot;
    if (count > 0) entries[0] + slot;
    count++;
    return *this;
  }

  // Where the list's chain starts; an empty list starts with a placeholder.
  const Entry& Head() const { return entries[0]; }

 private:
  void CopyFrom(const tKwList& source) {
    m_outside.clear();
    m_keep.Clear();
    count = source.count;
    for (int i = 0; i < N; i++) entries[i] = i < count ? source.entries[i] : Entry();

    // Every entry of the source this copy stands for, and the copy that stands for it.
    std::vector<std::pair<const Entry*, Entry*>> map;
    auto find = [&](const Entry* e) -> Entry* {
      for (auto& [from, to] : map)
        if (from == e) return to;
      return nullptr;
    };
    for (int i = 0; i < count; i++) map.emplace_back(&source.entries[i], &entries[i]);
    if (count > 0) {
      WalkChain(&source.entries[0], [&](const Entry& e) {
        if (find(&e)) return;
        m_outside.push_back(std::make_unique<Entry>(e));
        map.emplace_back(&e, m_outside.back().get());
      });
    }
    for (auto& [from, to] : map) {
      to->next = find(from->next);
      to->last = find(from->last);
      KeepValue(*to, m_keep);
    }
  }

  std::vector<std::unique_ptr<Entry>> m_outside;  // spliced entries, owned by a copied list
  CKwKeep m_keep;
};

// The general keyword options: ids 0 to 273, a 56-byte value area.
inline constexpr int kKwSlotCount = 274;
namespace kwType {
using ckw = tKwEntry<56, kKwSlotCount>;
}  // namespace kwType

struct stOptText_t;

// The per-call option table: slot k holds the entry of option id k, or null when it was not given.
struct stKwTable_t {
  kwType::ckw* slots[kKwSlotCount];

  // The entry of an id, null when absent or outside the table.
  const kwType::ckw* Get(int id) const { return (unsigned)id < (unsigned)kKwSlotCount ? slots[id] : nullptr; }
  // Whether a flag option was given and set.
  bool Flag(int id) const {
    const kwType::ckw* e = Get(id);
    return e && e->Get<uint8_t>() != 0;
  }
  // A text option's text; null when absent or empty.
  const char* Text(int id) const {
    const kwType::ckw* e = Get(id);
    const char* t = e ? e->Get<const char*>() : nullptr;
    return t && *t ? t : nullptr;
  }

  // Option text for the creators of windows, sliders, buttons and edit/list/combo boxes: pieces
  // appended to the accumulator in a fixed order (options/OptionConverters.cpp).
  void GetWindowOpts(stOptText_t& out) const;
  void GetSliderOpts(stOptText_t& out) const;
  void GetButtonOpts(stOptText_t& out) const;
  void GetEditBoxOpts(stOptText_t& out) const;

  // The set-centre placement code from the kw::SetCenter word (kwId::SetCenter) and a code which
  // no factory sets (kwId::SetCenterCode) (options/ValueMaps.cpp).
  int GetSetCenter(int defaultCode, bool force) const;
};

// Lists of the sizes toolkit code uses: 5, 10, 15 and 20 for assembled options, 50 for the keyword
// arguments of one Python call.
template <int N>
using stKwList_t = tKwList<kwType::ckw, N>;

// Copies what a general entry points at (texts, colour records) into keep and re-points the entry
// at the copies (options/KwFactories.cpp, which knows each id's value layout).
void KeepValue(kwType::ckw& entry, CKwKeep& keep);

namespace kwType {

// The empty set of options, passed where a call has none. Never append anything to it.
inline constexpr ckw kNoOptions{};

// Flattens the chain from head (which may be null) into out and answers out.
stKwTable_t* BuildKwTable(const ckw* head, stKwTable_t* out);

}  // namespace kwType

}  // namespace Quor
