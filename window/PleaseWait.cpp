// The Please Wait window of a window's dialog object: a modeless dialog with an optional progress
// bar and Cancel button, kept up while the script works and polled between its steps.
// Invariants:
// - The layout is the window's engine record's own builder; it alone owns the Cancel button.
//   Every new Please Wait starts from an empty item table, so rows and buttons never pile up.
// - The progress bar is a child window of the dialog window; closing the Please Wait closes it
//   and forgets it, and the next Please Wait makes a new one.
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "controls/DialogBuilder.h"
#include "engine/CEngineHost.h"
#include "engine/CWinEngine.h"
#include "engine/Records.h"
#include "options/KwFactories.h"
#include "options/OptionText.h"
#include "window/Window.h"

namespace Quor {

namespace {

constexpr int kKeyCancel = 1;
constexpr char kProgressMarker[] = "ProgressBar";

// Window objects live for the process: the engine calls back into a window's object when it
// tears the window down.
void KeepForProcess(CWindow* window) {
  static std::mutex lock;
  static std::vector<CWindow*>* kept = new std::vector<CWindow*>();
  std::lock_guard<std::mutex> hold(lock);
  kept->push_back(window);
}

bool FlagOf(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  return e && e->Get<bool>();
}

// The window's own dialog builder, kept by its engine record (which owns it): made on first use.
CDialogBuilder* WindowDialog(stEngineWindow_t* record) {
  if (IDialogLayout* own = record->dialog.load(std::memory_order_acquire))
    return static_cast<CDialogBuilder*>(own);
  auto* made = new (std::nothrow) CDialogBuilder();
  if (!made) return nullptr;
  made->Reset();
  made->InitDefaults();
  IDialogLayout* expected = nullptr;
  if (!record->dialog.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
    delete made;
    return static_cast<CDialogBuilder*>(expected);
  }
  return made;
}

}  // namespace

void CWindow::PleaseWaitWindow(const char* text, const kwType::ckw& options) {
  CWinDialog& dialog = GetDialog();
  stBinding_t b;
  if (!dialog.Usable() || !Bound(b)) return;
  dialog.ClosePleaseWait();
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  bool withCancel = FlagOf(table, kwId::CancelOk);
  bool withBar = FlagOf(table, kwId::ProgressBar);

  if (!m_pleaseWaitLayout) m_pleaseWaitLayout = WindowDialog(b.record);
  if (!m_pleaseWaitLayout) return;
  CDialogBuilder& layout = *m_pleaseWaitLayout;
  if (!layout.dialogWindow && m_host) layout.CopyLookFrom(*m_host->GetDialogLayout());

  // "+Title\n" first, then the heading, then the second text, as the other dialogs split them.
  std::string body = text ? text : "";
  std::string titleLine, heading, second;
  size_t cut = body.find('\n');
  if (!body.empty() && body[0] == '+' && cut != std::string::npos && cut + 1 < body.size()) {
    titleLine = body.substr(1, cut - 1).substr(0, 207);
    body = body.substr(cut + 1);
  }
  cut = body.find('\n');
  heading = body.substr(0, cut == std::string::npos ? 207 : std::min<size_t>(cut, 199));
  if (cut != std::string::npos) second = body.substr(cut + 1).substr(0, 207);
  CString title;
  if (!OptionStringTo("Title", title) || !title.GetText()[0]) title.Assign(titleLine.c_str());
  if (!title.GetText()[0] && m_host && m_host->title) title.SetN(m_host->title, 79);
  if (!title.GetText()[0]) title.Assign("Please Wait");

  layout.textMargin = 10;
  const int plain[4] = {300, 600, 700, 800}, barred[4] = {450, 750, 850, 950};
  for (int i = 0; i < 4; i++) layout.candidateWidths[i] = withBar ? barred[i] : plain[i];
  layout.candidateCount = 4;
  if (!layout.CreateWindow(this, false)) return;
  layout.lineFonts[0] = layout.dialogWindow->GetFont("Arial,15");
  layout.lineFonts[2] = layout.dialogWindow->GetFont("Arial,12");

  layout.AddText(title.GetText());
  layout.AddIcon(0);
  layout.AddTextLine(0, heading.empty() ? "Please Wait..." : heading.c_str(), 2);
  if (!second.empty()) layout.AddTextLine(2, second.c_str(), 2);
  if (withBar) layout.AddMarker(25, kProgressMarker);
  if (withCancel) layout.AddButton(kKeyCancel, nullptr);
  if (!layout.Layout()) return;
  POINT marker = layout.GetMarkerLocation(kProgressMarker);

  int m = layout.size.cx;
  if (m_progressWindow) m_progressWindow->Hide(true);
  m_progressWidth = m < 400 ? m - 40 : m - 80;
  if (withBar && !m_progressWindow) {
    stKwList_t<10> list;
    list.Add(kw::NoSizing(true))
        .Add(kw::Sunken(true))
        .Add(kw::Child(true))
        .Add(kw::Hide(true))
        .Add(kw::Option203(true));
    stKwTable_t windowTable;
    kwType::BuildKwTable(&list.Head(), &windowTable);
    stOptText_t windowOptions;
    windowTable.GetWindowOpts(windowOptions);
    int id = b.engine->CreateWindow(layout.dialogWindow->GetWindowIndex(), m < 400 ? 20 : 40, marker.y + 10,
                                    m_progressWidth, 15, "", windowOptions.GetText());
    CWindow* bar = id ? new (std::nothrow) CWindow() : nullptr;
    if (bar) {
      KeepForProcess(bar);
      bar->InitWindow(id, b.engine, m_application, m_host);
      bar->SetFont("Arial,13,bold");
      bar->SetOpaqueText(false);
      bar->SetAutoUpdate(0);
      bar->SetWinControlValue(1);
      m_progressWindow = bar;
      PleaseWaitSetProgress(0);
      bar->Show(true);
    }
  }
  m_pleaseWaitHasCancel = withCancel;
  layout.centreOnParent = true;
  layout.CreateControls(nullptr, false);
  layout.dialogWindow->SetTopMost(true);
  layout.dialogWindow->Show(true);
}

void CWindow::PleaseWaitSetProgress(int percent, const char* text) {
  CWindow* bar = m_progressWindow;
  if (!bar || !bar->isValid()) return;
  percent = std::clamp(percent, 0, 100);
  bar->Cls((int)RGB(21, 57, 142), -1);
  stColorGradient_t fill = stColorGradient_t::FromRgb(RgbColor(70, 140, 250));
  bar->FillRectangleFast(0, 0, percent * m_progressWidth / 100, 50, fill, fill);
  char label[100];
  if (text) {
    std::snprintf(label, sizeof(label), "%.98s", text);
  } else {
    std::snprintf(label, sizeof(label), "%d%%", percent);
  }
  SIZE size = bar->GetTextSize(label);
  bar->SetTextColorRef(RGB(255, 255, 255));
  bar->SetWritePos((m_progressWidth - size.cx) / 2, (15 - size.cy) / 2);
  bar->Write(label);
  bar->Update(0);
}

bool CWinDialog::PleaseWaitCanceled(bool peek) {
  if (!Usable() || !window->m_pleaseWaitHasCancel || !window->m_pleaseWaitLayout) return false;
  return window->m_pleaseWaitLayout->TakePress(kKeyCancel, peek);
}

void CWinDialog::ClosePleaseWait() {
  if (!window) return;
  CDialogBuilder* layout = window->m_pleaseWaitLayout;
  if (layout && layout->dialogWindow && layout->dialogWindow->isValid()) layout->HideDialog();
  // The Cancel button stays the layout's: the next Please Wait clears it with the other items.
  window->m_pleaseWaitHasCancel = false;
  reserved[0] = reserved[1] = nullptr;
  if (CWindow* bar = window->m_progressWindow) {
    window->m_progressWindow = nullptr;
    if (bar->isValid()) bar->CloseWindow();
  }
}

}  // namespace Quor
