// The edit box front end.
// Return timeline as the caller sees it:
//   Return, text valid      -> Return and key event set; mirror written; linked button pressed
//   Return, text invalid    -> message box; nothing set
//   ReturnPressed(true)     -> true, kept
//   ReturnPressed(false)    -> true, taken with the key event and the linked button's press
// Sections: Attach and detach, Text and numbers, Events, Range and look, Place, Label, Arrow box,
// Mirror
#include "controls/EditBox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "controls/ArrowBox.h"
#include "controls/EmptyControls.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

// Forwards a caller's requests for one edit box to the engine that holds the real control, and
// keeps only the label's settings and the optional arrow box itself. Attach links the object to an
// engine record; operations then take a snapshot of that link, pass its index or id on, and answer
// false, 0 or an empty text when no engine is set. Detach ends the link, from the destructor or
// from the engine's destroy callback. Arrows and label follow the box: width, height and place
// queries take the arrows in, and a move writes the label again.
static_assert(CEditBox::kReturnMirrorSize == CWinEngine::kReturnMirrorSize);

// [SECTION] Attach and detach

CEditBox::~CEditBox() {
  // The arrow box was built with a pointer to this object, so it goes first, while the link is
  // still in place; Detach then cuts the link.
  delete m_arrowBox;
  m_arrowBox = nullptr;
  m_arrowBoxAttached = false;
  Detach();
}

CEditBox& CEditBox::Empty() { return EmptyEditBox(); }

// The id counts from 1 and the engine's index from 0, so id 1 looks up index 0.
void CEditBox::Attach(int id, CWindow* window, CWinEngine* engine) {
  m_link.Begin(id, window, engine);
  if (!engine) return;
  stEngineControl_t* record = engine->FindControl(id - 1);
  if (!record || record->kind != kKindEditBox) {
    // Begin has already stored the engine, and Bound tests nothing else, so it must be taken back
    // here or the object would pass for bound to a control that is absent or of another kind.
    m_link.engine.store(nullptr, std::memory_order_release);
    return;
  }
  // The null host leaves out the hover callback. The engine hands this same pointer to
  // DestroyCallback, which casts it back to CEditBox.
  BindRecord(engine, record, this, nullptr, &CEditBox::DestroyCallback);
  engine->SetEditHandler(id - 1, this, this);
  // Stored after the binding calls: until here a snapshot has the engine but a null record.
  m_link.record.store(record, std::memory_order_release);
}

void CEditBox::DestroyCallback(void* user) {
  if (user) static_cast<CEditBox*>(user)->Detach();
}

// May run twice, first from the destroy callback and later from the destructor. The second run
// finds no engine in the snapshot, skips the engine calls and clears fields that are already
// empty.
void CEditBox::Detach() {
  stFrontEndLink_t::stSnap_t s = m_link.Snap();
  if (s.engine && s.id > 0) {
    // The caller's buffer is withdrawn before anything else, so that a later Return is not written
    // into memory the caller may free.
    s.engine->EditSetReturnMirror(s.index(), nullptr, 0);
    s.engine->SetEditHandler(s.index(), nullptr, nullptr);
    s.engine->ReleaseControl(s.index(), this);
  }
  m_labelText.Assign("");
  m_labelFont.Assign("");
  m_labelPending = false;
  DetachFromEngine();
  m_link.Unbind();
}

// Callers must test engine before using index(): the empty snapshot has id 0, which would give
// index -1.
stFrontEndLink_t::stSnap_t CEditBox::Bound() const {
  stFrontEndLink_t::stSnap_t s = m_link.Snap();
  if (!s.engine) return {};
  return s;
}

// [SECTION] Text and numbers

std::string CEditBox::GetText() {
  auto s = Bound();
  return s.engine ? s.engine->EditGetText(s.index()) : std::string();
}

bool CEditBox::SetText(const char* text) {
  auto s = Bound();
  return s.engine && s.engine->EditSetText(s.index(), text);
}

bool CEditBox::SetInteger(int value) {
  // The longest int, -2147483648, needs 11 characters and the terminator, so 16 bytes always hold
  // it.
  char text[16];
  std::snprintf(text, sizeof(text), "%d", value);
  return SetText(text);
}

bool CEditBox::ClearText() {
  auto s = Bound();
  return s.engine && s.engine->EditClearText(s.index());
}

