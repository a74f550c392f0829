// QuickForm builder: option words and keywords of a QuickForm request become the variables of the
// built-in form text; the filled text goes to the QuickForm engine, and the main window is then
// sized so that the child window gets the requested size.
// Invariants:
// - The developer column is (base - adjustment) wide: "small"/"smaller" narrow it and
//   "wide"/"wider"/"widest" widen it, as the words say.
// - A script's texts are spliced only through QuoteUserText.
// Sections: Tables, Build, Scheme and label, Variables
#include "controls/QuickFormBuilder.h"

#include <algorithm>
#include <cstdio>

#include "app/CQuorkit.h"
#include "controls/DevControls.h"
#include "core/BmpFile.h"
#include "engine/LiveWindows.h"
#include "options/KwFactories.h"
#include "options/OptionText.h"
#include "options/ValueMaps.h"
#include "window/Window.h"

namespace Quor {

// [SECTION] Tables

namespace {

// Edge slots in the builder's edge array.
enum { kDevL, kDevR, kDevT, kDevB, kLabL, kLabR, kLabT, kLabB, kChildL, kChildR, kChildT, kChildB };

// Four sections, each closed by its own \n; the adjacent literals join into one string, so a
// missing \n would merge two sections. Each $ word needs an entry in FillVariables. Quoted parts
// are passed over by the substitution, so a $ word placed inside quotes here would stay as it is.
const char kFormText[] =
    "Style = VirodIreze ; comment = 'Main Window Definition' ; WinType = Main ; Defaults.Size = 1200,800 ; "
    "Defaults.MinSize = 50,50 ; Defaults.MaxSize = DesktopSize ; Visible = False ; Title = $MainTitle ; "
    "bgColor1 = $MainBgColor1 ; bgColor2 = $MainBgColor2\n"
    "comment = 'Dev Window Defintion' ; WinType = Dev ; IgnoreSection = $DevIgnoreSection ; "
    "Size = $DevWinWidth,DesktopHeight ; bgColor1 = $DevBgColor1 ; bgColor2 = $DevBgColor2 ; PadY = 0 ; "
    "PadTop = $DevWinPadTop ; PadX = 0 ; DevPadY = $DevPadY ; DevPadX = 15 ; RightEdgeType = $DevEdgeRight ; "
    "LeftEdgeType = $DevEdgeLeft ; TopEdgeType = $DevEdgeTop ; BottomEdgeType = $DevEdgeBottom\n"
    "comment = 'Label Defintion' ; WinType = Label ; IgnoreSection = $LabelIgnoreSection ; "
    "LabelText = $LabelText ; LabelFont = $LabelFont ; LabelJust = $LabelJust ; LabelColor = $LabelColor ; "
    "LabelDivider = $LabelDivType ; LabelDivColor = $LabelDivColor ; bgColor = $LabelBgColor ; "
    "Location = $LabelStartX,$LabelStartY ; BorderType = Inset ; PadX = 15 ; PadRight = $LabelPadRight ; "
    "PadBottom = 0 ; PadTop = $LabelPadTop ; Defaults.Size = 800,$LabelBoxHeight ; Just = Top,Right ; "
    "RightEdgeType = $LabelEdgeRight ; LeftEdgeType = $LabelEdgeLeft ; TopEdgeType = $LabelEdgeTop ; "
    "BottomEdgeType = $LabelEdgeBottom\n"
    "comment = 'Child Window #2 Defintion' ; WinType = Child ; Location = $ChildStartX,$ChildStartY ; "
    "BorderType = $ChildBorderType ; PadTop = $ChildWinPadTop ; PadRight = $ChildWinPadRight ; "
    "PadLeft = $ChildWinPadLeft ; PadBottom = $ChildWinPadBottom ; Defaults.Size = 800,600 ; "
    "BgColor1 = $ChildBgColor1 ; BgColor2 = $ChildBgColor2 ; Just = Right,Bottom ; "
    "RightEdgeType = $ChildEdgeRight ; LeftEdgeType = $ChildEdgeLeft ; TopEdgeType = $ChildEdgeTop ; "
    "BottomEdgeType = $ChildEdgeBottom\n";

// Keys are upper case because ApplyScheme upper-cases the style name before the lookup. BLACK,
// GRAY and BLUE are short keys for the three blue schemes and carry the long name, so asking for
// BLACK ends with m_styleName as "BlueBlack".
std::map<std::string, stFormColorScheme_t> MakeSchemes() {
  const stFormColorScheme_t blueBlack{{24, 56, 129}, {24, 131, 240}, {0, 0, 0}, "BlueBlack"};
  const stFormColorScheme_t blueGray{{24, 56, 129}, {24, 131, 240}, {64, 64, 64}, "BlueGray"};
  const stFormColorScheme_t blueBlue{{24, 80, 166}, {24, 80, 166}, {24, 80, 166}, "BlueBlue"};
  return {
      {"GRAYBLACK", {{85, 85, 85}, {115, 115, 115}, {0, 0, 0}, "GrayBlack"}},
      {"GRAYBLUE", {{58, 58, 58}, {80, 80, 80}, {15, 58, 115}, "GrayBlue"}},
      {"GRAYGRAY", {{67, 67, 67}, {90, 90, 90}, {117, 117, 117}, "GrayGray"}},
      {"BLUEBLACK", blueBlack},
      {"BLUEGRAY", blueGray},
      {"BLUEBLUE", blueBlue},
      {"BLACKBLACK", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, "BlackBlack"}},
      {"BLACKGRAY", {{0, 0, 0}, {0, 0, 0}, {83, 83, 83}, "BlackGray"}},
      {"BLACKBLUE", {{0, 0, 0}, {0, 0, 0}, {27, 83, 156}, "BlackBlue"}},
      {"BLACK", blueBlack},
      {"GRAY", blueGray},
      {"BLUE", blueBlue},
  };
}

// Writes the bytes in the order blue, green, red: red 24, green 56, blue 129 gives \x813818. The
// masks hold each part to two digits, so the text is 8 characters and fits the buffer.
std::string Hex(const RgbColor& c) {
  char text[16];
  std::snprintf(text, sizeof(text), "\\x%.2x%.2x%.2x", c.blue & 0xFF, c.green & 0xFF, c.red & 0xFF);
  return text;
}

// Changes ASCII letters only, whatever the locale; other bytes pass through.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = (char)(c - 32);
  return s;
}

