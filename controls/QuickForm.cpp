// QuickForm engine: reads a form text section by section, makes the main window and its
// sub-windows, and keeps them placed by their edge rules as the main window is resized.
// Invariants:
// - Symbols are replaced outside quoted values only (the readers' quote rule), so no text a script
//   gave can be rewritten by a symbol or read as a further key.
// - The resize handler is installed after the first layout: from then on the GUI thread alone lays
//   the form out (a layout moves windows through sends to the GUI thread, so a lock shared by the
//   two threads would deadlock).
// Sections: Tables, Text helpers, Construction, Creating windows, Layout, Result
#include "controls/QuickForm.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "app/CQuorkit.h"
#include "controls/DevControls.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

// [SECTION] Tables

const stFormEnum_t QuickFormEngine::kWinTypes[4] = {{"Main", 1}, {"Child", 2}, {"Dev", 3}, {"Label", 4}};
const stFormEnum_t QuickFormEngine::kBorderTypes[3] = {{"Default", 0}, {"None", 0}, {"Inset", 1}};
const stFormEnum_t QuickFormEngine::kBgWords[2] = {{"DefaultColor", 0}, {"Transparent", 1}};
const stFormEnum_t QuickFormEngine::kEdgeTypes[3] = {{"Static", 0}, {"Docked", 1}, {"Scale", 2}};
const stFormEnum_t QuickFormEngine::kDividers[3] = {{"None", 0}, {"Top", 1}, {"Bottom", 2}};
const stFormEnum_t QuickFormEngine::kJusts[3] = {{"Left", 0}, {"Right", 1}, {"Center", 2}};

namespace {

std::atomic<bool> g_debug{false};

const char* NameOf(const stFormEnum_t* table, int count, int value) {
  for (int i = 0; i < count; i++)
    if (table[i].value == value) return table[i].name;
  return table[0].name;
}

bool IsBlank(char c) { return (unsigned char)c >= 1 && (unsigned char)c <= 32; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

// A colour from the section's option text, read through the holder.
RgbColor ColorOr(CWindow* holder, const char* names, RgbColor fallback) {
  return holder->OptionColor(names, fallback);
}

// A section as the readers see it: without its line feed, which would otherwise end the last value.
void InstallSection(CWindow* holder, const std::string& section) {
  std::string text = section;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  holder->SetOptionText(text.c_str());
}

std::string TextOr(CWindow* holder, const char* name, const char* fallback) {
  bool found = false;
  CString value = holder->OptionString(name, &found);
  return found ? std::string(value.GetText()) : std::string(fallback);
}

SIZE PairOr(CWindow* holder, const char* name, SIZE fallback) {
  stOptPair_t p = holder->OptionPair(name, stOptPair_t{(int)fallback.cx, (int)fallback.cy, true});
  return p.valid ? SIZE{p.a, p.b} : fallback;
}

}  // namespace

void QuickFormEngine::SetDebug(bool on) { g_debug = on; }
const char* QuickFormEngine::EdgeName(int type) { return NameOf(kEdgeTypes, 3, type); }
const char* QuickFormEngine::DividerName(int type) { return NameOf(kDividers, 3, type); }
const char* QuickFormEngine::JustName(int just) { return NameOf(kJusts, 3, just); }

// [SECTION] Text helpers

std::vector<std::string> QuickFormEngine::SplitSections(const char* text) {
  std::vector<std::string> sections;
  if (!text) return sections;
  std::string current;
  for (const char* p = text; *p; p++) {
    // CRLF and LF line ends give the same sections: the CR before a line feed goes.
    if (*p == '\r' && p[1] == '\n') continue;
    current += *p;
    if (*p == '\n') {
      sections.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) sections.push_back(std::move(current));
  return sections;
}

void QuickFormEngine::SubstituteOutsideQuotes(std::string& text, const char* name, const char* value) {
  const size_t n = name ? std::strlen(name) : 0;
  if (!n) return;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '=') {
      out += '=';
      i++;
      size_t j = i;
      while (j < text.size() && IsBlank(text[j])) j++;
      if (j < text.size() && IsQuote(text[j])) {
        size_t close = text.find(text[j], j + 1);
        size_t end = close == std::string::npos ? text.size() : close + 1;
        out.append(text, i, end - i);
        i = end;
      }
      continue;
    }
    if (i + n <= text.size() && strncasecmp(text.data() + i, name, n) == 0) {
      out += value;
      i += n;
      continue;
    }
    out += text[i++];
  }
  text.swap(out);
}

