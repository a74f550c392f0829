// The list box and combo box front ends.
// Sections: Shared, List box, Combo box
#include "controls/ListBoxes.h"

#include <string>
#include <vector>

#include "controls/EmptyControls.h"
#include "core/TextLines.h"
#include "engine/CWinEngine.h"
#include "window/Window.h"

namespace Quor {

// [SECTION] Shared

namespace {

// Attaches a front end of a list kind: the record by index, the destroy callback and the handler.
template <class FrontEnd, class Handler>
stEngineControl_t* AttachListKind(FrontEnd* frontEnd, stFrontEndLink_t& link, HWND& hwnd, int kind, int id,
                                  CWindow* window, CWinEngine* engine) {
  // Begin comes before the early returns, so even a failed attach leaves the id, window and engine
  // of this call in the link, not those of an earlier one.
  link.Begin(id, window, engine);
  hwnd = nullptr;
  if (!engine) return nullptr;
  // Ids count from one and records from zero: id 1 is the record at index 0.
  stEngineControl_t* record = engine->FindControl(id - 1);
  if (!record || record->kind != kind) {
    // Valid tests the engine first, so clearing it makes a front end whose record is absent or of
    // another kind answer as not valid, and its Detach releases nothing.
    link.engine.store(nullptr, std::memory_order_release);
    return nullptr;
  }
  BindRecord(engine, record, frontEnd, nullptr, &FrontEnd::DestroyCallback);
  engine->SetWindowHandler(id - 1, static_cast<Handler*>(frontEnd), frontEnd);
  hwnd = record->hWnd;
  // Stored last and with release order: a thread that acquires this record pointer also sees the
  // window handle written before it.
  link.record.store(record, std::memory_order_release);
  return record;
}

// The lines of an item text: cleaned, split, each with its check state.
std::vector<stLineItem_t> ItemLines(const char* text) {
  CString clean = CleanText(text);
  // Text that is empty once cleaned gives no items rather than one blank item.
  if (clean.GetLength() == 0) return {};
  return SplitLines(clean);
}

}  // namespace

// [SECTION] List box

CListBox::~CListBox() { Detach(); }

CListBox& CListBox::Empty() { return EmptyListBox(); }

void CListBox::Attach(int id, CWindow* window, CWinEngine* engine) {
  AttachListKind<CListBox, CListBoxHandler>(this, m_link, m_hwnd, kKindListBox, id, window, engine);
}

// The cast from void* checks nothing, so the pointer must be the CListBox that was bound to the
// record.
void CListBox::DestroyCallback(void* user) {
  if (user) static_cast<CListBox*>(user)->Detach();
}

// Reached from both the destructor and the destroy callback. The snapshot is taken first because
// the engine and index are needed to clear the handler and release the control; the link is
// unbound last.
void CListBox::Detach() {
  stFrontEndLink_t::stSnap_t s = m_link.Snap();
  if (s.engine && s.id > 0) {
    // The cast gives the null a handler type, which a bare nullptr lacks.
    s.engine->SetWindowHandler(s.index(), static_cast<CListBoxHandler*>(nullptr), nullptr);
    s.engine->ReleaseControl(s.index(), this);
  }
  DetachFromEngine();
  m_link.Unbind();
}

// Answers the snapshot whole or an empty one, so callers need only test its engine. Callers that
// go on to use the record take it from this same snapshot, the one that was checked.
stFrontEndLink_t::stSnap_t CListBox::Valid(bool bAllowDestroying) {
  stFrontEndLink_t::stSnap_t s = m_link.Snap();
  if (!s.engine || !s.engine->IsControlValid(s.index(), s.record, bAllowDestroying)) return {};
  return s;
}

bool CListBox::isValid() { return Valid().engine != nullptr; }

// Only kNotAdded gives false. LB_ERR (-1) and LB_ERRSPACE (-2) are the box's own answers and
// differ from -1000, so they count as true here.
bool CListBox::AddString(const char* text) { return AddLine(text) != kNotAdded; }

int CListBox::AddLine(const char* text) {
  if (!Valid().engine) return kNotAdded;
  std::wstring wide = Utf::ToWide(text ? text : "");
  // SendMessageW returns only after the box has handled the message, so the local wide string
  // lives long enough.
  return (int)SendMessageW(m_hwnd, LB_ADDSTRING, 0, (LPARAM)wide.c_str());
}

bool CListBox::AddItem(const char* text) {
  if (!text || !*text) return false;
  // Only the engine is asked here: each added line asks for validity itself, so a box whose
  // control went adds nothing and still answers true.
  if (!m_link.engine.load(std::memory_order_acquire)) return false;
  // The marked item is chosen by the place the box gave it, which differs from the line's number
  // when the box held items before.
  int chosen = -1;
  for (const stLineItem_t& line : ItemLines(text)) {
    int at = AddLine(line.text.GetText());
    // The last marked line wins. In an unsorted box already holding 3 items, two lines with the
    // second marked land at 3 and 4, and 4 is chosen.
    if (line.state && at >= 0) chosen = at;
  }
  if (chosen >= 0 && Valid().engine) SendMessageW(m_hwnd, LB_SETCURSEL, (WPARAM)chosen, 0);
  return true;
}

int CListBox::GetCount() {
  if (!Valid().engine) return 0;
  return (int)SendMessageW(m_hwnd, LB_GETCOUNT, 0, 0);
}

// The index goes to the box unclamped, and the double-clicked item that GetSelection reports is
// left alone.
bool CListBox::SetSelection(int index) {
  if (!Valid().engine) return false;
  SendMessageW(m_hwnd, LB_SETCURSEL, (WPARAM)index, 0);
  return true;
}

// Reads the record, not the box's highlighted row. The 0 given when not valid looks the same as
// the first item.
int CListBox::GetSelection() {
  auto s = Valid();
  if (!s.engine) return 0;
  return Flag(s.record->Block<stListBoxData_t>().doubleClicked);
}

bool CListBox::ItemSelected(bool bPeek) {
  auto s = Valid();
  if (!s.engine) return false;
  int32_t& chosen = s.record->Block<stListBoxData_t>().doubleClickFlag;
  return (bPeek ? Flag(chosen) : TakeFlag(chosen)) != 0;
}

bool CListBox::SetLocation(int x, int y) {
  auto s = Valid();
  return s.engine && s.record->Move(x, y);
}

bool CListBox::Show(bool bShow) {
  // A control already being destroyed is accepted here, unlike in the other operations.
  auto s = Valid(true);
  if (!s.engine) return false;
  s.record->Show(bShow);
  return true;
}

bool CListBox::Redraw(bool bErase) {
  if (!Valid().engine) return false;
  // A wParam of 1 repaints the whole frame at once; the client area is only invalidated and waits
  // for the next paint message.
  SendMessageW(m_hwnd, WM_NCPAINT, 1, 0);
  InvalidateRect(m_hwnd, nullptr, bErase);
  return true;
}

// [SECTION] Combo box

CComboBox::~CComboBox() { Detach(); }

CComboBox& CComboBox::Empty() { return EmptyComboBox(); }

void CComboBox::Attach(int id, CWindow* window, CWinEngine* engine) {
  AttachListKind<CComboBox, CComboBoxHandler>(this, m_link, m_hwnd, kKindComboBox, id, window, engine);
}

void CComboBox::DestroyCallback(void* user) {
  if (user) static_cast<CComboBox*>(user)->Detach();
}

void CComboBox::Detach() {
  stFrontEndLink_t::stSnap_t s = m_link.Snap();
  if (s.engine && s.id > 0) {
    s.engine->SetWindowHandler(s.index(), static_cast<CComboBoxHandler*>(nullptr), nullptr);
    s.engine->ReleaseControl(s.index(), this);
  }
  DetachFromEngine();
  m_link.Unbind();
}

stFrontEndLink_t::stSnap_t CComboBox::Valid() {
  stFrontEndLink_t::stSnap_t s = m_link.Snap();
  if (!s.engine || !s.engine->IsControlValid(s.index(), s.record, false)) return {};
  return s;
}

bool CComboBox::AddString(const char* text) { return AddLine(text) != kNotAdded; }

int CComboBox::AddLine(const char* text) {
  auto s = Valid();
  if (!s.engine) return kNotAdded;
  std::wstring wide = Utf::ToWide(text ? text : "");
  int at = (int)SendMessageW(m_hwnd, CB_ADDSTRING, 0, (LPARAM)wide.c_str());
  // A box without a cue banner shows its first item as soon as it has one.
  bool noTitle = false;
  // Captures locals by reference, and noTitle is read right after the call, so this relies on
  // CallOnGuiThread returning only once the callable has run.
  GuiCallable look = [&s, &noTitle] {
    noTitle = s.record->Block<stComboBoxData_t>().cueBanner.GetLength() == 0;
  };
  s.engine->CallOnGuiThread(&look);
  // Only the step to exactly one item selects, so later additions keep the user's choice.
  if (noTitle && SendMessageW(m_hwnd, CB_GETCOUNT, 0, 0) == 1) SetSelection(0);
  return at;
}

bool CComboBox::AddItem(const char* text) {
  if (!text || !*text || !Valid().engine) return false;
  std::vector<stLineItem_t> lines = ItemLines(text);
  // Text that cleans to nothing is refused here, while CListBox::AddItem answers true for it.
  if (lines.empty()) return false;
  int chosen = -1;
  for (const stLineItem_t& line : lines) {
    int at = AddLine(line.text.GetText());
    if (line.state && at >= 0) chosen = at;
  }
  // Replaces the automatic first choice: with "a" and a marked "b" added to an empty box without a
  // banner, adding "a" selects 0, then this selects 1.
  if (chosen >= 0) SetSelection(chosen);
  return true;
}

bool CComboBox::ClearList() {
  if (!Valid().engine) return false;
  SendMessageW(m_hwnd, CB_RESETCONTENT, 0, 0);
  return true;
}

int CComboBox::GetCount() {
  if (!Valid().engine) return 0;
  return (int)SendMessageW(m_hwnd, CB_GETCOUNT, 0, 0);
}

bool CComboBox::SetSelection(int index) {
  auto s = Valid();
  if (!s.engine) return false;
  int count = (int)SendMessageW(m_hwnd, CB_GETCOUNT, 0, 0);
  // With 3 items, 7 becomes 2, -5 becomes 0 and -1 stays. The empty check must come last: with no
  // items, -5 first becomes 0 and only then -1.
  if (index > count - 1) index = count - 1;
  if (index < -1) index = 0;
  if (count == 0) index = -1;
  // CB_SETCURSEL sends no selection-change notification, so the index is stored here for
  // GetSelection to find.
  SetFlag(s.record->Block<stComboBoxData_t>().selection, (int32_t)index);
  SendMessageW(m_hwnd, CB_SETCURSEL, (WPARAM)index, 0);
  return true;
}

stOptionalInt_t CComboBox::ItemSelected(bool bPeek) {
  auto s = Valid();
  if (!s.engine) return {};
  stComboBoxData_t& b = s.record->Block<stComboBoxData_t>();
  // The flag is taken before the index is read. In the other order, a change landing in between
  // would use up the flag and report the older index.
  bool changed = (bPeek ? Flag(b.selectionChanged) : TakeFlag(b.selectionChanged)) != 0;
  if (!changed) return {};
  return stOptionalInt_t{Flag(b.selection), true};
}

int CComboBox::GetSelection() {
  auto s = Valid();
  if (!s.engine) return 0;
  return Flag(s.record->Block<stComboBoxData_t>().selection);
}

bool CComboBox::SetLocation(int x, int y) {
  auto s = Valid();
  return s.engine && s.record->Move(x, y);
}

int64_t CComboBox::GetLocation() {
  auto s = Valid();
  if (!s.engine) return 0;
  POINT p = s.record->GetLocation();
  // x is passed as the low part and y as the high. A box at 0,0 gives the same 0 as one that is
  // not valid.
  return PackLowHigh(p.x, p.y);
}

int64_t CComboBox::GetSize(bool bWindow) {
  auto s = Valid();
  if (!s.engine) return 0;
  SIZE size = s.record->GetSize(bWindow);
  return PackLowHigh(size.cx, size.cy);
}

bool CComboBox::Redraw(bool bErase) {
  if (!m_link.engine.load(std::memory_order_acquire) || !m_hwnd) return false;
  SendMessageW(m_hwnd, WM_NCPAINT, 1, 0);
  InvalidateRect(m_hwnd, nullptr, bErase);
  return true;
}

bool CComboBox::Update() {
  auto s = Valid();
  if (!s.engine) return false;
  s.record->Redraw();
  return true;
}

bool CComboBox::SetTitle(const char* text) {
  auto s = Valid();
  if (!s.engine) return false;
  // The box's paint and AddString read the banner: it changes on the GUI thread.
  GuiCallable store = [&s, text, this] {
    CWTextBuf& banner = s.record->Block<stComboBoxData_t>().cueBanner;
    banner.SetFromNarrow(text ? text : "");
    SendMessageW(m_hwnd, CB_SETCUEBANNER, 0, (LPARAM)(banner.GetText() ? banner.GetText() : L""));
  };
  s.engine->CallOnGuiThread(&store);
  // The banner shows only while nothing is selected, so setting a title also drops the current
  // selection.
  SetSelection(-1);
  Update();
  return true;
}

}  // namespace Quor