// A keyword that was not given and one given as 0 both answer false, so a caller can't tell them
// apart.
bool Flag(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  return e && e->Get<uint8_t>() != 0;
}

// A size keyword when both numbers are set (an int cell wins over a float cell), each at least 200.
std::optional<SIZE> SizeKeyword(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  if (!e) return std::nullopt;
  stKwSize_t s = e->Get<stKwSize_t>();
  auto pick = [](bool hasInt, int i, bool hasFloat, float f) -> std::optional<int> {
    if (hasInt) return i;
    // f == f turns away NaN, and the bounds keep the cast inside int, since casting a float
    // outside that range is undefined. 640.7 becomes 640.
    if (hasFloat && f == f && f > -2147483648.0f && f < 2147483648.0f) return (int)f;
    return std::nullopt;
  };
  auto w = pick(s.hasWidth, s.width, s.hasFloatWidth, s.floatWidth);
  auto h = pick(s.hasHeight, s.height, s.hasFloatHeight, s.floatHeight);
  // One number alone counts as no size at all. The floor works on each side by itself: 150 by 900
  // gives 200 by 900.
  if (!w || !h) return std::nullopt;
  return SIZE{std::max(*w, 200), std::max(*h, 200)};
}

// The label font a keyword gives: text, else int size, else float size.
std::optional<std::string> LabelFontKeyword(const stKwTable_t& table) {
  // A text keyword holding null does not end the search; the size keywords are still tried.
  if (const kwType::ckw* e = table.Get(kwId::LabelFont); e && e->Get<const char*>())
    return std::string(e->Get<const char*>());
  if (const kwType::ckw* e = table.Get(kwId::LabelFontSize)) return std::to_string(e->Get<int32_t>());
  if (const kwType::ckw* e = table.Get(kwId::LabelFontSizeFloat)) {
    char text[32];
    // %g drops trailing zeros, so 17.0 gives "17", the same text an int size would give, and 17.5
    // stays "17.5".
    std::snprintf(text, sizeof(text), "%g", (double)e->Get<float>());
    return std::string(text);
  }
  return std::nullopt;
}

}  // namespace