int QuickFormEngine::LookupEnum(const char* text, const stFormEnum_t* table, int count, int absent) {
  if (!text || !*text) return absent;
  for (int i = 0; i < count; i++)
    if (std::strcmp(text, table[i].name) == 0) return table[i].value;
  return absent;
}

// [SECTION] Construction

// The symbols a form text may use for the desktop's size: DesktopWidth, DesktopHeight and
// DesktopSize ("width,height").
void QuickFormEngine::AddDesktopSymbols() {
  char width[16], height[16], size[32];
  std::snprintf(width, sizeof(width), "%d", (int)m_desktop.cx);
  std::snprintf(height, sizeof(height), "%d", (int)m_desktop.cy);
  std::snprintf(size, sizeof(size), "%d,%d", (int)m_desktop.cx, (int)m_desktop.cy);
  m_symbols = {{"DesktopHeight", height}, {"DesktopSize", size}, {"DesktopWidth", width}};
}

QuickFormEngine::QuickFormEngine(const char* formText) {
  m_desktop = CQuorkit::GetDesktopSize();
  CQuorkit* app = CQuorkit::ServingApp();
  CWindow* holder = app ? app->GetMainWindow() : nullptr;
  m_main = m_child1 = m_child2 = m_label = &CWindow::Fallback();

  m_sectionTexts = SplitSections(formText);
  if (!m_sectionTexts.empty()) AddDesktopSymbols();
  for (std::string& section : m_sectionTexts)
    for (const auto& [name, value] : m_symbols) SubstituteOutsideQuotes(section, name.c_str(), value.c_str());
  if (!holder || m_sectionTexts.empty()) return;

  ReadMainSection(holder);
  ReadSections(holder);
  holder->SetOptionText(nullptr);
  if (!m_main->isValid()) return;
  CreateWindows();

  m_failed = false;
  m_child1 = m_child2 = m_label = nullptr;
  for (stFormSection_t& s : m_sections) {
    if (!s.window) continue;
    if (s.winType == kFormChild) {
      if (!m_child1)
        m_child1 = s.window;
      else if (!m_child2)
        m_child2 = s.window;
    } else if (s.winType == kFormDev) {
      if (!m_devWindow) m_devWindow = s.window;
      if (s.dev && !m_dev1)
        m_dev1 = s.dev;
      else if (s.dev && !m_dev2)
        m_dev2 = s.dev;
    } else if (s.winType == kFormLabel && !m_label) {
      m_label = s.window;
    }
  }
  if (!m_dev2) m_dev2 = m_dev1;
  if (!m_child2) m_child2 = m_child1;

  // Laid out before the handler goes in: a resize event can then never run a layout beside this one.
  Layout();
  m_handlerInstalled = m_main->SetSecondaryMessageHandler(&m_handler, this);
}

QuickFormEngine::~QuickFormEngine() {
  // No event reaches the handler from here on; a call in flight finishes first.
  m_handler.DetachFromEngine();
}

void QuickFormEngine::SetLabelIcon(CBitmap&& icon, int alignment) {
  m_icon = std::move(icon);
  m_iconAlign = alignment;
}

void QuickFormEngine::ReadMainSection(CWindow* holder) {
  InstallSection(holder, m_sectionTexts[0]);
  m_reference = PairOr(holder, "Defaults.Size", SIZE{1200, 800});
  m_bg1 = ColorOr(holder, ";BgColor;BgColor1", CQuorkit::GetDefaultBgColor());
  m_bg2 = ColorOr(holder, "BgColor2", m_bg1);
  m_title = TextOr(holder, "Title", "");
  // The section's remaining pairs describe the form, not the window: window creation would read
  // whatever option text is pending, so none is.
  holder->SetOptionText(nullptr);
  m_main = CQuorkit::NewWindowAtPair(POINT{50, 50}, m_reference,
                                     kw::Title(m_title.c_str()) + kw::Option203(true) + kw::Hidden(true));
  if (!m_main) m_main = &CWindow::Fallback();
  m_main->SetWindowSize2(m_desktop, true);
  if (g_debug)
    m_main->ClsColor(RgbColor(255, 0, 0));
  else
    m_main->ClsColor(m_bg1, m_bg2);
}

