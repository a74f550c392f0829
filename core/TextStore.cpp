// CTextStore for narrow and wide characters, and the string classes' allocator.
#include "core/TextStore.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Quor {

namespace {

std::atomic<StringReallocFn> g_realloc{nullptr};

}  // namespace

void* StringRealloc(void* block, size_t bytes) {
  StringReallocFn fn = g_realloc.load(std::memory_order_relaxed);
  return fn ? fn(block, bytes) : std::realloc(block, bytes);
}

StringReallocFn SetStringReallocForTest(StringReallocFn fn) { return g_realloc.exchange(fn); }

template <class CharT>
CTextStore<CharT>::CTextStore() : m_inlineSize(kInlineSize), m_growStep(kGrowStep), m_error(false) {
  Init();
}

template <class CharT>
CTextStore<CharT>::CTextStore(CTextStore&& other) noexcept
    : m_heap(nullptr), m_error(false), m_trimZeros(other.m_trimZeros) {
  TakeFrom(other);
}

template <class CharT>
CTextStore<CharT>::~CTextStore() {
  std::free(m_heap);
}

template <class CharT>
void CTextStore<CharT>::Init() {
  m_inline[0] = 0;
  m_inline[m_inlineSize] = 0;
  m_length = 0;
  m_text = m_inline;
  m_heapCapacity = 0;
  m_heap = nullptr;
  std::memcpy(m_numberFormat, "%g", 3);
  m_trimZeros = true;
}

template <class CharT>
void CTextStore<CharT>::CopyShape(const CTextStore& other) {
  m_inlineSize = other.m_inlineSize;
  m_growStep = other.m_growStep;
  m_heapCapacity = other.m_heapCapacity;
  std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
  std::memcpy(m_numberFormat, other.m_numberFormat, sizeof(m_numberFormat));
  m_length = other.m_length;
}

template <class CharT>
bool CTextStore<CharT>::CopyFrom(const CTextStore& other) {
  CopyShape(other);
  m_error = other.m_error;
  m_trimZeros = other.m_trimZeros;
  m_text = m_inline;
  if (!other.m_heap) return true;
  size_t bytes = (size_t)other.m_heapCapacity * sizeof(CharT);
  m_heap = (CharT*)StringRealloc(nullptr, bytes);
  if (!m_heap) {
    m_heapCapacity = 0;
    m_length = 0;
    m_inline[0] = 0;
    return false;
  }
  std::memcpy(m_heap, other.m_heap, bytes);
  m_text = m_heap;
  return true;
}

template <class CharT>
void CTextStore<CharT>::TakeFrom(CTextStore& other) {
  CopyShape(other);
  m_heap = other.m_heap;
  m_text = m_heap ? m_heap : m_inline;
  other.m_heapCapacity = 0;
  other.m_length = 0;
  other.m_heap = nullptr;
  other.m_text = other.m_inline;
  other.m_inline[0] = 0;
}

template <class CharT>
bool CTextStore<CharT>::Grow(size_t n) {
  size_t length = (size_t)m_length;
  size_t capacity;
  if (!m_heap) {
    if (length + n < (size_t)m_inlineSize) return true;
    capacity = (size_t)m_growStep + n;
  } else {
    if (length + n < (size_t)m_heapCapacity) return true;
    capacity = length + (size_t)m_growStep + n;
  }
  if (capacity > (size_t)INT_MAX) return false;
  auto block = (CharT*)StringRealloc(m_heap, capacity * sizeof(CharT));
  if (!block) return false;
  if (!m_heap) std::memcpy(block, m_inline, (length + 1) * sizeof(CharT));
  m_heap = block;
  m_text = block;
  m_heapCapacity = (int)capacity;
  return true;
}

template <class CharT>
bool CTextStore<CharT>::HoldsPointer(const CharT* p) const {
  auto a = (uintptr_t)p, b = (uintptr_t)m_text;
  return a >= b && a < b + (uintptr_t)GetCapacity() * sizeof(CharT);
}

template class CTextStore<char>;
template class CTextStore<wchar_t>;

}  // namespace Quor
