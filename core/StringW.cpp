// CStringW: UTF-8 conversion with the project's own converter, growth counted in wide characters.
#include "core/StringW.h"

#include <cstring>

#include "platform/base/Utf.h"

namespace Quor {

CStringW::CStringW(const CStringW& other) : CTextStore() {
  // No room for the copy: an empty string that says so.
  if (!CopyFrom(other)) m_error = true;
}

void CStringW::Append(const char* text) {
  if (!text || !*text) return;
  size_t n = std::strlen(text);
  if (n > (size_t)kMaxAppend) return;
  // Room and length follow the wide characters produced, fewer than the bytes for non-ASCII text.
  size_t w = Utf::WideLength(text, n);
  if (!Grow(w)) return;
  m_length += (int)Utf::Utf8ToWide(text, n, m_text + m_length, w);
}

}  // namespace Quor
