// CSmallString: a text of up to 199 characters inside the object, moved to a heap block beyond
// that; style names ("Group:Style") are built and looked up in it.
// Invariants:
// - GetText answers null for an empty holder, never an empty text.
// - A failed allocation leaves the holder empty (no text, length 0); nothing throws.
// - Once on the heap a holder stays there (Clear and Free keep the mark); its block only grows.
#pragma once

namespace Quor {

class CSmallString {
 public:
  static constexpr int kInlineSize = 200;
  static constexpr int kSlack = 1024;

  CSmallString() = default;
  CSmallString(const CSmallString&) = delete;
  CSmallString& operator=(const CSmallString&) = delete;
  CSmallString(CSmallString&& other) noexcept;
  CSmallString& operator=(CSmallString&& other) noexcept;
  ~CSmallString() { Free(); }

  CSmallString& Set(const char* text) {
    SetText(text);
    return *this;
  }
  // Replaces the text; answers the text pointer (null after a failed allocation).
  const char* SetText(const char* text);
  CSmallString& Append(const char* text) {
    AppendText(text);
    return *this;
  }
  CSmallString& AppendSmall(const CSmallString& other) { return Append(other.GetText()); }
  const char* AppendText(const char* text);

  const char* GetText() const;
  int GetLength() const { return m_length; }
  int GetCapacity() const { return m_capacity; }
  bool IsOnHeap() const { return m_onHeap; }

  void Clear();
  // Gives the heap block room for at least size bytes (size + 1024 when it grows).
  const char* Reserve(int size);
  void Free();

 private:
  bool ReserveBytes(long long size);
  void TakeFrom(CSmallString& other);
  bool Holds(const char* p) const;

  char m_inline[kInlineSize + 1] = {};
  bool m_onHeap = false;
  int m_length = 0;
  int m_capacity = 0;  // bytes in the heap block
  char* m_text = nullptr;
};

}  // namespace Quor
