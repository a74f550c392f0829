// Console-style controls of a window: the input box put at the text write position and the
// button waited on there, with the continue and exit dialogs built on them.
// Invariants:
// - While a console input waits, the window's close box only marks the close button: the input
//   ends with the text typed so far and the window does not become closing. A window that was
//   closing before an input or the exit button is closing again after it.
// - Every wait also ends when the window hides or its close box is pressed, so a window that
//   hides on close never leaves its caller waiting.
// - The result of an input is a string of its own: the box that held the text is gone by then.
// - Where nobody can answer (the layer's rule for questions), the input takes its default and the
//   button presses itself, without waiting.
// Sections: Settings, Character height, Console input, Console button, Continue and exit
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "controls/Button.h"
#include "controls/EditBox.h"
#include "core/NamedColors.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/ControlBlocks.h"
#include "engine/Records.h"
#include "options/KwFactories.h"
#include "options/OptionText.h"
#include "options/ValueMaps.h"
#include "window/Window.h"

namespace Quor {

namespace {

bool FlagOf(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  return e && e->Get<bool>();
}

// A colour name of the registry (blanks and case ignored), as a COLORREF; -1 when unknown.
int32_t NamedColor(const char* name) {
  if (!name) return -1;
  std::string key;
  for (const char* p = name; *p; p++)
    if (*p != ' ' && *p != '\t') key += (char)std::toupper((unsigned char)*p);
  auto it = NamedColorMap().find(key);
  return it == NamedColorMap().end() ? -1 : (int32_t)it->second.ToColorRef();
}

// A colour from its record form or its name form; false when neither was given.
bool ColorOption(const stKwTable_t& table, int recordId, int textId, bool pair, int32_t& out) {
  if (const kwType::ckw* e = table.Get(recordId)) {
    RgbColor c = pair ? e->Get<stKwColorPair_t>().color1 : e->Get<RgbColor>();
    out = (int32_t)c.ToColorRef();
    return true;
  }
  if (const kwType::ckw* e = table.Get(textId)) {
    const char* name = pair ? e->Get<stKwTextPair_t>().text1 : e->Get<const char*>();
    out = NamedColor(name);
    return true;
  }
  return false;
}

// The title of the top-level window a question is asked in, for the line a question that answers
// itself writes.
std::string TitleOf(HWND hwnd) {
  char title[512] = {};
  HWND top = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  if (top) GetWindowTextA(top, title, (int)sizeof(title) - 1);
  return title;
}

// A caption without the blanks that pad it on the button.
std::string Trimmed(const char* text) {
  std::string t = text ? text : "";
  size_t first = t.find_first_not_of(' '), last = t.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : t.substr(first, last - first + 1);
}

}  // namespace

// [SECTION] Settings

namespace {

// Keeps a copy of the settings a console control was shown with; nothing when memory is short
// (the copy is a record of the last one, which nothing waits on).
void KeepSettings(std::unique_ptr<stConsoleCtlSettings_t>& kept, const stConsoleCtlSettings_t& s) {
  if (kept)
    *kept = s;
  else
    kept.reset(new (std::nothrow) stConsoleCtlSettings_t(s));
}

}  // namespace

stConsoleCtlSettings_t& stConsoleCtlSettings_t::operator=(const stConsoleCtlSettings_t& other) {
  if (this == &other) return *this;
  // Every field but the style is plain data.
  style = other.style.GetText();
  std::memcpy(label, other.label, sizeof(label));
  x = other.x;
  useWinColors = other.useWinColors;
  bgColor = other.bgColor;
  textColor = other.textColor;
  autoScroll = other.autoScroll;
  hasMin = other.hasMin, hasMax = other.hasMax;
  minInt = other.minInt, maxInt = other.maxInt;
  minReal = other.minReal, maxReal = other.maxReal;
  width = other.width;
  border = other.border;
  thickBorder = other.thickBorder;
  noBlanks = other.noBlanks;
  blankAllowed = other.blankAllowed;
  centred = other.centred, centredX = other.centredX, bottomCentre = other.bottomCentre;
  return *this;
}

void stConsoleCtlSettings_t::ApplyOptions(const stKwTable_t& table) {
  if (const kwType::ckw* e = table.Get(kwId::Style))
    style.Assign(e->Get<const char*>() ? e->Get<const char*>() : "");
  if (const kwType::ckw* e = table.Get(kwId::Label)) {
    const char* text = e->Get<const char*>();
    std::snprintf(label, sizeof(label), "%s", text ? text : "");
  }
  if (const kwType::ckw* e = table.Get(kwId::Option84)) x = std::max(0, e->Get<int32_t>());
  if (table.Get(kwId::WinColors)) useWinColors = FlagOf(table, kwId::WinColors);
  ColorOption(table, kwId::BgColor, kwId::BgColorText, true, bgColor);
  ColorOption(table, kwId::TextColor, kwId::TextColorText, false, textColor);
  if (table.Get(kwId::Option167)) autoScroll = FlagOf(table, kwId::Option167);
  if (const kwType::ckw* e = table.Get(kwId::Range)) {
    stKwIntPair_t r = e->Get<stKwIntPair_t>();
    minInt = r.x, maxInt = r.y, minReal = r.x, maxReal = r.y;
    hasMin = hasMax = true;
  } else if (const kwType::ckw* e = table.Get(kwId::RangeFloat)) {
    stKwFloatPair_t r = e->Get<stKwFloatPair_t>();
    minInt = TruncateToInt(r.x), maxInt = TruncateToInt(r.y), minReal = r.x, maxReal = r.y;
    hasMin = hasMax = true;
  }
  if (const kwType::ckw* e = table.Get(kwId::MinValue)) {
    minInt = e->Get<int32_t>(), minReal = minInt, hasMin = true;
  } else if (const kwType::ckw* e = table.Get(kwId::MinValueFloat)) {
    minReal = e->Get<float>(), minInt = TruncateToInt(minReal), hasMin = true;
  }
  if (const kwType::ckw* e = table.Get(kwId::MaxValue)) {
    maxInt = e->Get<int32_t>(), maxReal = maxInt, hasMax = true;
  } else if (const kwType::ckw* e = table.Get(kwId::MaxValueFloat)) {
    maxReal = e->Get<float>(), maxInt = TruncateToInt(maxReal), hasMax = true;
  }
  // A range counts only with both ends, the lower first.
  if (hasMin != hasMax || minReal > maxReal) hasMin = hasMax = false;
  if (const kwType::ckw* e = table.Get(kwId::Width)) {
    width = std::max(5, (int)e->Get<int32_t>());
  } else if (const kwType::ckw* e = table.Get(kwId::WidthFloat)) {
    width = std::max(5, TruncateToInt(e->Get<float>()));
  }
  if (table.Get(kwId::Border)) border = FlagOf(table, kwId::Border);
  if (table.Get(kwId::ThickBorder)) thickBorder = FlagOf(table, kwId::ThickBorder);
  if (table.Get(kwId::NoBlanks)) noBlanks = FlagOf(table, kwId::NoBlanks);
  int code = kwType::GetPlacementCode(table.Get(kwId::Just), table.Get(kwId::Placement), 0, false);
  if (code == 1) centred = true;
  if (code == 10) centredX = true;
  if (code == 7) bottomCentre = true;
}

// [SECTION] Character height

int CWindow::GetCharHeight() {
  stBinding_t b;
  if (!Bound(b)) return 0;
  return GetCharSize(nullptr).cy;
}

// [SECTION] Console input

namespace {

// Why an entry is refused, or empty when it is accepted.
std::string RefusedEntry(std::string& text, int mode, const char* defaultText,
                         const stConsoleCtlSettings_t& s) {
  static const char* const kWhat[] = {"String", "valid integer value", "valid floating-point value"};
  std::string what = kWhat[mode];
  bool ranged = mode != 0 && s.hasMin && s.hasMax;
  if (ranged) {
    char range[128];
    if (mode == 1) {
      std::snprintf(range, sizeof(range), " between %d and %d", s.minInt, s.maxInt);
    } else {
      std::snprintf(range, sizeof(range), " between %.8g and %.8g", s.minReal, s.maxReal);
    }
    what += range;
  }
  std::string message = "Please Enter a " + what + " and then press RETURN to continue.";
  if (text.empty() && defaultText && defaultText[0]) text = defaultText;
  if (text.empty() && !s.blankAllowed) return message;
  if (mode == 1) {
    int value = 0;
    // An integer the int cannot hold is no integer at all.
    if (!text.empty() && !CWinDialog::ParseInteger(text.c_str(), value)) return message;
    if (ranged && (value < s.minInt || value > s.maxInt)) return message;
  } else if (mode == 2 && ranged) {
    double value = text.empty() ? 0.0 : std::atof(text.c_str());
    if (value < s.minReal || value > s.maxReal) return message;
  }
  return {};
}

}  // namespace

CString CWindow::GetConsoleInput(const kwType::ckw& options, const char* defaultText) {
  stBinding_t b;
  if (!Bound(b)) return CString("");
  UpdateAutoWindows();
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  int mode = m_consoleInputMode < 0 || m_consoleInputMode > 2 ? 0 : m_consoleInputMode;
  m_consoleInputMode = 0;
  bool noBlanks = FlagOf(table, kwId::NoBlanks);
  bool noBorder = FlagOf(table, kwId::NoBorder);
  int defaultWidth = mode == 0 ? 200 : (mode == 1 ? 10 : 15) * GetCharWidth();

  CEditBox* box = m_consoleEdit;
  if (!box) {
    stKwList_t<10> list;
    list.Add(kw::Hidden(true));
    if (!noBlanks) list.Add(kw::TempEmptyOk(true));
    list.Add(kw::NoExdent(true));
    if (mode == 2) {
      list.Add(kw::FloatsOnly(true));
    } else if (mode == 1) {
      list.Add(kw::NumbersOnly(true));
    } else {
      list.Add(kw::Option167(true));
    }
    list.Add(noBorder ? kw::NoBorder(true) : kw::Border(true));
    stKwTable_t boxTable;
    kwType::BuildKwTable(&list.Head(), &boxTable);
    stOptText_t text;
    boxTable.GetEditBoxOpts(text);
    std::string boxOptions = std::string(text.GetText()) + " Font=13,";
    int id = b.engine->NewEditBox(m_index, 0, 0, 500, 0, boxOptions.c_str(), true);
    if (!id) return CString("");
    box = new CEditBox();
    box->Attach(id, this, b.engine);
    m_consoleEdit = box;
  }
  box->SetRedraw(false, false);

  stConsoleCtlSettings_t s;
  int bg = 0, fg = 0;
  box->UseWinColors(&bg, &fg);
  s.bgColor = bg;
  s.textColor = fg;
  s.ApplyOptions(table);
  s.blankAllowed = !noBlanks;
  int width = std::max(defaultWidth, s.width);

  // Half of what the box's frame adds to its height keeps the text on the line.
  int h = 1;
  if (stEngineControl_t* r = b.engine->FindControl(box->GetControlId() - 1); r && r->kind == kKindEditBox) {
    const stEditBoxData_t& e = r->Block<stEditBoxData_t>();
    if (s.thickBorder && !noBorder) {
      h = e.frameEdge.cy / 2;
    } else if (s.border && !noBorder) {
      h = e.frameBorder.cy / 2;
    }
  }
  if (s.label[0]) Write(s.label);
  POINT at = GetWritePos();
  int x = s.x > 0 ? s.x : at.x;
  int lineY = at.y;
  int boxHeight = GetCharHeight() + 2 * h + 2;
  SIZE client = GetClientSize();
  int y = lineY - (noBorder ? 0 : h / 2 + 1);
  if (y >= client.cy - boxHeight) {
    int dy = y + boxHeight - client.cy + 3;
    b.record->ScrollUp(dy, true);
    lineY -= dy;
    y = client.cy - boxHeight - 3;
  }
  box->SetLocation(x, y);
  KeepSettings(m_consoleSettings, s);
  if (s.useWinColors) {
    box->SetBgColor((COLORREF)s.bgColor);
    box->SetFgColor((COLORREF)s.textColor);
  } else {
    box->SetBgColor(RGB(255, 255, 255));
    box->SetFgColor(RGB(0, 0, 0));
  }
  int index = box->GetControlId() - 1;
  b.engine->EditSetBorder(index, s.border && !noBorder);
  b.engine->EditSetNumbersOnly(index, mode != 0);
  b.engine->EditSetAutoHScroll(index, s.autoScroll);
  box->ClearText();
  box->SetFont(GetCurrentFont());
  box->SetSize(width, boxHeight);
  box->SetRedraw(true, false);
  if (defaultText) box->SetText(defaultText);
  box->Show();
  Update();

  // Where nobody can answer, the line takes what stands in it (the default, or nothing), as Return
  // would; an entry it would refuse is taken as the close box takes it.
  std::string standing = defaultText ? defaultText : "";
  bool alone = QuestionAnswersItself(TitleOf(GetWindowHandle()).c_str(), s.label,
                                     ("Return with \"" + standing + "\"").c_str());

  // The close box marks only the close button while the input waits; a close asked for before is
  // set aside for the wait and put back after it.
  uint8_t wasBlocked = b.record->closeBlocked.exchange(1);
  const bool wasClosing = SetClosingAside();
  std::string result;
  for (;;) {
    if (alone) {
      result = box->GetText();
      break;
    }
    ResetClosing();
    BringToTop();
    // The whole entry stands selected, so typing replaces the default (or a refused entry); selected
    // before the box takes the focus, so that keys that reach the box find the selection in place.
    if (HWND h = box->GetWindowHandle()) SendMessageW(h, EM_SETSEL, 0, -1);
    box->SetFocus();
    bool waitFailed = false;
    if (!WindowClosing() && !CloseButtonPressed(true) && isVisible()) {
      while (!box->ReturnPressed(false)) {
        if (!GetEvent() || CloseButtonPressed(true)) {
          waitFailed = !CloseButtonPressed(true);
          break;
        }
      }
    }
    result = box->GetText();
    if (WindowClosing() || CloseButtonPressed(false) || !isVisible() || waitFailed) break;
    std::string message = RefusedEntry(result, mode, defaultText, s);
    if (message.empty()) break;
    MessageBoxA(GetWindowHandle(), message.c_str(), "Get Console Input", MB_ICONINFORMATION);
  }
  b.record->closeBlocked.store(wasBlocked);
  RestoreClosing(wasClosing);

  // Deleting the front end releases and hides the box (a Close first would leave the record's
  // teardown calling back into the deleted object).
  delete box;
  m_consoleEdit = nullptr;
  SetWritePos(x, lineY);
  // The echo goes through the markup writer like all window text: braces in the entry read as
  // tags there, though the returned text keeps them.
  Write(result.c_str());
  WritelnDefault();
  Update();
  return CString(result.c_str());
}

namespace {

// The Default option a console number starts from: a real one for a real number, else the integer
// one; an integer one for an integer, else the real one cut toward zero (within the int range).
bool ConsoleStartValue(const kwType::ckw& options, bool real, double* value) {
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  const kwType::ckw* whole = table.Get(kwId::Default);
  const kwType::ckw* fraction = table.Get(kwId::DefaultFloat);
  if (real && fraction) {
    *value = fraction->Get<float>();
  } else if (whole) {
    *value = whole->Get<int32_t>();
  } else if (fraction) {
    double v = std::trunc((double)fraction->Get<float>());
    *value = std::isfinite(v) ? std::clamp(v, (double)INT32_MIN, (double)INT32_MAX) : 0.0;
  } else {
    return false;
  }
  return true;
}

}  // namespace

double CWindow::GetConsoleFloat(const char* prompt, const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b)) return 0.0;
  // A window made hidden is shown for its console line; one its user closed stays hidden, and the
  // line, with nobody to type into it, answers at once with what stands in it.
  if (!m_shownOnce) Show(true);
  if (prompt && *prompt) Write(prompt);
  double start = 0;
  bool given = ConsoleStartValue(options, true, &start);
  char text[64] = "";
  if (given) std::snprintf(text, sizeof(text), "%g", start);
  SetConsoleInputMode(2);
  CString typed = GetConsoleInput(options, given ? text : nullptr);
  const char* answer = typed.GetText();
  if (answer && *answer) return std::atof(answer);
  return given ? start : 0.0;
}

