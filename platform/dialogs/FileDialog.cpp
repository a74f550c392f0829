// The file dialogs: the request read from OPENFILENAME, the choosing (folder, filter, typed names
// and their checks), the dialog window with its controls, and the caller's buffers.
// Sections: Request, Choosing, Window, Asking, Buffers, Public functions
#include "platform/dialogs/FileDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Messages.h"
#include "platform/base/Styles.h"
#include "platform/base/Utf.h"
#include "platform/dialogs/FileList.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/user/Class.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Look.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Modal.h"
#include "platform/user/Paint.h"
#include "platform/user/SendMessage.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowProc.h"

namespace Plat {
namespace {

thread_local DWORD t_lastError = 0;

// [SECTION] Request

struct stFileRequest_t {
  bool save = false;
  HWND owner = nullptr;
  std::wstring title;
  std::vector<stFileFilter_t> filters;
  int filter = 0;  // index into filters
  std::wstring folder;
  std::wstring name;  // the name field's first text
  std::wstring defExt;
  DWORD flags = 0;
};

// A double-0 list of narrow texts as the same list of wide texts.
std::wstring WideList(LPCSTR list) {
  std::wstring out;
  if (!list) return out;
  for (const char* p = list; *p; p += std::strlen(p) + 1) out += Utf::ToWide(p) + L'\0';
  return out;
}

std::wstring WideText(LPCSTR s) { return s ? Utf::ToWide(s) : std::wstring(); }
std::wstring WideText(LPCWSTR s) { return s ? std::wstring(s) : std::wstring(); }

template <class Ofn>
stFileRequest_t ReadRequest(const Ofn& ofn, bool save) {
  stFileRequest_t r;
  r.save = save;
  r.owner = ofn.hwndOwner && IsWindow(ofn.hwndOwner) ? ofn.hwndOwner : nullptr;
  r.title = WideText(ofn.lpstrTitle);
  if (r.title.empty()) r.title = save ? L"Save As" : L"Open";
  if constexpr (sizeof(*ofn.lpstrFile) == 1) {
    std::wstring list = WideList(ofn.lpstrFilter);
    r.filters = ParseFilters(ofn.lpstrFilter ? list.c_str() : nullptr);
  } else {
    r.filters = ParseFilters(ofn.lpstrFilter);
  }
  if (ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= r.filters.size()) r.filter = (int)ofn.nFilterIndex - 1;
  r.defExt = WideText(ofn.lpstrDefExt);
  while (!r.defExt.empty() && r.defExt[0] == L'.') r.defExt.erase(0, 1);
  r.flags = ofn.Flags;
  std::wstring start = WideText(ofn.lpstrFile);
  r.folder = WideText(ofn.lpstrInitialDir);
  if (start.find(L'/') != std::wstring::npos) {
    // A path in the name buffer: its folder is shown (unless one is given) and its name typed.
    std::wstring path = ResolvePath(CurrentFolder(), start);
    if (r.folder.empty() && IsFolder(ParentFolder(path))) r.folder = ParentFolder(path);
    start = FileNameOf(path);
  }
  r.name = start;
  r.folder = ResolvePath(CurrentFolder(), r.folder.empty() ? L"." : r.folder);
  if (!IsFolder(r.folder)) r.folder = CurrentFolder();
  return r;
}

// [SECTION] Choosing

class CFileChooser {
 public:
  explicit CFileChooser(stFileRequest_t request) : m_request(std::move(request)) { Open(m_request.folder); }

  enum class eOutcome { Chosen, Opened, Refused };

  // The user's OK with text in the name field: a file is chosen, a folder opened, or the name
  // refused (the reason shown in a message box owned by dialog).
  eOutcome Accept(const std::wstring& typed, HWND dialog);
  bool Open(const std::wstring& folder);
  void SetFilter(int index);

  const stFileRequest_t& Request() const { return m_request; }
  const std::wstring& Folder() const { return m_folder; }
  const std::vector<stFileEntry_t>& Entries() const { return m_entries; }
  const std::wstring& Chosen() const { return m_chosen; }

 private:
  void Refresh();
  void Complain(HWND dialog, const std::wstring& text) const {
    MessageBoxW(dialog, text.c_str(), m_request.title.c_str(), MB_OK | MB_ICONWARNING);
  }

