// The dialog layout object: its item table, the measuring passes that choose the dialog's width,
// drawing the band, title and text lines, the buttons, and the modal wait.
// Invariants:
// - The builder owns its items, their texts and options; the window and the controls belong to
//   the engine and are closed here only while it still knows them. The dialog window's object
//   is kept for the process, since the engine calls back into it when it tears the window down.
// - The wait never consumes a close request: a close that came before or during the wait stays
//   set for the code that reads it afterwards.
// Sections: Life, Items, Layout, Drawing, Waiting, Lookups
#include "controls/DialogBuilder.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "app/CQuorkit.h"
#include "controls/EditBox.h"
#include "core/Points.h"
#include "core/String.h"
#include "core/StringW.h"
#include "engine/ButtonStyles.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "image/BuiltinPackages.h"
#include "options/KwFactories.h"
#include "options/OptionText.h"
#include "window/Window.h"

namespace Quor {

namespace {

constexpr int kNoButton = 5;
constexpr char kDialogWindowOptions[] = "nosizing,nosysmenu,notaskbar,innersize,nocaption,hidden";

// Dialog window objects live for the process, as every window object does: a window that goes
// only unbinds its object.
void KeepForProcess(CWindow* window) {
  static std::mutex lock;
  static std::vector<CWindow*>* kept = new std::vector<CWindow*>();
  std::lock_guard<std::mutex> hold(lock);
  kept->push_back(window);
}

bool SameName(const std::string& a, const char* b) { return b && EqualsNoCase(a.c_str(), b); }

stEngineControl_t* LiveControl(CWinEngine* engine, int id) {
  if (!engine || id < 1) return nullptr;
  stEngineControl_t* r = engine->FindControl(id - 1);
  return r && r->IsLive() ? r : nullptr;
}

stButtonData_t* ButtonOf(CWinEngine* engine, int id) {
  stEngineControl_t* r = LiveControl(engine, id);
  return r && r->kind == kKindButton ? &r->Block<stButtonData_t>() : nullptr;
}

}  // namespace

// [SECTION] Life

CDialogBuilder::~CDialogBuilder() {
  if (dialogWindow)
    if (HWND h = dialogWindow->GetWindowHandle()) QuestionDown(h);
  // Out of sight before its controls go, so that the dialog's last picture is the whole question.
  if (dialogWindow && m_ownsWindow && engine && windowIndex && LiveControl(engine, windowIndex))
    dialogWindow->Hide(true);
  ClearItems();
  if (dialogWindow && m_ownsWindow) {
    // The object stays: the engine tears the window down later (also with its owner) and then
    // calls back into the object that was bound to it.
    if (engine && windowIndex && LiveControl(engine, windowIndex)) dialogWindow->CloseWindow();
  }
  dialogWindow = nullptr;
}

void CDialogBuilder::Reset() {
  items = nullptr;
  itemCount = 0;
  dialogWindow = nullptr;
  windowIndex = 0;
  position = {0, 0};
  size = {0, 0};
  creationSize = {0, 0};
  candidateCount = 4;
  const int widths[4] = {380, 480, 580, 680};
  for (int i = 0; i < 4; i++) candidateWidths[i] = widths[i];
  lineFonts[0] = nullptr;
  lineFonts[1] = nullptr;
}

void CDialogBuilder::InitDefaults() {
  position = {150, 150};
  size = {330, 125};
  creationSize = {800, 500};
  bandHeight = 15;
  bandColor = RgbColor(240, 240, 240);
  textMargin = 10;
  for (HFONT& font : lineFonts) font = nullptr;
  titleFont = nullptr;
  editFont = nullptr;
  for (RgbColor& colour : lineColors) colour = RgbColor(0, 0, 0);
  titleColor = RgbColor(0, 0, 0);
  background1 = RgbColor();
  background2 = RgbColor(255, 255, 255);
}

void CDialogBuilder::ClearItems() {
  for (int i = 0; items && i < itemCount; i++) {
    stDialogItem_t& item = items[i];
    if (item.editBox) {
      // The front end goes with the item, releasing (hiding) its box on the way. Closing the box
      // first would hide the record from that release, and the window's teardown would later call
      // back into the deleted front end.
      item.editBox.reset();
      continue;
    }
    if ((item.kind == 7 || item.kind == 8) && item.controlId > 0) {
      if (stEngineControl_t* r = LiveControl(engine, item.controlId)) engine->CloseControl(r);
    }
  }
  delete[] items;
  items = nullptr;
  itemCount = 0;
}

void CDialogBuilder::CopyLookFrom(const CDialogBuilder& look) {
  candidateCount = look.candidateCount;
  for (int i = 0; i < 4; i++) candidateWidths[i] = look.candidateWidths[i];
  targetRatio = look.targetRatio;
  titleOffset = look.titleOffset;
  validationGroup = look.validationGroup;
  position = look.position;
  size = look.size;
  creationSize = look.creationSize;
  buttonGap = look.buttonGap;
  textMargin = look.textMargin;
  bandColor = look.bandColor;
  bandHeight = look.bandHeight;
  for (int i = 0; i < 4; i++) lineFonts[i] = look.lineFonts[i];
  titleFont = look.titleFont;
  buttonWidth = look.buttonWidth;
  editWidth = look.editWidth;
  editFont = look.editFont;
  background1 = look.background1;
  background2 = look.background2;
  for (int i = 0; i < 4; i++) lineColors[i] = look.lineColors[i];
  titleColor = look.titleColor;
  centreOnParent = look.centreOnParent;
}

bool CDialogBuilder::CreateWindow(CWindow* parent, bool disable) {
  ClearItems();
  if (!dialogWindow) {
    if (!parent || !parent->isValid()) return false;
    CEngineHost* host = parent->GetEngineHost();
    CWinEngine* parentEngine = host ? host->GetEngine() : nullptr;
    if (!parentEngine) return false;
    parentWindow = parent;
    disableParent = disable;
    int id = parentEngine->CreateWindow(parent->GetWindowIndex(), position.x, position.y, creationSize.cx,
                                        creationSize.cy, "", kDialogWindowOptions);
    if (!id) return false;
    parentEngine->SetEngineMode2(id);
    CWindow* window = new (std::nothrow) CWindow();
    if (!window) return false;
    KeepForProcess(window);
    window->InitWindow(id, parentEngine, parent->GetApp(), host);
    window->ReportMouseEvents(true);
    dialogWindow = window;
    m_ownsWindow = true;
    engine = parentEngine;
    windowIndex = id;
    m_closesAtStart = parent == CWindow::GetMainWindow() ? parentEngine->closeCount.load() : -1;
  }
  if (!dialogWindow || !dialogWindow->isValid()) return false;
  dialogWindow->SelectFont(lineFonts[0]);
  drawDC = dialogWindow->GetWindowDC();
  dialogWindow->SelectFont(lineFonts[1]);
  hasIcon = false;
  iconWidth = iconHeight = 0;
  dialogWindow->SetOpaqueText(false);
  dialogClosed = false;
  return true;
}

// [SECTION] Items

void stDialogItem_t::SetMin(double value, bool given) {
  minReal = value;
  minInt = TruncateToInt(value);
  minGiven = given;
}

void stDialogItem_t::SetMax(double value, bool given) {
  maxReal = value;
  maxInt = TruncateToInt(value);
  maxGiven = given;
}

void stDialogItem_t::SetDefault(double value) {
  defaultReal = value;
  defaultInt = TruncateToInt(value);
  defaultGiven = true;
}

bool CDialogBuilder::AddItem(stDialogItem_t&& item) {
  if (itemCount >= kMaxItems || item.kind < 0 || item.kind > 9) return false;
  if (!items) {
    items = new (std::nothrow) stDialogItem_t[kMaxItems];
    if (!items) return false;
  }
  items[itemCount++] = std::move(item);
  return true;
}

bool CDialogBuilder::AddTextLine(int kind, const char* text, int justification) {
  if (!text || !text[0]) return false;
  stDialogItem_t item;
  item.kind = kind < 0 || kind > 3 ? 4 : kind;
  item.text = text;
  item.justification = justification;
  return AddItem(std::move(item));
}

bool CDialogBuilder::AddText(const char* text) {
  stDialogItem_t item;
  item.kind = 5;
  item.text = text ? text : "";
  return AddItem(std::move(item));
}

const char* CDialogBuilder::IconStyleName(int kind) {
  static const char* const kNames[] = {kPkgIconInfo, kPkgIconEnterData, kPkgIconQuestion, kPkgIconWarning,
                                       kPkgIconStop};
  return kind >= 0 && kind < 5 ? kNames[kind] : nullptr;
}

bool CDialogBuilder::AddIcon(int kind) {
  const char* name = IconStyleName(kind);
  if (!dialogWindow || !engine || !name) return false;
  stStyleNode_t* node = engine->FindStyle(kStyleKeyIcon, name);
  if (!node || node->kind != kStyleKindIcon) return false;
  const stStaticBitmap_t style = RecordOf<stStaticBitmap_t>(node->data);
  const stBitmap24_t& picture = style.graphic;
  if (picture.width <= 0 || picture.height <= 0 || !picture.HasData()) return false;
  stDialogItem_t item;
  item.kind = 6;
  item.key = kind;
  item.name = name;
  item.width = picture.width;
  item.height = picture.height;
  if (!AddItem(std::move(item))) return false;
  hasIcon = true;
  iconWidth = picture.width;
  iconHeight = picture.height;
  return true;
}

bool CDialogBuilder::AddEditBox(int key, const char* name, const char* defaultText,
                                const kwType::ckw* options) {
  stDialogItem_t item;
  item.kind = 7;
  item.key = key;
  item.name = name ? name : "";
  item.defaultText = defaultText ? defaultText : "";
  // The whole chain is copied into the item now: the caller's entries are temporaries.
  stKwList_t<20> chain;
  chain.Add(kw::Group(validationGroup));
  if (options && options->id >= 0) chain.Add(*options);
  item.options = std::make_shared<stKwList_t<20>>(chain);
  return AddItem(std::move(item));
}

bool CDialogBuilder::AddButton(int key, const char* caption) {
  stDialogItem_t item;
  item.kind = 8;
  item.key = key;
  item.text = caption ? caption : "";
  return AddItem(std::move(item));
}

bool CDialogBuilder::AddMarker(int height, const char* name) {
  if (height <= 0) return false;
  stDialogItem_t item;
  item.kind = 9;
  item.height = height;
  item.name = name ? name : "";
  return AddItem(std::move(item));
}

bool CDialogBuilder::SetButtonGap(int gap) {
  buttonGap = gap;
  return true;
}

const char* CDialogBuilder::DefaultCaption(int key) {
  static const char* const kCaptions[] = {"Ok", "Cancel", "Yes", "No", "Retry"};
  return key >= 0 && key < 5 ? kCaptions[key] : "<<NoText>>";
}

// [SECTION] Layout

int CDialogBuilder::ChooseCandidate(const SIZE* sizes, int count, double targetRatio) {
  int best = 0;
  double bestDifference = 10000.0;
  int previousHeight = 10000;
  for (int i = 0; i < count; i++) {
    double ratio = sizes[i].cy ? (double)sizes[i].cx / sizes[i].cy : 1.0;
    double difference = std::fabs(ratio - targetRatio);
    // Only a candidate that is also lower than the one before it may win.
    if (difference < bestDifference && sizes[i].cy < previousHeight) {
      best = i;
      bestDifference = difference;
    }
    previousHeight = sizes[i].cy;
  }
  return best;
}

// Measures every item for one dialog width; with place, also makes the buttons.
void CDialogBuilder::MeasureAt(int width, bool place) {
  int y = bandHeight;
  int gap = 0;
  int buttonIndex = 0;
  buttonRowWidth = 0;
  for (int i = 0; i < itemCount; i++) {
    stDialogItem_t& item = items[i];
    switch (item.kind) {
      case 5: {
        dialogWindow->SelectFont(titleFont);
        SIZE s{0, 0};
        dialogWindow->MeasureText(item.text.c_str(), s);
        item.width = s.cx;
        item.height = s.cy;
        item.y = (bandHeight - s.cy) / 2;
        item.x = hasIcon ? titleOffset + iconWidth : 5;
        break;
      }
      case 0:
      case 1:
      case 2:
      case 3:
      case 4: {
        if (!item.font) item.font = LineFont(item.kind);
        if (item.color.IsInvalid()) item.color = LineColor(item.kind);
        dialogWindow->SelectFont(item.font);
        TEXTMETRICW tm{};
        GetTextMetricsW(drawDC, &tm);
        item.lineHeight = tm.tmHeight;
        if (gap == 0) {
          y += item.lineHeight / 2;
        } else {
          y += item.kind == 3 ? 3 : gap / 2;
        }
        UINT format = DT_CALCRECT | DT_WORDBREAK | DT_VCENTER;
        if (item.justification == 2) {
          format |= DT_CENTER;
        } else if (item.justification != 0) {
          format |= DT_RIGHT;
        }
        RECT r{0, 0, width - 2 * textMargin, 1000};
        DrawTextA(drawDC, item.text.c_str(), -1, &r, format);
        int measured = r.right - r.left;
        item.offsetX = (width - measured) / 2;
        item.rect = RECT{r.left + item.offsetX, r.top + y, r.right + item.offsetX, r.bottom + y};
        item.top = y;
        item.height = r.bottom - r.top;
        y += item.height;
        gap = item.lineHeight;
        break;
      }
      case 7:
        y += gap ? gap : 15;
        if (place && !item.editBox) MakeEditBox(item);
        item.x = (width - item.width) / 2;
        item.y = y;
        y += item.height;
        gap = 10;
        break;
      case 8: {
        if (buttonIndex == 0) y += gap ? gap : 15;
        if (place && !item.controlId) {
          const char* caption = item.text.empty() ? DefaultCaption(item.key) : item.text.c_str();
          CStringW wide;
          wide.Append(caption);
          // Ok checks the dialog's edit boxes before it counts as pressed.
          std::string options = "hide";
          if (item.key == 0 && validationGroup) options += std::string(",ValidateGroup=") + validationGroup;
          item.controlId =
              engine->NewButton(0, windowIndex, 0, 0, buttonWidth, 0, wide.GetText(), options.c_str());
        }
        SIZE s{buttonWidth, 0};
        if (item.controlId) engine->GetButtonSize(&s, item.controlId - 1);
        item.width = s.cx;
        item.height = s.cy;
        buttonRowWidth += s.cx;
        item.y = buttonIndex == 0 ? y : y - s.cy;
        if (buttonIndex == 0) y += s.cy;
        buttonIndex++;
        break;
      }
      case 9:
        item.y = y;
        y += item.height;
        break;
      default:
        break;
    }
  }
  int height = buttonIndex ? y + 5 : y + 20;
  size = SIZE{width, height};
  buttonRowWidth += buttonGap * buttonIndex;
}

// A hidden box in the dialog's look (black on white, thin border), then the item's own options.
void CDialogBuilder::MakeEditBox(stDialogItem_t& item) {
  stKwList_t<25> list;
  list.Add(kw::Hidden(true)).Add(kw::TextColor("black")).Add(kw::BgColor("White")).Add(kw::Border(true));
  if (item.options) list.Add(item.options->Head());
  stKwTable_t table;
  kwType::BuildKwTable(&list.Head(), &table);
  stOptText_t text;
  table.GetEditBoxOpts(text);
  // A font among the options is found first; the rest take the dialog's size 13.
  std::string options = text.GetText();
  options += " Font=13,";
  if (editFont) dialogWindow->SelectFont(editFont);
  int id = engine->NewEditBox(windowIndex, 0, 0, editWidth, 0, options.c_str(), true);
  if (!id) return;
  auto box = std::make_shared<CEditBox>();
  box->Attach(id, dialogWindow, engine);
  item.editBox = box;
  item.controlId = id;
  item.width = box->GetWidth();
  item.height = box->GetHeight();
  box->SetText(item.defaultText.c_str());
}

bool CDialogBuilder::Layout() {
  if (!dialogWindow || !dialogWindow->isValid() || !drawDC) return false;
  int count = candidateCount < 1 ? 1 : (candidateCount > 4 ? 4 : candidateCount);
  // Buttons are made before measuring: their height enters every candidate.
  MeasureAt(candidateWidths[0], true);
  for (int i = 0; i < count; i++) {
    MeasureAt(candidateWidths[i], false);
    measuredSizes[i] = size;
  }
  int best = ChooseCandidate(measuredSizes, count, targetRatio);
  MeasureAt(candidateWidths[best], false);
  int x = (size.cx - buttonRowWidth) / 2 + buttonGap / 2;
  for (int i = 0; i < itemCount; i++) {
    if (items[i].kind != 8) continue;
    items[i].x = x;
    x += items[i].width + buttonGap;
  }
  dialogWindow->SetWindowSize(size.cx, size.cy, true);
  SIZE desktop = parentWindow ? parentWindow->GetDesktopSize() : dialogWindow->GetDesktopSize();
  position = POINT{(desktop.cx - size.cx) / 2, 4 * (desktop.cy - size.cy) / 10};
  dialogWindow->SetWinLocation(position.x, position.y);
  return true;
}

// [SECTION] Drawing

bool CDialogBuilder::CreateControls(CWinEngine* drawEngine, bool show) {
  (void)drawEngine;
  if (!dialogWindow || !dialogWindow->isValid() || !drawDC) return false;
  dialogWindow->UpdateAllWindows();
  dialogWindow->Cls((int)background1.ToColorRef(), (int)background2.ToColorRef());
  dialogWindow->FillRectangleFast(0, 0, size.cx, bandHeight, stColorGradient_t::FromRgb(bandColor),
                                  stColorGradient_t::FromRgb(bandColor));
  dialogWindow->SetOpaqueText(false);
  dialogWindow->AddDropShadow();
  for (int i = 0; i < itemCount; i++) {
    stDialogItem_t& item = items[i];
    if (item.kind == 5) {
      // The window has no caption of its own; naming it after the title it draws lets the desktop
      // call it by that name (an X window's name, a snapshot's file name).
      dialogWindow->SetWindowTitle(item.text.c_str());
      dialogWindow->SelectFont(titleFont);
      dialogWindow->SetTextColorRef(titleColor.ToColorRef());
      dialogWindow->SetWritePos(item.x, item.y);
      dialogWindow->Write(item.text.c_str());
    } else if (item.kind <= 4) {
      dialogWindow->SelectFont(item.font);
      dialogWindow->SetTextColorRef(item.color.ToColorRef());
      RECT r = item.rect;
      SetTextColor(drawDC, item.color.ToColorRef());
      SetBkMode(drawDC, TRANSPARENT);
      DrawTextA(drawDC, item.text.c_str(), -1, &r, DT_WORDBREAK | DT_VCENTER | DT_CENTER);
    } else if (item.kind == 7 && item.editBox) {
      item.editBox->SetLocation(item.x, item.y);
      item.editBox->SetText(item.defaultText.c_str());
      item.editBox->Show();
    } else if (item.kind == 8 && item.controlId) {
      engine->SetWidgetLocation(item.controlId - 1, item.x, item.y);
      engine->ShowControl(item.controlId - 1, true);
    }
  }
  // Icons are laid over what is drawn under them in the band.
  for (int i = 0; i < itemCount; i++) {
    if (items[i].kind != 6) continue;
    stStyleNode_t* node = engine->FindStyle(kStyleKeyIcon, items[i].name.c_str());
    stEngineWindow_t* record = engine->FindWindowById(windowIndex);
    if (!node || !record) continue;
    const stStaticBitmap_t style = RecordOf<stStaticBitmap_t>(node->data);
    stBitmap24_t picture;
    if (ComposeStaticBitmap(engine, record, RgbColor(0, 0, 0), &style, &picture, 1, 0)) {
      dialogWindow->DisplayBitmap(1, 0, picture);
    }
    picture.Free();
  }
  dialogWindow->Update(0);
  if (centreOnParent && parentWindow && parentWindow->isVisible()) {
    POINT p = parentWindow->GetWinLocation();
    SIZE pc = parentWindow->GetClientSize();
    SIZE desktop = parentWindow->GetDesktopSize();
    auto clampTo = [](int v, int high) { return v > high ? (high > 0 ? high : 0) : (v < 0 ? 0 : v); };
    position.x = clampTo(p.x + (pc.cx - size.cx) / 2, desktop.cx - size.cx);
    position.y = clampTo(p.y + (pc.cy - size.cy) / 2, desktop.cy - size.cy);
    dialogWindow->SetWinLocation(position.x, position.y);
  }
  if (show) {
    // The first box takes the focus with its whole text selected, so typing replaces the default.
    // Both are settled before the dialog shows: a person types as soon as it does, while the script's
    // thread may not have come back from showing it. The dialog is up as a question by then, so the
    // activation that showing gives it hands the keys straight to the box; noted only once the
    // script's thread came to wait, the dialog itself held them meanwhile and keys typed then (right
    // after another window closed, say) were lost.
    HWND box = KeyboardControl();
    if (box) SendMessageW(box, EM_SETSEL, 0, -1);
    if (HWND h = dialogWindow->GetWindowHandle()) QuestionUp(h, box);
    dialogWindow->Show(true);
  }
  return true;
}

bool CDialogBuilder::HideDialog() {
  if (!dialogWindow) return false;
  if (HWND h = dialogWindow->GetWindowHandle()) QuestionDown(h);
  return dialogWindow->Hide(true);
}

HWND CDialogBuilder::KeyboardControl() const {
  for (int i = 0; i < itemCount; i++)
    if (items[i].kind == 7 && items[i].editBox) return items[i].editBox->GetWindowHandle();
  return nullptr;
}

// [SECTION] Waiting

// Answers the dialog as its unattended answer says, when the layer finds that nobody can answer
// it; the question, as the dialog shows it, and that answer go to standard error first.
bool CDialogBuilder::AnswerUnattended() {
  // A button pressed or Return typed since the dialog showed is somebody's answer already.
  for (int i = 0; i < itemCount; i++) {
    if (items[i].kind == 7 && items[i].editBox && items[i].editBox->ReturnPressed(true)) return false;
    if (items[i].kind != 8) continue;
    stButtonData_t* b = ButtonOf(engine, items[i].controlId);
    if (b && __atomic_load_n(&b->pressedPeek, __ATOMIC_ACQUIRE)) return false;
  }
  int key = answeredAlone ? kClosed : unattendedKey;
  const stDialogItem_t* button = nullptr;
  const stDialogItem_t* box = nullptr;
  std::string title, text;
  for (int i = 0; i < itemCount; i++) {
    const stDialogItem_t& item = items[i];
    if (item.kind == 5 && title.empty()) title = item.text;
    // The heading and the second text; the hint row only says how to answer.
    if ((item.kind == 1 || item.kind == 2) && !item.text.empty())
      text += (text.empty() ? "" : "\n") + item.text;
    if (item.kind == 7 && item.editBox && !box) box = &item;
    if (item.kind == 8 && !button && (key == item.key || key == kFirstButton)) button = &item;
  }
  if (!button) key = kClosed;
  std::string answer = "by closing the dialog";
  if (button) {
    answer = button->text.empty() ? DefaultCaption(button->key) : button->text;
    // Ok takes what stands in the box: the default the dialog put there.
    if (box && button->key == 0) answer += " with \"" + box->editBox->GetText() + "\"";
  }
  if (!QuestionAnswersItself(title.c_str(), text.c_str(), answer.c_str())) return false;
  // Painted with its controls before it goes, so that its last picture shows the question as asked.
  if (HWND h = dialogWindow->GetWindowHandle()) UpdateWindow(h);
  answeredAlone++;
  if (button) {
    resultKey = button->key;
    m_keyAnsweredAlone = button->key;
  } else {
    dialogClosed = true;
  }
  return true;
}

bool CDialogBuilder::WaitforButton() {
  if (parentWindow && engine) engine->UpdateAllWindows();
  resultKey = kNoButton;
  returnPressed = false;
  answerGiven = false;
  if (!dialogWindow || !dialogWindow->isValid()) return false;
  HWND dialogHwnd = dialogWindow->GetWindowHandle();
  if (AnswerUnattended()) {
    QuestionDown(dialogHwnd);
    answerGiven = !dialogClosed;
    return true;
  }
  if (disableParent && parentWindow) parentWindow->Enable(false);
  // The dialog holds the keyboard while it waits, in its first box when it has one: another window
  // of the script closed, hidden or shown meanwhile leaves the keys with the question.
  QuestionUp(dialogHwnd, KeyboardControl());
  // The buttons' pressed flags are not cleared here: the buttons were made by this dialog and
  // start clear, and a press that came between their showing and this wait is the answer.
  CWindow* waitOn = parentWindow ? parentWindow : dialogWindow;
  for (;;) {
    bool ended = false;
    for (int i = 0; i < itemCount; i++) {
      if (items[i].kind == 7 && items[i].editBox && items[i].editBox->ReturnPressed(false)) {
        returnPressed = true;
        ended = true;
      }
      if (items[i].kind != 8) continue;
      stButtonData_t* b = ButtonOf(engine, items[i].controlId);
      if (b && __atomic_load_n(&b->pressedPeek, __ATOMIC_ACQUIRE)) {
        resultKey = items[i].key;
        ended = true;
      }
    }
    // The close marks are only read: whoever asked for the close still finds it set.
    if (ended || !dialogWindow->isValid() || dialogWindow->WindowClosing() || ScriptWindowClosed() ||
        (parentWindow && (!parentWindow->isValid() || parentWindow->WindowClosing()))) {
      break;
    }
    if (waitOn->WaitforEvent() == 4) break;
  }
  // A button or Return is the answer even when a close arrived in the same wake; only a wait that
  // no answer ended is a close.
  answerGiven = resultKey != kNoButton || returnPressed;
  if (!answerGiven && (!dialogWindow->isValid() || dialogWindow->WindowClosing() || ScriptWindowClosed()))
    dialogClosed = true;
  QuestionDown(dialogHwnd);
  if (disableParent && parentWindow) parentWindow->Enable(true);
  return true;
}

// A question of the program belongs to none of the script's windows, and its hidden parent is never
// closed. Once its user has closed the script's last window (a close since the question began, and
// none left that keeps the script's event loop going: GetEvent would answer False), the question ends
// as a close of the dialog would, so it does not outlive the script. Closing any other window (an
// image view, a second window) leaves it up.
bool CDialogBuilder::ScriptWindowClosed() const {
  return m_closesAtStart >= 0 && engine && engine->closeCount.load() != m_closesAtStart &&
         CQuorkit::LoopWindowsGone();
}

bool CDialogBuilder::ButtonPressed(int key) {
  if (key == m_keyAnsweredAlone) return true;
  for (int i = 0; i < itemCount; i++) {
    if (items[i].kind != 8 || items[i].key != key) continue;
    stButtonData_t* b = ButtonOf(engine, items[i].controlId);
    if (b && __atomic_load_n(&b->pressedPeek, __ATOMIC_ACQUIRE)) return true;
  }
  return false;
}

void CDialogBuilder::ClearPresses() {
  m_keyAnsweredAlone = kClosed;
  for (int i = 0; i < itemCount; i++) {
    if (items[i].kind != 8) continue;
    stEngineControl_t* r = LiveControl(engine, items[i].controlId);
    stButtonData_t* b = ButtonOf(engine, items[i].controlId);
    if (!b) continue;
    engine->TakeButtonPressed(r, false);
    __atomic_store_n(&b->pressedPeek, 0, __ATOMIC_RELEASE);
  }
}

bool CDialogBuilder::TakePress(int key, bool peek) {
  bool pressed = key == m_keyAnsweredAlone;
  if (pressed && !peek) m_keyAnsweredAlone = kClosed;
  for (int i = 0; i < itemCount; i++) {
    if (items[i].kind != 8 || items[i].key != key) continue;
    stButtonData_t* b = ButtonOf(engine, items[i].controlId);
    if (!b || !__atomic_load_n(&b->pressedPeek, __ATOMIC_ACQUIRE)) continue;
    pressed = true;
    if (peek) continue;
    engine->TakeButtonPressed(LiveControl(engine, items[i].controlId), false);
    __atomic_store_n(&b->pressedPeek, 0, __ATOMIC_RELEASE);
  }
  return pressed;
}

// [SECTION] Lookups

int CDialogBuilder::FindButton(int key) {
  for (int i = 0; i < itemCount; i++) {
    if (items[i].kind == 8 && items[i].key == key) return items[i].controlId;
  }
  return 0;
}

stDialogItem_t* CDialogBuilder::FindEditBox(const char* name) {
  if (!name || !name[0]) return nullptr;
  for (int i = 0; i < itemCount; i++) {
    if (items[i].kind == 7 && SameName(items[i].name, name)) return &items[i];
  }
  return nullptr;
}

const char* CDialogBuilder::GetEditText(const char* name) {
  if (!items || !itemCount || !name || !name[0]) return nullptr;
  for (int i = 0; i < itemCount; i++) {
    stDialogItem_t& item = items[i];
    if (item.kind != 7 || !item.editBox || !SameName(item.name, name)) continue;
    item.lastText = item.editBox->GetText();
    return item.lastText.c_str();
  }
  return "";
}

POINT CDialogBuilder::GetMarkerLocation(const char* name) {
  if (!name || !name[0]) return POINT{0, 0};
  for (int i = 0; i < itemCount; i++) {
    if (items[i].kind == 9 && SameName(items[i].name, name)) return POINT{0, items[i].y};
  }
  return POINT{0, 0};
}

}  // namespace Quor
