// CTextBuf and CWTextBuf: assignment with slack, conversions between UTF-8 and wide text.
#include "core/TextBuf.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "core/TextStore.h"
#include "platform/base/Utf.h"

namespace Quor {

template <class CharT>
void CTextBufBase<CharT>::Clear() {
  if (m_text) m_text[0] = 0;
  m_length = 0;
}

template <class CharT>
void CTextBufBase<CharT>::DeepCopy() {
  if (!m_text) return;
  auto block = (CharT*)StringRealloc(nullptr, (size_t)m_capacity * sizeof(CharT));
  if (!block) {
    Reset();
    return;
  }
  std::memcpy(block, m_text, ((size_t)m_length + 1) * sizeof(CharT));
  m_text = block;
}

template <class CharT>
void CTextBufBase<CharT>::Free() {
  std::free(m_text);
  Reset();
}

template <class CharT>
CharT* CTextBufBase<CharT>::Prepare(size_t n) {
  if ((size_t)m_capacity < n + 1) {
    size_t capacity = n + 1025;
    auto block =
        capacity <= (size_t)INT_MAX ? (CharT*)StringRealloc(m_text, capacity * sizeof(CharT)) : nullptr;
    if (!block) {
      // The old block is too small for the text: keep it, empty.
      Empty();
      return nullptr;
    }
    m_text = block;
    m_capacity = (int)capacity;
  }
  return m_text;
}

template <class CharT>
const CharT* CTextBufBase<CharT>::Empty() {
  Clear();
  return m_text;
}

template class CTextBufBase<char>;
template class CTextBufBase<wchar_t>;

const char* CTextBuf::SetText(const char* text) {
  if (!text) return Empty();
  size_t n = std::strlen(text);
  char* out = Prepare(n);
  if (!out) return nullptr;
  std::memmove(out, text, n + 1);  // the text may be this buffer's own
  m_length = (int)n;
  return out;
}

CTextBuf& CTextBuf::SetFromWide(const CWTextBuf& wide) {
  const wchar_t* text = wide.GetText();
  if (!text) {
    Empty();
    return *this;
  }
  size_t n = std::wcslen(text);
  // Room for the UTF-8 bytes, up to four per wide character.
  size_t bytes = Utf::Utf8Length(text, n);
  char* out = Prepare(bytes);
  if (out) m_length = (int)Utf::WideToUtf8(text, n, out, bytes);
  return *this;
}

const wchar_t* CWTextBuf::SetText(const wchar_t* text) {
  if (!text) return Empty();
  size_t n = std::wcslen(text);
  wchar_t* out = Prepare(n);
  if (!out) return nullptr;
  std::wmemmove(out, text, n + 1);
  m_length = (int)n;
  return out;
}

const wchar_t* CWTextBuf::SetFromNarrow(const char* text) {
  if (!text) return Empty();
  size_t n = std::strlen(text);
  size_t units = Utf::WideLength(text, n);
  wchar_t* out = Prepare(units);
  if (!out) return nullptr;
  m_length = (int)Utf::Utf8ToWide(text, n, out, units);
  return out;
}

}  // namespace Quor
