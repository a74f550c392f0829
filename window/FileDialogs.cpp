// A window's file open and save dialogs: the request, the double-0 filter list, and the path
// handed back as UTF-8.
// Invariants:
// - The open dialog runs on the GUI thread (its message loop then serves the toolkit's windows);
//   the save dialog runs on the caller's thread. The save flag is per window, so one dialog at a
//   time per window.
// - The path buffers hold PATH_MAX characters; a path that still does not fit is reported as a
//   failure, never as a cut path or a silent "".
#include <climits>
#include <vector>

#include "app/ConsoleOutput.h"
#include "engine/CWinEngine.h"
#include "window/FileDialogs.h"
#include "window/Window.h"

namespace Quor {

namespace {

constexpr DWORD kPathChars = PATH_MAX;

// What the GUI thread needs to show the open dialog, and where it leaves the answer.
struct stFileDialogBlock_t {
  const wchar_t* filter = nullptr;
  const wchar_t* title = nullptr;
  const wchar_t* defaultExtension = nullptr;
  const wchar_t* initialDirectory = nullptr;
  CString* result = nullptr;
  DWORD error = 0;  // CommDlgExtendedError of the thread that ran the dialog
};

const wchar_t* TextOrNull(const CStringW& s) { return s.GetLength() > 0 ? s.GetText() : nullptr; }

// Shows one dialog on the calling thread and leaves the path (or "") in the block's result.
void RunFileDialog(stFileDialogBlock_t& block, bool save) {
  std::vector<wchar_t> file(kPathChars, 0);
  std::vector<wchar_t> fileTitle(kPathChars, 0);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.lpstrFilter = block.filter;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = kPathChars;
  ofn.lpstrFileTitle = fileTitle.data();
  ofn.nMaxFileTitle = kPathChars;
  ofn.lpstrInitialDir = block.initialDirectory;
  ofn.lpstrTitle = block.title ? block.title : (save ? L"Save File" : L"Open File");
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
  ofn.lpstrDefExt = block.defaultExtension;
  BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  block.error = chosen ? 0 : CommDlgExtendedError();
  block.result->Assign("");
  if (chosen) block.result->AppendWide(file.data());
}

void FileOpenDialogBody(void* window, void* data) {
  (void)window;
  if (data) RunFileDialog(*static_cast<stFileDialogBlock_t*>(data), false);
}

}  // namespace

void stFileDialogRequest_t::AddFilter(const char* name, const char* pattern) {
  if (!name || !name[0] || !pattern || !pattern[0]) return;
  stFilter_t filter;
  filter.name.Append(name);
  filter.pattern.Append(pattern);
  filters.push_back(std::move(filter));
}

CString CWindow::GetOpenFile(const char* filter, bool* failed) {
  stFileDialogRequest_t request;
  if (filter) {
    request.AddFilter(filter, filter);
  } else {
    request.AddFilter("All Files", "*.*");
  }
  return FileDialog(request, failed);
}

CString CWindow::GetSaveFile(const char* filter, bool* failed) {
  stFileDialogRequest_t request;
  if (filter) {
    request.AddFilter(filter, filter);
  } else {
    request.AddFilter("All Files", "*.*");
  }
  m_saveDialog = true;
  return FileDialog(request, failed);
}

CString CWindow::FileDialog(const stFileDialogRequest_t& request, bool* failed) {
  bool save = m_saveDialog;
  m_saveDialog = false;
  if (failed) *failed = false;
  CString result;
  stBinding_t b;
  if (!Bound(b)) return result;

  // name 0 pattern 0 ... 0: the list the dialogs read.
  std::vector<wchar_t> filterText;
  for (const auto& f : request.filters) {
    filterText.insert(filterText.end(), f.name.GetText(), f.name.GetText() + f.name.GetLength());
    filterText.push_back(0);
    filterText.insert(filterText.end(), f.pattern.GetText(), f.pattern.GetText() + f.pattern.GetLength());
    filterText.push_back(0);
  }
  if (!filterText.empty()) filterText.push_back(0);

  stFileDialogBlock_t block;
  block.filter = filterText.empty() ? nullptr : filterText.data();
  block.title = TextOrNull(request.title);
  block.defaultExtension = TextOrNull(request.defaultExtension);
  block.initialDirectory = TextOrNull(request.initialDirectory);
  block.result = &result;
  if (save) {
    RunFileDialog(block, true);
  } else {
    b.engine->RunOnGuiThread(m_index - 1, &FileOpenDialogBody, this, &block);
  }
  if (block.error == FNERR_BUFFERTOOSMALL) {
    CConsole::printf("{r}File dialog: the chosen path is too long to be handed back.{}\n");
    if (failed) *failed = true;
    result.Assign("");
  }
  return result;
}

}  // namespace Quor