void QuickFormEngine::ReadSections(CWindow* holder) {
  for (size_t i = 1; i < m_sectionTexts.size(); i++) {
    InstallSection(holder, m_sectionTexts[i]);
    if (holder->OptionBool("IgnoreSection", false)) continue;
    stFormSection_t s;
    ReadSection(holder, s);
    m_sections.push_back(std::move(s));
  }
}

void QuickFormEngine::ReadSection(CWindow* holder, stFormSection_t& s) {
  s.winType = LookupEnum(holder->OptionString("WinType").GetText(), kWinTypes, 4, kFormNone);
  s.size = PairOr(holder, "Size", SIZE{100, 100});
  SIZE location = PairOr(holder, "Location", SIZE{0, 0});
  s.location = POINT{location.cx, location.cy};
  s.comment = TextOr(holder, "Comment", "");
  s.labelText = TextOr(holder, "LabelText", "");
  s.labelFont = TextOr(holder, "LabelFont", "40");
  {
    CString just = holder->OptionString("LabelJust");
    // Absent is centred; a name the table does not hold is left-justified.
    s.labelJust = just.GetText()[0] ? LookupEnum(just.GetText(), kJusts, 3, 0) : 2;
  }
  s.labelColor = ColorOr(holder, "LabelColor", CQuorkit::GetDefaultFgColor());
  stOptColor_t given;
  holder->OptionColorOpt(given, ";bgColor;bgColor1");
  s.hasGivenBg = given.present;
  s.givenBg = given.color;
  s.bgColor1 = given.present ? given.color : CQuorkit::GetDefaultBgColor();
  s.bgColor2 = ColorOr(holder, "BgColor2", s.bgColor1);
  CString word = holder->OptionString("bgColor");
  if (!word.GetText()[0]) word = holder->OptionString("bgColor1");
  int bgWord = LookupEnum(word.GetText(), kBgWords, 2, 2);
  s.transparent = bgWord == 1;
  s.defaultColor = bgWord == 0;
  struct {
    stFormEdge_t* edge;
    const char* typeKey;
    const char* padKeys;
  } edges[] = {{&s.left, "LeftEdgeType", ";PadLeft;PadX;Pad"},
               {&s.right, "RightEdgeType", ";PadRight;PadX;Pad"},
               {&s.top, "TopEdgeType", ";PadTop;PadY;Pad"},
               {&s.bottom, "BottomEdgeType", ";PadBottom;PadY;Pad"}};
  for (auto& e : edges) {
    e.edge->type = LookupEnum(holder->OptionString(e.typeKey).GetText(), kEdgeTypes, 3, kEdgeStatic);
    e.edge->pad = holder->OptionIntDefault(e.padKeys, 10);
  }
  s.divider = LookupEnum(holder->OptionString("LabelDivider").GetText(), kDividers, 3, 0);
  s.dividerColor = ColorOr(holder, "LabelDivColor", RgbColor(255, 255, 255));
  s.devPadX = holder->OptionIntDefault(";DevPadX;DevPad", -1);
  s.devPadY = holder->OptionIntDefault(";DevPadY;DevPad", -1);
  s.borderType = LookupEnum(holder->OptionString("BorderType").GetText(), kBorderTypes, 3, 2);
}

// [SECTION] Creating windows

