// CTextStore: the storage CString and CStringW share: an inline buffer for short texts and a heap
// block, grown in steps, beyond it.
// Invariants:
// - m_text designates the heap block whenever there is one, else the inline buffer; it is never
//   null and the text is zero-terminated.
// - A failed allocation changes nothing here and answers false; each string decides what it means
//   (CString shows its error text, CStringW drops the append). Nothing throws.
#pragma once

#include <cstddef>

namespace Quor {

// [Internal] Block allocation of the string classes (re-allocate semantics: a null block allocates,
// a failure answers null and leaves the block as it was).
void* StringRealloc(void* block, size_t bytes);

// Test seam: replaces the string classes' allocator so that tests can make an allocation fail.
// A null function restores the runtime's. Answers the previous function.
using StringReallocFn = void* (*)(void* block, size_t bytes);
StringReallocFn SetStringReallocForTest(StringReallocFn fn);

template <class CharT>
class CTextStore {
 public:
  static constexpr int kInlineSize = 300;
  static constexpr int kGrowStep = 1024;
  // The most characters one append accepts; a longer text is ignored.
  static constexpr int kMaxAppend = 10485760;

  const CharT* GetText() const { return m_text; }
  int GetCapacity() const { return m_heapCapacity ? m_heapCapacity : m_inlineSize; }

 protected:
  CTextStore();
  // Takes the other's text and number format; the trim-zeros flag comes along, the error flag not.
  CTextStore(CTextStore&& other) noexcept;
  ~CTextStore();

  // Empties a freshly built store; neither touches the error flag nor releases a heap block.
  void Init();
  // Copies every field and the heap block; false when the block could not be allocated, leaving
  // this store empty and inline.
  bool CopyFrom(const CTextStore& other);
  // Takes the other's text, sizes and number format (not the flags) and leaves the other empty.
  void TakeFrom(CTextStore& other);
  // Room for n more characters behind the length, growing by the step rule; false when the
  // allocation failed (nothing changed).
  bool Grow(size_t n);
  bool HoldsPointer(const CharT* p) const;
  // Sizes, inline bytes, number format and length: what copying and taking have in common.
  void CopyShape(const CTextStore& other);

  CharT m_inline[kInlineSize + 1];
  int m_inlineSize;
  int m_growStep;
  int m_heapCapacity;  // in characters; 0 while inline
  CharT* m_text;
  char m_numberFormat[10];
  CharT* m_heap;
  int m_length;
  bool m_error;
  bool m_trimZeros;
};

extern template class CTextStore<char>;
extern template class CTextStore<wchar_t>;

}  // namespace Quor
