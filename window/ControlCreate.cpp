// Control creation on a CWindow: buttons, checkboxes, combo and list boxes, input boxes and
// sliders. Each creator reads the few options it applies itself, hands the rest to the engine as
// option text, binds a front end to the new control and then applies what needs a live control
// (items, selection, label, visibility, focus).
// Invariants:
// - A window that is not there gives the kind's shared empty front end, whose calls are harmless.
//   A control the engine refused gives null (buttons, combo and list boxes, sliders: the caller
//   learns that no control was made) or, for an input box, a front end bound to nothing.
// - Front ends made here are never freed: the module's registry may hold them after their window
//   has gone, when they only answer neutrally.
// Sections: Helpers, Buttons, Combo and list boxes, Input boxes, Sliders
#include <new>

#include "app/Defaults.h"
#include "controls/Button.h"
#include "controls/DevControls.h"
#include "controls/EditBox.h"
#include "controls/EmptyControls.h"
#include "controls/ListBoxes.h"
#include "controls/Slider.h"
#include "core/StringW.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "options/OptionText.h"
#include "window/Window.h"

namespace Quor {

// [SECTION] Helpers

namespace {

bool FlagOf(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  return e && e->Get<uint8_t>() != 0;
}

// The Default option as an index: the int form, else the float form cut toward zero, else -1.
int DefaultIndexOf(const stKwTable_t& table) {
  if (const kwType::ckw* e = table.Get(kwId::Default)) return e->Get<int32_t>();
  if (const kwType::ckw* e = table.Get(kwId::DefaultFloat)) return TruncateToInt(e->Get<float>());
  return -1;
}

const char* TextOf(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  const char* text = e ? e->Get<const char*>() : nullptr;
  return text ? text : "";
}

// Boxes without a font of their own get size 13. The option-text reader takes the first match, so
// this piece goes after the converter's words and a caller's font wins.
void AppendBoxFont(stOptText_t& text) { text.Add(opt::Font(GetOptText(), "13")); }

// A new front end of the kind, or the existing one handed in.
template <class T>
T* FrontEnd(T* existing) {
  return existing ? existing : new (std::nothrow) T();
}

}  // namespace

// [SECTION] Buttons

CButton* CWindow::NewButtonCore(CButton* existing, int style, int x, int y, int width, int height,
                                const wchar_t* text, const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b)) return &EmptyButton();
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  stOptText_t optionText;
  table.GetButtonOpts(optionText);
  int id =
      b.engine->CreateButton(b.record, style, x, y, width, height, text ? text : L"", optionText.GetText());
  if (id == 0) return nullptr;
  CButton* button = FrontEnd(existing);
  if (!button) return nullptr;
  button->Attach(id, this, b.engine);
  return button;
}

CButton* CWindow::NewButton(int x, int y, int width, int height, const char* text,
                            const kwType::ckw& options) {
  CStringW wide;
  wide.Append(text ? text : "");
  return NewButtonCore(nullptr, 0, x, y, width, height, wide.GetText(), options);
}

CButton* CWindow::NewButton(int x, int y, int width, const char* text, const kwType::ckw& options) {
  return NewButton(x, y, width, 0, text, options);
}

CButton* CWindow::NewButton(int x, int y, const char* text, const kwType::ckw& options) {
  return NewButton(x, y, 0, 0, text, options);
}

CButton* CWindow::NewCheckbox(int x, int y, int width, const char* text, const kwType::ckw& options) {
  CStringW wide;
  wide.Append(text ? text : "");
  return NewButtonCore(nullptr, 1, x, y, width, 0, wide.GetText(), options);
}

// [SECTION] Combo and list boxes

CComboBox* CWindow::NewComboBox(CComboBox* existing, int x, int y, int width, const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b)) return &EmptyComboBox();
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  stOptText_t optionText;
  table.GetEditBoxOpts(optionText);
  AppendBoxFont(optionText);
  int id = b.engine->CreateComboBox(b.record, x, y, width, 20, optionText.GetText());
  if (id == 0) return nullptr;
  CComboBox* box = FrontEnd(existing);
  if (!box) return nullptr;
  box->Attach(id, this, b.engine);
  return box;
}