int CWindow::GetConsoleInteger(const char* prompt, const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b)) return 0;
  if (!m_shownOnce) Show(true);  // as for the real number above
  if (prompt && *prompt) Write(prompt);
  double start = 0;
  bool given = ConsoleStartValue(options, false, &start);
  char text[32] = "";
  if (given) std::snprintf(text, sizeof(text), "%d", (int)start);
  SetConsoleInputMode(1);
  CString typed = GetConsoleInput(options, given ? text : nullptr);
  const char* answer = typed.GetText();
  if (answer && *answer) {
    // An entry past the int range stops at its end rather than wrapping.
    long value = std::atol(answer);
    return (int)std::clamp(value, (long)INT32_MIN, (long)INT32_MAX);
  }
  return given ? (int)start : 0;
}

// [SECTION] Console button

namespace {

enum class eRule { kDefault, kLow, kHigh, kCentre };

// The horizontal and vertical rules of a placement code.
void RulesOf(int code, eRule& horizontal, eRule& vertical) {
  horizontal = vertical = eRule::kDefault;
  switch (code) {
    case 1:
      horizontal = eRule::kCentre;
      break;
    case 2:
      horizontal = eRule::kLow, vertical = eRule::kLow;
      break;
    case 3:
      horizontal = eRule::kCentre, vertical = eRule::kLow;
      break;
    case 4:
      horizontal = eRule::kHigh, vertical = eRule::kLow;
      break;
    case 5:
      horizontal = eRule::kHigh;
      break;
    case 7:
      horizontal = eRule::kCentre, vertical = eRule::kHigh;
      break;
    case 9:
      horizontal = eRule::kLow;
      break;
    case 10:
      horizontal = eRule::kCentre;
      break;
    default:
      break;
  }
}

}  // namespace

