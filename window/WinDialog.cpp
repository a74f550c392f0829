// The ready-made message dialogs of a window: the shared frame (title band, heading, second text)
// and the information, Ok/Cancel, Yes/No and Yes/No/Cancel dialogs. Where nobody can answer, each
// answers with the first button of its row (Ok, Yes), the builder's unattended answer.
#include "window/WinDialog.h"

#include <string>

#include "controls/DialogBuilder.h"
#include "engine/CEngineHost.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"
#include "window/Window.h"

namespace Quor {

namespace {

// Builds a window's message dialogs and turns the pressed button into a return value. Each dialog
// checks its window and text, puts its own options ahead of the caller's, copies the host's look
// and lets BeginDialog add the text and icon. It then adds buttons, lays out, creates the controls
// and waits, in that order. The answer is the builder's resultKey, compared with these keys while
// the local builder still exists. YesNoCancelWindow runs on top of YesNoWindow and learns of a
// cancel through the shared canceled member.
constexpr int kKeyOk = 0, kKeyCancel = 1, kKeyYes = 2, kKeyNo = 3;

// A missing option and a null text both come back as "", so the result can go straight into a
// std::string, which must not be built from null.
const char* TextOption(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  const char* text = e ? e->Get<const char*>() : nullptr;
  return text ? text : "";
}

// An option given as false reads the same as one left out.
bool FlagOption(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  return e && e->Get<bool>();
}

// The dialog's builder, starting from the host's look.
void StartFromTemplate(CDialogBuilder& builder, CWindow* window) {
  // Without a bound window or a host the builder keeps its own look. This runs before BeginDialog,
  // so the margin and fonts set there have the last word.
  CEngineHost* host = window ? window->GetEngineHost() : nullptr;
  if (host) builder.CopyLookFrom(*host->GetDialogLayout());
}

}  // namespace

// A destroyed window has been unbound and fails isValid, but the CWindow object itself must still
// exist.
bool CWinDialog::Usable() { return window && window->isValid(); }

void CWinDialog::BeginDialog(CDialogBuilder& builder, const char* text, const kwType::ckw& options,
                             int defaultIcon) {
  // The fonts below come from the dialog window, so without one no rows are added. The callers
  // still add their buttons and go on to Layout.
  if (!builder.CreateWindow(window, false)) return;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);

  // "+Title\n" first, then the heading up to the first line break, then the second text.
  std::string body = text ? text : "";
  std::string titleCandidate, heading, second;
  size_t cut = body.find('\n');
  // The title line counts only when something follows its line break: "+Save\nKeep it?" gives the
  // title "Save" and leaves "Keep it?", while "+Save\n" stays whole and becomes the heading
  // "+Save".
  if (!body.empty() && body[0] == '+' && cut != std::string::npos && cut + 1 < body.size()) {
    titleCandidate = body.substr(1, cut - 1).substr(0, 207);
    body = body.substr(cut + 1);
  }
  cut = body.find('\n');
  if (cut == std::string::npos) {
    heading = body.substr(0, 207);
  } else {
    heading = body.substr(0, cut).substr(0, 199);
    // Only the first break splits, so "A\nB\nC" gives the heading "A" and a second text "B\nC"
    // that keeps its break.
    second = body.substr(cut + 1).substr(0, 207);
  }
  builder.textMargin = 15;
  builder.lineFonts[1] = builder.dialogWindow->GetFont("arial,17");
  builder.lineFonts[2] = builder.dialogWindow->GetFont("arial,13");

  // The first non-empty source wins: the Title option, the "+" line, DialogName, then the host's
  // title.
  std::string title = TextOption(table, kwId::Title);
  if (title.empty()) title = titleCandidate;
  if (title.empty()) title = TextOption(table, kwId::DialogName);
  if (title.empty()) {
    CEngineHost* host = window->GetEngineHost();
    if (host && host->title) title = host->title;
  }
  if (!title.empty()) builder.AddText(title.substr(0, 79).c_str());
  builder.AddTextLine(1, heading.c_str(), 2);
  if (!second.empty()) builder.AddTextLine(2, second.c_str(), 2);
  // Information wins over stop, and stop over warning.
  int icon = defaultIcon;
  if (FlagOption(table, kwId::IconWarning)) icon = 3;
  if (FlagOption(table, kwId::IconStop)) icon = 4;
  if (FlagOption(table, kwId::IconInfo)) icon = 0;
  builder.AddIcon(icon);
}

