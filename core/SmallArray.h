// CSmallArray8 and CSmallArray16: scratch arrays of points or rectangles with room for 200
// elements inside the object and one heap block beyond.
// Invariants:
// - After Resize the caller checks both GetElements() (null after a failed new block) and IsOk()
//   (false after a failed re-allocation, the old block still in use) before filling.
// - Contents are not kept across a move between the inline elements and the heap.
#pragma once

#include <climits>
#include <cstdlib>
#include <type_traits>

#include "core/Points.h"

namespace Quor {

// A rectangle as position and size.
struct stSizeRect_t {
  int x, y, w, h;
};

template <class T>
class CSmallArray {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved as raw memory");

 public:
  static constexpr int kInlineCount = 200;

  CSmallArray() = default;
  CSmallArray(const CSmallArray&) = delete;
  CSmallArray& operator=(const CSmallArray&) = delete;
  ~CSmallArray() { Free(); }

  // Makes room for n elements.
  void Resize(int n) {
    if (n <= 0) return;
    // Sizes past 2 GB count as failed allocations, as their count would not fit the callers' ints.
    bool fits = (long long)n * (long long)sizeof(T) <= INT_MAX;
    size_t bytes = (size_t)n * sizeof(T);
    if (m_heap) {
      if (n <= kInlineCount) {
        Free();
        m_ok = true;
        return;
      }
      T* block = fits ? (T*)std::realloc(m_heap, bytes) : nullptr;
      m_ok = block != nullptr;
      if (block) m_heap = m_elements = block;
      return;
    }
    if (n >= kInlineCount) {
      m_heap = fits ? (T*)std::malloc(bytes) : nullptr;
      m_elements = m_heap;
    } else {
      m_elements = m_inline;
    }
  }

  void Free() {
    std::free(m_heap);
    m_heap = nullptr;
    m_elements = m_inline;
  }

  T* GetElements() const { return m_elements; }
  bool IsOk() const { return m_ok; }
  bool IsInline() const { return m_elements == m_inline; }

 private:
  T m_inline[kInlineCount];
  T* m_heap = nullptr;
  bool m_ok = true;
  T* m_elements = m_inline;
};

using CSmallArray8 = CSmallArray<CfPointf>;
using CSmallArray16 = CSmallArray<stSizeRect_t>;
static_assert(sizeof(CfPointf) == 8 && sizeof(stSizeRect_t) == 16);

}  // namespace Quor
