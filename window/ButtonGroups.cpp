// Button groups of a CWindow: laying out a whole group of push buttons, checkboxes or radio buttons
// from a list of texts, and the window's group store (a group's buttons, its checked member,
// checking by member value) that ButtonGroup handles forward to.
// Invariants:
// - The engine keeps the groups (engine/ControlGroups.cpp); buttons join one by the Group or
//   GroupID option they are made with, and take their slot index as member value (ID option).
// - While laying out, this call holds the window's draw lock between creations, so the window's
//   paint waits for the whole group; it releases only a lock it took itself, never one another
//   thread holds.
// Sections: Layout, Store
#include <algorithm>
#include <vector>

#include "controls/Button.h"
#include "controls/EmptyControls.h"
#include "core/StringW.h"
#include "engine/CWinEngine.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

namespace {

constexpr int kMaxGroupItems = 1000;
constexpr char kGroupFont[] = "arial,13";

bool FlagOf(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  return e && e->Get<uint8_t>() != 0;
}

int Low32(int64_t packed) { return (int)(uint32_t)(uint64_t)packed; }
int High32(int64_t packed) { return (int)(uint32_t)((uint64_t)packed >> 32); }

}  // namespace

// [SECTION] Layout

bool CWindow::ButtonGroupFromList(const char* name, int count, const char* const* items, int64_t location,
                                  int columns, const kwType::ckw& options) {
  const int64_t defaultGaps = (int64_t)(((uint64_t)(uint32_t)-1 << 32) | (uint32_t)-1);
  return NewButtonGroup(name, 0, count, Low32(location), High32(location), 0, 0, items, columns, defaultGaps,
                        options);
}

bool CWindow::NewButtonGroup(const char* name, int number, int count, int x, int y, int width, int height,
                             const char* const* items, int columns, int64_t spacing,
                             const kwType::ckw& options) {
  if (count < 1 || !items) return false;
  const int used = std::min(count, kMaxGroupItems);
  std::vector<CStringW> wide(used);
  std::vector<const wchar_t*> texts(used, nullptr);
  for (int i = 0; i < used; i++) {
    if (!items[i]) continue;
    wide[i].Append(items[i]);
    texts[i] = wide[i].GetText();
  }
  return NewButtonGroupCore(name, number, count, x, y, width, height, texts.data(), columns, spacing,
                            options);
}