  stFileRequest_t m_request;
  std::wstring m_folder;
  std::vector<stFileEntry_t> m_entries;
  std::wstring m_chosen;
};

bool CFileChooser::Open(const std::wstring& folder) {
  if (!IsFolder(folder)) return false;
  m_folder = folder;
  Refresh();
  return true;
}

void CFileChooser::SetFilter(int index) {
  if (index < 0 || index >= (int)m_request.filters.size()) return;
  m_request.filter = index;
  Refresh();
}

void CFileChooser::Refresh() {
  const stFileFilter_t* filter =
      m_request.filters.empty() ? nullptr : &m_request.filters[(size_t)m_request.filter];
  ListFolder(m_folder, filter, &m_entries);
}

CFileChooser::eOutcome CFileChooser::Accept(const std::wstring& typed, HWND dialog) {
  size_t a = typed.find_first_not_of(L" \t"), b = typed.find_last_not_of(L" \t");
  if (a == std::wstring::npos) return eOutcome::Refused;
  std::wstring name = typed.substr(a, b - a + 1);
  // "~" at the start is the home folder, as in a shell.
  const char* home = std::getenv("HOME");
  if (home && *home && (name == L"~" || name.rfind(L"~/", 0) == 0)) name = Utf::ToWide(home) + name.substr(1);
  std::wstring path = ResolvePath(m_folder, name);
  if (IsFolder(path)) {
    Open(path);
    return eOutcome::Opened;
  }
  if (!m_request.defExt.empty() && FileNameOf(path).find(L'.') == std::wstring::npos)
    path += L"." + m_request.defExt;
  DWORD flags = m_request.flags;
  if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(ParentFolder(path))) {
    Complain(dialog, ParentFolder(path) + L"\nThis folder does not exist.\nCheck the name and try again.");
    return eOutcome::Refused;
  }
  if (!m_request.save && (flags & OFN_FILEMUSTEXIST) && !Exists(path)) {
    Complain(dialog, FileNameOf(path) + L"\nThis file does not exist.\nCheck the name and try again.");
    return eOutcome::Refused;
  }
  if (m_request.save && (flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
    std::wstring question = FileNameOf(path) + L" already exists.\nDo you want to replace it?";
    if (MessageBoxW(dialog, question.c_str(), m_request.title.c_str(),
                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return eOutcome::Refused;
  }
  m_chosen = path;
  return eOutcome::Chosen;
}

// [SECTION] Window

constexpr wchar_t kDialogClass[] = L"QuorletFileDialog";
constexpr int kIdList = 100, kIdName = 101, kIdType = 102, kIdUp = 103;
constexpr int kClientWidth = 600, kClientHeight = 420;
constexpr int kPad = 12, kLabelWidth = 88, kButtonWidth = 86, kButtonHeight = 26, kRowHeight = 24;

struct stDialogRun_t {
  explicit stDialogRun_t(stFileRequest_t request) : chooser(std::move(request)) {}
  CFileChooser chooser;
  HWND window = nullptr, list = nullptr, name = nullptr, type = nullptr, up = nullptr;
  bool parentShown = false;  // the list starts with ".."
  bool done = false;
  bool chosen = false;
};

// Rows from the bottom: the type row, then the name row; the list fills what is above them.
int TypeRowTop() { return kClientHeight - kPad - kButtonHeight; }
int NameRowTop() { return TypeRowTop() - 8 - kButtonHeight; }

void FillList(stDialogRun_t& run) {
  SendMessageW(run.list, LB_RESETCONTENT, 0, 0);
  run.parentShown = run.chooser.Folder() != L"/";
  if (run.parentShown) SendMessageW(run.list, LB_ADDSTRING, 0, (LPARAM)L"..");
  for (const stFileEntry_t& e : run.chooser.Entries()) {
    std::wstring shown = e.folder ? e.name + L"/" : e.name;
    SendMessageW(run.list, LB_ADDSTRING, 0, (LPARAM)shown.c_str());
  }
  InvalidateRect(run.window, nullptr, FALSE);  // the folder line
}

// The list item at index: ".." is the parent folder.
const stFileEntry_t* EntryAt(stDialogRun_t& run, int index, bool* parent) {
  *parent = run.parentShown && index == 0;
  index -= run.parentShown ? 1 : 0;
  if (index < 0 || index >= (int)run.chooser.Entries().size()) return nullptr;
  return &run.chooser.Entries()[(size_t)index];
}

void OpenFolder(stDialogRun_t& run, const std::wstring& folder) {
  if (!run.chooser.Open(folder)) return;
  FillList(run);
  SetWindowTextW(run.name, L"");
}

std::wstring TextOf(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  std::wstring text((size_t)n + 1, L'\0');
  text.resize((size_t)std::max(GetWindowTextW(hwnd, text.data(), n + 1), 0));
  return text;
}

// OK: a folder selected in the list opens; otherwise the name field's text is accepted.
void OnOk(stDialogRun_t& run, const std::wstring& typed) {
  CFileChooser::eOutcome outcome = run.chooser.Accept(typed, run.window);
  if (outcome == CFileChooser::eOutcome::Chosen) {
    run.done = run.chosen = true;
  } else if (outcome == CFileChooser::eOutcome::Opened) {
    FillList(run);
    SetWindowTextW(run.name, L"");
  }
}

void OnListActivate(stDialogRun_t& run, bool doubleClick) {
  bool parent;
  const stFileEntry_t* e = EntryAt(run, (int)SendMessageW(run.list, LB_GETCURSEL, 0, 0), &parent);
  if (parent)
    OpenFolder(run, ParentFolder(run.chooser.Folder()));
  else if (e && e->folder)
    OpenFolder(run, ResolvePath(run.chooser.Folder(), e->name));
  else if (e && doubleClick)
    OnOk(run, e->name);
  else if (!doubleClick)
    OnOk(run, TextOf(run.name));
}

void OnCommand(stDialogRun_t& run, int id, int code) {
  switch (id) {
    case IDOK:
      if (GetFocus() == run.list && SendMessageW(run.list, LB_GETCURSEL, 0, 0) >= 0) {
        OnListActivate(run, false);
      } else {
        OnOk(run, TextOf(run.name));
      }
      return;
    case IDCANCEL:
      run.done = true;
      return;
    case kIdUp:
      OpenFolder(run, ParentFolder(run.chooser.Folder()));
      return;
    case kIdList: {
      bool parent;
      const stFileEntry_t* e = EntryAt(run, (int)SendMessageW(run.list, LB_GETCURSEL, 0, 0), &parent);
      if (code == LBN_DBLCLK)
        OnListActivate(run, true);
      else if (code == LBN_SELCHANGE && e && !e->folder)
        SetWindowTextW(run.name, e->name.c_str());
      return;
    }
    case kIdType:
      if (code == CBN_SELCHANGE) {
        run.chooser.SetFilter((int)SendMessageW(run.type, CB_GETCURSEL, 0, 0));
        FillList(run);
      }
      return;
  }
}

void PaintDialog(HDC dc, stDialogRun_t& run) {
  FillColour(dc, RECT{0, 0, kClientWidth, kClientHeight}, UiColour::kStrip);
  HGDIOBJ old = SelectObject(dc, UiFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, UiColour::kText);
  RECT folder{kPad, kPad, kClientWidth - 2 * kPad - kButtonWidth, kPad + kButtonHeight};
  std::wstring path = run.chooser.Folder();
  DrawTextW(dc, path.c_str(), (int)path.size(), &folder,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS);
  RECT name{kPad, NameRowTop(), kPad + kLabelWidth, NameRowTop() + kButtonHeight};
  DrawTextW(dc, L"File name:", -1, &name, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  RECT type{kPad, TypeRowTop(), kPad + kLabelWidth, TypeRowTop() + kButtonHeight};
  DrawTextW(dc, L"Files of type:", -1, &type, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old);
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* run = (stDialogRun_t*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (run) PaintDialog(dc, *run);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_COMMAND:
      if (run) OnCommand(*run, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CLOSE:
      if (run) run->done = true;
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterDialogClass() {
  static std::once_flag once;
  RegisterLayerClass(once, kDialogClass, DialogProc);
}

HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle, RECT r, int id) {
  HWND h = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, (HMENU)(INT_PTR)id, nullptr, nullptr);
  SendMessageW(h, WM_SETFONT, (WPARAM)UiFont(), FALSE);
  return h;
}

bool CreateDialogWindow(stDialogRun_t& run) {
  RegisterDialogClass();
  const stFileRequest_t& r = run.chooser.Request();
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  DWORD exStyle = WS_EX_DLGMODALFRAME;
  RECT outer{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  SIZE size{outer.right - outer.left, outer.bottom - outer.top};
  POINT at = CentredOn(r.owner, size);
  HWND w = CreateWindowExW(exStyle, kDialogClass, r.title.c_str(), style, at.x, at.y, size.cx, size.cy,
                           r.owner, nullptr, nullptr, nullptr);
  if (!w) return false;
  run.window = w;
  SetWindowLongPtrW(w, GWLP_USERDATA, (LONG_PTR)&run);
  int right = kClientWidth - kPad, field = kPad + kLabelWidth, fieldEnd = right - kButtonWidth - 10;
  run.up = Child(w, L"Button", L"&Up", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0,
                 RECT{right - kButtonWidth, kPad, right, kPad + kButtonHeight}, kIdUp);
  run.list = Child(w, L"ListBox", L"", WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOTIFY, WS_EX_CLIENTEDGE,
                   RECT{kPad, kPad + kButtonHeight + 8, right, NameRowTop() - 12}, kIdList);
  run.name = Child(w, L"edit", r.name.c_str(), WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                   RECT{field, NameRowTop() + 1, fieldEnd, NameRowTop() + 1 + kRowHeight}, kIdName);
  run.type = Child(w, L"ComboBox", L"", WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL, 0,
                   RECT{field, TypeRowTop(), fieldEnd, TypeRowTop() + kButtonHeight}, kIdType);
  Child(w, L"Button", r.save ? L"&Save" : L"&Open", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0,
        RECT{right - kButtonWidth, NameRowTop(), right, NameRowTop() + kButtonHeight}, IDOK);
  Child(w, L"Button", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, 0,
        RECT{right - kButtonWidth, TypeRowTop(), right, TypeRowTop() + kButtonHeight}, IDCANCEL);
  for (const stFileFilter_t& f : r.filters) SendMessageW(run.type, CB_ADDSTRING, 0, (LPARAM)f.name.c_str());
  SendMessageW(run.type, CB_SETCURSEL, r.filters.empty() ? (WPARAM)-1 : (WPARAM)r.filter, 0);
  if (r.filters.empty()) EnableWindow(run.type, FALSE);
  FillList(run);
  ShowWindow(w, SW_SHOW);
  SetFocus(run.name);
  SendMessageW(run.name, EM_SETSEL, 0, -1);
  // Painted now, with its controls: an answer given in advance may end the dialog before its loop
  // would paint it.
  UpdateWindow(w);
  return true;
}

// The dialog's keys: those of its buttons, except while the file type list is open.
bool DialogKeys(stDialogRun_t& run, MSG& m) {
  if (GetFocus() == run.type && SendMessageW(run.type, CB_GETDROPPEDSTATE, 0, 0)) return false;
  return DialogKey(run.window, m, IDOK, IDCANCEL);
}

// [SECTION] Asking

// Runs the dialog; true when a file was chosen (its path is the chooser's).
bool Ask(stDialogRun_t& run) {
  const stFileRequest_t& r = run.chooser.Request();
  std::string title8 = Utf::ToUtf8(r.title.c_str());
  bool waits = QuestionsWait();
  stAnswer_t early;
  bool answered = TakeAnswer(eQuestion::FileDialog, &early);
  if (!answered && !waits) {
    SayAnsweredAlone(title8.c_str(), "a file dialog", "Cancel");
    return false;
  }
  if (!CreateDialogWindow(run)) {
    t_lastError = CDERR_DIALOGFAILURE;
    return false;
  }
  // An answer given here is the name typed and OK pressed. One that chooses no file (a folder, or
  // a name refused) leaves the dialog to the next answer; without one, a dialog nobody sees ends.
  auto apply = [&](stAnswer_t a) {
    for (;;) {
      if (a.cancel) {
        run.done = true;
        return;
      }
      SetWindowTextW(run.name, a.path.c_str());
      OnOk(run, a.path);
      if (run.done) return;
      if (TakeAnswer(eQuestion::FileDialog, &a)) continue;
      if (waits) return;
      std::fprintf(stderr,
                   "quorlet: the answer \"%s\" given for the file dialog \"%s\" chose no file; it is "
                   "answered with Cancel\n",
                   Utf::ToUtf8(a.path.c_str()).c_str(), title8.c_str());
      std::fflush(stderr);
      run.done = true;
      return;
    }
  };
  if (answered) apply(early);
  auto keys = [&](MSG& m) { return DialogKeys(run, m); };
  auto done = [&] {
    stAnswer_t late;
    if (!run.done && TakeAnswer(eQuestion::FileDialog, &late)) apply(late);
    return run.done;
  };
  RunModal(run.window, r.owner, keys, done);
  UpdateWindow(run.window);  // a name put in by an answer shows in the dialog's last picture
  SetWindowLongPtrW(run.window, GWLP_USERDATA, 0);
  DestroyWindow(run.window);
  return run.chosen;
}

// [SECTION] Buffers

// A text's length in a caller's units: UTF-8 bytes for the narrow functions.
template <class Char>
size_t Units(const std::wstring& text) {
  if constexpr (sizeof(Char) == 1)
    return Utf::Utf8Length(text.c_str(), text.size());
  else
    return text.size();
}

// Copies text with its terminating zero into a buffer known to hold it.
template <class Char>
void CopyText(const std::wstring& text, Char* buffer) {
  if constexpr (sizeof(Char) == 1) {
    Utf::WideToUtf8(text.c_str(), text.size(), buffer, Units<Char>(text));
  } else {
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
  }
}

template <class Ofn, class Char>
BOOL WriteResult(Ofn* ofn, const stDialogRun_t& run) {
  const std::wstring& path = run.chooser.Chosen();
  std::wstring name = FileNameOf(path);
  size_t pathUnits = Units<Char>(path), nameUnits = Units<Char>(name);
  bool fits = pathUnits + 1 <= ofn->nMaxFile && (!ofn->lpstrFileTitle || nameUnits + 1 <= ofn->nMaxFileTitle);
  if (!fits) {
    ofn->lpstrFile[0] = 0;
    t_lastError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  CopyText(path, ofn->lpstrFile);
  if (ofn->lpstrFileTitle) CopyText(name, ofn->lpstrFileTitle);
  size_t offset = pathUnits - nameUnits;
  size_t dot = name.find_last_of(L'.');
  size_t extension = pathUnits;  // no extension: the terminating zero
  if (dot != std::wstring::npos)
    extension = dot + 1 == name.size() ? 0 : offset + Units<Char>(name.substr(0, dot + 1));
  ofn->nFileOffset = (WORD)std::min<size_t>(offset, 0xFFFF);
  ofn->nFileExtension = (WORD)std::min<size_t>(extension, 0xFFFF);
  if (!run.chooser.Request().filters.empty()) ofn->nFilterIndex = (DWORD)run.chooser.Request().filter + 1;
  return TRUE;
}

template <class Ofn, class Char>
BOOL Run(Ofn* ofn, bool save) {
  t_lastError = 0;
  if (!ofn || (ofn->lStructSize != sizeof(Ofn) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400)) {
    t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    t_lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  stDialogRun_t run(ReadRequest(*ofn, save));
  if (!Ask(run)) return FALSE;
  return WriteResult<Ofn, Char>(ofn, run);
}

static_assert(sizeof(OPENFILENAMEW) == 152 && sizeof(OPENFILENAMEA) == 152, "the 64-bit layout");

}  // namespace
}  // namespace Plat

using namespace Plat;

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return Run<OPENFILENAMEA, char>(ofn, false); }
BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn) { return Run<OPENFILENAMEW, wchar_t>(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return Run<OPENFILENAMEA, char>(ofn, true); }
BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn) { return Run<OPENFILENAMEW, wchar_t>(ofn, true); }
DWORD CommDlgExtendedError() { return t_lastError; }
