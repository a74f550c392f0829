// The application's ready-made dialogs: each forwards to the hidden main window or its dialog
// object, so the dialogs belong to no window of the script's own.
#include "app/CQuorkit.h"
#include "controls/DialogBuilder.h"
#include "engine/CEngineHost.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

namespace {

// The main window when the toolkit can serve (one retry at making the application); null otherwise.
CWindow* MainWindow() {
  CQuorkit* app = CQuorkit::ServingApp();
  // The dialog object is tested although the main window is returned, so operations that use only
  // the window also do nothing when the dialog object is missing.
  return app && app->GetDialog() ? app->GetMainWindow() : nullptr;
}

// Goes through MainWindow() for its serving check, so the static application is dereferenced only
// after that has passed.
CWinDialog* Dialog() {
  CWindow* main = MainWindow();
  return main ? CQuorkit::GetStaticQuorkit()->GetDialog() : nullptr;
}

}  // namespace

void CQuorkit::InfoWindow(const char* text, const kwType::ckw& options) {
  if (CWinDialog* d = Dialog()) d->QuickButton(text, options);
}

bool CQuorkit::YesNoWindow(const char* text, const kwType::ckw& options) {
  CWinDialog* d = Dialog();
  return d && d->YesNoWindow(text, options);
}

// The fallback differs from the neighbouring dialogs: without a dialog object the answer is 2, not
// 0.
int CQuorkit::YesNoCancelWindow(const char* text, const kwType::ckw& options) {
  CWinDialog* d = Dialog();
  return d ? d->YesNoCancelWindow(text, options) : 2;
}

bool CQuorkit::OkCancelWindow(const char* text, const kwType::ckw& options) {
  CWinDialog* d = Dialog();
  return d && d->OkCancelWindow(text, options);
}

void CQuorkit::QuickButton(const char* text, const char* title, const kwType::ckw& options) {
  if (CWindow* main = MainWindow()) main->ContinueButton(text, title, options);
}

// The result is 0 on both paths, so it does not tell whether a button was shown.
int CQuorkit::ExitButton(const char* text, const kwType::ckw& options) {
  CWindow* main = MainWindow();
  if (!main) return 0;
  const char* program = GetStaticQuorkit()->GetEngineHost()->programName.GetTextOrNull();
  // Null and empty text both select the default message, whereas the title falls back only on a
  // null program name. ExitButton("") thus shows the default message under the program's name when
  // there is one.
  main->ContinueButton(text && text[0] ? text : "Program Finished. Press Button to Continue",
                       program ? program : "End Program.", options);
  return 0;
}

double CQuorkit::GetFloat(const char* prompt, bool* canceled, const kwType::ckw& options) {
  CWinDialog* d = Dialog();
  // The flag is written here only when there is no dialog object; otherwise the dialog receives
  // the pointer. A result of 0.0 with *canceled false therefore also covers the case where no
  // prompt appeared.
  if (!d && canceled) *canceled = false;
  return d ? d->GetFloat(prompt, canceled, options) : 0.0;
}

int CQuorkit::GetInteger(const char* prompt, bool* canceled, const kwType::ckw& options) {
  CWinDialog* d = Dialog();
  if (!d && canceled) *canceled = false;
  return d ? d->GetInteger(prompt, canceled, options) : 0;
}

CString& CQuorkit::GetString(CString& out, const char* prompt, bool* canceled, const kwType::ckw& options) {
  CWinDialog* d = Dialog();
  if (d) return d->GetString(out, prompt, canceled, options);
  if (canceled) *canceled = false;
  // Overwrites the caller's string, so its earlier contents are not mistaken for an entered text.
  out.Assign("");
  return out;
}

CString& CQuorkit::GetOpenFile(CString& out, const char* filter) {
  CWindow* main = MainWindow();
  // The string is replaced on both paths; it is empty when the application cannot serve, and an
  // old path does not survive.
  out = main ? main->GetOpenFile(filter) : CString("");
  return out;
}

void CQuorkit::PleaseWaitWindow(const kwType::ckw& options) { PleaseWaitWindow(nullptr, options); }

void CQuorkit::PleaseWaitWindow(const char* text, const kwType::ckw& options) {
  CWindow* main = MainWindow();
  if (!main) return;
  main->PleaseWaitWindow(text, options);
  // The script waits on it like on its own windows: it counts as primary while it exists.
  CDialogBuilder* layout = main->GetPleaseWaitLayout();
  // The layout is fetched after the window was asked for, and either it or its dialogWindow may be
  // null, in which case nothing is marked. LoopEnded answers false while an open primary window is
  // counted, so the mark keeps the script's event loop going.
  if (CWindow* dialog = layout ? layout->dialogWindow : nullptr) dialog->SetPrimaryWindow(true);
}

void CQuorkit::PleaseWaitSetProgress(int percent, const char* text) {
  if (CWindow* main = MainWindow()) main->PleaseWaitSetProgress(percent, text);
}

// Without a dialog object the answer is false, so a script polling for cancellation carries on
// with its work.
bool CQuorkit::PleaseWaitCanceled(bool peek) {
  CWinDialog* d = Dialog();
  return d && d->PleaseWaitCanceled(peek);
}

void CQuorkit::ClosePleaseWait() {
  if (CWinDialog* d = Dialog()) d->ClosePleaseWait();
}

}  // namespace Quor
