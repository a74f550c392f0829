// Cleaning of multi-line texts and splitting them into line items.
#include "core/TextLines.h"

#include <cstring>
#include <string>

namespace Quor {

namespace {

bool IsControlByte(char c) { return (unsigned char)c < 32; }

struct stMarker_t {
  const char* word;
  uint8_t state;
};

// The words a line may end with to say whether its item starts checked.
constexpr stMarker_t kMarkers[] = {
    {"0", 0}, {"u", 0}, {"uc", 0}, {"f", 0}, {"unchecked", 0},
    {"1", 1}, {"c", 1}, {"ch", 1}, {"t", 1}, {"checked", 1},
};

// Longest run between the brackets that is still read as a marker.
constexpr size_t kMaxMarkerInside = 23;

}  // namespace

CString CleanText(const char* text) {
  CString out;
  if (!text || !*text) return out;
  size_t begin = 0, end = std::strlen(text);
  while (begin < end && IsControlByte(text[begin])) begin++;
  while (end > begin && IsControlByte(text[end - 1])) end--;
  std::string kept;
  kept.reserve(end - begin);
  for (size_t i = begin; i < end; i++) {
    char c = text[i];
    if (c == '\r') continue;
    kept.push_back(c);
    if (c == '\n') {
      while (i + 1 < end && (text[i + 1] == '\r' || text[i + 1] == '\n')) i++;
    }
  }
  out.Assign(kept.c_str());
  out.FixLength();
  return out;
}

std::vector<stLineItem_t> SplitLines(const CString& text) {
  std::vector<stLineItem_t> items;
  const char* p = text.GetText();
  if (!p || !*p) return items;
  while (*p) {
    const char* lineEnd = std::strchr(p, '\n');
    size_t length = lineEnd ? (size_t)(lineEnd - p) : std::strlen(p);
    if (length > 0) {
      std::string line(p, length);
      stLineItem_t item;
      size_t open = line.find('[');
      if (open != std::string::npos) {
        size_t close = line.find(']', open + 1);
        if (close != std::string::npos && close - open - 1 <= kMaxMarkerInside) {
          std::string inside = line.substr(open + 1, close - open - 1);
          for (const auto& m : kMarkers) {
            if (EqualsNoCase(inside.c_str(), m.word)) {
              item.state = m.state;
              line.resize(open);
              break;
            }
          }
        }
      }
      item.text.Assign(line.c_str());
      items.push_back(std::move(item));
    }
    if (!lineEnd) break;
    p = lineEnd + 1;
  }
  return items;
}

}  // namespace Quor