void QuickFormEngine::CreateWindows() {
  const double rw = m_reference.cx ? m_reference.cx : 1, rh = m_reference.cy ? m_reference.cy : 1;
  for (stFormSection_t& s : m_sections) {
    RECT r;
    r.left = s.left.type == kEdgeDocked ? s.left.pad : s.location.x;
    r.top = s.top.type == kEdgeDocked ? s.top.pad : s.location.y;
    // A docked top with a negative pad lies that far above the bottom, as the layout places it.
    if (s.top.type == kEdgeDocked && s.top.pad < 0) r.top = m_reference.cy + s.top.pad;
    r.right = s.right.type == kEdgeDocked ? m_reference.cx - s.right.pad : r.left + s.size.cx;
    r.bottom = s.bottom.type == kEdgeDocked ? m_reference.cy - s.bottom.pad : r.top + s.size.cy;
    s.left.ratio = r.left / rw;
    s.right.ratio = r.right / rw;
    s.top.ratio = r.top / rh;
    s.bottom.ratio = r.bottom / rh;
    const int width = std::max<int>(r.right - r.left, 1), height = std::max<int>(r.bottom - r.top, 1);

    if (s.winType == kFormChild) {
      stKwList_t<4> options;
      options.Add(kw::Option203(true));
      if (s.borderType == 1) options.Add(kw::Border(true));
      CWindow* w = m_main->NewChildWindow(r.left, r.top, width, height, options.Head());
      w->SetWindowSize2(m_desktop, false);
      w->ClsColor(RgbColor(50, 50, 50));
      // A one-colour clear also sets the plain background and text background: black for these.
      w->ClsColor(RgbColor(0, 0, 0));
      if (g_debug)
        w->ClsColor(RgbColor(95, 158, 160));
      else
        w->ClsColor(s.bgColor1, s.bgColor2);
      w->BringToTop();
      s.window = w;
    } else if (s.winType == kFormDev) {
      CreateDevColumn(s, r);
    } else if (s.winType == kFormLabel) {
      stKwList_t<4> options;
      options.Add(kw::Option203(true));
      if (s.transparent) options.Add(kw::Transparent(true));
      CWindow* w = m_main->NewChildWindow(r.left, r.top, width, height, options.Head());
      w->SetWindowSize2(m_desktop, false);
      if (s.hasGivenBg) w->SetBgColor(s.givenBg);
      w->ClsColor(-1, -1);
      if (g_debug) w->ClsColor(RgbColor(128, 0, 128));
      w->SendToBottom();
      w->SetWinControlValue(1);
      w->SetFgColor(s.labelColor);
      w->SetFont(s.labelFont.c_str());
      s.window = w;
    }
  }
}

// A developer column embedded in the main window: its own window is sized to the section and
// keeps its place and size whatever the main window does.
void QuickFormEngine::CreateDevColumn(stFormSection_t& s, RECT r) {
  stKwList_t<8> options;
  if (s.transparent && !g_debug) options.Add(kw::Transparent(true));
  if (s.defaultColor) options.Add(kw::BgColor(RgbColor(64, 64, 64)));
  if (s.hasGivenBg) options.Add(kw::BgColor(s.givenBg));
  options.Add(kw::Option204(true));
  options.Add(kw::PadX(s.devPadX));
  options.Add(kw::PadY(s.devPadY));
  CDevControls* dev = m_main->NewDevControls(r.left, r.top, options.Head());
  CWindow* w = dev ? dev->GetWindow() : nullptr;
  if (!w) return;
  w->SetWindowSize(std::max<int>(r.right - r.left, 1), std::max<int>(r.bottom - r.top, 1), true);
  if (!s.transparent) w->Cls(s.bgColor1, s.bgColor2);
  if (g_debug) w->Cls(RgbColor(34, 139, 34));
  dev->ClearBackground();
  dev->SetTopMost(false);
  s.window = w;
  s.dev = dev;
  s.left.type = s.right.type = s.top.type = s.bottom.type = kEdgeStatic;
}

// [SECTION] Layout

void QuickFormEngine::Layout() {
  if (!m_main || !m_main->isValid()) return;
  LayoutFor(MainClientNow());
}

void QuickFormEngine::FollowSize(SIZE client) {
  // Width and height are followed one after the other, as the size events report them.
  if (client.cx > 0 && client.cx != m_lastLaidOut.cx) {
    m_lastLaidOut.cx = client.cx;
    LayoutFor(client);
  }
  if (client.cy > 0 && client.cy != m_lastLaidOut.cy) {
    m_lastLaidOut.cy = client.cy;
    LayoutFor(client);
  }
}

// The main window's client rectangle as it is now: the size record and the size messages can
// trail a frame change, the rectangle cannot.
SIZE QuickFormEngine::MainClientNow() const {
  RECT r{0, 0, 0, 0};
  HWND hwnd = m_main ? m_main->GetWindowHandle() : nullptr;
  if (!hwnd || !GetClientRect(hwnd, &r)) return SIZE{0, 0};
  return SIZE{r.right - r.left, r.bottom - r.top};
}

int QuickFormEngine::WindowHandler::OnEvent() {
  if (m_engine) m_engine->FollowSize(m_engine->MainClientNow());
  return 1;
}