const std::map<std::string, stFormColorScheme_t>& CQuickFormBuilder::Schemes() {
  // Built on the first call and kept for the whole run, so references and iterators into it stay
  // valid.
  static const std::map<std::string, stFormColorScheme_t> schemes = MakeSchemes();
  return schemes;
}

stFormColorScheme_t CQuickFormBuilder::LookupScheme(const char* upperName) {
  auto it = Schemes().find(upperName ? upperName : "");
  if (it != Schemes().end()) return it->second;
  return stFormColorScheme_t{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, ""};
}

const char* CQuickFormBuilder::BuiltinFormText() { return kFormText; }

std::string CQuickFormBuilder::QuoteUserText(const char* text) {
  std::string clean;
  // Dropping '$' keeps a script's text from forming a variable name, and dropping line ends keeps
  // it from cutting the section in two. "Cost $5", a line feed and "Now" come out as "Cost 5Now",
  // then quoted. A null text is handled as an empty one.
  for (const char* p = text ? text : ""; *p; p++)
    if (*p != '\r' && *p != '\n' && *p != '$') clean += *p;
  stOptText_t piece;
  return opt::Quoted(piece, clean.c_str()).GetText();
}

CQuickFormBuilder::CQuickFormBuilder() = default;

// [SECTION] Build