// An unbound box, a missing control, an empty text and a text the validation rejects all give 0,
// as does a typed 0; only pValid tells them apart.
int CEditBox::GetInteger(bool* pValid) {
  if (pValid) *pValid = false;
  auto s = Bound();
  if (!s.engine || !s.engine->FindControl(s.index())) return 0;
  std::string text = s.engine->EditGetText(s.index());
  if (text.empty() || s.engine->EditValidate(s.index(), false) != 0) return 0;
  if (pValid) *pValid = true;
  // Base 10 is fixed so that a leading zero does not switch to octal: 010 reads as 10.
  return (int)std::strtol(text.c_str(), nullptr, 10);
}

double CEditBox::GetFloat(bool* pValid) {
  if (pValid) *pValid = false;
  auto s = Bound();
  if (!s.engine || !s.engine->FindControl(s.index())) return 0.0;
  std::string text = s.engine->EditGetText(s.index());
  if (text.empty() || s.engine->EditValidate(s.index(), false) != 0) return 0.0;
  if (pValid) *pValid = true;
  // strtod takes its decimal point from the C locale in force.
  return std::strtod(text.c_str(), nullptr);
}

// [SECTION] Events

bool CEditBox::ReturnPressed(bool bPeek) {
  auto s = Bound();
  return s.engine && s.engine->EditReturnPressed(s.index(), bPeek);
}

bool CEditBox::MouseWheelMoved(bool bPeek) {
  auto s = Bound();
  return s.engine && s.engine->EditWheelMoved(s.index(), bPeek);
}

int CEditBox::GetMouseWheelValue() {
  auto s = Bound();
  return s.engine ? s.engine->EditGetWheelSteps(s.index()) : 0;
}

// [SECTION] Range and look

void CEditBox::SetMin(int value) {
  if (auto s = Bound(); s.engine) s.engine->EditSetMin(s.index(), value);
}
void CEditBox::SetMin(double value) {
  if (auto s = Bound(); s.engine) s.engine->EditSetMin(s.index(), value);
}
void CEditBox::SetMax(int value) {
  if (auto s = Bound(); s.engine) s.engine->EditSetMax(s.index(), value);
}
void CEditBox::SetMax(double value) {
  if (auto s = Bound(); s.engine) s.engine->EditSetMax(s.index(), value);
}

bool CEditBox::SetMouseWheel(int first, int second, int low, int high) {
  auto s = Bound();
  return s.engine && s.engine->EditSetMouseWheel(s.index(), first, second, low, high);
}

bool CEditBox::SetMouseWheel(double first, double second, double low, double high) {
  auto s = Bound();
  return s.engine && s.engine->EditSetMouseWheel(s.index(), first, second, low, high);
}

void CEditBox::SetBgColor(COLORREF colour) {
  if (auto s = Bound(); s.engine) s.engine->EditSetBgColor(s.index(), colour);
}

void CEditBox::SetFgColor(COLORREF colour) {
  if (auto s = Bound(); s.engine) s.engine->EditSetFgColor(s.index(), colour);
}

void CEditBox::UseWinColors(int* bg, int* fg) {
  if (auto s = Bound(); s.engine) s.engine->EditUseWinColors(s.index(), bg, fg);
}

bool CEditBox::SetFont(HFONT font) {
  auto s = Bound();
  // Passes the 1-based id, as the hide and show calls do, where the neighbouring operations pass
  // the index. The two differ by one and must not be swapped. A null font is refused before the
  // engine is asked.
  return s.engine && font && s.engine->EditSetFont(s.id, font);
}

bool CEditBox::Enable(bool bEnable) {
  auto s = Bound();
  return s.engine && s.engine->EditEnable(s.index(), bEnable);
}

void CEditBox::SetRedraw(bool bRedraw, bool bNow) {
  if (auto s = Bound(); s.engine) s.engine->EditSetRedraw(s.index(), bRedraw, bNow);
}

// [SECTION] Place

bool CEditBox::SetLocation(int x, int y) {
  auto s = Bound();
  if (!s.engine) return false;
  bool moved = s.engine->EditSetLocation(s.index(), x, y);
  // The label is placed from the box's location, so it can only be written after the move. Its
  // outcome is not reported; the result speaks for the move alone.
  RedrawLabel();
  return moved;
}

