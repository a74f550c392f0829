// The keyword name tables' rows and lookup.
#include "python/keywords/NameTables.h"

namespace Quorbind {

namespace {

// Turns static rows into two lookup maps and answers which option id, output word and value kind a
// Python keyword name stands for. BuildKeywordMaps copies the general and the vector rows into
// separate maps and has to run before the first lookup, because until then both maps are empty and
// every name misses. LookupKeyword takes one of those maps from its caller, normalises the name
// through KeywordKey and copies the matching entry into a hit. Nothing here writes to the maps
// after the build, so lookups only share read access.
struct stKeywordRow_t {
  // Compared exactly with KeywordKey's result, so it has to be written in lower case and without
  // underscores; a row spelled "Text_Color" could never be found.
  const char* key;
  // Copied by value into the map. Its canonical pointer is null or refers to a string literal, so
  // it stays valid for the life of the program.
  KeywordEntry entry;
};

// Several keys may share an id, and each row decides which word its alias writes. "xoffset" and
// "offsetx" both have id 5 and both give "offsetx", while "at" and "pos" share id 75 but each
// keeps its own word because canonical is null. Ids are explicit, so they need not follow row
// order and may have gaps. The kinds are cast from plain numbers that have to match the
// KeywordKind enumerators: renumbering that enum would silently change how these rows are read.
constexpr stKeywordRow_t kKeywordRows[] = {
    {"kw", {0, nullptr, KeywordKind(8)}},
    {"opts", {1, nullptr, KeywordKind(8)}},
    {"resizeok", {2, nullptr, KeywordKind(9)}},
    {"aftertitle", {3, nullptr, KeywordKind(9)}},
    {"beforetitle", {4, nullptr, KeywordKind(9)}},
    {"xoffset", {5, "offsetx", KeywordKind(3)}},
    {"offsetx", {5, nullptr, KeywordKind(3)}},
    {"yoffset", {6, "offsety", KeywordKind(3)}},
    {"offsety", {6, nullptr, KeywordKind(3)}},
    {"center", {7, nullptr, KeywordKind(10)}},
    {"centerx", {8, nullptr, KeywordKind(10)}},
    {"centery", {9, nullptr, KeywordKind(10)}},
    {"centerxy", {10, nullptr, KeywordKind(10)}},
    {"justcenter", {7, nullptr, KeywordKind(10)}},
    {"justcenterx", {8, nullptr, KeywordKind(10)}},
    {"justcentery", {9, nullptr, KeywordKind(10)}},
    {"justcenterxy", {10, nullptr, KeywordKind(10)}},
    {"textcenter", {11, "textcenterx", KeywordKind(10)}},
    {"justtextcenterx", {11, nullptr, KeywordKind(10)}},
    {"justtextcenter", {11, "textcenterx", KeywordKind(10)}},
    {"textcenterx", {11, nullptr, KeywordKind(10)}},
    {"horz", {12, nullptr, KeywordKind(10)}},
    {"horizontal", {12, "horz", KeywordKind(10)}},
    {"vert", {13, nullptr, KeywordKind(10)}},
    {"vertical", {13, "vert", KeywordKind(10)}},
    {"labelcolor", {14, nullptr, KeywordKind(1)}},
    {"valuecolor", {15, nullptr, KeywordKind(1)}},
    {"interact", {16, nullptr, KeywordKind(3)}},
    {"numlines", {17, nullptr, KeywordKind(3)}},
    {"wincolors", {18, nullptr, KeywordKind(10)}},
    {"password", {19, nullptr, KeywordKind(10)}},
    {"readonly", {20, nullptr, KeywordKind(10)}},
    {"multiline", {21, nullptr, KeywordKind(10)}},
    {"numbersonly", {22, nullptr, KeywordKind(10)}},
    {"wantreturn", {23, nullptr, KeywordKind(10)}},
    {"cbtitlecell", {24, nullptr, KeywordKind(9)}},
    {"titlecell", {24, "cbtitlecell", KeywordKind(9)}},
    {"title", {25, nullptr, KeywordKind(9)}},
    {"realtime", {26, nullptr, KeywordKind(10)}},
    {"directdraw", {27, nullptr, KeywordKind(10)}},
    {"padx", {28, nullptr, KeywordKind(3)}},
    {"pady", {29, nullptr, KeywordKind(3)}},
    {"range", {30, nullptr, KeywordKind(2)}},
    {"textcolor", {31, nullptr, KeywordKind(1)}},
    {"bgcolor", {32, nullptr, KeywordKind(1)}},
    {"fgcolor", {33, nullptr, KeywordKind(1)}},
    {"pencolor", {85, nullptr, KeywordKind(1)}},
    {"bordercolor", {86, nullptr, KeywordKind(1)}},
    {"color", {34, nullptr, KeywordKind(1)}},
    {"font", {35, nullptr, KeywordKind(0)}},
    {"labelfont", {36, nullptr, KeywordKind(0)}},
    {"label", {37, nullptr, KeywordKind(9)}},
    {"labelleft", {38, nullptr, KeywordKind(9)}},
    {"labelright", {39, nullptr, KeywordKind(9)}},
    {"labeltop", {40, nullptr, KeywordKind(9)}},
    {"labelbottom", {41, nullptr, KeywordKind(9)}},
    {"justbottomcenter", {42, nullptr, KeywordKind(10)}},
    {"justbottomleft", {43, nullptr, KeywordKind(10)}},
    {"justbottomright", {44, nullptr, KeywordKind(10)}},
    {"justtopcenter", {45, nullptr, KeywordKind(10)}},
    {"justtopleft", {46, nullptr, KeywordKind(10)}},
    {"justtopright", {47, nullptr, KeywordKind(10)}},
    {"default", {48, nullptr, KeywordKind(20)}},
    {"style", {49, nullptr, KeywordKind(9)}},
    {"reversed", {50, nullptr, KeywordKind(10)}},
    {"reverse", {50, "Reversed", KeywordKind(10)}},
    {"nocancel", {51, nullptr, KeywordKind(10)}},
    {"noclose", {52, nullptr, KeywordKind(10)}},
    {"allowclose", {53, nullptr, KeywordKind(10)}},
    {"quoricon", {54, nullptr, KeywordKind(11)}},
    {"noautoupdate", {55, nullptr, KeywordKind(10)}},
    {"progressbar", {56, nullptr, KeywordKind(10)}},
    {"waitforclose", {58, nullptr, KeywordKind(10)}},
    {"border", {59, nullptr, KeywordKind(10)}},
    {"noborder", {60, nullptr, KeywordKind(10)}},
    {"thickborder", {61, nullptr, KeywordKind(10)}},
    {"recessed", {62, nullptr, KeywordKind(10)}},
    {"recessedborder", {62, "recessed", KeywordKind(10)}},
    {"vscroll", {63, nullptr, KeywordKind(10)}},
    {"hscroll", {64, nullptr, KeywordKind(10)}},
    {"iconinfo", {65, nullptr, KeywordKind(10)}},
    {"iconstop", {66, nullptr, KeywordKind(10)}},
    {"iconwarning", {67, nullptr, KeywordKind(10)}},
    {"percent", {68, nullptr, KeywordKind(3)}},
    {"zoombox", {69, nullptr, KeywordKind(10)}},
    {"arrowbox", {70, nullptr, KeywordKind(10)}},
    {"noblanks", {71, nullptr, KeywordKind(10)}},
    {"cancelok", {72, nullptr, KeywordKind(10)}},
    {"maximize", {73, nullptr, KeywordKind(10)}},
    {"maximized", {73, "maximized", KeywordKind(10)}},
    {"size", {74, nullptr, KeywordKind(14)}},
    {"resize", {74, "size", KeywordKind(14)}},
    {"setsize", {74, "size", KeywordKind(14)}},
    {"winsize", {74, "size", KeywordKind(14)}},
    {"at", {75, nullptr, KeywordKind(13)}},
    {"pos", {75, nullptr, KeywordKind(13)}},
    {"hide", {76, "hidden", KeywordKind(10)}},
    {"hidden", {76, nullptr, KeywordKind(10)}},
    {"width", {77, nullptr, KeywordKind(3)}},
    {"height", {78, nullptr, KeywordKind(3)}},
    {"fullscreen", {79, nullptr, KeywordKind(10)}},
    {"autocapture", {80, nullptr, KeywordKind(10)}},
    {"popup", {81, nullptr, KeywordKind(10)}},
    {"normalized", {82, nullptr, KeywordKind(10)}},
    {"normalize", {82, "normalize", KeywordKind(10)}},
    {"noerror", {116, nullptr, KeywordKind(10)}},
    {"interactive", {116, nullptr, KeywordKind(10)}},
    {"asfloat", {83, nullptr, KeywordKind(10)}},
    {"gradientcolor", {87, nullptr, KeywordKind(1)}},
    {"pengradientcolor", {88, nullptr, KeywordKind(1)}},
    {"pensize", {84, nullptr, KeywordKind(4)}},
    {"bordersize", {84, nullptr, KeywordKind(4)}},
    {"x", {89, nullptr, KeywordKind(16)}},
    {"y", {90, nullptr, KeywordKind(17)}},
    {"angledeg", {91, nullptr, KeywordKind(4)}},
    {"angle", {92, nullptr, KeywordKind(4)}},
    {"opacity", {93, nullptr, KeywordKind(4)}},
    {"setcenter", {94, nullptr, KeywordKind(18)}},
    {"just", {95, nullptr, KeywordKind(19)}},
    {"textjust", {96, nullptr, KeywordKind(19)}},
    {"allowrollover", {97, nullptr, KeywordKind(10)}},
    {"updatenow", {98, nullptr, KeywordKind(10)}},
    {"update", {98, nullptr, KeywordKind(10)}},
    {"filled", {99, nullptr, KeywordKind(10)}},
    {"linecaps", {100, nullptr, KeywordKind(9)}},
    {"autodraw", {101, nullptr, KeywordKind(9)}},
    {"bindtowindow", {102, nullptr, KeywordKind(10)}},
    {"dontpromote", {103, nullptr, KeywordKind(10)}},
    {"boundbox", {104, nullptr, KeywordKind(15)}},
    {"setregion", {105, nullptr, KeywordKind(15)}},
    {"clipregion", {106, nullptr, KeywordKind(15)}},
    {"wingradient", {107, nullptr, KeywordKind(21)}},
    {"winpengradient", {108, nullptr, KeywordKind(21)}},
    {"gradientangle", {109, nullptr, KeywordKind(4)}},
    {"pengradientangle", {110, nullptr, KeywordKind(4)}},
    // The gradient angle in radians had factories but no name to reach them by.
    {"gradientanglerad", {111, nullptr, KeywordKind(4)}},
    {"pengradientanglerad", {112, nullptr, KeywordKind(4)}},
    {"jointype", {113, nullptr, KeywordKind(9)}},
    {"tension", {114, nullptr, KeywordKind(4)}},
    {"id", {115, nullptr, KeywordKind(4)}},
    {"peek", {116, nullptr, KeywordKind(10)}},
};

// Ids here are numbered separately from the general table: "color" is 1 here and 34 there, where 1
// belongs to "opts". An id therefore only has meaning together with the map it came from. Kinds
// can differ as well, as "opacity" is an integer here and a number there. Every canonical is null,
// so an alias such as "linecolor" is reported under its own key even though it shares id 1 with
// "color".
constexpr stKeywordRow_t kVectorKeywordRows[] = {
    {"labelup", {0, nullptr, KeywordKind(10)}},      {"color", {1, nullptr, KeywordKind(1)}},
    {"linecolor", {1, nullptr, KeywordKind(1)}},     {"labelcolor", {2, nullptr, KeywordKind(1)}},
    {"begcapcolor", {3, nullptr, KeywordKind(1)}},   {"endcapcolor", {4, nullptr, KeywordKind(1)}},
    {"begcap", {5, nullptr, KeywordKind(9)}},        {"endcap", {6, nullptr, KeywordKind(9)}},
    {"begcaptype", {5, nullptr, KeywordKind(9)}},    {"endcaptype", {6, nullptr, KeywordKind(9)}},
    {"begcapsize", {7, nullptr, KeywordKind(4)}},    {"endcapsize", {8, nullptr, KeywordKind(4)}},
    {"capsize", {9, nullptr, KeywordKind(4)}},       {"opacity", {10, nullptr, KeywordKind(3)}},
    {"title", {11, nullptr, KeywordKind(9)}},        {"angle", {12, nullptr, KeywordKind(4)}},
    {"angledeg", {12, nullptr, KeywordKind(4)}},     {"anglerad", {13, nullptr, KeywordKind(4)}},
    {"labelfont", {14, nullptr, KeywordKind(0)}},    {"font", {14, nullptr, KeywordKind(0)}},
    {"labeljust", {17, nullptr, KeywordKind(0)}},    {"just", {17, nullptr, KeywordKind(9)}},
    {"labelpad", {15, nullptr, KeywordKind(3)}},     {"labelpadx", {15, nullptr, KeywordKind(3)}},
    {"labelpady", {16, nullptr, KeywordKind(3)}},    {"padx", {15, nullptr, KeywordKind(3)}},
    {"pady", {16, nullptr, KeywordKind(3)}},         {"textsize", {18, nullptr, KeywordKind(9)}},
    {"labelopacity", {19, nullptr, KeywordKind(3)}}, {"textopacity", {19, nullptr, KeywordKind(3)}},
    {"textcolor", {2, nullptr, KeywordKind(1)}},     {"labelangle", {20, nullptr, KeywordKind(9)}},
    {"setcenter", {21, nullptr, KeywordKind(5)}},    {"showcenter", {22, nullptr, KeywordKind(6)}},
    {"linecaps", {23, nullptr, KeywordKind(9)}},
};

KeywordMap g_keywords;
KeywordMap g_vectorKeywords;

// N is deduced from the array, so a row added to either table is picked up without a count to
// maintain.
template <size_t N>
void Fill(KeywordMap& map, const stKeywordRow_t (&rows)[N]) {
  // A repeated key is dropped without any report, so a second row for an existing name has no
  // effect. The key text is copied into the map's own string.
  for (const stKeywordRow_t& row : rows) map.emplace(row.key, row.entry);  // emplace keeps the first
}

}  // namespace

void BuildKeywordMaps() {
  // The general map stands for both, since the two are filled together. The test takes no lock, so
  // the first call has to finish before another thread builds or looks up.
  if (!g_keywords.empty()) return;
  Fill(g_keywords, kKeywordRows);
  Fill(g_vectorKeywords, kVectorKeywordRows);
}

const KeywordMap& KeywordNameMap() { return g_keywords; }
const KeywordMap& VectorKeywordNameMap() { return g_vectorKeywords; }

// Copies the name byte by byte while tracking whether it is inside quotes. For example, "X_Offset"
// becomes "xoffset", and a_"B_c" becomes a"B_c", with the quoted part untouched.
std::string KeywordKey(const char* name) {
  std::string key;
  // A null name gives an empty key, which no row has, so LookupKeyword reports a miss instead of
  // reading through the pointer.
  if (!name) return key;
  // Holds the quote character that opened the current section, or 0 outside one. If the quote is
  // never closed, the rest of the name is copied unchanged.
  char quote = 0;
  for (const char* p = name; *p; ++p) {
    char c = *p;
    if (quote) {
      // Only the same character closes the section, so an apostrophe inside double quotes is
      // ordinary text.
      if (c == quote) quote = 0;
      key += c;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      key += c;
      continue;
    }
    // Reached only outside quotes, because the quoted branch above has already continued; moved
    // ahead of it, this test would strip quoted underscores too.
    if (c == '_') continue;
    // Plain range arithmetic keeps the result independent of the locale and leaves the bytes of
    // non-ASCII UTF-8 letters unchanged.
    key += (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
  }
  return key;
}

// Callers have to test found first: a miss leaves id at -1 and name empty, but kind at kKwFont,
// which is also a real kind.
stKeywordHit_t LookupKeyword(const KeywordMap& map, const char* pythonName) {
  stKeywordHit_t hit;
  std::string key = KeywordKey(pythonName);
  // The map compares case-sensitively, so all tolerance for capitals and underscores comes from
  // the key built above.
  auto it = map.find(key);
  if (it == map.end()) return hit;
  hit.found = true;
  hit.id = it->second.id;
  // "Reverse" finds the row "reverse" and yields "Reversed" with id 50, whereas "Just_Center" has
  // no canonical word and yields its key "justcenter" with id 7. The text is copied, so the hit
  // does not depend on the map.
  hit.name = it->second.canonical ? it->second.canonical : it->first;
  // Taken from the matched row, not derived from the id.
  hit.kind = it->second.kind;
  return hit;
}

}  // namespace Quorbind
