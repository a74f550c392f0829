// The console writer: tagged text ("{r}red{/} {x=20}column") compiled into a compact item code and
// played against the console, plus number input from the console. CConsole is the front end every
// part of the toolkit prints through.
// Invariants:
// - One writer per process, made by the load-time path and never destroyed (threads still running
//   at exit may print). It is used from the caller's thread only: its text buffer and code record
//   are shared by every call.
// - Each write leaves the console's attribute as it found it, so colours never leak from one
//   message into the next.
// - Text is never lost to the tag language: a word that is no tag is written as it stands.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <vector>

#include "options/KwType.h"
#include "platform/Win32.h"

namespace Quor {

// The compiled form of one text. Item codes are the bytes 1 to 31 that stand for no character of
// their own; every other byte of the area is a character of the text.
struct stConsoleCode_t {
  static constexpr int kBudget = 3072;
  int32_t length = 0;
  // The background attribute of the row where the output starts, or one of the two markers of
  // CConsoleOutput (none, the start attribute's own).
  int32_t lineBackground = -1;
  unsigned char code[kBudget + 2] = {};
};

class CConsoleOutput {
 public:
  // Item codes (each below 32, never TAB, line feed or BEL, which are items of their own).
  enum eItem : unsigned char {
    kItemSingle = 1,   // + byte: a control character written on its own
    kItemClose = 2,    // back to the attribute before the last saved change
    kItemFg = 3,       // + attribute, default flag, 0
    kItemBg = 4,       // + attribute, default flag, 0
    kItemColumn = 5,   // + column low byte, high byte
    kItemAttr = 6,     // + flag low byte, high byte
    kItemLineEnd = 8,  // + 3 filler bytes
  };
  static constexpr int32_t kNoLineBackground = -1;
  // The line background asked for with "default": the start attribute's own background.
  static constexpr int32_t kDefaultLineBackground = 0x100;
  static constexpr int kFirstCapacity = 2049;
  static constexpr int kGrowLimit = 20480;

  CConsoleOutput();
  CConsoleOutput(const CConsoleOutput&) = delete;
  CConsoleOutput& operator=(const CConsoleOutput&) = delete;

  // Formats into the writer's text buffer and writes the result; false when the writer cannot write.
  bool printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool vprintf(const char* format, va_list args);
  // True when the text was compiled into at least one item and played.
  bool Write(const char* text);
  // Fills the code record; false for a null or empty text.
  bool Compile(const char* text);
  void Attach(HANDLE output);
  // Sets the console's text colour by colour word, outside any tagged text.
  bool SetFgColor(const char* word);

  // Asks for a number on the console until the answer is acceptable (see ConsoleInput.cpp).
  int64_t GetNumber(const char* prompt, const kwType::ckw& options);
  double GetFloat(const char* prompt, const kwType::ckw& options);

  HANDLE GetHandle() const { return m_output; }
  bool IsInvalid() const { return m_invalid; }
  const stConsoleCode_t& GetCode() const { return *m_code; }
  int GetTextCapacity() const { return (int)m_text.size(); }
  const char* GetText() const { return m_text.data(); }

 private:
  // Formats into the text buffer by the buffer's growth rule.
  void Format(const char* format, va_list args);
  void Play();
  // Number input (ConsoleInput.cpp): one answer line into line (at most 49 characters); false at
  // the end of the input.
  bool ReadAnswer(char* line);

  bool m_invalid = true;
  std::vector<char> m_text;
  std::unique_ptr<stConsoleCode_t> m_code;
  HANDLE m_output = nullptr;
  // The last line read was longer than the line buffer: its rest is dropped before the next read.
  bool m_inputRestPending = false;
};

// The process's console writer (made by the load-time path on first need).
CConsoleOutput& ConsoleWriter();
// Whether anything has been written to the console; the start-up banner is shown only before.
bool ConsoleWasUsed();
void MarkConsoleUsed();

// The front end: binds the writer to the standard output on first use, then forwards.
class CConsole {
 public:
  // Always true, also when the writer refused (callers print and go on).
  static bool printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static bool Write(const char* text);
  // One boxed line: the text between underlined, framed edges, in a colour word and background.
  static bool WriteBox(const char* text, const char* colour = nullptr, const char* background = nullptr);
  static bool SetFgColor(const char* word);
  static int64_t GetNumber(const char* prompt, const kwType::ckw& options = kwType::kNoOptions);
  static double GetFloat(const char* prompt, const kwType::ckw& options = kwType::kNoOptions);
};

// The colour code of a tag word (0 to 15, 16 for "default"), or -1.
int ConsoleColourCode(const char* word);

}  // namespace Quor