bool CEditBox::SetSize(int width, int height) {
  auto s = Bound();
  return s.engine && s.engine->EditSetSize(s.index(), width, height);
}

int64_t CEditBox::GetLocation(bool bBoxOnly) {
  auto s = Bound();
  if (!s.engine) return 0;
  // x sits in the low 32 bits and y in the high 32.
  int64_t place = s.engine->EditGetLocation(s.index());
  // With its arrows the box reaches up to the arrow box's top when that is higher.
  if (!bBoxOnly && m_arrowBoxAttached && m_arrowBox) {
    int64_t arrows = m_arrowBox->GetLocation();
    int32_t y = (int32_t)(place >> 32), arrowY = (int32_t)(arrows >> 32);
    // A box at 10,20 with arrows at y 18 gives 10,18. The casts through uint32_t keep a negative x
    // from spreading its sign into the y half. A packed arrow location of 0 is ignored.
    if (arrows && arrowY < y) place = (int64_t)(uint32_t)place | ((int64_t)(uint32_t)arrowY << 32);
  }
  return place;
}

int64_t CEditBox::GetSize() {
  auto s = Bound();
  return s.engine ? s.engine->EditGetSize(s.index()) : 0;
}

int CEditBox::GetWidth() {
  auto s = Bound();
  if (!s.engine) return 0;
  int width = s.engine->EditGetWidth(s.index());
  // The low half of the packed size is the width: a box of 250 with arrows of 16 gives 266.
  if (m_arrowBoxAttached && m_arrowBox) width += (int32_t)m_arrowBox->GetSize();
  return width;
}

int CEditBox::GetHeight() {
  auto s = Bound();
  if (!s.engine) return 0;
  int height = s.engine->EditGetHeight(s.index());
  // The arrows stand beside the box, so the taller of the two counts instead of their sum: 22 and
  // 24 give 24.
  if (m_arrowBoxAttached && m_arrowBox)
    height = std::max(height, (int)(int32_t)(m_arrowBox->GetSize() >> 32));
  return height;
}

int CEditBox::GetID() {
  auto s = Bound();
  return s.engine ? s.engine->EditGetUserID(s.index()) : 0;
}

HWND CEditBox::GetWindowHandle() {
  auto s = Bound();
  stEngineControl_t* r = s.engine ? s.engine->FindControl(s.index()) : nullptr;
  // The record is looked up again by index and its kind checked, because the data block may be
  // read as edit box data only for that kind.
  return r && r->kind == kKindEditBox ? r->Block<stEditBoxData_t>().hEdit : nullptr;
}

bool CEditBox::SetFocus() {
  auto s = Bound();
  HWND hwnd = GetWindowHandle();
  if (!hwnd) return false;
  // Focus belongs to the thread of the window.
  GuiCallable focus = [hwnd] { ::SetFocus(hwnd); };
  s.engine->CallOnGuiThread(&focus);
  return true;
}

