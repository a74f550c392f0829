// The shared empty front ends, made once and kept for the process's life (never destroyed: a
// thread may still call through one while the process ends).
#include "controls/EmptyControls.h"

#include <atomic>
#include <mutex>

#include "controls/Button.h"
#include "controls/EditBox.h"
#include "controls/ListBoxes.h"
#include "controls/Slider.h"
#include "controls/TextWidget.h"

namespace Quor {

namespace {

std::once_flag g_emptyOnce;
std::atomic<bool> g_built{false};
CButton* g_button = nullptr;
CSlider* g_slider = nullptr;
CListBox* g_listBox = nullptr;
CComboBox* g_comboBox = nullptr;
CEditBox* g_editBox = nullptr;
CTextWidget* g_textWidget = nullptr;

}  // namespace

void InitEmptyControls() {
  std::call_once(g_emptyOnce, [] {
    g_button = new CButton;
    g_slider = new CSlider;
    g_listBox = new CListBox;
    g_comboBox = new CComboBox;
    g_editBox = new CEditBox;
    g_textWidget = new CTextWidget;
    g_built.store(true, std::memory_order_release);
  });
}

bool EmptyControlsBuilt() { return g_built.load(std::memory_order_acquire); }

CButton& EmptyButton() {
  InitEmptyControls();
  return *g_button;
}
CSlider& EmptySlider() {
  InitEmptyControls();
  return *g_slider;
}
CListBox& EmptyListBox() {
  InitEmptyControls();
  return *g_listBox;
}
CComboBox& EmptyComboBox() {
  InitEmptyControls();
  return *g_comboBox;
}
CEditBox& EmptyEditBox() {
  InitEmptyControls();
  return *g_editBox;
}
CTextWidget& EmptyTextWidget() {
  InitEmptyControls();
  return *g_textWidget;
}

}  // namespace Quor
