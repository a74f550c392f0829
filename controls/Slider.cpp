// The slider front end and its inner widget.
// Sections: Attach and detach, Positions, Events, Look and place
#include "controls/Slider.h"

#include <cmath>

#include "controls/EmptyControls.h"
#include "engine/CWinEngine.h"
#include "window/Window.h"

namespace Quor {

// [SECTION] Attach and detach

CSlider::CSlider() {
  // While the empty controls are not built yet the handle points at this slider itself, so
  // constructing the empty slider does not call Empty() in turn.
  m_handle.frontEnd = EmptyControlsBuilt() ? &Empty() : this;
  m_widget = new CWidget(this);
  m_self = this;
}

CSlider::~CSlider() {
  // Detach comes first, so the engine lets go of this slider before its widget is deleted.
  Detach();
  delete m_widget;
}

CSlider& CSlider::Empty() { return EmptySlider(); }

// Binds the slider to the engine's record for a one-based id; handler and selection calls take the
// zero-based index, so id 7 uses 6. If no slider record is found the engine pointer is cleared
// again, and Bound then answers empty.
void CSlider::Attach(int id, CWindow* window, CWinEngine* engine) {
  m_link.Begin(id, window, engine);
  if (!engine) return;
  stEngineControl_t* record = engine->FindControlOfKind(id, kKindSlider);
  if (!record) {
    m_link.engine.store(nullptr, std::memory_order_release);
    return;
  }
  BindRecord(engine, record, this, window ? window->GetEngineHost() : nullptr, &CSlider::DestroyCallback);
  engine->SetWindowHandler(id - 1, static_cast<CSliderHandler*>(this), this);
  engine->ClearSliderSelection(id - 1, true);
  m_handle.BindSlider(this, engine, record);
  // Stored last and with release order: a thread that sees the record also sees the handler and
  // handle set up before it.
  m_link.record.store(record, std::memory_order_release);
}

void CSlider::DestroyCallback(void* user) {
  if (user) static_cast<CSlider*>(user)->Detach();
}

void CSlider::Detach() {
  // The snapshot is taken before anything is undone, because the release calls still need the
  // engine, index and record that Unbind lets go of.
  stFrontEndLink_t::stSnap_t s = m_link.Snap();
  if (s.engine && s.id > 0) s.engine->ReleaseControl(s.index(), this);
  m_handle.ReleaseControlHandle(s.engine, s.record);
  DetachFromEngine();
  m_link.Unbind();
}

stFrontEndLink_t::stSnap_t CSlider::Bound() {
  stFrontEndLink_t::stSnap_t s = m_link.Snap();
  // Half a binding counts as none, so callers need to test only the engine or the block.
  if (!s.engine || !s.record) return {};
  return s;
}

stFrontEndLink_t::stSnap_t CSlider::Valid() {
  stFrontEndLink_t::stSnap_t s = Bound();
  // Goes further than Bound: the engine must also confirm that the record still belongs to this
  // index.
  if (!s.engine || !s.engine->IsControlValid(s.index(), s.record, false)) return {};
  return s;
}

stSliderData_t* CSlider::Block(const stFrontEndLink_t::stSnap_t& s) {
  return s.record ? &s.record->Block<stSliderData_t>() : nullptr;
}

// [SECTION] Positions

int CSlider::GetPos() {
  auto s = Bound();
  stSliderData_t* b = Block(s);
  if (!b) return 0;
  // A float slider keeps its position in the block and drops the fraction here, 3.9 giving 3; an
  // int slider asks the trackbar itself.
  if (b->asFloat) return TruncateToInt(std::atomic_ref<double>(b->value).load(std::memory_order_acquire));
  return s.engine->TrackbarGetPos(b->hSlider);
}

double CSlider::GetPosf() {
  auto s = Bound();
  stSliderData_t* b = Block(s);
  if (!b) return 0.0;
  if (b->asFloat) return std::atomic_ref<double>(b->value).load(std::memory_order_acquire);
  return (double)Flag(b->position);
}

int CSlider::WrapPosition(int position, int low, int high) {
  // Period max - min + 1 for every range: a range that does not reach 0 (1..10) must still reach
  // its maximum. The remainder keeps the dividend's sign, so one period is added only once.
  int64_t period = (int64_t)high - low + 1;
  // In the range 1..10 the period is 10: position 11 has offset 10 and wraps to 1, position 0 has
  // offset -1 and wraps to 10. The 64-bit sums also hold the period of the full int range. high
  // must not be below low, or the period could be 0.
  int64_t offset = (int64_t)position - low;
  int64_t wrapped = (offset + (offset < 0 ? period : 0)) % period;
  return (int)(low + wrapped);
}

bool CSlider::SetPos(int position) {
  auto s = Bound();
  stSliderData_t* b = Block(s);
  if (!b) return false;
  // Wraps only when the range has more than one position; otherwise the position goes to the
  // engine unchanged.
  if (m_rollover && b->minInt < b->maxInt) position = WrapPosition(position, b->minInt, b->maxInt);
  return s.engine->SetSliderPos(s.index(), position);
}

bool CSlider::SetPosf(double value) {
  auto s = Bound();
  return s.engine && s.engine->SetSliderPosf(s.index(), value);
}

// [SECTION] Events

stOptionalInt_t CSlider::Moved(bool bPeek) {
  auto s = Bound();
  if (!s.engine || !s.engine->SliderMoved(s.record, bPeek)) return {};
  // Gives the position at the time of this call, which may already be past the move that was
  // reported.
  return stOptionalInt_t{GetPos(), true};
}

stOptionalInt_t CSlider::TakeMoveForLink() {
  auto s = Bound();
  if (!s.engine || !s.engine->SliderMoved(s.record, false, kSliderMovedLink)) return {};
  return stOptionalInt_t{GetPos(), true};
}

bool CSlider::Moved(int& out, bool bPeek) {
  stOptionalInt_t moved = Moved(bPeek);
  // out keeps its old value when there was no move.
  if (moved.valid) out = moved.value;
  return moved.valid;
}

bool CSlider::HandleDoubleClicked(bool bPeek) {
  auto s = Bound();
  stSliderData_t* b = Block(s);
  if (!b) return false;
  // A peek leaves the flag set for the next caller; otherwise reading it also clears it.
  return (bPeek ? Flag(b->thumbDoubleClicked) : TakeFlag(b->thumbDoubleClicked)) != 0;
}

bool CSlider::AllowRollover(bool bAllow) {
  auto s = Bound();
  stSliderData_t* b = Block(s);
  if (!b) return false;
  // The setting is held twice: SetPos uses this member, the wheel uses the block's copy.
  m_rollover = bAllow;
  // The wheel stepping reads the block's copy on the GUI thread.
  GuiCallable store = [b, bAllow] { b->wrap = bAllow; };
  s.engine->CallOnGuiThread(&store);
  return true;
}

// [SECTION] Look and place

bool CSlider::SetTooltip(const char* text) {
  auto s = Bound();
  if (!s.engine || !text || !*text) return false;
  return CWinEngine::SetSliderTooltip(s.record, text);
}

bool CSlider::SetValueText(const char* before, const char* after) {
  auto s = Valid();
  stSliderData_t* b = Block(s);
  if (!b) return false;
  // The trackbar's paint reads the texts: they change on the GUI thread.
  bool done = false;
  GuiCallable set = [b, before, after, &done] {
    done = CWinEngine::SetSliderValueText(b, before, after, 0.0, 1.0, b->valueIsFloat != 0);
  };
  // The callable and done live on this stack, so the call has to finish before the method returns.
  s.engine->CallOnGuiThread(&set);
  return done;
}

bool CSlider::SetLocation(int x, int y) {
  auto s = Bound();
  stSliderData_t* b = Block(s);
  if (!b || !s.record->active) return false;
  // Captured before the move, while the slider is still at its old place.
  b->CaptureBackground();
  return s.engine->MoveSlider(s.index(), x, y);
}

int64_t CSlider::GetSize() {
  auto s = Bound();
  if (!s.engine) return 0;
  SIZE size{0, 0};
  s.engine->GetSliderSize(&size, s.index());
  return PackLowHigh(size.cx, size.cy);
}

bool CSlider::RefreshBackground() {
  auto s = Valid();
  return s.engine && s.engine->ClearSliderSelection(s.index(), true);
}

bool CSlider::Update() {
  auto s = Valid();
  stSliderData_t* b = Block(s);
  if (!b) return false;
  CWinEngine::RedrawSlider(b);
  return true;
}

bool CSlider::ShowCmd(int command) {
  auto s = Bound();
  // Takes the one-based id, unlike the neighbouring calls that take the index.
  return s.engine && s.engine->ShowControlCmd(s.id, command);
}

HWND CSlider::GetWindowHandle() {
  auto s = Bound();
  stSliderData_t* b = Block(s);
  return b ? b->hSlider : nullptr;
}

}  // namespace Quor
