// Vectors: option reading, the body line with the caps the pen can draw, the caps drawn as filled
// shapes, the label and the centre dot.
// Invariants:
// - The body is drawn under the window's draw lock and followed by the update rule, like every
//   other shape; the separately drawn caps and the label take the lock themselves.
// - A cap is drawn by the pen when the line's colour equals both the cap's colour and the colour
//   the cap is checked against (or the cap is flat): a line colour given by keyword over the
//   call's colour leaves the caps to be drawn as shapes in it.
// Sections: Words, Options, Render, Label, Window
#include "draw/VectorLine.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "app/CQuorkit.h"
#include "engine/CWinEngine.h"
#include "options/ValueMaps.h"
#include "window/Window.h"

namespace Quor {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr float kPiF = 3.1415927f;
constexpr int kReasonShape = 38;
// The index is m_textSize, which SetTextSize keeps within 0 to 6; index 2 leaves the computed size
// as it is.
constexpr double LabelSizeFactors[7] = {0.6, 0.8, 1.0, 1.15, 1.25, 1.4, 1.9};

struct stCapWord_t {
  const char* word;
  int id;
};
// Several words may share one id. The ids index the ten entries of CapIdToLineCap, and the anchor
// caps must stay together at 6 to 9 because IsAnchor tests that range. Id 0 is not a cap of its
// own: the setters replace it with the default of their side.
constexpr stCapWord_t CapWordTable[] = {
    {"Default", 0},      {"Flat", 1},          {"Arrow", 2},       {"Round", 3},       {"Circle", 3},
    {"Square", 4},       {"Diamond", 5},       {"ArrowAnchor", 6}, {"RoundAnchor", 7}, {"CircleAnchor", 7},
    {"SquareAnchor", 8}, {"DiamondAnchor", 9}, {"AnchorArrow", 6}, {"AnchorRound", 7}, {"AnchorCircle", 7},
    {"AnchorSquare", 8}, {"AnchorDiamond", 9},
};

// The text lower-cased without the characters in drop.
std::string Clean(const char* text, const char* drop) {
  std::string out;
  for (const char* p = text; p && *p; p++) {
    if (std::strchr(drop, *p)) continue;
    // The cast is needed because tolower has no defined result for a negative char, which a byte
    // above 127 is where char is signed.
    out += (char)std::tolower((unsigned char)*p);
  }
  return out;
}

bool IsAnchor(int id) { return id >= 6 && id <= 9; }

// The returned colour has meaning only when found is true: a missing or empty name, a failed
// lookup and an invalid result all leave it false, so callers test it before they store anything.
RgbColor ColorByName(const char* name, bool& found) {
  RgbColor c;
  found = false;
  if (!name || !*name) return c;
  CQuorkit::GetColor(c, name, &found);
  found = found && c.IsValid();
  return c;
}

// Only the first colour of each gradient is compared, and an opacity that was not given counts as
// 255, so a plain red equals a red with opacity 255 given.
bool SameColor(const stColorGradient_t& a, const stColorGradient_t& b) {
  int oa = a.hasOpacity1 ? a.opacity1 : 255, ob = b.hasOpacity1 ? b.opacity1 : 255;
  return a.color1 == b.color1 && oa == ob;
}

double Distance(CfPoint a, CfPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The width and height of the box that holds a width x height box turned by angle about its centre.
void GetRotatedTextExtent(double width, double height, double angle, double& boxWidth, double& boxHeight) {
  // The angle is in radians, and the absolute values make its sign irrelevant. A box of 100 by 20
  // keeps its size at angle 0 and becomes 20 by 100 after a quarter turn.
  boxWidth = std::fabs(width * std::cos(angle)) + std::fabs(height * std::sin(angle));
  boxHeight = std::fabs(width * std::sin(angle)) + std::fabs(height * std::cos(angle));
}

// Puts the window's draw opacity back when drawing ends.
class COpacityScope {
 public:
  // The window is used at once and again in the destructor, so it must not be null and must
  // outlive the scope. The setter is called just when the value differs, and then exactly one
  // restoring call follows; copying is deleted because a copy would restore a second time.
  COpacityScope(CWindow* w, int opacity) : m_window(w), m_saved(w->GetDrawOpacity()) {
    m_changed = m_saved != opacity;
    if (m_changed) w->SetDrawOpacity(opacity);
  }
  ~COpacityScope() {
    if (m_changed) m_window->SetDrawOpacity(m_saved);
  }
  COpacityScope(const COpacityScope&) = delete;
  COpacityScope& operator=(const COpacityScope&) = delete;

 private:
  CWindow* m_window;
  int m_saved;
  bool m_changed = false;
};

}  // namespace

// [SECTION] Words

int CVectorLine::CapIdToLineCap(int id) {
  // Ids 2 and 6 give the same GDI+ cap. They differ through their size: AdjustCapSizes sets a
  // plain arrow back to 1, while the anchor arrow keeps the size that was asked for. An id outside
  // the table gives a flat cap.
  static constexpr int kCaps[10] = {
      LineCapFlat,     LineCapFlat,        LineCapArrowAnchor, LineCapRound,        LineCapSquare,
      LineCapTriangle, LineCapArrowAnchor, LineCapRoundAnchor, LineCapSquareAnchor, LineCapDiamondAnchor};
  return id >= 0 && id <= 9 ? kCaps[id] : LineCapFlat;
}

// The answer -1 means no known word, which is different from 0, the word for the default cap.
// Spaces, commas, underscores and dashes are dropped, so "Arrow-Anchor" and "arrow_anchor" both
// become "arrowanchor" and give 6.
int CVectorLine::CapIdOfWord(const char* word) {
  if (!word) return -1;
  while (*word && (unsigned char)*word <= 32) word++;
  std::string w = Clean(word, " \t,_-");
  if (w.empty()) return -1;
  for (const stCapWord_t& c : CapWordTable)
    if (Clean(c.word, "") == w) return c.id;
  return -1;
}

// [SECTION] Options

CVectorLine::CVectorLine(CWindow* window) : m_window(window) {
  m_graphics = window ? window->GetGdiGraphics() : nullptr;
  const stColorGradient_t white = stColorGradient_t::FromRgba(RgbaColor{255, 255, 255, 255});
  m_begCapColor = m_endCapColor = m_capCheckColor[0] = m_capCheckColor[1] = white;
  m_lineColor = stColorGradient_t::FromRgb(window ? window->GetDrawColor() : RgbColor(255, 255, 255));
  // There is one path for each side, used again whenever SetAnchorCap builds a cap. A path that
  // could not be made stays null, and Render then refuses to draw.
  for (GpPath*& path : m_paths) GdipCreatePath(FillModeAlternate, &path);
}

// The caps and paths belong to this object and are freed here; m_graphics comes from the window
// and is left alone. An adjustable arrow cap is a kind of custom cap in GDI+, so the same delete
// call serves both.
CVectorLine::~CVectorLine() {
  for (GpAdjustableArrowCap* cap : m_arrowCaps)
    if (cap) GdipDeleteCustomLineCap(cap);
  for (GpCustomLineCap* cap : m_anchorCaps)
    if (cap) GdipDeleteCustomLineCap(cap);
  for (GpPath* path : m_paths)
    if (path) GdipDeletePath(path);
}

// The check colours are set with the others, so with no colour options each side matches the line
// and its cap is left to the pen. An invalid colour changes nothing.
bool CVectorLine::SetColor(const stColorGradient_t& color) {
  if (!color.color1.IsValid()) return false;
  m_lineColor = m_begCapColor = m_endCapColor = m_capCheckColor[0] = m_capCheckColor[1] = color;
  return true;
}

// The base points keep the vector as it was given. Rotate reads just these and writes m_start and
// m_end, so turning again does not add to an earlier turn.
void CVectorLine::SetPoints(CfPoint start, CfPoint end) {
  m_start = m_baseStart = start;
  m_end = m_baseEnd = end;
}

bool CVectorLine::Draw(const vkwType::ckw& options) {
  if (options.id >= 0) {
    stVkwTable_t table;
    vkwType::BuildVkwTable(&options, &table);
    ApplyOptions(table);
  }
  return Render();
}

void CVectorLine::ApplyOptions(const stVkwTable_t& t) {
  // The result is null when the option is absent, so each use below tests the pointer before
  // reading the text.
  auto text = [&t](int id) -> const char* { return t.Get(id) ? t.Get(id)->Get<const char*>() : nullptr; };
  if (const char* title = text(vkwId::Title)) m_label = title;

  // Both caps from one "begin,end" text of the cap-name map; 0 stands for the side's default.
  int begFromList = -1, endFromList = -1;
  if (const char* caps = text(vkwId::LineCaps)) {
    // For "Arrow, Round" the cleaned text is "arrow,round", and each half is looked up on its own.
    // A single word without a comma serves both sides. An empty or unknown half gives -1, so
    // ",round" leaves the beginning cap alone.
    std::string all = Clean(caps, " \t");
    size_t comma = all.find(',');
    const stWordCodeMap_t& map = LineCapWordMap();
    auto find = [&map](const std::string& key) {
      auto it = key.empty() ? map.end() : map.find(key);
      return it == map.end() ? -1 : it->second;
    };
    begFromList = find(all.substr(0, comma));
    if (comma != std::string::npos) {
      endFromList = find(all.substr(comma + 1));
    } else {
      endFromList = begFromList;
    }
  }

  // Only finite numbers are taken. The move itself waits until Render, after any rotation, because
  // it needs the final direction of the line.
  if (const vkwType::ckw* e = t.Get(vkwId::SetCenter)) {
    stVkwDoublePair_t p = e->Get<stVkwDoublePair_t>();
    if (std::isfinite(p.x) && std::isfinite(p.y)) {
      m_centreX = p.x;
      m_centreY = p.y;
      m_hasCentre = true;
    }
  }

  // Cap sizes: each side's own size, else one more than the common size; anything not above 0
  // is not used, and a used size below 1 becomes 2.
  const vkwType::ckw* common = t.Get(vkwId::CapSize);
  const double c = common ? common->Get<double>() : 1.0;
  double sizes[2] = {0, 0};
  bool given[2] = {false, false};
  const int sizeIds[2] = {vkwId::BegCapSize, vkwId::EndCapSize};
  // With no size given the common size is 1 and each side gets 2; a common size of 3 gives 4. A
  // common size of 0 fails the test and leaves the member as it was. A side's own size of 0.5
  // becomes 2, and its own size of -1 is ignored without falling back to the common one.
  for (int side = 0; side < 2; side++) {
    if (const vkwType::ckw* e = t.Get(sizeIds[side])) {
      sizes[side] = e->Get<double>();
      given[side] = true;
    } else if (c + 1 > 1) {
      sizes[side] = c + 1;
      given[side] = true;
    }
    if (given[side] && std::isfinite(sizes[side]) && sizes[side] > 0) {
      (side == 0 ? m_begCapSize : m_endCapSize) = sizes[side] >= 1 ? sizes[side] : 2.0;
    }
  }

  // A valid colour value wins here, and the colour name is tried only when that value is missing
  // or invalid.
  if (const vkwType::ckw* e = t.Get(vkwId::ShowCenter); e && e->Get<RgbColor>().IsValid()) {
    m_centreDotColor = e->Get<RgbColor>();
    m_showCentre = true;
  } else if (const char* name = text(vkwId::ShowCenterText)) {
    bool found = false;
    RgbColor dot = ColorByName(name, found);
    if (found) {
      m_centreDotColor = dot;
      m_showCentre = true;
    }
  }

  if (const vkwType::ckw* e = t.Get(vkwId::LabelUp)) m_labelUp = e->Get<uint8_t>() != 0;
  // The general opacity sets the line and the label together, so it has to be read before the
  // label's own opacity, which then replaces just the label's share.
  if (const vkwType::ckw* e = t.Get(vkwId::Opacity))
    m_opacity = m_labelOpacity = std::clamp(e->Get<int32_t>(), 0, 255);
  if (const vkwType::ckw* e = t.Get(vkwId::LabelOpacity))
    m_labelOpacity = std::clamp(e->Get<int32_t>(), 0, 255);
  if (const vkwType::ckw* e = t.Get(vkwId::PadX)) m_padX = e->Get<int32_t>();
  if (const vkwType::ckw* e = t.Get(vkwId::PadY)) m_padY = e->Get<int32_t>();

  if (const vkwType::ckw* e = t.Get(vkwId::LabelColor); e && e->Get<RgbColor>().IsValid()) {
    m_labelColor = e->Get<RgbColor>();
  } else if (const char* name = text(vkwId::LabelColorText)) {
    bool found = false;
    RgbColor label = ColorByName(name, found);
    if (found) m_labelColor = label;
  }

  if (const char* font = text(vkwId::Font); font && m_fontDescription.empty()) m_fontDescription = font;
  if (const vkwType::ckw* e = t.Get(vkwId::FontSize); e && e->Get<int32_t>() != 0)
    m_fontDescription = std::to_string(e->Get<int32_t>());
  // When the window returns no font, m_font keeps its earlier value, and DrawLabel makes a font of
  // its own if that is null.
  if (!m_fontDescription.empty() && m_window) {
    if (HFONT f = m_window->GetFont(m_fontDescription.c_str())) m_font = f;
  }

  const char* begWord = text(vkwId::BegCap);
  if (begWord && std::strcmp(begWord, "<nullptr>") == 0) begWord = nullptr;
  // A word takes precedence over the list, since the setter ignores the id once it has a word that
  // is not empty. An unknown word leaves the cap unchanged even when the list named one, and an
  // empty word without a list value selects the default of the side.
  if (begWord || begFromList >= 0) SetBegCap(begFromList < 0 ? 0 : begFromList, begWord);
  const char* endWord = text(vkwId::EndCap);
  if (endWord || endFromList >= 0) SetEndCap(endFromList < 0 ? 0 : endFromList, endWord);

  if (const vkwType::ckw* e = t.Get(vkwId::Color); e && e->Get<RgbColor>().IsValid())
    m_lineColor = stColorGradient_t::FromRgb(e->Get<RgbColor>());
  // The name is applied after the colour value, so it wins when both are given, unlike the label
  // and centre dot colours, where a valid value comes first.
  if (const char* name = text(vkwId::ColorText)) {
    bool found = false;
    RgbColor line = ColorByName(name, found);
    if (found) m_lineColor = stColorGradient_t::FromRgb(line);
  }

  // The caps take the line's colour unless a cap colour is given; a given cap colour is also the
  // colour that side is checked against when deciding whether the pen draws it.
  m_begCapColor = m_endCapColor = m_lineColor;
  stColorGradient_t* capColors[2] = {&m_begCapColor, &m_endCapColor};
  bool capSet[2] = {false, false};
  const int capColorIds[2] = {vkwId::BegCapColor, vkwId::EndCapColor};
  for (int side = 0; side < 2; side++)
    if (const vkwType::ckw* e = t.Get(capColorIds[side]); e && e->Get<stVkwCapColor_t>().color.IsValid()) {
      *capColors[side] = stColorGradient_t::FromRgb(e->Get<stVkwCapColor_t>().color);
      capSet[side] = true;
    }
  // Colour names are read after the colour values and replace them on the same side.
  const int colorTextIds[2] = {vkwId::BegCapColorText, vkwId::EndCapColorText};
  for (int side = 0; side < 2; side++) {
    RgbColor cap;
    if (ParseCapColor(text(colorTextIds[side]), cap)) {
      *capColors[side] = stColorGradient_t::FromRgb(cap);
      capSet[side] = true;
    }
  }
  // This waits until both loops have settled the cap colours. With a white call colour, a green
  // line and a begin cap given as green, the check colour of that side becomes green too and the
  // pen can draw the cap; a side without a cap colour is still checked against white.
  for (int side = 0; side < 2; side++)
    if (capSet[side]) m_capCheckColor[side] = *capColors[side];

  if (const char* angle = text(vkwId::LabelAngle)) SetLabelAngle(angle);
  if (const char* just = text(vkwId::Just)) SetLabelJust(just);
  if (const char* size = text(vkwId::TextSize)) SetTextSize(size);

  // The three angle options are read in turn and a later one that is not zero replaces an earlier
  // one; a zero counts as not given and cancels nothing. The first two are degrees, so 90 is
  // stored as about 1.5708, and the last is already in radians.
  if (const vkwType::ckw* e = t.Get(vkwId::Angle); e && e->Get<int32_t>() != 0)
    m_rotation = (float)e->Get<int32_t>() * kPiF / 180.0f;
  if (const vkwType::ckw* e = t.Get(vkwId::AngleFloat);
      e && e->Get<float>() != 0 && std::isfinite(e->Get<float>()))
    m_rotation = e->Get<float>() * kPiF / 180.0f;
  if (const vkwType::ckw* e = t.Get(vkwId::AngleRad);
      e && e->Get<float>() != 0 && std::isfinite(e->Get<float>()))
    m_rotation = e->Get<float>();
  // Rotate works from the base points, so SetPoints has to come before Draw, as it does in
  // DrawVector.
  if (m_rotation != 0) Rotate();
}

// The output colour is written only when a name was recognised, so on false the caller's value is
// unchanged.
bool CVectorLine::ParseCapColor(const char* text, RgbColor& color) {
  if (!text) return false;
  while (*text && *text < '!') text++;
  std::string part = text;
  size_t comma = part.find(',');
  // The text is cut at its first comma if something stands on both sides of it: "red, 3" is looked
  // up as "red". A comma at the very start or end is left in the name.
  if (comma != std::string::npos && comma > 0 && comma + 1 < part.size()) part.resize(comma);
  while (!part.empty() && std::isspace((unsigned char)part.back())) part.pop_back();
  bool found = false;
  RgbColor named = ColorByName(part.c_str(), found);
  if (found) color = named;
  return found;
}

// An unknown word returns without a change, so the id passed beside it is not used as a fallback.
void CVectorLine::SetBegCap(int id, const char* word) {
  if (word && *word) {
    int found = CapIdOfWord(word);
    if (found >= 0) m_begCapId = found == 0 ? kDefaultBegCap : found;
    return;
  }
  m_begCapId = id == 0 ? kDefaultBegCap : id;
}

void CVectorLine::SetEndCap(int id, const char* word) {
  if (word && *word) {
    int found = CapIdOfWord(word);
    if (found >= 0) m_endCapId = found == 0 ? kDefaultEndCap : found;
    return;
  }
  m_endCapId = id == 0 ? kDefaultEndCap : id;
}

void CVectorLine::SetLabelAngle(const char* text) {
  std::string all = Clean(text, "\"' \t_-");
  const stWordCodeMap_t& map = OrientationWordMap();
  int last = -1;
  size_t from = 0;
  // The test allows from to equal the length: after a trailing comma the last piece is then an
  // empty string, which substr permits and the lookup skips. Of several known words the last one
  // wins.
  while (from <= all.size()) {
    size_t comma = all.find(',', from);
    std::string word = all.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    auto it = word.empty() ? map.end() : map.find(word);
    if (it != map.end()) last = it->second;
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  // Without a known word both the orientation and the static flag stay as they were, so "static"
  // takes effect only in a list where some word is in the map.
  if (last < 0) return;
  m_labelOrientation = last;
  m_staticLabel = all.find("static") != std::string::npos;
}

void CVectorLine::SetLabelJust(const char* text) {
  std::string all = Clean(text, "\"' \t_-");
  auto has = [&all](const char* w) { return all.find(w) != std::string::npos; };
  const bool right = has("right"), left = has("left"), centre = has("center"), top = has("top"),
             bottom = has("bottom"), middle = has("middle");
  // The code packs two choices: the tens and units of the result are not separate, it is 5 times
  // the vertical place plus a horizontal mode from 0 to 4. "bottom right" gives 5 + 3 = 8, and
  // "middle left center" gives 10 + 1 + 1 = 12. DrawLabel takes it apart again with the same 5, so
  // both must change together. Text with none of the words leaves the alignment alone.
  const int v = bottom ? 1 : middle ? 2 : 0;
  if (right || left) {
    m_alignment = 5 * v + (right ? 3 : 1) + (centre ? 1 : 0);
  } else if (centre || middle || top || bottom) {
    m_alignment = 5 * v;
  }
}

void CVectorLine::SetTextSize(const char* text) {
  const stWordCodeMap_t& map = SizeWordMap();
  auto it = map.find(Clean(text, "\"' \t_-"));
  if (it != map.end() && it->second >= 0 && it->second <= 6) m_textSize = it->second;
}

void CVectorLine::Rotate() {
  // The turn is about the middle of the base points, and as y grows downwards a positive angle
  // turns clockwise on the screen. The line from (0,0) to (10,0) turned by 90 degrees runs from
  // (5,-5) to (5,5).
  const double cx = (m_baseStart.x + m_baseEnd.x) / 2, cy = (m_baseStart.y + m_baseEnd.y) / 2;
  const double c = std::cos(m_rotation), s = std::sin(m_rotation);
  auto turn = [&](CfPoint p) {
    return CfPoint{cx + (p.x - cx) * c - (p.y - cy) * s, cy + (p.y - cy) * c + (p.x - cx) * s};
  };
  m_start = turn(m_baseStart);
  m_end = turn(m_baseEnd);
}

// [SECTION] Render

void CVectorLine::AdjustCapSizes() {
  // Caps that are not anchors get size 1, the width of the line, whatever size the options gave.
  // Anchors on thin lines are enlarged so that they remain visible: a width of 2 multiplies their
  // size by 2.5 and a width of 4 by 1.25. Widths below 2 are scaled as 2.
  if (!IsAnchor(m_begCapId)) m_begCapSize = 1.0;
  if (!IsAnchor(m_endCapId)) m_endCapSize = 1.0;
  if (m_lineSize < 5) {
    const double scale = 5 / std::max(2.0, m_lineSize);
    if (IsAnchor(m_begCapId)) m_begCapSize *= scale;
    if (IsAnchor(m_endCapId)) m_endCapSize *= scale;
  }
}

bool CVectorLine::Render() {
  // The negated comparison also refuses a line size that is not a number, which a test for zero or
  // less would let through.
  if (!m_window || !m_paths[0] || !m_paths[1] || !(m_lineSize > 0)) return false;
  if (!m_graphics || !m_graphics->graphics || !m_window->GetEngineRecord()) return false;
  // The scope lasts until Render returns, so the body, the separate caps, the label and the dot
  // are all drawn before the window gets its opacity back.
  COpacityScope opacity(m_window, m_opacity);
  // This must come before the insets and the caps below, since both read the adjusted sizes.
  AdjustCapSizes();
  const int ids[2] = {m_begCapId, m_endCapId};
  const stColorGradient_t* capColors[2] = {&m_begCapColor, &m_endCapColor};
  for (int side = 0; side < 2; side++) {
    m_gdiCap[side] = CapIdToLineCap(ids[side]);
    m_sameColor[side] =
        SameColor(m_lineColor, *capColors[side]) && SameColor(m_lineColor, m_capCheckColor[side]);
    // A flat cap has no shape to draw separately, so it goes to the pen whatever the colours are.
    m_byPen[side] = m_sameColor[side] || ids[side] == 1;
  }

  // The vector keeps its direction and length and its middle moves to the centre: a line from
  // (0,0) to (10,0) with centre (50,50) becomes (45,50) to (55,50).
  if (m_hasCentre) {
    const double a = std::atan2(m_end.y - m_start.y, m_end.x - m_start.x),
                 half = Distance(m_start, m_end) / 2;
    m_start = CfPoint{m_centreX - half * std::cos(a), m_centreY - half * std::sin(a)};
    m_end = CfPoint{m_centreX + half * std::cos(a), m_centreY + half * std::sin(a)};
  }

  // Under a cap drawn as a shape the body stops where the shape takes over, so a translucent
  // line and cap do not overlap.
  const double w = std::max(2.0, m_lineSize);
  const double length = Distance(m_start, m_end);
  // The unit vector points from the end back to the start. For a vector of no length it stays
  // zero, which avoids the division and makes the insets below move nothing.
  CfPoint u{0, 0};
  if (length > 0) u = CfPoint{(m_start.x - m_end.x) / length, (m_start.y - m_end.y) / length};
  // The inset is how far the body is pulled in from one end. With l at 10 an arrow gives 9.65, as
  // its triangle reaches back the full size, and a square gives 4.65. A circle gives 4.65 when
  // translucent but -0.35 when opaque, where the body may run on under it. The 0.35 keeps a slight
  // overlap at the shape's edge, and the diamonds have no inset.
  auto inset = [&](int side) {
    if (m_byPen[side]) return 0.0;
    const double l = w * (side == 0 ? m_begCapSize : m_endCapSize);
    const double h = m_opacity < 255 ? l / 2 : 0;
    switch (ids[side]) {
      case 3:
      case 7:
        return h - 0.35;
      case 4:
      case 8:
        return l / 2 - 0.35;
      case 2:
      case 6:
        return l - 0.35;
      default:
        return 0.0;
    }
  };
  const double db = inset(0), de = inset(1);
  CfPoint from{m_start.x - db * u.x, m_start.y - db * u.y};
  CfPoint to{m_end.x + de * u.x, m_end.y + de * u.y};
  // The body goes first so that the separate caps lie over its ends, and the label and the centre
  // dot come after both.
  DrawBody(from, to);
  for (int side = 0; side < 2; side++)
    if (!m_byPen[side]) DrawSeparateCap(side == 0);
  DrawLabel();
  if (m_showCentre) {
    CfPoint mid{(m_start.x + m_end.x) / 2, (m_start.y + m_end.y) / 2};
    kwType::ckw see = kw::Opacity(m_opacity);
    m_window->FillCircle(mid, 5.0, stColorGradient_t::FromRgb(m_centreDotColor), see);
    // The dot is asked for per drawing: the flag is cleared so that a later Draw shows it only if
    // its options ask again.
    m_showCentre = false;
  }
  return true;
}

GpCustomLineCap* CVectorLine::SetArrowCap(int side) {
  const double size = side == 0 ? m_begCapSize : m_endCapSize;
  if (m_gdiCap[side] != LineCapArrowAnchor) return nullptr;
  // The cap is kept and used again until the size changes. The object still owns what is returned.
  // If making the cap fails, the pointer stays null and the next call tries again.
  if (!m_arrowCaps[side] || m_arrowCapSize[side] != size) {
    if (m_arrowCaps[side]) GdipDeleteCustomLineCap(m_arrowCaps[side]);
    m_arrowCaps[side] = nullptr;
    // GDI+ scales custom caps by the pen's width, so this size is a multiple of the line width and
    // not a count of pixels.
    GdipCreateAdjustableArrowCap((REAL)size, (REAL)size, TRUE, &m_arrowCaps[side]);
    m_arrowCapSize[side] = size;
  }
  return m_arrowCaps[side];
}

GpCustomLineCap* CVectorLine::SetAnchorCap(int side) {
  const double size = side == 0 ? m_begCapSize : m_endCapSize;
  const int kind = m_gdiCap[side];
  // The range test relies on the square, round and diamond anchors having consecutive values in
  // GDI+. Other caps return null here, which tells DrawBody to leave the pen's built-in cap in
  // place.
  if (kind < LineCapSquareAnchor || kind > LineCapDiamondAnchor) return nullptr;
  if (m_anchorCaps[side] && m_anchorCapSize[side] == size && m_anchorCapKind[side] == kind)
    return m_anchorCaps[side];
  GpPath* path = m_paths[side];
  GdipResetPath(path);
  // The figure is centred on the origin, which GDI+ puts at the end of the line, so a size of 4
  // reaches from -2 to 2 around the end point.
  const REAL s = (REAL)size, h = s / 2;
  if (kind == LineCapRoundAnchor) {
    GdipAddPathEllipse(path, -h, -h, s, s);
  } else if (kind == LineCapSquareAnchor) {
    const GpPointF square[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    GdipAddPathPolygon(path, square, 4);
  } else {
    const GpPointF diamond[4] = {{0, -h}, {h, 0}, {0, h}, {-h, 0}};
    GdipAddPathPolygon(path, diamond, 4);
  }
  if (m_anchorCaps[side]) GdipDeleteCustomLineCap(m_anchorCaps[side]);
  m_anchorCaps[side] = nullptr;
  GdipCreateCustomLineCap(path, nullptr, LineCapFlat, 0, &m_anchorCaps[side]);
  m_anchorCapSize[side] = size;
  m_anchorCapKind[side] = kind;
  // Anchor caps are made afresh for every vector; the debug output shows when that happens.
  CQuorkit::DebugWriteViaWindow(side == 0 ? "{y}Allocating startCap\n" : "{y}Allocating endCap\n");
  return m_anchorCaps[side];
}

void CVectorLine::DrawBody(CfPoint from, CfPoint to) {
  stEngineWindow_t* record = m_window->GetEngineRecord();
  GpGraphics* g = m_graphics->graphics;
  const int alpha = m_lineColor.hasOpacity1 ? m_lineColor.opacity1 : 255;
  const RgbColor& c = m_lineColor.color1;
  // The bytes are packed as alpha, red, green, blue, so an alpha of 128 with pure red gives
  // 0x80FF0000. The masks keep a value outside 0 to 255 from spilling into its neighbour.
  const ARGB argb = (ARGB)(alpha & 0xFF) << 24 | (ARGB)(c.red & 0xFF) << 16 | (ARGB)(c.green & 0xFF) << 8 |
                    (ARGB)(c.blue & 0xFF);
  GpSolidFill* brush = nullptr;
  GpPen* pen = nullptr;
  GdipCreateSolidFill(argb, &brush);
  if (brush) GdipCreatePen2(brush, (REAL)m_lineSize, UnitWorld, &pen);
  if (pen) {
    // A side whose cap is drawn as a shape gets a flat pen cap, as the pen would otherwise paint a
    // second cap in the line's colour beneath it.
    GdipSetPenLineCap197819(pen, m_byPen[0] ? (LineCap)m_gdiCap[0] : LineCapFlat,
                            m_byPen[1] ? (LineCap)m_gdiCap[1] : LineCapFlat, DashCapFlat);
    for (int side = 0; side < 2; side++) {
      if (!m_byPen[side]) continue;
      // A custom cap replaces the built-in one set just above. For flat, round, square and
      // triangle caps both makers have nothing to give, and the built-in cap stays.
      GpCustomLineCap* cap = m_gdiCap[side] == LineCapArrowAnchor ? SetArrowCap(side) : SetAnchorCap(side);
      if (!cap) continue;
      if (side == 0)
        GdipSetPenCustomStartCap(pen, cap);
      else
        GdipSetPenCustomEndCap(pen, cap);
    }
  }
  {
    // The lock is released at the end of this block, and AfterDrawUnlocked must follow only then.
    CDrawLock hold(record, kReasonShape);
    if (pen) {
      GpStatus status = GdipDrawLine(g, pen, (REAL)from.x, (REAL)from.y, (REAL)to.x, (REAL)to.y);
      if (status != Ok) m_graphics->lastStatus = (int)status;
    }
  }
  record->AfterDrawUnlocked();
  if (pen) GdipDeletePen(pen);
  if (brush) GdipDeleteBrush(brush);
}

void CVectorLine::DrawSeparateCap(bool begin) {
  const int id = begin ? m_begCapId : m_endCapId;
  const double size = (begin ? m_begCapSize : m_endCapSize) * std::max(2.0, m_lineSize);
  const stColorGradient_t& color = begin ? m_begCapColor : m_endCapColor;
  const CfPoint p = begin ? m_start : m_end;
  const double b = std::atan2(m_end.y - m_start.y, m_end.x - m_start.x);
  kwType::ckw opacity = kw::Opacity(m_opacity);
  switch (id) {
    case 3:
    case 7:
      m_window->FillCircle(p.x, p.y, size / 2, color, opacity);
      break;
    case 4:
    case 8:
    case 5:
    case 9: {
      const bool diamond = id == 5 || id == 9;
      // A diamond is a square turned an extra eighth of a circle. Dividing its side by the root of
      // 2 makes its diagonal equal the cap size: for 10 the side is about 7.07 and the diagonal
      // 10.
      const double s = diamond ? size / 1.4142135623 : size;
      kwType::ckw turn = kw::AngleRad(diamond ? b + 0.7853981852531433 : b);
      opacity + turn;
      m_window->FillRectangle(p.x - s / 2, p.y - s / 2, s, s, color, opacity);
      break;
    }
    case 2:
    case 6: {
      // The triangle is laid out as if the line ran level to the right, with its base towards the
      // inside of the line. A begin tip at (100,100) with size 20 has base corners (120,90) and
      // (120,110), an end tip (80,90) and (80,110). The turn by b then aligns it with the line,
      // and the tip is passed as the centre because it has to stay on the end point.
      const double dir = begin ? 1 : -1;
      CPoint tip((int)p.x, (int)p.y);
      CPoint a((int)(p.x + dir * size), (int)(p.y - size / 2)),
          c((int)(p.x + dir * size), (int)(p.y + size / 2));
      kwType::ckw turn = kw::AngleRad(b);
      kwType::ckw about = kw::GradientCenter(p);
      opacity + turn;
      opacity + about;
      m_window->FillTriangle(tip, a, c, color, opacity);
      break;
    }
    default:
      break;
  }
}

// [SECTION] Label

void CVectorLine::DrawLabel() {
  if (!m_label || !*m_label) return;
  const double theta = std::atan2(m_end.y - m_start.y, m_end.x - m_start.x);
  const CfPoint mid{(m_start.x + m_end.x) / 2, (m_start.y + m_end.y) / 2};
  const double length = Distance(m_start, m_end), w0 = m_lineSize;
  HFONT font = m_font;
  if (!font || m_fontDescription.empty()) {
    // The default font grows with the line but is never below 15 before the factor: a width of 1
    // gives 15, and a width of 10 gives 21.111, cut to 21 at factor 1.
    const double size = std::max(15.0, w0 * 0.6791 + 14.32) * LabelSizeFactors[m_textSize];
    std::string description = "Arial," + std::to_string((int)size);
    font = m_window->GetFont(description.c_str());
  }
  double phi = m_labelOrientation == 1   ? (double)(-kPiF / 2)
               : m_labelOrientation == 2 ? (double)(kPiF / 2)
                                         : 0.0;
  // A static label keeps its angle to the screen, while others add the direction of the line. rho
  // is the text's angle relative to the line, and the layout below needs that one because it
  // treats the line as level.
  if (!m_staticLabel) phi += theta;
  const double rho = phi - theta;
  SIZE text = m_window->GetTextSize(font, m_label);
  const double tw = text.cx, th = text.cy;
  double bw = 0, bh = 0;
  GetRotatedTextExtent(tw, th, rho, bw, bh);

  const int code = m_alignment >= 0 && m_alignment <= 14 ? m_alignment : 5;
  const double u = code < 5 ? 1 : code < 10 ? -1 : 0, t = code < 5 ? 1 : code < 10 ? 0 : 0.5;
  const int mode = code % 5;
  auto allowance = [w0](int id, double capSize) {
    double e = std::max(2.0, w0) * capSize / 2;
    if (id == 6) e *= 2;
    if (id == 1) e = -e / 2;
    if (id == 3 || id == 4 || id == 5) e = -e;
    return e;
  };
  const double eb = allowance(m_begCapId, m_begCapSize), ee = allowance(m_endCapId, m_endCapSize);
  // c is the offset that centres the box, and it is negative when the label is wider than the
  // room. With 200 free and a box of 100, c is 50 and modes 0 to 4 give 50, 0, 25, 100 and 75.
  // Modes 2 and 4 fall back to centring when c is not above zero.
  const double free = length - (eb + ee), c = free / 2 - bw / 2;
  double offset = c;
  if (mode == 1) offset = 0;
  if (mode == 2) offset = c > 0 ? c / 2 : c;
  if (mode == 3) offset = free - bw;
  if (mode == 4) offset = c > 0 ? 1.5 * c : c;

  const double left = mid.x - length / 2 + offset + eb + m_padX, top = mid.y - w0 * u / 2 - bh * t + m_padY;
  const double cs = std::cos(theta), sn = std::sin(theta);
  double sx = 0, sy = 0;
  // The box was placed beside a level line, so its corners are now turned with the line about the
  // middle. Their average is the centre of the turned box, and half the plain text size is taken
  // off it to get the place where the unturned text would start.
  for (CfPoint q :
       {CfPoint{left, top}, CfPoint{left + bw, top}, CfPoint{left + bw, top + bh}, CfPoint{left, top + bh}}) {
    sx += mid.x + (q.x - mid.x) * cs - (q.y - mid.y) * sn;
    sy += mid.y + (q.y - mid.y) * cs + (q.x - mid.x) * sn;
  }
  const int ox = (int)(sx / 4 - tw / 2), oy = (int)(sy / 4 - th / 2);

  if (!m_staticLabel && m_labelUp) {
    // Text that would read upside down gets a half turn: an angle of 2.5 becomes about 5.64, the
    // same direction as -0.64. The order matters for upright text: -90 degrees becomes 90 in the
    // first test and 270 in the second, so both upright directions end up reading upwards. The
    // casts let an exact quarter turn compare equal to the float constant.
    if ((float)phi <= -kPiF / 2) phi += kPiF;
    if ((float)phi >= kPiF / 2) phi += kPiF;
  }
  kwType::ckw options = kw::Font(font);
  kwType::ckw angle = kw::AngleRad((double)phi);
  kwType::ckw opacity = kw::Opacity(m_labelOpacity);
  kwType::ckw colour = kw::TextColor(m_labelColor);
  options + angle;
  options + opacity;
  options + colour;
  m_window->WriteXY(ox, oy, m_label, options);
}

// [SECTION] Window

bool CWindow::DrawVector(CfPoint start, CfPoint end, stColorGradient_t color, double lineSize,
                         const vkwType::ckw& options) {
  if (!GetEngineRecord()) return false;
  // A new object for each call means that no option, cap size or rotation carries over from one
  // vector to the next. The colour, points and size are set before Draw because the options are
  // applied on top of them.
  CVectorLine vector(this);
  vector.SetColor(color);
  vector.SetPoints(start, end);
  vector.SetLineSize(lineSize);
  return vector.Draw(options);
}

}  // namespace Quor
