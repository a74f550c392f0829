// CSlider: the caller-side front end of a slider (a trackbar control), integer or floating-point.
// Invariants:
// - Bound means engine and record set (the parent window is not asked); operations marked valid
//   also need the engine to know the record as a live control of that index.
// - Rollover wraps a requested position with the period max - min + 1, the period the engine's
//   wheel stepping uses, so both ends of every range are reachable.
#pragma once

#include <cstdint>

#include "controls/Button.h"
#include "controls/FrontEnd.h"
#include "engine/Handlers.h"

namespace Quor {

struct stSliderData_t;

class CSlider : public CSliderHandler {
 public:
  using CWidget = tFrontEndWidget<CSlider>;

  CSlider();
  ~CSlider() override;
  CSlider(const CSlider&) = delete;
  CSlider& operator=(const CSlider&) = delete;

  static CSlider& Empty();

  void Attach(int id, CWindow* window, CWinEngine* engine);
  int GetPos();
  double GetPosf();
  bool SetPos(int position);
  bool SetPosf(double value);
  stOptionalInt_t Moved(bool bPeek);
  bool Moved(int& out, bool bPeek);
  // The position after a move not yet written to the slider's linked list, taking that mark; the
  // mark is apart from the one Moved reads, so the write leaves the move for Moved to report.
  stOptionalInt_t TakeMoveForLink();
  bool HandleDoubleClicked(bool bPeek);
  bool AllowRollover(bool bAllow);
  bool SetTooltip(const char* text);
  bool SetValueText(const char* before, const char* after);
  bool SetLocation(int x, int y);
  int64_t GetSize();
  bool RefreshBackground();
  bool Update();
  bool ShowCmd(int command);
  HWND GetWindowHandle();
  CWidget* GetWidget() { return m_widget; }
  const stControlHandle_t& Handle() const { return m_handle; }
  int GetID() const { return m_link.id; }
  const stFrontEndLink_t& Link() const { return m_link; }
  // The inner widget's showing and hiding.
  void ShowWidget(bool show) { ShowCmd(show ? SW_SHOWNORMAL : SW_HIDE); }

  // The position rollover sends for a request, in min..max unless the request lies more than one
  // period below the minimum (the trackbar then clamps it).
  static int WrapPosition(int position, int low, int high);

  static void DestroyCallback(void* user);

 private:
  stFrontEndLink_t::stSnap_t Bound();
  stFrontEndLink_t::stSnap_t Valid();
  stSliderData_t* Block(const stFrontEndLink_t::stSnap_t& s);
  void Detach();

  CWidget* m_widget = nullptr;  // owned; kept for the object's life
  stFrontEndLink_t m_link;
  int32_t m_word = 0;
  bool m_rollover = false;
  CSlider* m_self = nullptr;
  stControlHandle_t m_handle;
};

}  // namespace Quor
