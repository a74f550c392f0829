// The console writer's output half: the tag tables, compiling tagged text into items, playing the
// items against the console, formatting, and the CConsole front end.
// Invariants:
// - The code area never takes a part of a UTF-8 character: a character is stored whole or not at
//   all, and it counts as one column, so column tags and TABs line up after non-ASCII text.
// - A tag that cannot be made into an item (unknown word, bad value, no closing brace, too long)
//   leaves its opening brace as text and the walk goes on right after it, so nothing is swallowed.
// - The console-used flag is set before the application starts up from a write: start-up shows
//   its banner only on a console nothing has been written to.
// Sections: Tag tables, Compile, Play, Formatting, Front end
#include "app/ConsoleOutput.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/AppLoadTime.h"
#include "app/CQuorkit.h"

namespace Quor {

namespace {

std::atomic<bool> g_consoleUsed{false};

// [SECTION] Tag tables

constexpr int kDefaultColour = 16;
// The foreground of "default" outside a text: the console's own start colour.
constexpr WORD kStartForeground = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

enum class eTagKind : uint8_t { Colour, Attribute, LineEnd };

struct stTagWord_t {
  const char* word;
  eTagKind kind;
  int value;  // colour code, or attribute flag
};

// Colour words first (their order is the order of the colour codes), then the cell attributes and
// the line end. No word names code 8.
constexpr stTagWord_t kTagWords[] = {
    {"black", eTagKind::Colour, 0},
    {"blk", eTagKind::Colour, 0},
    {"darkblue", eTagKind::Colour, 1},
    {"db", eTagKind::Colour, 1},
    {"darkgreen", eTagKind::Colour, 2},
    {"dg", eTagKind::Colour, 2},
    {"darkcyan", eTagKind::Colour, 3},
    {"dc", eTagKind::Colour, 3},
    {"darkRed", eTagKind::Colour, 4},
    {"dr", eTagKind::Colour, 4},
    {"darkpurple", eTagKind::Colour, 5},
    {"dp", eTagKind::Colour, 5},
    {"darkmagenta", eTagKind::Colour, 5},
    {"dm", eTagKind::Colour, 5},
    {"darkYellow", eTagKind::Colour, 6},
    {"dy", eTagKind::Colour, 6},
    {"gray", eTagKind::Colour, 7},
    {"grey", eTagKind::Colour, 7},
    {"gry", eTagKind::Colour, 7},
    {"blue", eTagKind::Colour, 9},
    {"b", eTagKind::Colour, 9},
    {"green", eTagKind::Colour, 10},
    {"g", eTagKind::Colour, 10},
    {"cyan", eTagKind::Colour, 11},
    {"c", eTagKind::Colour, 11},
    {"red", eTagKind::Colour, 12},
    {"r", eTagKind::Colour, 12},
    {"purple", eTagKind::Colour, 13},
    {"p", eTagKind::Colour, 13},
    {"magenta", eTagKind::Colour, 13},
    {"m", eTagKind::Colour, 13},
    {"Yellow", eTagKind::Colour, 14},
    {"y", eTagKind::Colour, 14},
    {"w", eTagKind::Colour, 15},
    {"white", eTagKind::Colour, 15},
    {"default", eTagKind::Colour, kDefaultColour},
    {"u", eTagKind::Attribute, COMMON_LVB_UNDERSCORE},
    {"vl", eTagKind::Attribute, COMMON_LVB_GRID_LVERTICAL},
    {"vr", eTagKind::Attribute, COMMON_LVB_GRID_RVERTICAL},
    {"ht", eTagKind::Attribute, COMMON_LVB_GRID_HORIZONTAL},
    {"hb", eTagKind::Attribute, COMMON_LVB_UNDERSCORE},
    {"rev", eTagKind::Attribute, COMMON_LVB_REVERSE_VIDEO},
    {"_", eTagKind::LineEnd, 0},
};

// Words that take a value after "=".
enum class eValueWord : uint8_t { None, LineBackground, Background, Column };
struct stValueWord_t {
  const char* word;
  eValueWord kind;
};
constexpr stValueWord_t kValueWords[] = {
    {"lbg", eValueWord::LineBackground}, {"bg", eValueWord::Background}, {"x", eValueWord::Column}};

bool SameWord(const char* a, const char* b) {
  for (; *a && *b; a++, b++) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = (char)(x + 32);
    if (y >= 'A' && y <= 'Z') y = (char)(y + 32);
    if (x != y) return false;
  }
  return *a == *b;
}

const stTagWord_t* FindTagWord(const char* word) {
  for (const stTagWord_t& entry : kTagWords)
    if (SameWord(entry.word, word)) return &entry;
  return nullptr;
}

eValueWord FindValueWord(const char* word) {
  for (const stValueWord_t& entry : kValueWords)
    if (SameWord(entry.word, word)) return entry.kind;
  return eValueWord::None;
}

// The number of bytes of the UTF-8 character that starts with lead (1 for a byte that starts none).
int Utf8Length(unsigned char lead) {
  if (lead >= 0xC0 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  return 1;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

int ConsoleColourCode(const char* word) {
  if (!word) return -1;
  const stTagWord_t* entry = FindTagWord(word);
  return entry && entry->kind == eTagKind::Colour ? entry->value : -1;
}

bool ConsoleWasUsed() { return g_consoleUsed.load(std::memory_order_acquire); }
void MarkConsoleUsed() { g_consoleUsed.store(true, std::memory_order_release); }

CConsoleOutput::CConsoleOutput() : m_text(kFirstCapacity, '\0'), m_code(new(std::nothrow) stConsoleCode_t) {}

void CConsoleOutput::Attach(HANDLE output) {
  m_output = output == INVALID_HANDLE_VALUE ? nullptr : output;
  m_invalid = !m_output || !m_code || m_text.empty();
}

// [SECTION] Compile

namespace {

// Collects the items of one text into a code record within its budget.
class CCodeBuilder {
 public:
  explicit CCodeBuilder(stConsoleCode_t& record) : m_record(record) {}

  int Free() const { return stConsoleCode_t::kBudget - m_record.length; }
  // One- and two-byte items need one free byte; the area has room for the second.
  bool PutSmall(std::initializer_list<unsigned char> bytes) {
    if (Free() < 1) return false;
    for (unsigned char b : bytes) m_record.code[m_record.length++] = b;
    return true;
  }
  // Colour items need more than four free bytes, the other tag items more than three.
  bool PutTag(std::initializer_list<unsigned char> bytes) {
    unsigned char item = bytes.begin()[0];
    int need = item == CConsoleOutput::kItemFg || item == CConsoleOutput::kItemBg ? 4 : 3;
    if (Free() <= need) return false;
    for (unsigned char b : bytes) m_record.code[m_record.length++] = b;
    return true;
  }
  // A whole UTF-8 character, or nothing when it does not fit.
  bool PutCharacter(const unsigned char* bytes, int count) {
    if (Free() < count) return false;
    for (int i = 0; i < count; i++) m_record.code[m_record.length++] = bytes[i];
    return true;
  }

 private:
  stConsoleCode_t& m_record;
};

// What the walk does after a brace: how many bytes were used, and whether the brace was a tag.
struct stTagResult_t {
  bool tag;     // false: the brace is text and the walk goes on after it
  size_t used;  // bytes from the brace to the closing one, both included
  bool end;     // the text ended inside the tag
};

// Reads the tag whose brace is at text[0] and stores its item.
stTagResult_t CompileTag(const unsigned char* text, CCodeBuilder& out, stConsoleCode_t& record) {
  constexpr size_t kWordLimit = 40;
  char word[kWordLimit + 1] = {};
  char value[kWordLimit + 1] = {};
  size_t wordLength = 0, valueLength = 0;
  eValueWord valueWord = eValueWord::None;
  size_t i = 1;
  for (;; i++) {
    unsigned char c = text[i];
    if (c == 0) return {false, 0, true};
    if (i > 1 && (c == ' ' || c == '\t')) continue;
    if (c == '}') break;
    if (valueWord == eValueWord::None && (c == '=' || (c >= '0' && c <= '9'))) {
      valueWord = FindValueWord(word);
      if (valueWord == eValueWord::None) continue;  // not a value word: the byte is dropped
      if (c == '=') continue;
    }
    if (valueWord == eValueWord::None)
      word[wordLength++] = (char)c;
    else
      value[valueLength++] = (char)c;
    if (wordLength + valueLength >= kWordLimit) return {false, 0, false};
  }
  const size_t used = i + 1;
  const stTagResult_t stored{true, used, false};
  if (valueWord == eValueWord::None) {
    const stTagWord_t* entry = FindTagWord(word);
    if (!entry) return {false, 0, false};
    switch (entry->kind) {
      case eTagKind::Colour: {
        bool isDefault = entry->value == kDefaultColour;
        out.PutTag({CConsoleOutput::kItemFg, (unsigned char)(isDefault ? 0 : entry->value), isDefault, 0});
        return stored;
      }
      case eTagKind::Attribute:
        out.PutTag({CConsoleOutput::kItemAttr, (unsigned char)(entry->value & 0xFF),
                    (unsigned char)(entry->value >> 8)});
        return stored;
      case eTagKind::LineEnd:
        out.PutTag({CConsoleOutput::kItemLineEnd, 0, 0, 0});
        return stored;
    }
    return stored;
  }
  if (valueWord == eValueWord::Column) {
    long column = 0;
    size_t k = 0;
    for (; value[k] >= '0' && value[k] <= '9' && column <= 65535; k++)
      column = column * 10 + (value[k] - '0');
    if (k == 0 || column < 1 || column > 65534) return {false, 0, false};
    out.PutTag({CConsoleOutput::kItemColumn, (unsigned char)(column & 0xFF), (unsigned char)(column >> 8)});
    return stored;
  }
  int code = ConsoleColourCode(value);
  if (code < 0) return {false, 0, false};
  bool isDefault = code == kDefaultColour;
  if (valueWord == eValueWord::Background) {
    out.PutTag({CConsoleOutput::kItemBg, (unsigned char)(isDefault ? 0 : code * 16), isDefault, 0});
  } else {
    record.lineBackground = isDefault ? CConsoleOutput::kDefaultLineBackground : code * 16;
  }
  return stored;
}

}  // namespace

bool CConsoleOutput::Compile(const char* text) {
  if (!m_code) return false;
  stConsoleCode_t& record = *m_code;
  record.length = 0;
  record.lineBackground = kNoLineBackground;
  record.code[0] = 0;
  if (!text || !*text) return false;
  CCodeBuilder out(record);
  const unsigned char* p = (const unsigned char*)text;
  while (*p && out.Free() > 0) {
    unsigned char c = *p;
    if (c == '{') {
      unsigned char next = p[1];
      if (next == '{') {
        out.PutSmall({'{'});
        p += 2;
        continue;
      }
      if (next == '}' || (next == '/' && p[2] == '}')) {
        out.PutSmall({kItemClose});
        p += next == '}' ? 2 : 3;
        continue;
      }
      bool startsTag = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '_';
      if (startsTag) {
        stTagResult_t tag = CompileTag(p, out, record);
        if (tag.tag) {
          p += tag.used;
          continue;
        }
      }
      out.PutSmall({'{'});
      p++;
      continue;
    }
    if (c >= 0x80) {
      // A character is its lead byte and the continuation bytes that follow it; a stray byte
      // stands alone.
      int count = 1;
      int expected = IsContinuation(c) ? 1 : Utf8Length(c);
      while (count < expected && IsContinuation(p[count])) count++;
      if (!out.PutCharacter(p, count)) break;
      p += count;
      continue;
    }
    if (c >= 32 || c == '\t' || c == '\n' || c == 7)
      out.PutSmall({c});
    else
      out.PutSmall({kItemSingle, c});
    p++;
  }
  record.code[record.length] = 0;
  return true;
}

// [SECTION] Play

void CConsoleOutput::Play() {
  const stConsoleCode_t& record = *m_code;
  HANDLE out = m_output;
  DWORD written = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(out, &info)) {
    info.wAttributes = kStartForeground;
    info.dwMaximumWindowSize.X = 80;
  }
  const WORD start = info.wAttributes;
  WORD current = start;
  WORD saved[10];
  int depth = 0;
  int column = 0;

  auto setAttribute = [&](WORD attribute) { SetConsoleTextAttribute(out, attribute); };
  auto push = [&]() {
    if (depth < 10) saved[depth++] = current;
  };
  auto blanks = [&](int count) {
    static const char kBlanks[] = "                                ";
    for (int left = count; left > 0;) {
      int n = left < 32 ? left : 32;
      WriteConsoleA(out, kBlanks, (DWORD)n, &written, nullptr);
      left -= n;
    }
    column += count;
  };

  if (record.lineBackground != kNoLineBackground) {
    WORD background =
        record.lineBackground == kDefaultLineBackground ? (WORD)(start & 0xF0) : (WORD)record.lineBackground;
    FillConsoleOutputAttribute(out, background, (DWORD)info.dwMaximumWindowSize.X,
                               COORD{0, info.dwCursorPosition.Y}, &written);
    current = (WORD)((start & 0xFF0F) | background);
    setAttribute(current);
  }

  const unsigned char* code = record.code;
  const int length = record.length;
  int runStart = -1;
  auto flush = [&](int end) {
    if (runStart < 0) return;
    WriteConsoleA(out, code + runStart, (DWORD)(end - runStart), &written, nullptr);
    for (int k = runStart; k < end; k++)
      if (!IsContinuation(code[k])) column++;
    runStart = -1;
  };

  for (int i = 0; i < length;) {
    unsigned char c = code[i];
    bool character = c >= 32;
    if (character) {
      if (runStart < 0) runStart = i;
      i++;
      continue;
    }
    flush(i);
    switch (c) {
      case '\t': {
        int rest = column % 4;
        blanks(rest == 0 ? 4 : rest);
        i++;
        break;
      }
      case '\n':
        WriteConsoleA(out, "\n", 1, &written, nullptr);
        column = 0;
        i++;
        break;
      case 7:
        i++;
        break;
      case kItemSingle:
        WriteConsoleA(out, code + i + 1, 1, &written, nullptr);
        i += 2;
        break;
      case kItemClose:
        if (depth > 0) {
          current = saved[--depth];
          setAttribute(current);
        }
        i++;
        break;
      case kItemFg:
      case kItemBg: {
        bool isDefault = code[i + 2] != 0;
        WORD value = code[i + 1];
        WORD attribute;
        if (c == kItemFg)
          attribute = (WORD)((current & 0xFFF0) | (isDefault ? (start & 0x0F) : value));
        else
          attribute = (WORD)((current & 0xFF0F) | (isDefault ? (start & 0xF0) : value));
        setAttribute(attribute);
        push();
        current = attribute;
        i += 4;
        break;
      }
      case kItemColumn: {
        int target = code[i + 1] | (code[i + 2] << 8);
        if (column < target) blanks(target - column);
        i += 3;
        break;
      }
      case kItemAttr: {
        WORD flag = (WORD)(code[i + 1] | (code[i + 2] << 8));
        push();
        current = (WORD)(current | flag);
        setAttribute(current);
        i += 3;
        break;
      }
      case kItemLineEnd:
        if (depth > 0) {
          current = saved[--depth];
          setAttribute(current);
        }
        // One blank where a single-byte console showed its blank-looking last code point.
        blanks(1);
        i += 4;
        break;
      default:
        i++;
        break;
    }
  }
  flush(length);
  setAttribute(start);
}

bool CConsoleOutput::Write(const char* text) {
  // Marked before the application may start here, so that its banner does not follow this text.
  if (!m_invalid && m_output) MarkConsoleUsed();
  CQuorkit::EnsureStatic();
  if (m_invalid || !m_output) return false;
  if (!Compile(text) || m_code->length == 0) return false;
  Play();
  return true;
}

bool CConsoleOutput::SetFgColor(const char* word) {
  CQuorkit::EnsureStatic();
  if (m_invalid || !m_output || !word || !*word) return false;
  int code = ConsoleColourCode(word);
  if (code < 0) return false;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(m_output, &info)) info.wAttributes = kStartForeground;
  WORD foreground = code == kDefaultColour ? kStartForeground : (WORD)code;
  SetConsoleTextAttribute(m_output, (WORD)((info.wAttributes & 0xFFF0) | foreground));
  return true;
}

// [SECTION] Formatting

void CConsoleOutput::Format(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(m_text.data(), m_text.size(), format ? format : "", args);
  if (length >= (int)m_text.size() && (int)m_text.size() <= kGrowLimit) {
    m_text.resize((size_t)length + 1);
    std::vsnprintf(m_text.data(), m_text.size(), format, again);
  }
  if (length < 0) m_text[0] = 0;
  va_end(again);
}

bool CConsoleOutput::vprintf(const char* format, va_list args) {
  // The application starts before the text is formatted: its start-up may print through this
  // same buffer.
  if (!m_invalid && m_output) MarkConsoleUsed();
  CQuorkit::EnsureStatic();
  if (m_invalid || !m_output) return false;
  Format(format, args);
  Write(m_text.data());
  return true;
}

bool CConsoleOutput::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool result = vprintf(format, args);
  va_end(args);
  return result;
}

