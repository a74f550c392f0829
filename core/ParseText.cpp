// Tokenising and measuring of tagged window text.
#include "core/ParseText.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/CMemClass.h"
#include "core/String.h"

namespace Quor {

namespace {

// The terminator counts as blank here too, so a scan using this has to test for the end of the
// text first.
bool IsTagBlank(char c) {
  // A line feed is never skipped inside a tag: it must still end the line.
  return c != '\n' && (unsigned char)c <= 32;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The index is checked against the capacity, not against the tokens stored: a slot after the kEnd
// token passes, so a walk has to stop at kEnd.
CParseText::TextData& CParseText::stTokenList_t::At(int index) {
  if (block && index >= 0 && index < capacity) return block[index];
  MemBoundsFailure(index, capacity, __FILE__, __LINE__);
}

CParseText::CParseText(CTextMeasurer* window, const SIZE* /*areaSize*/)
    : m_tokens(new stTokenList_t), m_window(window) {}

CParseText::~CParseText() {
  std::free(m_tokens->block);
  delete m_tokens;
}

// The count is the caller's running index and starts at 0 for each parse, so a second parse writes
// over the block of the first. It goes on counting when a token could not be stored.
void CParseText::AddToken(int& count, const TextData& token) {
  stTokenList_t& list = *m_tokens;
  // Room is tested only at multiples of the step: count 20 with capacity 20 grows the block to 40,
  // while a capacity of 40 left by a longer text is used as it is.
  if (!list.growthFailed && list.capacity - count < kGrowStep && count % kGrowStep == 0) {
    int grown = (count / kGrowStep + 1) * kGrowStep;
    void* block = std::realloc(list.block, (size_t)grown * sizeof(TextData));
    if (!block) {
      // The list stays without a block; the walk reports it through its bounds check.
      std::free(list.block);
      list.block = nullptr;
      list.capacity = 0;
      // Without this flag a later multiple of the step would get a fresh block from realloc of
      // null, with nothing stored in its earlier slots.
      list.growthFailed = true;
    } else {
      list.block = (TextData*)block;
      list.capacity = grown;
    }
  }
  if (list.block && count < list.capacity) list.block[count] = token;
  count++;
}

// An empty stretch, as between two adjacent tags, makes no token.
void CParseText::CloseRun(int& count, int runStart, int position) {
  if (position <= runStart) return;
  TextData run;
  run.kind = kRun;
  run.start = runStart;
  run.length = position - runStart;
  AddToken(count, run);
}

CParseText::stParseResult_t& CParseText::ParseLines(stParseResult_t& result, const char* text) {
  if (!text) text = "";
  int count = 0;
  int lines = 1;
  int runStart = 0;
  int i = 0;
  while (text[i]) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      // A quote lets the next character stand as text (a brace, another quote), but not a line
      // feed and not the end of the text.
      i++;
      if (text[i] && text[i] != '\n') i++;
      // The run start stays put, so the quote mark itself remains in the run. Marks are not
      // paired: in '{a'b the first shields the brace and the second shields b.
      continue;
    }
    if (c == '\n') {
      lines++;
      CloseRun(count, runStart, i);
      TextData feed;
      feed.kind = kLineFeed;
      feed.start = i + 1;
      AddToken(count, feed);
      runStart = ++i;
      continue;
    }
    if (c != '{') {
      i++;
      continue;
    }
    CloseRun(count, runStart, i);
    int tagStart = i + 1;
    int j = tagStart;
    while (text[j] && IsTagBlank(text[j])) j++;
    // "{}", "{ }" and "{\}" all close a tag. For "{\}" at offset 0, j is 1 and scanning resumes at
    // 3.
    if (text[j] == '}' || (text[j] == '\\' && text[j + 1] == '}')) {
      TextData close;
      close.kind = kCloseTag;
      AddToken(count, close);
      i = (text[j] == '}' ? j : j + 1) + 1;
      runStart = i;
      continue;
    }
    int k = tagStart;
    while (text[k] && text[k] != '}' && text[k] != '\n') k++;
    if (text[k] != '}') {
      // An unclosed tag: what it holds is not written; scanning goes on at the line feed or end.
      i = k;
      runStart = k;
      continue;
    }
    CString tag;
    tag.SetN(text + tagStart, k - tagStart);
    tag.Trim();
    const char* name = tag.GetText();
    TextData token;
    // An unrecognised tag still becomes a token, so that its own "{}" pairs with it: in
    // "{red}{foo}a{}b" the "{}" closes foo and red stays open.
    token.kind = kUnknownTag;
    if (IsDigit(name[0])) {
      // A name that starts with a digit is taken as a font description and is not looked up as a
      // colour; "0" stays unknown.
      if (std::atoi(name) != 0 && m_window) {
        token.kind = kFontTag;
        token.value.font.font = m_window->GetFont(name);
        token.value.font.saved = nullptr;
      }
    } else if (m_window) {
      // Fonts are asked before colours, so a name known as both selects the font.
      if (HFONT font = m_window->FindNamedFont(name)) {
        token.kind = kFontTag;
        token.value.font.font = font;
        token.value.font.saved = nullptr;
      } else {
        bool found = false;
        RgbColor color = m_window->GetColor(name, &found);
        if (found) {
          token.kind = kColorTag;
          token.value.color = color;
        }
      }
    }
    AddToken(count, token);
    i = k + 1;
    runStart = i;
  }
  CloseRun(count, runStart, i);
  TextData end;
  // Both walks stop at this token and do not look at the count.
  end.kind = kEnd;
  AddToken(count, end);
  result.list = m_tokens;
  result.count = count;
  result.lines = lines;
  return result;
}

// Text gathers in pending until the font changes or the line ends, so runs split only by colour
// tags are measured as one string. Needs the text that was parsed, since tokens hold offsets into
// it.
void CParseText::WalkTokens(const char* text, stParseResult_t& result) {
  if (!result.list) {
    result.count = 0;
    result.lines = 0;
    return;
  }
  if (!text) text = "";
  stTokenList_t& list = *result.list;
  // A lost block is reported here, before the measurer is asked for anything.
  if (!list.block || list.capacity == 0) MemBoundsFailure(0, list.capacity, __FILE__, __LINE__);
  const int textLength = (int)std::strlen(text);

  HFONT original = m_window ? m_window->GetCurrentFont() : nullptr;
  bool anySelected = false;
  int openTags[kMaxOpenTags];
  int openCount = 0;

  std::string pending;  // the characters of the line not yet measured
  int lineStart = 0, lineEnd = 0;
  int lineWidth = 0, lineHeight = 0, lastLineHeight = 0;
  bool lineHasText = false;
  int lines = 0, records = 0, widest = 0, total = 0;
  bool textLineAfterLastFeed = false;

  auto measurePending = [&]() {
    if (pending.empty()) return;
    SIZE size = m_window ? m_window->GetTextSize(pending.c_str()) : SIZE{0, 0};
    lineWidth += size.cx;
    if (size.cy > lineHeight) lineHeight = size.cy;
    pending.clear();
  };
  auto writeRecord = [&](uint8_t flag, int start, int length, int width, int height) {
    // Records cannot overtake the walk: a line feed with text before it writes two records but
    // used at least two tokens. Only the record fields change, so the tokens can still be walked
    // afterwards.
    TextData& r = list.At(records++);
    r.lineFlag = flag;
    r.line[0] = start;
    r.line[1] = length;
    r.line[2] = width;
    r.line[3] = height;
  };

  for (int t = 0;; t++) {
    // Copy the token: the line records are written over the same list as the walk goes.
    TextData token = list.At(t);
    HFONT toSelect = nullptr;
    bool select = false;
    const bool isEnd = token.kind == kEnd;
    const bool isFeed = token.kind == kLineFeed;

    if (token.kind == kColorTag || token.kind == kFontTag || token.kind == kUnknownTag) {
      if (openCount < kMaxOpenTags) openTags[openCount++] = t;
    }
    switch (token.kind) {
      case kRun:
        if (token.start >= 0 && token.length > 0 && token.start + token.length <= textLength) {
          pending.append(text + token.start, (size_t)token.length);
          lineEnd = token.start + token.length;
          lineHasText = true;
        }
        break;
      case kFontTag:
        if (m_window) {
          // Saved in the list, not in the copy, because the closing tag reads it back from there.
          list.At(t).value.font.saved = m_window->GetCurrentFont();
        }
        toSelect = token.value.font.font;
        select = toSelect != nullptr;
        break;
      case kCloseTag:
        if (openCount > 0) {
          const TextData& open = list.At(openTags[--openCount]);
          if (open.kind == kFontTag) {
            toSelect = open.value.font.saved;
            select = true;
          }
        }
        break;
      case kLineFeed:
      case kEnd:
        // Tags do not carry over to the next line. Unwinding runs from the innermost out, so the
        // last font kept is the one that was current before the line's first remembered font tag.
        while (openCount > 0) {
          const TextData& open = list.At(openTags[--openCount]);
          if (open.kind == kFontTag) {
            toSelect = open.value.font.saved;
            select = true;
          }
        }
        break;
      default:
        break;
    }

    // Has to come before the record and the font change: the pending text belongs to the old font,
    // and the record needs its width.
    if (select || isFeed || isEnd) measurePending();
    if (isFeed || isEnd) {
      if (lineHasText) {
        // The length spans tags up to the end of the last run: "{red}ab{}" gives start 0 and
        // length 7.
        writeRecord(0, lineStart, lineEnd - lineStart, lineWidth, lineHeight);
        if (lineWidth > widest) widest = lineWidth;
        lastLineHeight = lineHeight;
        textLineAfterLastFeed = true;
      }
      lineWidth = 0;
      lineHeight = 0;
      lineHasText = false;
    }
    if (isFeed) {
      // An empty line takes the height of the last text line, or 0 when there was none: with
      // 16-pixel text, "a\n\nb" comes to 3 lines and 48.
      writeRecord(1, token.start, 1, 0, lastLineHeight);
      total += lastLineHeight;
      lines++;
      lineStart = token.start;
      lineEnd = token.start;
      textLineAfterLastFeed = false;
    }
    if (select && toSelect && m_window) {
      m_window->SelectFont(toSelect);
      anySelected = true;
    }
    if (isEnd) break;
  }
  if (anySelected && m_window) m_window->SelectFont(original);

  // Text after the last feed is a line of its own; "a\n" counts as one line here, though parsing
  // reported two.
  if (textLineAfterLastFeed) {
    lines++;
    total += lastLineHeight;
  }
  result.count = lines;
  result.records = records;
  result.width = widest;
  result.height = total;
}

void CParseText::GetTextRuns(const char* text, stParseResult_t& result) {
  if (!result.list) return;
  if (!text) text = "";
  stTokenList_t& list = *result.list;
  const int textLength = (int)std::strlen(text);
  int lineStart = 0;
  for (int t = 0;; t++) {
    const TextData& token = list.At(t);
    if (token.kind == kLineFeed || token.kind == kEnd) {
      // A feed's start lies just after it, so one less is where its line ends.
      int end = token.kind == kLineFeed ? token.start - 1 : textLength;
      if (end > textLength) end = textLength;
      std::string line;
      if (end > lineStart) line.assign(text + lineStart, (size_t)(end - lineStart));
      lineStart = token.start;
      if (token.kind == kEnd) break;
    }
  }
}

}  // namespace Quor