CComboBox* CWindow::NewComboBox(int x, int y, int width, const kwType::ckw& options) {
  return NewComboBox(nullptr, x, y, width, options);
}

CComboBox* CWindow::NewComboBox(int x, int y, int width, const char* items, const kwType::ckw& options) {
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  const int selection = DefaultIndexOf(table);
  const bool hidden = FlagOf(table, kwId::Hidden);
  // Made hidden, so the items and the selection are in place before it is first seen.
  stKwList_t<5> list;
  list.Add(kw::Hidden(true));
  list.Add(options);
  CComboBox* box = NewComboBox(nullptr, x, y, width, list.Head());
  if (!box) return nullptr;
  if (items && *items) box->AddItem(items);
  if (selection >= 0) box->SetSelection(selection);
  stBinding_t b;
  if (!hidden && box->GetWindowHandle() && Bound(b)) {
    // The combo box's front end has no show of its own; the record shows it as a list box's does.
    if (stEngineControl_t* r = b.engine->FindControl(box->GetID() - 1); r && r->kind == kKindComboBox)
      r->Show(true);
  }
  return box;
}

CListBox* CWindow::NewListBox(CListBox* existing, int x, int y, int width, int height,
                              const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b)) return &EmptyListBox();
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  stOptText_t optionText;
  table.GetEditBoxOpts(optionText);
  int id = b.engine->CreateListBox(b.record, x, y, width, height, optionText.GetText());
  if (id == 0) return nullptr;
  CListBox* box = FrontEnd(existing);
  if (!box) return nullptr;
  box->Attach(id, this, b.engine);
  return box;
}

CListBox* CWindow::NewListBox(int x, int y, int width, int height, const char* items,
                              const kwType::ckw& options) {
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  const bool hidden = FlagOf(table, kwId::Hidden);
  stKwList_t<5> list;
  list.Add(kw::Hidden(true));
  list.Add(options);
  CListBox* box = NewListBox(nullptr, x, y, width, height, list.Head());
  if (!box) return nullptr;
  // A selection only makes sense among items: without them none is made.
  if (items && *items && box->isValid()) {
    box->AddItem(items);
    int selection = DefaultIndexOf(table);
    if (selection >= 0) box->SetSelection(selection);
  }
  if (!hidden) box->Show(true);
  return box;
}

// [SECTION] Input boxes

CEditBox* CWindow::NewInputBox(int x, int y, int width, int height, const kwType::ckw& options) {
  return NewInputBoxCore(nullptr, x, y, width, height, nullptr, options);
}

