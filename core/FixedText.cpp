// CFixedText: appends cut at the maximum.
#include "core/FixedText.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "core/NumberText.h"
#include "platform/base/Utf.h"

namespace Quor {

void CFixedText::Set(const char* text) {
  m_length = 0;
  m_text[0] = 0;
  Append(text);
}

void CFixedText::Append(const char* text) {
  if (!text || !*text) return;
  size_t n = std::strlen(text);
  size_t room = m_length < m_maximum ? (size_t)(m_maximum - m_length) : 0;
  size_t part = n < room ? n : room;
  if (part == 0) return;
  std::memmove(m_text + m_length, text, part);
  m_length += (int)part;
  m_text[m_length] = 0;
}

void CFixedText::AppendInt(int value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%d", value);
  Append(text);
}

void CFixedText::AppendDouble(double value) {
  char text[40];
  FormatText(text, sizeof(text), "%.8g", value);
  Append(text);
}

void CFixedText::AppendWide(const wchar_t* text) {
  if (!text || !*text || m_length >= m_maximum) return;
  m_length +=
      (int)Utf::WideToUtf8(text, std::wcslen(text), m_text + m_length, (size_t)(m_maximum - m_length));
}

CFixedText& FixedTextSet(CFixedText& fixed, const char* text) {
  fixed.Set(text);
  return fixed;
}

}  // namespace Quor