void CWinDialog::QuickButton(const char* text, const kwType::ckw& options) {
  if (!Usable() || !text || !text[0]) return;
  stKwList_t<5> list;
  list.Add(kw::DialogName("Info Window Dialog")).Add(options);
  CDialogBuilder builder;
  StartFromTemplate(builder, window);
  BeginDialog(builder, text, list.Head(), 0);
  stKwTable_t table;
  kwType::BuildKwTable(&list.Head(), &table);
  int code = kwType::GetPlacementCode(table.Get(kwId::Just), table.Get(kwId::Placement), 0, false);
  if (code == 10 || code == 11) code = 0;
  const kwType::ckw* padEntryX = table.Get(kwId::PadX);
  const kwType::ckw* padEntryY = table.Get(kwId::PadY);
  int padX = padEntryX ? padEntryX->Get<int32_t>() : 0;
  int padY = padEntryY ? padEntryY->Get<int32_t>() : 0;
  // Code 1 without pads leaves the dialog unplaced. With a pad it counts as placed, and
  // PlaceByCode returns the laid-out position, so only the pads move it.
  bool placed = padX || padY || code > 1;
  builder.AddButton(kKeyOk, nullptr);
  if (!builder.Layout()) return;
  if (placed) builder.centreOnParent = false;
  // A placed dialog passes false here and is shown below, after its move.
  builder.CreateControls(nullptr, !placed);
  if (!builder.dialogWindow) return;
  builder.dialogWindow->SetTopMost(true);
  if (placed) {
    POINT at = PlaceByCode(code, builder.position, builder.dialogWindow->GetWindowSize(true),
                           builder.dialogWindow->GetDesktopSize());
    // Pads are added as they are, whatever the corner: a positive PadX moves right even for a
    // right-hand code.
    builder.dialogWindow->SetWinLocation(at.x + padX, at.y + padY);
    builder.dialogWindow->Show(true);
  }
  builder.WaitforButton();
}

POINT CWinDialog::PlaceByCode(int code, POINT at, SIZE dialog, SIZE desktop) {
  // 200 pixels from the desktop's edges; a code names a corner or the middle of a side.
  int right = desktop.cx - dialog.cx - 201, bottom = desktop.cy - dialog.cy - 201;
  // Codes 2 to 9 run clockwise from the top left corner. The side codes 3, 5, 7 and 9 keep one
  // coordinate of the laid-out position.
  switch (code) {
    case 2:
      return POINT{200, 200};
    case 3:
      return POINT{at.x, 200};
    case 4:
      return POINT{right, 200};
    case 5:
      return POINT{right, at.y};
    case 6:
      return POINT{right, bottom};
    case 7:
      return POINT{at.x, bottom};
    case 8:
      return POINT{200, bottom};
    case 9:
      return POINT{200, at.y};
    default:
      return at;
  }
}

// False covers Cancel, an unusable window, an empty text and a failed layout alike.
bool CWinDialog::OkCancelWindow(const char* text, const kwType::ckw& options) {
  if (!Usable() || !text || !text[0]) return false;
  stKwList_t<5> list;
  list.Add(kw::DialogName("Window Dialog")).Add(options);
  CDialogBuilder builder;
  StartFromTemplate(builder, window);
  BeginDialog(builder, text, list.Head(), 0);
  builder.AddButton(kKeyOk, nullptr);
  builder.AddButton(kKeyCancel, nullptr);
  if (!builder.Layout()) return false;
  builder.CreateControls(nullptr, true);
  builder.WaitforButton();
  return builder.resultKey == kKeyOk;
}

bool CWinDialog::YesNoWindow(const char* text, const kwType::ckw& options) {
  // Cleared first so that an earlier dialog's cancel can't be taken for this one's.
  canceled = false;
  if (!Usable() || !text || !text[0]) return false;
  stKwList_t<5> list;
  list.Add(kw::DialogName("Info Window Dialog")).Add(options);
  stKwTable_t table;
  kwType::BuildKwTable(&list.Head(), &table);
  bool withCancel = FlagOption(table, kwId::YesNoCancel);
  CDialogBuilder builder;
  StartFromTemplate(builder, window);
  BeginDialog(builder, text, list.Head(), 2);
  if (withCancel) builder.SetButtonGap(0);
  builder.AddButton(kKeyYes, nullptr);
  builder.AddButton(kKeyNo, nullptr);
  if (withCancel) builder.AddButton(kKeyCancel, nullptr);
  if (!builder.Layout()) {
    // Tells a dialog that could not be laid out from an answer of No, as both return false.
    canceled = true;
    return false;
  }
  builder.CreateControls(nullptr, true);
  builder.WaitforButton();
  // Ended without Yes or No (Cancel, or the dialog or its window closing): a cancel.
  canceled = builder.resultKey != kKeyYes && builder.resultKey != kKeyNo;
  return builder.resultKey == kKeyYes;
}

int CWinDialog::YesNoCancelWindow(const char* text, const kwType::ckw& options) {
  // Tested here as well because YesNoWindow returns false with canceled clear when nothing can be
  // asked, which would read as No.
  if (!Usable() || !text || !text[0]) return 2;
  stKwList_t<5> list;
  // YesNoWindow finds this option in its table and adds the third button.
  list.Add(kw::YesNoCancel(true)).Add(options);
  bool yes = YesNoWindow(text, list.Head());
  // Must come before yes is looked at, since a cancel also returns false.
  if (canceled) return 2;
  return yes ? 1 : 0;
}

}  // namespace Quor