stQuickForm_t& CQuickFormBuilder::BuildForm(stQuickForm_t& out, const char* optionText,
                                            std::optional<int> width, std::optional<int> height,
                                            const kwType::ckw& options) {
  // Reset first, so that the early return without a holder window leaves the shared empty objects
  // in out and not an older form.
  out = stQuickForm_t();
  // Unless both numbers are above 0 the size held in m_formSize stays, 1200 by 700 at the start. A
  // Size keyword further down replaces either.
  if (width && height && *width > 0 && *height > 0) m_formSize = SIZE{*width, *height};
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  CQuorkit* app = CQuorkit::ServingApp();
  CWindow* holder = app ? app->GetMainWindow() : nullptr;
  if (!holder) return out;
  const std::string text = optionText ? optionText : "";

  // The icon: the keyword, else the option (its value the icon number, the bare word asks as well).
  bool iconRequested = false;
  int iconCode = 5;
  if (const kwType::ckw* e = table.Get(kwId::QuorIcon)) {
    iconRequested = true;
    iconCode = e->Get<stKwIntPair_t>().y;
  } else if (!text.empty()) {
    holder->SetOptionText(text.c_str());
    // Two readings are needed: the first catches the option with a number, the second the bare
    // word. The number itself is not used as an alignment code; iconCode stays 5 on this path.
    iconRequested = holder->OptionIntOpt("QuorIcon").present || holder->OptionBool("QuorIcon", false);
  }
  // A picture of the caller's own comes through the live-window registry: the keyword names the
  // entry (taken out of the registry here) and brings its own alignment code. The entry's extra
  // points at the picture, which stays its owner's: the form keeps a copy.
  CBitmap handed;
  if (const kwType::ckw* e = table.Get(kwId::IconBitmap)) {
    stKwIntPair_t request = e->Get<stKwIntPair_t>();
    iconCode = request.y;
    CWindowRegistry* registry = holder->GetLiveWindowRegistry();
    // With no registry, no entry or no picture, handed stays empty and the built-in icon is still
    // used if it was asked for, but with the alignment code of this request.
    stWindowRegEntry_t* entry = registry ? registry->TakeEntry(request.x, false) : nullptr;
    if (const auto* picture = entry ? static_cast<const stBitmap24_t*>(entry->extra) : nullptr)
      picture->CloneTo(handed);
  }
  if (iconCode == 0) iconCode = 5;
  CBitmap icon;
  if (handed.memory) {
    icon = std::move(handed);
  } else if (iconRequested) {
    icon = LoadBuiltinBitmap();
  }
  // A picture wider than 3000 or higher than 200 is dropped as if none had been asked for. The
  // height limit also bounds the label band, which grows to the icon's height.
  if (icon.width > 0 && icon.height > 0 && icon.width <= 3000 && icon.height <= 200 && icon.memory) {
    m_icon = std::move(icon);
    m_hasIcon = true;
  }
  int iconAlign = 0;
  // Only the low byte of the mapped value is the alignment; a code that is not in the map leaves
  // 0.
  if (auto it = QuickFormCodeMap().find(iconCode); it != QuickFormCodeMap().end())
    iconAlign = it->second & 0xFF;

  // The keyword flags are read first and then serve as the defaults of the option words below, so
  // an option word has the last say where it is present.
  bool realTime = Flag(table, kwId::RealTime), directDraw = Flag(table, kwId::DirectDraw);
  bool resizeOk = Flag(table, kwId::ResizeOk), hidden = Flag(table, kwId::Hidden);
  bool noAutoUpdate = Flag(table, kwId::NoAutoUpdate);
  m_noPadding = Flag(table, kwId::NoPadding);
  CString fontText = KeywordValueText(table, nullptr);
  std::optional<SIZE> keywordSize = SizeKeyword(table, kwId::Size);
  std::optional<SIZE> maxSize = SizeKeyword(table, kwId::MaxSize);
  // The keyword beats the width and height arguments. It has been raised to at least 200 a side,
  // while the arguments only had to be above 0.
  if (keywordSize) m_formSize = *keywordSize;

  holder->SetOptionText(text.c_str());
  bool titleGiven = false;
  {
    CString title = holder->OptionString("Title", &titleGiven);
    // An empty title counts as not given, which matters later: only then may the label text become
    // the title.
    titleGiven = titleGiven && title.GetText()[0];
    m_title = titleGiven
                  ? title.GetText()
                  : (CQuorkit::IsPythonMode() ? "Quorlet Quickform Window" : "Quorkit Quickform Window");
  }
  stOptColor_t bg, bg2;
  holder->OptionColorOpt(bg, "bgColor");
  holder->OptionColorOpt(bg2, "bgColor2");
  if (bg.present) m_bgOption = bg.color;
  if (bg2.present) m_bgOption2 = bg2.color;
  // One background colour alone gives a flat background, with both main colours equal.
  if (m_bgOption && !m_bgOption2) m_bgOption2 = m_bgOption;

  holder->SetOptionText(text.c_str());
  m_kind = kKindFilled;
  // The first kind word found in the map's order wins, and the filled kind remains when none is
  // given.
  for (const auto& [word, kind] : QuickFormKindMap())
    if (holder->OptionBool(word.c_str(), false)) {
      m_kind = kind;
      break;
    }
  m_debug = holder->OptionBool("Debug", false);
  const std::pair<const char*, int> adjustments[] = {
      {"small", 25}, {"smaller", 50}, {"wide", -25}, {"wider", -50}, {"widest", -100}};
  // There is no break, so the last matching word in the table wins: "small" with "wider" gives
  // -50. The value is subtracted from the base, so small makes 275 into 250 and widest makes it
  // 375.
  for (const auto& [word, value] : adjustments)
    if (holder->OptionBool(word, false)) m_adjust = value;
  // An explicit size is final: it is held to 100..500 and the adjustment is cleared, so DevSize =
  // 600 with "wide" gives 500 and not 525.
  if (stOptInt_t devSize = holder->OptionIntOpt("DevSize"); devSize.present) {
    m_devBase = std::clamp(devSize.value, 100, 500);
    m_adjust = 0;
  }
  realTime = holder->OptionBool("RealTime", realTime);
  directDraw = holder->OptionBool("DirectDraw", directDraw);
  // These synonyms can only switch resizing on; a false value for one of them does not undo the
  // keyword or another synonym.
  for (const char* word :
       {"ResizeOk", "ResizingOk", "AllowResize", "AllowResizing", "Resizeable", "Resizable"})
    if (holder->OptionBool(word, false)) resizeOk = true;
  hidden = holder->OptionBool("Hidden", hidden);
  noAutoUpdate = holder->OptionBool("NoAutoUpdate", noAutoUpdate);
  m_noPadding = holder->OptionBool("NoPadding", m_noPadding);
  if (CString t = holder->OptionString("Title"); t.GetText()[0]) {
    m_title = t.GetText();
    titleGiven = true;
  }
  std::optional<std::string> labelFontOption, labelOption;
  if (CString v = holder->OptionString("LabelFont"); v.GetText()[0]) labelFontOption = v.GetText();
  if (CString v = holder->OptionString("Label"); v.GetText()[0]) labelOption = v.GetText();
  if (CString v = holder->OptionString("Font"); v.GetText()[0]) fontText = v.GetText();

  // The map's order decides when several names are given: BLACK is tried before GRAYBLUE. With no
  // name the style stays as it was, BlueBlack at the start.
  for (const auto& [upper, scheme] : Schemes())
    if (holder->OptionBool(upper.c_str(), false)) {
      m_styleName = upper;
      break;
    }

  // Must follow the reading of kind, width, colours and style, which it uses, and come before the
  // steps below, which change the defaults it sets.
  ApplyScheme();

  if (m_kind == kKindFilled) {
    m_edges[kDevB] = kEdgeStatic;
    // ApplyScheme has already written the main colours into the developer column's background
    // texts. Changing them only now gives the main window the child's colour while the column
    // keeps the scheme's or the bgColor colours; done earlier, the column would lose them.
    m_main1 = m_child1;
    m_main2 = m_child2;
    // The band touches the developer column, and the child keeps a gap of 5 unless NoPadding is
    // set: a column of 275 puts the label at 275 and the child at 280.
    m_labelX = m_devWidth;
    m_childX = m_devWidth + (m_noPadding ? 0 : 5);
  } else {
    m_childX = m_devWidth + 10;
  }

  // For both font and text the keyword beats the option word. Both must be settled before
  // SetLabelPlacement, which measures the text in this font to get the band height.
  if (auto font = LabelFontKeyword(table))
    m_labelFont = *font;
  else
    m_labelFont = labelFontOption.value_or("17");
  if (const kwType::ckw* e = table.Get(kwId::Label); e && e->Get<const char*>())
    m_labelText = e->Get<const char*>();
  else if (labelOption)
    m_labelText = *labelOption;
  m_labelColor = m_textColor;
  if (const kwType::ckw* e = table.Get(kwId::LabelColor)) {
    m_labelColor = e->Get<RgbColor>();
  } else if (const kwType::ckw* n = table.Get(kwId::LabelColorText); n && n->Get<const char*>()) {
    bool found = false;
    RgbColor named = CQuorkit::GetColor(n->Get<const char*>(), &found);
    // A colour name that is not known leaves the label in the default text colour.
    if (found && named.IsValid()) m_labelColor = named;
  }

  // An icon alone is enough for a label band. Without text or icon m_labelMode stays 0, and the
  // label section is then ignored.
  if (!m_labelText.empty() || m_hasIcon) {
    holder->SetOptionText(text.c_str());
    SetLabelPlacement(holder);
    if (!titleGiven) m_title = m_labelText;
  }
  if (m_labelMode == 0 && m_kind == kKindPlain) {
    m_edges[kLabL] = kEdgeDocked;
    m_edges[kChildL] = kEdgeDocked;
  }
  if (m_kind == kKindFilled) {
    // This replaces what SetLabelPlacement worked out. A top band 50 high starts the child at 50;
    // with a bottom band or none the child starts at 0. The developer column begins at the top
    // again, beside the band and not under it.
    m_childY = m_labelMode == 1 ? m_labelY + m_bandHeight : 0;
    m_devPadTop = 0;
    m_dividerType = m_labelMode == 2 ? 1 : 2;
    m_devPadY = 15;
  } else {
    m_devPadY = m_labelMode == 1 ? 0 : 30;
  }
  // With neither a developer column nor a label, the child gives up its border and pads so that it
  // can fill the main window.
  if (m_labelMode == 0 && m_kind == kKindPlain) {
    m_childBorder = "None";
    m_childPadLeft = m_childPadRight = m_childPadTop = m_childPadBottom = 0;
  }

  m_filled = kFormText;
  FillVariables();
  // Starts from a fresh copy of the template. A text spliced in quoted is passed over by the later
  // rounds, so the order of the variables can't alter it.
  for (const auto& [name, value] : m_vars)
    QuickFormEngine::SubstituteOutsideQuotes(m_filled, name.c_str(), value.c_str());
  // Clears the option text from the holder before the engine is made, because the engine reads the
  // form text through the same window's readers.
  holder->SetOptionText(nullptr);

  QuickFormEngine::SetDebug(m_debug);
  auto* engine = new QuickFormEngine(m_filled.c_str());
  // The move empties m_icon, so it has to come after SetLabelPlacement, which needs the icon's
  // height.
  if (m_hasIcon) engine->SetLabelIcon(std::move(m_icon), iconAlign);
  // Without a form this gives the shared empty objects, so the calls below use main, child and dev
  // without null checks.
  out = stQuickForm_t::FromEngine(engine);

  CWindow* main = out.main;
  CWindow* child = out.child;
  // The main window grows by what lies around the child, so that the child gets the form size.
  auto fitChild = [&] {
    // With a main client area of 1200 by 800 and a child of 900 by 700, 300 by 100 lies around the
    // child; a form size of 1200 by 700 then makes the main window 1500 by 800. The sums are made
    // in 64 bits and clamped, so a huge requested size can't overflow.
    SIZE mainClient = main->GetWindowSize(false), childClient = child->GetWindowSize(false);
    SIZE around{mainClient.cx - childClient.cx, mainClient.cy - childClient.cy};
    if (childClient.cx != m_formSize.cx || childClient.cy != m_formSize.cy)
      main->SetWindowSize(ClampCoord((long long)m_formSize.cx + around.cx),
                          ClampCoord((long long)m_formSize.cy + around.cy), true);
    return around;
  };
  const SIZE around = fitChild();
  main->SetMinSize(m_minSize);
  // The maximum is given for the child, so the surroundings measured before the first fit are
  // added. The minimum above is already meant for the main window.
  if (maxSize)
    main->SetMaxSize(
        SIZE{ClampCoord((long long)maxSize->cx + around.cx), ClampCoord((long long)maxSize->cy + around.cy)});
  main->SetResizable(resizeOk);
  // A sizing frame that came or went shows from the window's next move on and takes its width
  // from the client area then: fit once more against the frame the window now has.
  main->SetWinLocation(main->GetWinLocation());
  fitChild();
  if (fontText.GetLength() > 0) child->SetFont(fontText.GetText());
  if (!hidden) main->Show(true);
  if (noAutoUpdate) child->SetAutoUpdateRaw(0);
  child->SetEngineMode(directDraw);
  // Direct drawing brings real time with it, even when RealTime was not asked for.
  if (realTime || directDraw) child->SetRealTime();
  main->SetEngineOption340(true);
  out.dev->Show(true);
  return out;
}

