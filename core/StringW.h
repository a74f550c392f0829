// CStringW: the wide twin of CString, filled from UTF-8 text just before a wide platform call.
// A failed allocation drops the append and keeps the text as it was; nothing throws.
#pragma once

#include "core/TextStore.h"

namespace Quor {

class CStringW : public CTextStore<wchar_t> {
 public:
  CStringW() = default;
  CStringW(const CStringW& other);
  CStringW(CStringW&& other) noexcept = default;
  ~CStringW() = default;
  CStringW& operator=(const CStringW&) = delete;

  // Appends UTF-8 text converted to wide characters; a text of more than kMaxAppend bytes is ignored.
  void Append(const char* text);

  int GetLength() const { return m_length; }
};

}  // namespace Quor
