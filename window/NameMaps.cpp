// The window's fixed name maps and the cap and join lookups the drawing options use.
#include "window/NameMaps.h"

#include <mutex>

namespace Quor {

namespace {

struct stNameCode_t {
  const char* key;
  int code;
};

// Keys stand in the form CleanNameText produces, or no lookup would match them. Both word orders
// are listed: "Arrow Anchor" and "anchor_arrow" each give 6.
constexpr stNameCode_t kCapNames[] = {
    {"default", 0},      {"flat", 1},          {"arrow", 2},       {"round", 3},       {"circle", 3},
    {"square", 4},       {"diamond", 5},       {"arrowanchor", 6}, {"roundanchor", 7}, {"circleanchor", 7},
    {"squareanchor", 8}, {"diamondanchor", 9}, {"anchorarrow", 6}, {"anchorround", 7}, {"anchorcircle", 7},
    {"anchorsquare", 8}, {"anchordiamond", 9}, {"undefined", 0},
};

constexpr stNameCode_t kJoinNames[] = {
    {"default", 4}, {"miter", 0}, {"miterclipped", 1}, {"clippedmiter", 1},
    {"round", 2},   {"bevel", 3}, {"beveled", 3},      {"bevelled", 3},
};

// "none" is listed twice; the map keeps the first.
constexpr stNameCode_t kWrapNames[] = {
    {"none", 0},   {"tiled", 0},  {"none", 0},     {"flip", 3},  {"flipx", 1},   {"flipy", 2},
    {"flipxy", 3}, {"mirror", 3}, {"mirrored", 3}, {"clamp", 4}, {"default", 3},
};

constexpr stNameCode_t kUpdateModeNames[] = {
    {"off", 0},     {"on", 1},   {"immediate", 3}, {"ontime", 2},
    {"ontimer", 2}, {"time", 2}, {"timed", 2},     {"timer", 2},
};

struct stNameMaps_t {
  stWordCodeMap_t cap, join, wrap, updateMode;
};

// The function-local static is built on first call, so the maps exist whichever caller comes
// first, and the references handed out below stay valid.
stNameMaps_t& Maps() {
  static stNameMaps_t maps;
  return maps;
}

template <size_t N>
void Fill(stWordCodeMap_t& map, const stNameCode_t (&list)[N]) {
  // emplace keeps an existing key, so the first of two entries stays.
  for (const auto& entry : list) map.emplace(entry.key, entry.code);
}

// A miss returns false and leaves code untouched; the lookups below rely on this to keep the
// caller's earlier value.
bool Find(const stWordCodeMap_t& map, const std::string& key, int& code) {
  if (key.empty()) return false;
  auto found = map.find(key);
  if (found == map.end()) return false;
  code = found->second;
  return true;
}

}  // namespace

const stWordCodeMap_t& CapNameMap() { return Maps().cap; }
const stWordCodeMap_t& JoinNameMap() { return Maps().join; }
const stWordCodeMap_t& WrapNameMap() { return Maps().wrap; }
const stWordCodeMap_t& UpdateModeNameMap() { return Maps().updateMode; }

// Callers arriving during the first run wait in call_once until all four maps are filled.
void InitWindowNameMaps() {
  static std::once_flag once;
  std::call_once(once, [] {
    stNameMaps_t& m = Maps();
    Fill(m.cap, kCapNames);
    Fill(m.join, kJoinNames);
    Fill(m.wrap, kWrapNames);
    Fill(m.updateMode, kUpdateModeNames);
  });
}

// Null gives an empty string. Commas are kept because LookupCapNames splits on them, and bytes
// outside A to Z pass unchanged whatever the locale.
std::string CleanNameText(const char* text) {
  std::string out;
  if (!text) return out;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == ' ' || c == '_' || c == '\t') continue;
    out.push_back(c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c);
  }
  return out;
}

// "Arrow, Round Anchor" cleans to "arrow,roundanchor" and sets 2 and 7; ",flat" sets only endCap,
// to 1. The split is at the first comma, so in "flat,round,square" the rest, "round,square",
// matches no name and endCap stays.
void LookupCapNames(const char* text, int& startCap, int& endCap) {
  std::string clean = CleanNameText(text);
  size_t comma = clean.find(',');
  if (comma == std::string::npos) {
    int code = 0;
    if (Find(CapNameMap(), clean, code)) startCap = endCap = code;
    return;
  }
  Find(CapNameMap(), clean.substr(0, comma), startCap);
  Find(CapNameMap(), clean.substr(comma + 1), endCap);
}

// "Clipped Miter" sets 1, and "default" does write 4; null or blank text leaves join as it was.
void LookupJoinName(const char* text, int& join) { Find(JoinNameMap(), CleanNameText(text), join); }

}  // namespace Quor
