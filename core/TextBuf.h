// CTextBuf and CWTextBuf: one heap text, narrow (UTF-8) or wide, as kept in engine records.
// Invariants:
// - Plain records: they live in zero-filled records and are copied member-wise, which shares the
//   block until DeepCopy gives the copy its own; the owner calls Free (there is no destructor).
// - The text pointer is null until the first assignment; a failed assignment answers null and
//   leaves an empty text (length 0), never a text longer than its block.
#pragma once

#include <cstddef>

namespace Quor {

template <class CharT>
class CTextBufBase {
 public:
  CTextBufBase() { Reset(); }

  void Reset() {
    m_length = 0;
    m_capacity = 0;
    m_text = nullptr;
  }
  const CharT* GetText() const { return m_text; }
  const CharT* GetTextOrNull() const { return (m_text && m_text[0]) ? m_text : nullptr; }
  int GetLength() const { return m_length; }
  int GetCapacity() const { return m_capacity; }
  // Empties the text; the block stays.
  void Clear();
  // After a member-wise copy: a block of its own with the same capacity (none when that fails).
  void DeepCopy();
  void Free();

 protected:
  // A block with room for n characters and the terminator, grown to n + 1025 characters when too
  // small; null (and an empty text) when it cannot be had.
  CharT* Prepare(size_t n);
  const CharT* Empty();

  int m_length;
  int m_capacity;  // in characters
  CharT* m_text;
};

extern template class CTextBufBase<char>;
extern template class CTextBufBase<wchar_t>;

class CWTextBuf;

class CTextBuf : public CTextBufBase<char> {
 public:
  const char* SetText(const char* text);
  CTextBuf& operator=(const char* text) {
    SetText(text);
    return *this;
  }
  // The wide text converted to UTF-8.
  CTextBuf& SetFromWide(const CWTextBuf& wide);
};

class CWTextBuf : public CTextBufBase<wchar_t> {
 public:
  const wchar_t* SetText(const wchar_t* text);
  // UTF-8 text converted to wide characters.
  const wchar_t* SetFromNarrow(const char* text);
  CWTextBuf& operator=(const wchar_t* text) {
    SetText(text);
    return *this;
  }
  CWTextBuf& operator=(const char* text) {
    SetFromNarrow(text);
    return *this;
  }
};

}  // namespace Quor
