// Mouse-region styles: the style text a script gives for how points are drawn, and the
// process-wide default style that new points start from.
// Invariants:
// - The default style is shared by every region of the process and guarded by its own lock; a
//   region that holds its own lock may take this one, never the other way round.
// - Parsing never fails: what the text does not reach keeps the base style's value.
// Sections: Default style, Text scanning, Lists, Items
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "draw/MouseRegion.h"

namespace Quor {

// [SECTION] Default style

namespace {

// Constant-initialised: the built-in style is the record's own member defaults.
constinit CSpinLock g_styleLock;
constinit stMouseRegionStyle_t g_currentStyle{};

}  // namespace

stMouseRegionStyle_t CMouseRegion::BuiltInStyle() { return stMouseRegionStyle_t{}; }

stMouseRegionStyle_t CMouseRegion::CurrentDefaultStyle() {
  g_styleLock.Lock();
  stMouseRegionStyle_t style = g_currentStyle;
  g_styleLock.Unlock();
  return style;
}

stMouseRegionStyle_t CMouseRegion::ReplaceDefaultStyle(const char* text, bool fromBuiltIn) {
  g_styleLock.Lock();
  if (!text || !*text) {
    g_currentStyle = BuiltInStyle();
  } else {
    g_currentStyle = ParseStyle(text, fromBuiltIn ? BuiltInStyle() : g_currentStyle);
  }
  stMouseRegionStyle_t style = g_currentStyle;
  g_styleLock.Unlock();
  return style;
}

// [SECTION] Text scanning

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(char c) { return IsLetter(c) || (c >= '0' && c <= '9'); }
bool IsBlankOrControl(char c) { return (unsigned char)c <= 32 || c == 127; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The length of the value at the start of s: up to the first comma outside quotes, brackets and
// braces (colour text may carry its own commas inside them).
size_t NextStyleItem(std::string_view s) {
  int depth = 0;
  char quote = 0;
  for (size_t i = 0; i < s.size(); i++) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[' || c == '{') {
      depth++;
    } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
      depth--;
    } else if (c == ',' && depth == 0) {
      return i;
    }
  }
  return s.size();
}

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

int ShapeWord(std::string_view word) {
  if (word == "square" || word == "rectangle") return 0;
  if (word == "circle") return 1;
  if (word == "none") return 2;
  return -1;
}

enum class eStyleKey { Shape, Fill, Pen, PenSize, Ignored, Hide, Show };

struct stStyleKey_t {
  const char* name;
  eStyleKey key;
};

constexpr stStyleKey_t kStyleKeys[] = {
    {"shape", eStyleKey::Shape},
    {"shapes", eStyleKey::Shape},
    {"color", eStyleKey::Fill},
    {"colors", eStyleKey::Fill},
    {"pencolor", eStyleKey::Pen},
    {"pencolors", eStyleKey::Pen},
    {"bordercolor", eStyleKey::Pen},
    {"bordercolors", eStyleKey::Pen},
    {"pensize", eStyleKey::PenSize},
    {"pensizes", eStyleKey::PenSize},
    {"bordersize", eStyleKey::PenSize},
    {"bordersizes", eStyleKey::PenSize},
    {"size", eStyleKey::Ignored},
    {"sizes", eStyleKey::Ignored},
    {"default", eStyleKey::Ignored},
    {"none", eStyleKey::Ignored},
    {"hide", eStyleKey::Hide},
    {"hidden", eStyleKey::Hide},
    {"disabled", eStyleKey::Hide},
    {"disable", eStyleKey::Hide},
    {"off", eStyleKey::Hide},
    {"enable", eStyleKey::Show},
    {"on", eStyleKey::Show},
};

const stStyleKey_t* FindKey(std::string_view word) {
  for (const stStyleKey_t& k : kStyleKeys)
    if (word == k.name) return &k;
  return nullptr;
}

// After an item: a comma followed at once by a letter starts another item. Items hand on the text
// that goes on instead of parsing it themselves, so a long chain of items costs no stack.
std::string_view Following(std::string_view rest) {
  rest = Trim(rest);
  if (rest.size() >= 2 && rest[0] == ',' && IsLetter(rest[1])) return rest.substr(1);
  return {};
}

// [SECTION] Lists
// A list gives the normal, hovered and selected states in turn. A comma followed by a letter
// separates two values; any other comma stands for an empty value, which keeps its state. A list
// that reached one state gives that value to all three; one that reached two gives the second's
// to the third.

struct stColorValue_t {
  RgbColor color;
  int opacity = 255;
};

// Reads values into the states; decide() answers for one value text: 1 taken, 0 empty (state
// kept), -1 not a value (the list ends there). Returns the text a list left unread when it ended on
// something that was not a value, else an empty view.
template <class Decide>
std::string_view ReadList(std::string_view s, int& reached, Decide decide) {
  reached = 0;
  while (reached < 3) {
    const size_t length = NextStyleItem(s);
    const std::string_view value = Trim(s.substr(0, length));
    if (decide(value, reached) < 0) return s;
    reached++;
    if (length >= s.size() || reached == 3) return {};
    s.remove_prefix(length);  // at the comma
    if (s.size() >= 2 && IsLetter(s[1])) {
      s.remove_prefix(1);
      continue;
    }
    // Any other comma is an empty value of its own.
    if (reached < 3) reached++;
    s.remove_prefix(1);
    if (reached == 3) return {};
    if (Trim(s).empty()) return {};
  }
  return {};
}

// The states a list did not reach take the value of the last one it reached.
template <class T>
void FillStates(T* values, bool* given, int reached) {
  if (reached == 1 && given[0]) values[1] = values[2] = values[0];
  if (reached == 2 && given[1]) values[2] = values[1];
}

std::string_view ReadColorList(std::string_view s, RgbColor* colors, int* opacities,
                               bool* anyGiven = nullptr) {
  stColorValue_t values[3];
  bool given[3] = {false, false, false};
  for (int i = 0; i < 3; i++) values[i] = {colors[i], opacities[i]};
  int reached = 0;
  std::string_view left = ReadList(s, reached, [&](std::string_view value, int state) {
    if (value.empty() || value == "default") return 0;
    if (value == "none") {
      values[state].opacity = 0;
      given[state] = true;
      return 1;
    }
    const std::string text(value);
    const stColorGradient_t parsed = stColorGradient_t::FromText(text.c_str());
    if (!parsed.color1.IsValid()) return -1;
    values[state] = {parsed.color1, parsed.hasOpacity1 ? parsed.opacity1 : 255};
    given[state] = true;
    return 1;
  });
  FillStates(values, given, reached);
  if (anyGiven) *anyGiven = given[0] || given[1] || given[2];
  for (int i = 0; i < 3; i++) {
    colors[i] = values[i].color;
    opacities[i] = values[i].opacity;
  }
  return left;
}

std::string_view ReadSizeList(std::string_view s, float* sizes) {
  bool given[3] = {false, false, false};
  int reached = 0;
  std::string_view left = ReadList(s, reached, [&](std::string_view value, int state) {
    if (value.empty()) return 0;
    const std::string text(value);
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return -1;
    sizes[state] = (float)number;
    given[state] = true;
    return 1;
  });
  FillStates(sizes, given, reached);
  return left;
}

// A list that ended on a word goes on as the next item.
std::string_view ListLeft(std::string_view left) {
  left = Trim(left);
  return !left.empty() && IsLetter(left[0]) ? left : std::string_view();
}

// [SECTION] Items

// Handles one item; returns the text to be read as the next item, or an empty view.
std::string_view ParseItem(std::string_view item, stMouseRegionStyle_t& style) {
  item = Trim(item);
  if (item.empty()) return {};
  size_t keyEnd = 0;
  if (item[0] == '{') {
    const size_t close = item.find('}');
    keyEnd = close == std::string_view::npos ? item.size() : close + 1;
  } else if (IsLetter(item[0])) {
    while (keyEnd < item.size() && IsAlnum(item[keyEnd])) keyEnd++;
  }
  const std::string_view word = item.substr(0, keyEnd);
  std::string_view rest = item.substr(keyEnd);
  while (!rest.empty() && (rest[0] == ' ' || rest[0] == '=')) rest.remove_prefix(1);

  const stStyleKey_t* key = FindKey(word);
  if (!key) {
    if (const int shape = ShapeWord(word); shape >= 0) {
      style.shape = shape;
      return Following(item.substr(keyEnd));
    }
    // A bare colour starts a fill-colour list; its first value is read without blanks.
    const size_t firstEnd = NextStyleItem(item);
    const std::string list = WithoutBlanks(item.substr(0, firstEnd)) + std::string(item.substr(firstEnd));
    const std::string_view first = std::string_view(list).substr(0, NextStyleItem(list));
    if (!stColorGradient_t::FromText(std::string(first).c_str()).color1.IsValid()) return {};
    // What the list leaves is a tail of the item itself: only the first value lost its blanks.
    const std::string_view left = ListLeft(ReadColorList(list, style.fill, style.fillOpacity));
    return item.substr(item.size() - left.size());
  }
  switch (key->key) {
    case eStyleKey::Shape: {
      size_t end = 0;
      while (end < rest.size() && IsAlnum(rest[end])) end++;
      if (const int shape = ShapeWord(rest.substr(0, end)); shape >= 0) style.shape = shape;
      return Following(rest.substr(end));
    }
    case eStyleKey::Fill:
      return ListLeft(ReadColorList(rest, style.fill, style.fillOpacity));
    case eStyleKey::Pen: {
      // A pen colour with no pen would never show: it brings a pen of one pixel.
      bool given = false;
      const bool noPen = style.penSize[0] == 0 && style.penSize[1] == 0 && style.penSize[2] == 0;
      std::string_view left = ReadColorList(rest, style.pen, style.penOpacity, &given);
      if (given && noPen) style.penSize[0] = style.penSize[1] = style.penSize[2] = 1.0f;
      return ListLeft(left);
    }
    case eStyleKey::PenSize:
      return ListLeft(ReadSizeList(rest, style.penSize));
    case eStyleKey::Hide:
      style.hidden = 1;
      break;
    case eStyleKey::Show:
      style.hidden = 0;
      break;
    case eStyleKey::Ignored:
      break;
  }
  return Following(rest);
}

}  // namespace

stMouseRegionStyle_t CMouseRegion::ParseStyle(const char* text, const stMouseRegionStyle_t& base) {
  stMouseRegionStyle_t style = base;
  if (!text) return style;
  // Lower case; runs of blanks and control characters become one blank; underscores go.
  std::string clean;
  for (const char* c = text; *c; c++) {
    if (*c == '_') continue;
    if (IsBlankOrControl(*c)) {
      if (clean.empty() || clean.back() != ' ') clean += ' ';
      continue;
    }
    clean += (char)std::tolower((unsigned char)*c);
  }
  std::string_view all(clean);
  while (!all.empty()) {
    const size_t semicolon = all.find(';');
    for (std::string_view item = all.substr(0, semicolon); !item.empty();) item = ParseItem(item, style);
    if (semicolon == std::string_view::npos) break;
    all.remove_prefix(semicolon + 1);
  }
  return style;
}

}  // namespace Quor
