// Makes every allocation of the string classes fail while an instance lives, through the strings'
// test seam.
#pragma once

#include "core/String.h"

namespace Quor {

class CFailStringAllocations {
 public:
  CFailStringAllocations() {
    m_previous = SetStringReallocForTest([](void*, size_t) -> void* { return nullptr; });
  }
  ~CFailStringAllocations() { SetStringReallocForTest(m_previous); }
  CFailStringAllocations(const CFailStringAllocations&) = delete;
  CFailStringAllocations& operator=(const CFailStringAllocations&) = delete;

 private:
  StringReallocFn m_previous;
};

}  // namespace Quor