// [SECTION] Scheme and label

void CQuickFormBuilder::ApplyScheme() {
  // Sets every edge back to Static first, so the assignments below need to name only the Docked
  // ones.
  std::fill(std::begin(m_edges), std::end(m_edges), (int)kEdgeStatic);
  m_dividerColor = RgbColor(105, 105, 105);
  m_dividerType = 0;
  m_scheme = LookupScheme(Upper(m_styleName).c_str());
  // An unknown style gives an all-black scheme with an empty name; the requested name is then kept
  // as it was.
  if (m_scheme.name[0]) m_styleName = m_scheme.name;
  if (m_bgOption) {
    m_main1 = *m_bgOption;
    m_main2 = m_bgOption2.value_or(*m_bgOption);
  } else {
    m_main1 = m_scheme.main1;
    m_main2 = m_scheme.main2;
  }
  m_child1 = m_child2 = m_scheme.child;

  const bool filled = m_kind == kKindFilled;
  m_labelMode = 0;
  // The plain kind alone has no developer column. m_devWidth is still computed for it, but the
  // minimum size and the label position leave it out.
  m_hasDev = m_kind == kKindBorders || filled;
  m_devWidth = m_devBase - m_adjust;
  m_labelY = 0;
  m_labelX = m_hasDev ? m_devWidth + 10 : 10;
  m_bandHeight = 100;
  m_labelPadTop = 0;
  m_devPadTop = 0;
  m_childY = 15;
  // Leaves at least 200 beside the developer column: a column of 275 gives a minimum of 475 by
  // 200.
  m_minSize = SIZE{200 + (m_hasDev ? m_devWidth : 0), 200};

  const int pad = filled ? 0 : 15;
  m_childPadLeft = m_childPadRight = m_childPadTop = m_childPadBottom = pad;
  m_childBorder = filled ? "None" : "Inset";
  m_labelBg = filled ? Hex(m_child1) : "Transparent";
  m_labelPadRight = filled ? 0 : 15;
  m_devBg1 = filled ? Hex(m_main1) : "Transparent";
  m_devBg2 = filled ? Hex(m_main2) : "Transparent";

  // The column's right edge stays Static, so it keeps its width while its height follows the main
  // window.
  m_edges[kDevL] = m_edges[kDevT] = m_edges[kDevB] = kEdgeDocked;
  m_textColor = CQuorkit::GetDefaultFgColor();
  m_labelColor = m_textColor;
  m_labelJust = 2;
  // Beside a developer column the child's left edge must stay where it is, so that only its right
  // side moves on a resize.
  m_edges[kChildL] = m_hasDev ? kEdgeStatic : kEdgeDocked;
  m_edges[kChildR] = m_edges[kChildT] = m_edges[kChildB] = kEdgeDocked;
}