// [SECTION] Front end

namespace {

CConsoleOutput& BoundWriter() {
  CConsoleOutput& writer = ConsoleWriter();
  if (!writer.GetHandle()) writer.Attach(GetStdHandle(STD_OUTPUT_HANDLE));
  return writer;
}

}  // namespace

bool CConsole::printf(const char* format, ...) {
  CConsoleOutput& writer = BoundWriter();
  if (writer.IsInvalid()) return true;
  // The application may start here and print through the same buffer: it starts before this text
  // is formatted, and without its banner, as the console now has output of the program's own.
  MarkConsoleUsed();
  va_list args;
  va_start(args, format);
  writer.vprintf(format, args);
  va_end(args);
  return true;
}

bool CConsole::Write(const char* text) { return BoundWriter().Write(text); }

bool CConsole::WriteBox(const char* text, const char* colour, const char* background) {
  if (!text || !*text) return false;
  std::string line;
  if (background && *background) line += std::string("{bg=") + background + "}";
  line += std::string("{") + (colour && *colour ? colour : "w") + "}";
  line += "{hb}{ht}{vl} {/}";
  line += text;
  line += "{vr} {/}";
  CConsoleOutput& writer = BoundWriter();
  MarkConsoleUsed();
  writer.Write(line.c_str());
  writer.Write("{_}\n");
  return true;
}

bool CConsole::SetFgColor(const char* word) { return BoundWriter().SetFgColor(word); }

int64_t CConsole::GetNumber(const char* prompt, const kwType::ckw& options) {
  return BoundWriter().GetNumber(prompt, options);
}

double CConsole::GetFloat(const char* prompt, const kwType::ckw& options) {
  return BoundWriter().GetFloat(prompt, options);
}

}  // namespace Quor
