// CSmallString: inline up to 199 characters, then a heap block with 1024 bytes of slack.
#include "core/SmallString.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/TextStore.h"

namespace Quor {

CSmallString::CSmallString(CSmallString&& other) noexcept { TakeFrom(other); }

CSmallString& CSmallString::operator=(CSmallString&& other) noexcept {
  if (this != &other) {
    Free();
    TakeFrom(other);
  }
  return *this;
}

void CSmallString::TakeFrom(CSmallString& other) {
  std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
  m_onHeap = other.m_onHeap;
  m_length = other.m_length;
  m_capacity = other.m_capacity;
  m_text = other.m_onHeap ? other.m_text : (other.m_text ? m_inline : nullptr);
  other.m_inline[0] = 0;
  other.m_onHeap = false;
  other.m_length = 0;
  other.m_capacity = 0;
  other.m_text = nullptr;
}

bool CSmallString::Holds(const char* p) const {
  size_t size = m_onHeap ? (size_t)m_capacity : sizeof(m_inline);
  auto a = (uintptr_t)p, b = (uintptr_t)m_text;
  return m_text && a >= b && a < b + size;
}

const char* CSmallString::GetText() const {
  if (m_length <= 0) return nullptr;
  return m_onHeap ? m_text : m_inline;
}

bool CSmallString::ReserveBytes(long long size) {
  if (m_onHeap && m_capacity >= size) return true;
  long long capacity = size + kSlack;
  char* old = m_onHeap ? m_text : nullptr;
  auto block = capacity <= INT_MAX ? (char*)StringRealloc(old, (size_t)capacity) : nullptr;
  if (!block) {
    std::free(old);
    m_onHeap = true;
    m_text = nullptr;
    m_capacity = 0;
    m_length = 0;
    return false;
  }
  if (!m_onHeap) {
    // Leaving the inline buffer: the text comes along.
    std::memcpy(block, m_inline, (size_t)m_length);
    block[m_length] = 0;
    m_onHeap = true;
  } else if (!old) {
    block[0] = 0;  // a fresh block after Free
  }
  m_text = block;
  m_capacity = (int)capacity;
  return true;
}

const char* CSmallString::Reserve(int size) {
  ReserveBytes(size);
  return m_text;
}

const char* CSmallString::SetText(const char* text) {
  if (!m_onHeap) m_text = m_inline;
  if (!text || !*text) return m_text;
  size_t n = std::strlen(text);
  bool own = m_onHeap && Holds(text);
  m_length = 0;
  if (m_onHeap || n >= (size_t)kInlineSize) {
    // A part of its own block already fits; anything else gets room first.
    if (!own && !ReserveBytes((long long)n + 1)) return nullptr;
    std::memmove(m_text, text, n + 1);
  } else {
    std::memmove(m_inline, text, n + 1);
  }
  m_length = (int)n;
  return m_text;
}

const char* CSmallString::AppendText(const char* text) {
  if (!m_onHeap) m_text = m_inline;
  if (!text || !*text) return m_text;
  size_t n = std::strlen(text);
  // The text may lie in this holder's own block, which the reserve below may move.
  ptrdiff_t own = Holds(text) ? text - m_text : -1;
  if (m_onHeap) {
    if (!ReserveBytes((long long)m_capacity + (long long)n)) return nullptr;
  } else if ((size_t)m_length + 1 + n >= (size_t)kInlineSize) {
    if (!ReserveBytes((long long)n + 1)) return nullptr;
  }
  if (own >= 0 && m_onHeap) text = m_text + own;
  std::memmove(m_text + m_length, text, n + 1);
  m_length += (int)n;
  return m_text;
}

void CSmallString::Clear() {
  if (m_onHeap && m_text) m_text[0] = 0;
  m_inline[0] = 0;
  m_length = 0;
}

void CSmallString::Free() {
  if (m_onHeap) std::free(m_text);
  m_text = nullptr;
  m_length = 0;
  m_capacity = 0;
}

}  // namespace Quor
