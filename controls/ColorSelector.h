// ColorSelector: a ready-made colour panel (a colour wheel, a swatch, red, green and blue input
// boxes with arrows, and Ok and Cancel when it is a window of its own). The wheel and the boxes
// follow each other on the GUI thread; the script polls the flags and reads or sets the colour.
// Invariants:
// - The selector is its window's message handler and does all its drawing and synchronising on
//   the GUI thread, in the event and widget-message slots. The script's thread only stores, asks
//   with a widget message, and reads flags (atomics, each written whole).
// - Invalid (the shared empty selector, or a window that could not be made): every operation
//   answers its neutral value and nothing is touched.
// - An embedded selector has no Ok or Cancel button: both stay null and are never called.
#pragma once

#include <atomic>
#include <cstdint>

#include "controls/FrontEnd.h"
#include "core/Color.h"
#include "engine/Handlers.h"
#include "options/KwType.h"
#include "window/Window.h"

namespace Quor {

class CButton;
class CColorWheelWidget;
class CEditBox;

class ColorSelector : public CWindowHandler {
 public:
  // The widget interface the window that holds the selector uses.
  class CWidget : public Quor::CWidget {
   public:
    explicit CWidget(ColorSelector* owner) : m_owner(owner) {}
    CWindow* GetWindow() override { return m_owner ? m_owner->m_window : nullptr; }
    bool SetLocation(int x, int y) override;
    bool isValid() override;
    bool Show(bool bShow) override;
    bool Hide(bool bHide) override;
    int GetID() override;
    const char* GetName() override;
    bool Redraw() override { return false; }
    bool Update() override { return false; }
    bool Reserved9() override { return false; }

   private:
    ColorSelector* m_owner = nullptr;
  };

  static constexpr char kTitle[] = "Quorkit Color Selector";

  ColorSelector(CWindow* parent, int x, int y, const kwType::ckw& options = kwType::kNoOptions);
  // On the application's main window: a popup.
  ColorSelector(int x, int y, const kwType::ckw& options = kwType::kNoOptions);
  ~ColorSelector() override;
  ColorSelector(const ColorSelector&) = delete;
  ColorSelector& operator=(const ColorSelector&) = delete;

  // The process's shared empty selector: invalid, it refuses every operation.
  static ColorSelector& Empty();

  bool ValueChanged(bool peek);
  bool OkPressed(bool peek);
  bool CancelPressed(bool peek);
  bool WindowClosed(bool peek);
  bool DisableClose(bool disable);
  RgbColor GetRGBValue();
  bool SetRGBValue(const RgbColor& colour);
  void SetLocation(int x, int y);
  void Show(bool show);
  void Hide(bool hide);

  // The window exists (and is still there) and the selector is not the empty one.
  bool IsValid() const { return m_window && !m_invalid && m_window->isValid(); }
  bool IsPopup() const { return m_popup; }
  CWindow* GetWindow() const { return m_window; }
  CColorWheelWidget* GetWheel() const { return m_wheel; }
  CEditBox* GetBox(int n) const { return n == 0 ? m_red : n == 1 ? m_green : m_blue; }
  CButton* GetOkButton() const { return m_ok; }
  CButton* GetCancelButton() const { return m_cancel; }
  CWidget* GetWidget() { return &m_widget; }

  // Handler slots (GUI thread).
  void Init(void* servedObject) override { (void)servedObject; }
  int OnWidgetMessage(void* sender, int message) override;
  int OnEvent() override;

 private:
  void Create(CWindow* parent, int x, int y, const kwType::ckw& options);
  static void FitToClientArea(CWindow* window);
  void UpdateDisplay();
  void Redraw();
  void ProcessEvents();
  void NotifyParent();
  void MoveToRequested();
  static void ReleaseCallback(void* object);

  CWidget m_widget{this};
  CWindow* m_window = nullptr;
  CWindow* m_parent = nullptr;
  CEditBox* m_red = nullptr;
  CEditBox* m_green = nullptr;
  CEditBox* m_blue = nullptr;
  CButton* m_ok = nullptr;
  CButton* m_cancel = nullptr;
  CColorWheelWidget* m_wheel = nullptr;
  // The Return byte and text area all three boxes write.
  char m_returnMirror[41] = {};
  int m_swatchX = 0, m_swatchY = 0;
  std::atomic<int> m_requestedX{0}, m_requestedY{0};
  std::atomic<bool> m_closeDisabled{false};
  bool m_popup = false;
  std::atomic<bool> m_valueChanged{false};
  std::atomic<bool> m_windowClosed{false};
  bool m_transparent = false;
  std::atomic<bool> m_invalid{true};
  int m_createX = 0, m_createY = 0;
};

}  // namespace Quor
