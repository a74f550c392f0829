// CParseText: cuts a text for window output into text runs, line feeds and brace tags ("{red}",
// "{Arial,20}", "{}" closes the last tag), then measures its lines in the fonts the tags select,
// so that the window can place multi-line, multi-font text before writing it.
// Invariants:
// - core cannot reach the window: fonts, colours and text sizes come through CTextMeasurer, which
//   the window implements. The measuring pass changes the measurer's current font and puts the
//   first one back before it returns.
// - The token list is walked with bounds checks: a list that could not grow ends in the bounds box
//   and an exception, never in a read past its block.
// - A closing tag with nothing open is ignored; a line feed always ends a line (neither a tag's
//   blanks nor a quote swallow it), so line counts and offsets match the text.
#pragma once

#include <cstdint>

#include "core/Color.h"
#include "platform/Win32.h"

namespace Quor {

// What the parser needs of the window that will write the text.
class CTextMeasurer {
 public:
  virtual ~CTextMeasurer() = default;
  // A font made from a description without selecting it; null when it cannot be made.
  virtual HFONT GetFont(const char* description) = 0;
  // A font already known under that text; null when none.
  virtual HFONT FindNamedFont(const char* name) = 0;
  virtual HFONT GetCurrentFont() = 0;
  // Makes the font current; a null font changes nothing.
  virtual HFONT SelectFont(HFONT font) = 0;
  // Size of the text in the current font.
  virtual SIZE GetTextSize(const char* text) = 0;
  // A named colour; found false when the text names none.
  virtual RgbColor GetColor(const char* text, bool* found) = 0;
};

class CParseText {
 public:
  enum eKind : int32_t {
    kRun = 0,
    kColorTag = 1,
    kFontTag = 3,
    kCloseTag = 4,
    kLineFeed = 5,
    kUnknownTag = 6,
    kEnd = 7,
  };

  // One token, and (written by the measuring pass over the same records, in order) one line record.
  struct TextData {
    int32_t kind = kEnd;
    int32_t start = 0;               // run: offset of its first character; line feed: offset just after it
    int32_t length = 0;              // run: number of characters
    uint8_t lineFlag = 0;            // line record: 0 text line, 1 line feed
    int32_t line[4] = {0, 0, 0, 0};  // line record: start, length, width, height
    union {
      struct {
        HFONT font;
        HFONT saved;  // the font that was current when the measuring pass applied the tag
      } font;
      RgbColor color;
    } value{};
  };

  // The growing block of tokens. A failed growth leaves it without a block.
  struct stTokenList_t {
    int32_t capacity = 0;
    TextData* block = nullptr;
    bool growthFailed = false;  // once lost, the list stores no more tokens
    // Bounds-checked access (the bounds box and an exception on a miss).
    TextData& At(int index);
  };

  struct stParseResult_t {
    stTokenList_t* list = nullptr;
    int32_t count = 0;    // after parsing: tokens; after measuring: lines
    int32_t records = 0;  // after measuring: line records written
    int32_t lines = 0;    // after parsing: 1 + line feeds
    int32_t width = 0;    // after measuring: widest text line
    int32_t height = 0;   // after measuring: total height
  };

  // The tokens that grow a list at once.
  static constexpr int kGrowStep = 20;
  // Open tags a line can hold; deeper ones are applied but not remembered.
  static constexpr int kMaxOpenTags = 200;

  // The area's size is taken and not used: nothing in the parsing depends on it.
  explicit CParseText(CTextMeasurer* window, const SIZE* areaSize = nullptr);
  ~CParseText();
  CParseText(const CParseText&) = delete;
  CParseText& operator=(const CParseText&) = delete;

  stParseResult_t& ParseLines(stParseResult_t& result, const char* text);
  void WalkTokens(const char* text, stParseResult_t& result);
  // Walks the tokens and cuts the text into its lines without keeping them: a check that the list
  // is walkable (an empty list is the bounds failure).
  void GetTextRuns(const char* text, stParseResult_t& result);

  // The token list for test access: for failing its growth on purpose.
  stTokenList_t* GetTokenList() { return m_tokens; }

 private:
  void AddToken(int& count, const TextData& token);
  void CloseRun(int& count, int runStart, int position);

  stTokenList_t* m_tokens;
  CTextMeasurer* m_window;  // not owned
};

}  // namespace Quor