void CWindow::ConsoleButton(int x, int y, const char* text, const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b)) return;
  UpdateAutoWindows();
  if (WindowClosing()) return;
  // A close-box press from before this call is set aside before anything shows: only a press
  // from now on ends the wait. It is put back afterwards, so the caller still sees it.
  stBinding_t target;
  bool earlierClose = CloseTarget(target) && target.record->closeButtonPressed.exchange(0);
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  Show(true);
  const char* caption = text && text[0] ? text : "   Continue   ";
  eRule horizontal, vertical;
  RulesOf(kwType::GetPlacementCode(table.Get(kwId::Just), table.Get(kwId::Placement), 0, false), horizontal,
          vertical);

  stConsoleCtlSettings_t s;
  s.bgColor = (int32_t)GetSysColor(COLOR_BTNFACE);
  s.textColor = (int32_t)GetSysColor(COLOR_BTNTEXT);
  s.ApplyOptions(table);

  // A style of the registry by its name (or as a variant of the small default); any other text
  // is read as the button's colour.
  std::string styleName = "DefaultSmall";
  RgbColor styleColor;
  if (const char* wanted = s.style.GetText(); wanted && wanted[0]) {
    std::string variant = std::string("DefaultSmall:") + wanted;
    stStyleNode_t* node = nullptr;
    if ((node = b.engine->styles.Find(kStyleKeyButton, wanted))) {
      styleName = wanted;
    } else if ((node = b.engine->styles.Find(kStyleKeyButton, variant.c_str())) && !node->unmatched) {
      styleName = variant;
    } else {
      styleColor = FindColor(wanted);
    }
  }
  stKwList_t<5> list;
  list.Add(kw::Hide(true)).Add(kw::Style(styleName.c_str()));
  if (styleColor.IsValid()) list.Add(kw::BgColor(styleColor));
  stKwTable_t buttonTable;
  kwType::BuildKwTable(&list.Head(), &buttonTable);
  stOptText_t buttonOptions;
  buttonTable.GetButtonOpts(buttonOptions);

  if (m_consoleButton) {
    delete m_consoleButton;
    m_consoleButton = nullptr;
  }
  int id =
      b.engine->NewButton(0, m_index, 0, 0, 0, GetCharHeight() + 4, L"Sys Button", buttonOptions.GetText());
  if (!id) {
    if (earlierClose && CloseTarget(target)) target.record->closeButtonPressed.store(1);
    return;
  }
  CButton* button = new CButton();
  button->Attach(id, this, b.engine);
  m_consoleButton = button;
  button->SetFont(GetCurrentFont());

  if (s.useWinColors) {
    s.textColor = (int32_t)b.record->bgColor;
    s.bgColor = (int32_t)b.record->fgColor;
  }
  button->SetTextColor((COLORREF)s.textColor);
  if (!styleColor.IsValid()) button->SetBgColor((COLORREF)s.bgColor);
  KeepSettings(m_consoleButtonSettings, s);
  button->SetText(caption);
  if (s.width > 20) button->SetSize(s.width, 0);
  button->Show(true);
  SIZE bs{0, 0};
  b.engine->GetButtonSize(&bs, id - 1);
  SIZE client = GetClientSize();
  POINT at = GetWritePos();

  int bx = x == kUnsetCoord ? at.x : x;
  if (bx != 0) bx += 5;
  if (s.centred || s.centredX) bx = (client.cx - bs.cx) / 2;
  if (horizontal == eRule::kLow) bx = 0;
  if (horizontal == eRule::kHigh) bx = client.cx - bs.cx - 10;
  if (horizontal == eRule::kCentre) bx = (client.cx - bs.cx) / 2;
  int by;
  if (vertical == eRule::kLow) {
    by = 0;
  } else if (vertical == eRule::kHigh || s.bottomCentre) {
    by = client.cy - bs.cy - 3;
  } else {
    by = (y == kUnsetCoord ? at.y : y) - 2;
  }
  if (by >= client.cy - bs.cy) {
    b.record->ScrollUp(by - (client.cy - bs.cy) + 3, true);
    by = client.cy - bs.cy - 3;
  }
  button->SetLocation(bx, by);
  if (s.label[0]) Write(s.label);
  Update();
  button->Show(true);
  Update(10);
  button->SetFocus();

  // Ends on the press, or when nobody can press any more: the window closing or hidden, or its
  // close box pressed (a window that hides on close never becomes closing). Where nobody can
  // answer, the button presses itself.
  bool alone = QuestionAnswersItself(TitleOf(GetWindowHandle()).c_str(), s.label,
                                     ("\"" + Trimmed(caption) + "\"").c_str());
  for (;;) {
    if (alone || button->Pressed(false)) {
      // The wait's first GetEvent, which answers at once, counts as made even when the press came
      // before it: the script's own next GetEvent on the window then waits, or sees a close.
      m_firstEvent = true;
      break;
    }
    if (WindowClosing() || CloseButtonPressed(false) || !isVisible() || !GetEvent()) break;
  }
  if (earlierClose && CloseTarget(target)) target.record->closeButtonPressed.store(1);
  delete button;
  m_consoleButton = nullptr;
  Update();
}

// [SECTION] Continue and exit

void CWindow::ContinueButton(const char* text, const char* title, const kwType::ckw& options) {
  std::string body = "\n";
  body += text ? text : "  Press to Continue  ";
  stKwList_t<5> list;
  list.Add(kw::Title(title ? title : "")).Add(options);
  GetDialog().QuickButton(body.c_str(), list.Head());
}

int CWindow::ExitButton(const char* text) {
  stBinding_t b;
  if (!Bound(b)) return 0;
  // A close asked for before is set aside so that the button shows and waits; the window is
  // still closing afterwards.
  const bool wasClosing = SetClosingAside();
  // A window its user closed was hidden by the close box; the button shows it for the wait.
  const bool closedHidden = wasClosing && !isVisible();
  ConsoleButton(kUnsetCoord, kUnsetCoord,
                text && text[0] ? text : "  Program Finished. Press Button to Continue  ",
                kw::JustBottomCenter(true));
  RestoreClosing(wasClosing);
  // The close is put back whole: hidden again, the window no longer keeps the script's event loop
  // going, which ends as it would have without the button.
  if (closedHidden && isVisible()) Hide(true);
  return 0;
}

}  // namespace Quor