// Picks the band's place and text alignment, measures its height and sets the edges to match. It
// overwrites defaults of ApplyScheme and reads m_labelFont, m_labelText, m_icon and m_hasDev,
// which must be set by then. An unknown code gives a top band with centred text.
void CQuickFormBuilder::SetLabelPlacement(CWindow* holder) {
  const int code = holder->OptionIntDefault("_Just", 3);
  m_labelMode = 1;
  if (auto it = QuickFormLabelMap().find(code); it != QuickFormLabelMap().end()) {
    static constexpr int kJustOf[] = {1, 0, 2};  // first codes 3, 4, 5: Right, Left, Center
    const int first = it->second.first;
    if (first >= 3 && first <= 5) m_labelJust = kJustOf[first - 3];
    m_labelMode = it->second.second;
  }
  const int64_t packed = CQuorkit::GetTextSize(m_labelFont.c_str(), m_labelText.c_str());
  // The text height sits in the upper 32 bits of the packed size. A height of 20 gives a band of
  // 30, and an icon 64 high raises that to 64.
  m_bandHeight = (int)(packed >> 32) + 10;
  if (m_hasIcon) m_bandHeight = std::max(m_bandHeight, m_icon.height);

  const int childLeft = m_hasDev ? kEdgeStatic : kEdgeDocked;
  if (m_labelMode == 2) {
    // The bottom band takes its room from the child's bottom pad: a band 40 high leaves 40 free
    // under the child.
    m_childPadBottom = m_bandHeight;
    m_labelPadTop = -m_bandHeight;
    m_edges[kLabL] = kEdgeStatic;
    m_edges[kLabR] = m_edges[kLabT] = m_edges[kLabB] = kEdgeDocked;
  } else {
    // The top band pushes both the developer column and the child down by its height; the filled
    // kind takes this back for the column afterwards.
    m_devPadTop = m_bandHeight;
    m_edges[kLabL] = kEdgeStatic;
    m_edges[kLabR] = m_edges[kLabT] = kEdgeDocked;
    m_edges[kLabB] = kEdgeStatic;
    m_childY = m_bandHeight + m_labelY;
  }
  m_edges[kChildL] = childLeft;
  m_edges[kChildR] = kEdgeDocked;
  // Replaces the Docked top edge of ApplyScheme: with a band the child begins at the fixed
  // m_childY.
  m_edges[kChildT] = kEdgeStatic;
  m_edges[kChildB] = kEdgeDocked;
}