bool CWindow::NewButtonGroupCore(const char* name, int number, int count, int x, int y, int width, int height,
                                 const wchar_t* const* items, int columns, int64_t spacing,
                                 const kwType::ckw& options) {
  if (!name) name = "";
  stBinding_t b;
  if (!Bound(b) || count < 1 || !items || (number == 0 && !*name)) return false;
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  const bool radio = FlagOf(table, kwId::RadioButton);
  const int style = radio ? 2 : FlagOf(table, kwId::Checkbox) ? 1 : 0;
  const bool toggles = style != 0;
  int defaultIndex = -1;
  if (const kwType::ckw* e = table.Get(kwId::Default)) {
    defaultIndex = e->Get<int32_t>();
  } else if (const kwType::ckw* f = table.Get(kwId::DefaultFloat)) {
    defaultIndex = TruncateToInt(f->Get<float>());
  }
  const bool callerFont = table.Get(kwId::FontSize) || table.Get(kwId::FontSizeFloat) ||
                          table.Get(kwId::Font) || table.Get(kwId::FontHandle);
  const bool autoWidth = width < 1;
  const bool autoHeight = height < 1;
  bool perItemWidth = autoWidth;

  // The buttons' font is current while measuring, so the sizes are the buttons' own.
  HFONT savedFont = b.record->GetCurrentFont();
  CString fontText = KeywordValueText(table, kGroupFont);
  if (HFONT font = b.record->MakeFont(fontText.GetText(), nullptr, nullptr, 1)) b.record->SetFont(font);

  count = std::min(count, kMaxGroupItems);
  const int windowIndex = b.control->index;
  std::vector<int> textWidth(count, 0);
  int widest = 0, tallest = 0;
  if (autoWidth || autoHeight) {
    for (int i = 0; i < count; i++) {
      if (!items[i] || !*items[i]) continue;
      SIZE s{0, 0};
      b.engine->GetTextSizeW(windowIndex, items[i], &s);
      textWidth[i] = s.cx;
      widest = std::max(widest, (int)s.cx);
      tallest = std::max(tallest, (int)s.cy);
    }
    if (autoWidth) width = widest;
    if (autoHeight) height = tallest + 4;
  }
  int gapX = Low32(spacing), gapY = High32(spacing);
  if (gapX == -1 || autoWidth) gapX = toggles ? 15 : 5;
  if (gapY == -1 || autoHeight) gapY = toggles ? 2 : 3;

  // What a button adds to its text, measured on a button of the group's style sized to a sample
  // text. The measuring button stays in the window, hidden.
  int pad = 0, buttonHeight = height;
  {
    SIZE sample{0, 0};
    b.engine->GetTextSizeW(windowIndex, L"abcde", &sample);
    buttonHeight = (int)sample.cy + (radio ? 4 : 0);
    stKwList_t<5> probeOptions;
    probeOptions.Add(kw::Hidden(true));
    probeOptions.Add(kw::Font(kGroupFont));
    CButton* probe = NewButtonCore(nullptr, style, 0, 0, 0, 0, L"abcde", probeOptions.Head());
    if (probe && probe->isValid()) {
      int64_t size = probe->GetSize();
      pad = Low32(size) - (int)sample.cx;
      buttonHeight = std::max(High32(size), (int)sample.cy) + (radio ? 4 : 0);
    }
  }
  int columnWidth = autoWidth ? widest + pad : width;
  columns = std::max(1, columns);
  const int rows = (count + columns - 1) / columns;
  if (rows == 1) perItemWidth = false;
  int stepX = columnWidth + gapX;
  int stepY = height + gapY;

  bool locked = false;
  int slot = 0;
  int rowY = y;
  for (int row = 0; row < rows; row++) {
    int cx = x;
    for (int column = 0; column < columns; column++, slot++) {
      if (slot < count && items[slot]) {
        stKwList_t<10> list;
        if (*name) {
          list.Add(kw::Group(name));
        } else {
          list.Add(kw::GroupID(number));
        }
        list.Add(kw::ID(slot));
        if (!callerFont) list.Add(kw::Font(kGroupFont));
        list.Add(options);
        const int w = perItemWidth ? textWidth[slot] + pad : autoWidth ? 0 : width;
        const int h = autoHeight ? buttonHeight : height;
        // The engine makes and paints the button; the window's paint may run meanwhile.
        if (locked) {
          b.record->UnlockDraw();
          locked = false;
        }
        CButton* button = NewButtonCore(nullptr, style, cx, rowY, w, h, items[slot], list.Head());
        b.record->LockDraw(37);
        locked = true;
        // A button the engine refused leaves its slot empty; the step stays the last one.
        if (button && button->isValid()) {
          int64_t size = button->GetSize();
          stepY = (autoHeight ? tallest + 4 : High32(size)) + gapY;
          stepX = (perItemWidth ? columnWidth : Low32(size)) + gapX;
        }
      }
      cx += stepX;
    }
    rowY += stepY;
  }

  if (radio && defaultIndex >= 0 && defaultIndex < rows * columns) {
    int key =
        *name ? b.record->GetGroupId(name) : (stEngineWindow_t::FindGroupById(b.record, number) ? number : 0);
    if (key) ButtonGroupSetChecked(key, defaultIndex);
  }
  if (locked) b.record->UnlockDraw();
  b.record->SetFont(savedFont);
  return true;
}

// [SECTION] Store

ButtonGroup CWindow::GetButtonGroup(const char* name) {
  stBinding_t b;
  if (!Bound(b)) return ButtonGroup{};
  ButtonGroup handle;
  handle.groupId = name && *name ? b.record->GetGroupId(name) : 0;
  handle.window = this;
  handle.owner = m_host;
  return handle;
}

namespace {

CButton* FrontEndOf(stEngineControl_t* record) {
  if (!record) return &EmptyButton();
  // Button records are bound to CButton front ends only.
  void* frontEnd = record->attachedFrontEnd;
  return frontEnd ? static_cast<CButton*>(frontEnd) : &EmptyButton();
}

}  // namespace

CButton* CWindow::ButtonGroupGetButton(int number, int n) {
  stBinding_t b;
  if (!Bound(b)) return &EmptyButton();
  return FrontEndOf(stEngineWindow_t::FindGroupButton(b.record, number, n));
}

CButton* CWindow::ButtonGroupGetButton(const char* name, int n) {
  stBinding_t b;
  if (!Bound(b) || !name || !*name) return &EmptyButton();
  return FrontEndOf(stEngineWindow_t::FindGroupButtonByName(b.record, name, n));
}

int CWindow::ButtonGroupGetChecked(int number) {
  stBinding_t b;
  if (!Bound(b)) return 0;
  return stEngineWindow_t::GetGroupChecked(b.record, stEngineWindow_t::FindGroupById(b.record, number));
}

bool CWindow::ButtonGroupSetChecked(int number, int value) {
  stBinding_t b;
  if (!Bound(b)) return false;
  stGroupNode_t* group = stEngineWindow_t::FindGroupById(b.record, number);
  return group && stEngineWindow_t::SetGroupChecked(b.record, value, group);
}

}  // namespace Quor