int QuickFormEngine::WindowHandler::OnSize(int, int) {
  if (m_engine) m_engine->FollowSize(m_engine->MainClientNow());
  return 1;
}

void QuickFormEngine::LayoutFor(SIZE client) {
  const int mw = client.cx, mh = client.cy;
  m_lastLaidOut = client;
  for (const stFormSection_t& s : m_sections) {
    CWindow* w = s.window;
    if (!w || !w->isValid()) continue;
    SIZE size = w->GetWindowSize(true);
    POINT at = w->GetWinLocation();
    int left = at.x, right = at.x + size.cx, top = at.y, bottom = at.y + size.cy;
    if (s.left.type == kEdgeDocked) left = s.left.pad;
    if (s.left.type == kEdgeScale) left = (int)(mw * s.left.ratio);
    if (s.right.type == kEdgeDocked) right = mw - s.right.pad;
    if (s.right.type == kEdgeScale) right = (int)(mw * s.right.ratio);
    if (s.top.type == kEdgeDocked) top = s.top.pad < 0 ? mh + s.top.pad : s.top.pad;
    if (s.top.type == kEdgeScale) top = (int)(mh * s.top.ratio);
    if (s.bottom.type == kEdgeDocked) bottom = mh - s.bottom.pad;
    if (s.bottom.type == kEdgeScale) bottom = (int)(mh * s.bottom.ratio);
    const int width = std::max(right - left, 1), height = std::max(bottom - top, 1);
    w->SetWindowSize(width, height, false);
    w->SetWinLocation(left, top);
    if (s.winType == kFormLabel && !s.labelText.empty()) DrawLabel(s, SIZE{width, height}, left, mw);
  }
}

void QuickFormEngine::DrawLabel(const stFormSection_t& s, SIZE size, int windowX, int mainWidth) {
  CWindow* w = s.window;
  const bool hasIcon = m_icon.width > 0 && m_icon.height > 0 && m_icon.memory;
  const int iw = hasIcon ? m_icon.width : 0, ih = hasIcon ? m_icon.height : 0;
  SIZE text = w->GetTextSize(s.labelText.c_str());
  const int tw = text.cx, th = text.cy;
  const int freeX = (size.cx - tw - iw) / 2;
  const int iconY = (size.cy - ih) / 2;
  int textY = (size.cy - th) / 2;
  if (ih > th && m_iconAlign != 5) {
    if (m_iconAlign == 1) textY = 0;
    if (m_iconAlign == 2) textY = iconY + ih - th;
  }
  int iconX, textX;
  if (s.labelJust == 0) {
    iconX = 0;
    textX = iw;
  } else if (s.labelJust == 1) {
    iconX = size.cx - tw - iw;
    textX = size.cx - tw;
    const int margin = std::max(5, (w->GetAveCharWidth() + 1) / 2);
    if (windowX + size.cx >= mainWidth - margin) textX = mainWidth - windowX - margin - tw;
  } else {
    iconX = freeX;
    textX = freeX + iw;
  }
  textX = std::max(textX, iw);
  w->ClsColor(-1, -1);
  w->UpdateBgFromParent(false);
  if (hasIcon) w->DisplayBitmapMasked(std::max(iconX, 0), iconY, m_icon, m_icon.mask ? &m_icon : nullptr);
  w->SetWritePos(textX, textY);
  w->Write(s.labelText.c_str());
  if (s.divider == 2)
    w->DrawLineFast(0, size.cy - 1, size.cx, size.cy - 1, stColorGradient_t::FromRgb(s.dividerColor), 0);
  if (s.divider == 1) w->DrawLineFast(0, 0, size.cx, 0, stColorGradient_t::FromRgb(s.dividerColor), 0);
  w->Update(0);
}

// [SECTION] Result

stQuickForm_t::stQuickForm_t()
    : main(&CWindow::Fallback()), child(&CWindow::Fallback()), dev(&CDevControls::Empty()) {}

stQuickForm_t stQuickForm_t::FromEngine(QuickFormEngine* engine) {
  stQuickForm_t form;
  form.engine = engine;
  if (!engine || engine->Failed()) return form;
  if (engine->GetMainWindow()) form.main = engine->GetMainWindow();
  if (engine->GetChild(0)) form.child = engine->GetChild(0);
  if (engine->GetDev(0)) form.dev = engine->GetDev(0);
  return form;
}

}  // namespace Quor
