// CFixedText: a text of at most 1200 characters inside the object; what does not fit is cut
// without notice. It never allocates and never fails.
#pragma once

namespace Quor {

class CFixedText {
 public:
  static constexpr int kMaximum = 1200;

  CFixedText() {
    m_text[0] = 0;
    m_text[kMaximum] = 0;
  }

  // Empties the text, then appends.
  void Set(const char* text);
  void Append(const char* text);
  void AppendInt(int value);
  void AppendDouble(double value);  // "%.8g"
  // Converted to UTF-8; a character that does not fit whole is left out.
  void AppendWide(const wchar_t* text);

  // Stream-style appends: each answers the fixed text.
  CFixedText& FixedTextAppend(const char* text) {
    Append(text);
    return *this;
  }
  CFixedText& FixedTextAppendInt(int value) {
    AppendInt(value);
    return *this;
  }

  const char* GetText() const { return m_text; }
  int GetLength() const { return m_length; }

 private:
  int m_maximum = kMaximum;
  char m_text[kMaximum + 1];
  int m_length = 0;
};

// Sets the text and answers the fixed text, for chaining.
CFixedText& FixedTextSet(CFixedText& fixed, const char* text);

}  // namespace Quor