bool CEditBox::Redraw() {
  HWND hwnd = GetWindowHandle();
  if (!hwnd) return false;
  // Only marks the whole client area, background included, as needing paint; the drawing comes
  // with a later WM_PAINT.
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

bool CEditBox::Hide(bool bHide) {
  auto s = Bound();
  if (!s.engine) return false;
  s.engine->EditHide(s.id, bHide);
  return true;
}

bool CEditBox::Show() {
  auto s = Bound();
  if (!s.engine) return false;
  if (m_arrowBox) m_arrowBox->Show();
  s.engine->EditShow(s.id, true);
  // SetLabel leaves this mark set although it has already written the label, so the next Show
  // writes it once more and later ones do not.
  if (m_labelPending) {
    WriteLabel();
    m_labelPending = false;
  }
  return true;
}

bool CEditBox::Refresh() {
  auto s = Bound();
  if (!s.engine) return false;
  if (m_arrowBox) m_arrowBox->Refresh();
  HWND hwnd = GetWindowHandle();
  // A hidden box must stay hidden, so Show runs only for a window that is already visible.
  if (hwnd && IsWindowVisible(hwnd)) Show();
  return true;
}

// The handler goes first, so that the box's events no longer reach this object while it closes.
// The local snapshot keeps the same engine and record for all three calls. The link is not cut
// here; the destroy callback or the destructor does that.
bool CEditBox::Close() {
  stFrontEndLink_t::stSnap_t s = m_link.Snap();
  if (!s.engine || s.id <= 0) return false;
  s.engine->SetEditHandler(s.index(), nullptr, nullptr);
  s.engine->EditHide(s.id, true);
  s.engine->CloseControl(s.record);
  return true;
}

// [SECTION] Label

bool CEditBox::SetLabel(int placement, int option, const char* text, const char* font, RgbColor colour) {
  if (!Bound().engine) return false;
  if (placement == 0 || !text || !*text) {
    m_labelPending = false;
    return false;
  }
  m_labelPending = true;
  m_labelOn = true;
  m_labelText.Assign(text);
  m_labelFont.Assign(font ? font : "");
  m_labelPlacement = placement;
  m_labelOption = option;
  m_labelColor = colour;
  // WriteLabel reads the stored settings, so they must be complete by now. The true that follows
  // means they were accepted, not that text was drawn.
  WriteLabel();
  return true;
}

// m_labelOn is set by the first accepted SetLabel; before that, a move of the box writes nothing.
bool CEditBox::RedrawLabel() {
  if (!m_labelOn || !Bound().engine) return false;
  return WriteLabel(true);
}

void CEditBox::GetLabelLayout(stLabelLayout_t& layout) {
  // The box's own rectangle, widened by its arrows so that a label on the right clears them.
  int64_t place = GetLocation(true);
  int64_t size = GetSize();
  int width = (int32_t)size;
  if (m_arrowBoxAttached && m_arrowBox) width += (int32_t)m_arrowBox->GetSize();
  // The last two fields carry width and height, not right and bottom: a box at 40,60 of 250 x 22
  // with arrows 16 wide gives 40, 60, 266, 22.
  layout.area = RECT{(LONG)(int32_t)place, (LONG)(int32_t)(place >> 32), width, (LONG)(int32_t)(size >> 32)};
  layout.font = kw::Font(m_labelFont.GetText());
  layout.colour = kw::TextColor(m_labelColor);
  layout.option = kw::Option84(m_labelOption);
  // The + links an option onto head, so its result is not needed. Unset values stay off the chain:
  // an empty font name, an invalid colour, or the option's default of 0x80000000.
  if (*m_labelFont.GetText()) layout.head + layout.font;
  if (m_labelColor.IsValid()) layout.head + layout.colour;
  if (m_labelOption != (int32_t)0x80000000) layout.head + layout.option;
}

// The label is text in the window's back buffer beside the box, written by the window's rectangle
// text writer with the label's font, colour and option value.
bool CEditBox::WriteLabel(bool update) {
  CWindow* window = m_link.window;
  if (!window || !Bound().engine) return false;
  // head links to options inside this record, so it has to live until the write below is done.
  stLabelLayout_t layout;
  GetLabelLayout(layout);
  const RECT& area = layout.area;
  const kwType::ckw& head = layout.head;
  stLabel_t label = update ? window->DrawLabel(area, m_labelText.GetText(), m_labelPlacement, true, head)
                           : window->WriteInRect(area, m_labelText.GetText(), m_labelPlacement, true, head);
  m_labelX = label.x;
  m_labelY = label.y;
  m_labelHeight = label.height;
  return label.height != 0;
}

// [SECTION] Arrow box

bool CEditBox::AddArrowBox(CWindow* window) {
  if (!Bound().engine) return false;
  if (!window) window = m_link.window;
  // Built once: a later call only shows the existing arrows, whatever window it names. A failed
  // allocation leaves null, and the call answers false.
  if (!m_arrowBox && window) m_arrowBox = new (std::nothrow) CArrowBox(window, this);
  // The box owns its arrows: they are not among the host's widgets that a closing window frees.
  if (m_arrowBox) m_arrowBox->RemoveFromHost();
  m_arrowBoxAttached = m_arrowBox != nullptr;
  if (!m_arrowBox) return false;
  m_arrowBox->Show();
  return true;
}

// [SECTION] Mirror

bool CEditBox::SetReturnMirror(char* buffer, int size) {
  // The buffer is used after this call returns, so it must stay alive until a null withdraws it or
  // Detach does.
  auto s = Bound();
  return s.engine && s.engine->EditSetReturnMirror(s.index(), buffer, size);
}

}  // namespace Quor