// [SECTION] Variables

void CQuickFormBuilder::FillVariables() {
  auto edge = [&](int slot) { return std::string(QuickFormEngine::EdgeName(m_edges[slot])); };
  auto num = [](int v) { return std::to_string(v); };
  // The whole map is replaced, so no value of an earlier build is left. No name may be the
  // beginning of another, since every occurrence is replaced: a "$LabelEdge" would eat the front
  // of "$LabelEdgeTop". Script texts go in through QuoteUserText.
  m_vars = {
      {"$MainTitle", QuoteUserText(m_title.c_str())},
      {"$MainBgColor1", Hex(m_main1)},
      {"$MainBgColor2", Hex(m_main2)},
      {"$DevIgnoreSection", m_hasDev ? "False" : "True"},
      {"$DevWinWidth", num(m_devWidth)},
      {"$DevBgColor1", m_devBg1},
      {"$DevBgColor2", m_devBg2},
      {"$DevWinPadTop", num(m_devPadTop)},
      {"$DevPadY", num(m_devPadY)},
      {"$DevEdgeRight", edge(kDevR)},
      {"$DevEdgeLeft", edge(kDevL)},
      {"$DevEdgeTop", edge(kDevT)},
      {"$DevEdgeBottom", edge(kDevB)},
      {"$LabelIgnoreSection", m_labelMode == 0 ? "True" : "False"},
      {"$LabelText", QuoteUserText(m_labelText.c_str())},
      {"$LabelFont", QuoteUserText(m_labelFont.c_str())},
      {"$LabelJust", QuickFormEngine::JustName(m_labelJust)},
      {"$LabelColor", Hex(m_labelColor)},
      {"$LabelDivType", QuickFormEngine::DividerName(m_dividerType)},
      {"$LabelDivColor", Hex(m_dividerColor)},
      {"$LabelBgColor", m_labelBg},
      {"$LabelStartX", num(m_labelX)},
      {"$LabelStartY", num(m_labelY)},
      {"$LabelBoxHeight", num(m_bandHeight)},
      {"$LabelPadTop", num(m_labelPadTop)},
      {"$LabelPadRight", num(m_labelPadRight)},
      {"$LabelEdgeRight", edge(kLabR)},
      {"$LabelEdgeLeft", edge(kLabL)},
      {"$LabelEdgeTop", edge(kLabT)},
      {"$LabelEdgeBottom", edge(kLabB)},
      {"$ChildStartX", num(m_childX)},
      {"$ChildStartY", num(m_childY)},
      {"$ChildBorderType", m_childBorder},
      {"$ChildWinPadLeft", num(m_childPadLeft)},
      {"$ChildWinPadRight", num(m_childPadRight)},
      {"$ChildWinPadTop", num(m_childPadTop)},
      {"$ChildWinPadBottom", num(m_childPadBottom)},
      {"$ChildBgColor1", Hex(m_child1)},
      {"$ChildBgColor2", Hex(m_child2)},
      {"$ChildEdgeRight", edge(kChildR)},
      {"$ChildEdgeLeft", edge(kChildL)},
      {"$ChildEdgeTop", edge(kChildT)},
      {"$ChildEdgeBottom", edge(kChildB)},
  };
}

}  // namespace Quor
