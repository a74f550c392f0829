// Mem: the bounds-checked array. An index out of range shows the exception box and throws.
// Invariants:
// - Elements are copied and moved as raw memory, so only trivially copyable types are allowed.
// - A failed allocation keeps the count and a null block, so that the first access reports it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "core/ExceptionBox.h"

namespace Quor {

// Builds the bounds text, shows it and throws it as std::runtime_error.
[[noreturn]] void MemBoundsFailure(int index, int count, const char* file, int line);

template <class T>
class Mem {
  static_assert(std::is_trivially_copyable_v<T>, "Mem copies its elements as raw memory");

 public:
  Mem() = default;
  Mem(const Mem&) = delete;
  Mem& operator=(const Mem&) = delete;
  Mem(Mem&& other) noexcept : m_count(other.m_count), m_memory(other.m_memory) {
    other.m_count = 0;
    other.m_memory = nullptr;
  }
  Mem& operator=(Mem&& other) noexcept {
    if (this != &other) {
      Release();
      m_count = other.m_count;
      m_memory = other.m_memory;
      other.m_count = 0;
      other.m_memory = nullptr;
    }
    return *this;
  }
  ~Mem() { Release(); }

  // Replaces the block by one of count elements; false when it could not be allocated.
  bool Allocate(int count) {
    Release();
    m_count = count;
    if (count < 0 || (uint64_t)count > SIZE_MAX / sizeof(T)) return false;
    m_memory = (T*)std::malloc((size_t)count * sizeof(T));
    if (!m_memory) return false;
    // Types with a constructor of their own expect their zero state; plain scalars are filled by
    // their users.
    if constexpr (!std::is_trivially_default_constructible_v<T>) {
      std::memset((void*)m_memory, 0, (size_t)count * sizeof(T));
    }
    return true;
  }

  void Release() {
    std::free(m_memory);
    m_memory = nullptr;
    m_count = 0;
  }

  T& operator[](int index) {
    if (m_memory && index >= 0 && index < m_count) return m_memory[index];
    MemBoundsFailure(index, m_count, __FILE__, __LINE__);
  }
  const T& operator[](int index) const {
    if (m_memory && index >= 0 && index < m_count) return m_memory[index];
    MemBoundsFailure(index, m_count, __FILE__, __LINE__);
  }

  int GetCount() const { return m_count; }
  T* GetMemory() const { return m_memory; }

 private:
  int m_count = 0;
  T* m_memory = nullptr;
};

}  // namespace Quor