CEditBox* CWindow::NewInputBoxCore(CEditBox* existing, int x, int y, int width, int height,
                                   const char* defaultText, const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b)) return &EmptyEditBox();
  if (width <= 0) width = 200;
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);

  CString labelFont;
  if (*TextOf(table, kwId::LabelFont)) {
    labelFont = TextOf(table, kwId::LabelFont);
  } else if (const kwType::ckw* e = table.Get(kwId::LabelFontSize); e && e->Get<int32_t>() != 0) {
    labelFont.SetInt(e->Get<int32_t>());
  } else if (const kwType::ckw* f = table.Get(kwId::LabelFontSizeFloat); f && f->Get<float>() != 0.0f) {
    labelFont.AppendDouble(f->Get<float>());
  }
  RgbColor labelColor(-1, -1, -1);
  if (const kwType::ckw* e = table.Get(kwId::LabelColor)) {
    labelColor = e->Get<RgbColor>();
  } else if (*TextOf(table, kwId::LabelColorText)) {
    bool found = false;
    RgbColor named = LookUpColorName(TextOf(table, kwId::LabelColorText), &found);
    if (found && named.IsValid()) labelColor = named;
  }
  const char* label = TextOf(table, kwId::Label);
  // Later sides win, in this order; right is where a label goes when none is named.
  int side = 3;
  static const struct {
    int id, code;
  } kSides[] = {{kwId::LabelLeft, 4}, {kwId::LabelRight, 3}, {kwId::LabelTop, 1}, {kwId::LabelBottom, 2}};
  for (const auto& s : kSides)
    if (FlagOf(table, s.id)) side = s.code;
  const bool arrowBox = FlagOf(table, kwId::ArrowBox);

  stOptText_t optionText;
  table.GetEditBoxOpts(optionText);
  AppendBoxFont(optionText);
  int id = b.engine->CreateEditBox(b.record, x, y, width, height, optionText.GetText(), false);
  CEditBox* box = FrontEnd(existing);
  if (!box) return &EmptyEditBox();
  // Bound even when refused: the box then stays unbound and its operations do nothing.
  box->Attach(id, this, id ? b.engine : nullptr);
  if (defaultText && *defaultText) box->SetText(defaultText);
  if (arrowBox) box->AddArrowBox(this);
  if (*label) box->SetLabel(side, kUnsetCoord, label, labelFont.GetText(), labelColor);
  if (stEngineControl_t* r = id ? b.engine->FindControl(id - 1) : nullptr;
      r && r->kind == kKindEditBox && r->IsLive() && r->Block<stEditBoxData_t>().hidden == 0) {
    box->Show();
  }
  box->SetFocus();
  return box;
}

// [SECTION] Sliders

CSlider* CWindow::NewSlider(int x, int y, int width, const kwType::ckw& options) {
  return NewSliderCore(nullptr, x, y, width, nullptr, options);
}

CSlider* CWindow::NewSlider(int x, int y, int width, const char* label, const kwType::ckw& options) {
  if (!label) return NewSliderCore(nullptr, x, y, width, nullptr, options);
  CStringW wide;
  wide.Append(label);
  return NewSliderCore(nullptr, x, y, width, wide.GetText(), options);
}

CSlider* CWindow::NewSliderCore(CSlider* existing, int x, int y, int width, const wchar_t* label,
                                const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b)) return &EmptySlider();
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  const bool hidden = FlagOf(table, kwId::Hidden);
  const bool rollover = FlagOf(table, kwId::AllowRollover);
  stOptText_t optionText;
  table.GetSliderOpts(optionText);
  int id = b.engine->CreateSlider(b.record, x, y, width, width, label, optionText.GetText(), 0, existing);
  if (id == 0) return nullptr;
  CSlider* slider = FrontEnd(existing);
  if (!slider) return nullptr;
  slider->Attach(id, this, b.engine);
  slider->AllowRollover(rollover);
  if (!hidden) {
    slider->Update();
    slider->ShowCmd(SW_SHOWNORMAL);
  }
  return slider;
}

// The text widget's creator is with the widget (controls/TextWidget.cpp).
// [SECTION] Developer controls

CDevControls* CWindow::NewDevControls(int x, int y, const kwType::ckw& options) {
  stBinding_t b;
  if (!Bound(b)) return &CDevControls::Empty();
  // What was drawn is on screen before the column opens over it.
  b.engine->UpdateAllWindowsNow();
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  const char* title = nullptr;
  if (const kwType::ckw* e = table.Get(kwId::Title); e && e->Get<const char*>() && *e->Get<const char*>())
    title = e->Get<const char*>();
  else if (const kwType::ckw* e = table.Get(kwId::Label); e && e->Get<const char*>())
    title = e->Get<const char*>();
  CDevControls* dev = new (std::nothrow) CDevControls(this, title, options);
  if (!dev) return &CDevControls::Empty();
  if (x >= 0 && y >= 0) dev->SetLocation(x, y);
  stAppDefaults_t& defaults = AppDefaults();
  if (defaults.devBitmap.HasData() && !defaults.devBitmap.IsInvalid())
    dev->SetBgBitmap(defaults.devBitmap, defaults.devTopBar);
  if (defaults.devOffsetSet) dev->SetNextY(defaults.devOffset);
  return dev;
}

}  // namespace Quor
