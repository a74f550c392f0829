// The developer-controls column's adders: each makes one control on the dev window at the column's
// x and next y, records it and grows the window. What sets them apart is how they choose place and
// size, their default captions, the fonts they impose and the small caption prefixes that put a
// control beside the previous one or closer to it.
// Caption prefixes (only at the start of the caption; removed from the text shown):
//   button      "+x" or "-x" beside the previous button; "--x" or "+-x": below as usual
//   checkbox    "-x" beside; "+x" 10 closer; "--", "++", "[[" the literal character;
//               "[-]" beside; "[1]" straight below; "[2]".."[5]" a grid of that many columns;
//               then "{x=N}" puts it at x N (a "{" not followed by x is dropped with its blanks)
//   text widget "-x" or "{+ N}x" 10 closer; "--" a literal "-"
// Options the adders add themselves come before the caller's, so the caller's win.
// Sections: Helpers, Buttons and checkboxes, Radio groups, Sliders and input boxes, Combo boxes,
// Text, Bitmaps, Windows
#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/CQuorkit.h"
#include "controls/Button.h"
#include "controls/DevControls.h"
#include "controls/EditBox.h"
#include "controls/EmptyControls.h"
#include "controls/ListBoxes.h"
#include "controls/Slider.h"
#include "controls/TextWidget.h"
#include "engine/Records.h"
#include "image/ColorSpace.h"
#include "options/KwFactories.h"
#include "options/ValueMaps.h"
#include "window/Window.h"

namespace Quor {

namespace {

// [SECTION] Helpers

template <class T>
bool Made(T* control) {
  // Both failure results count as not made: a null pointer and the class's shared empty object,
  // which is recognised by its address. Testing for null alone would let an empty object be
  // recorded as a placed control.
  return control && control != &T::Empty();
}

// Null means the option was not given; the callers use this to test for presence as well as to
// fetch a value.
const kwType::ckw* Opt(const stKwTable_t& table, int id) { return table.Get(id); }

// Every int option of the adders is a place, an offset or a size: held within the coordinate bound,
// so that the column's sums of them stay inside int.
bool IntOpt(const stKwTable_t& table, int id, int& out) {
  const kwType::ckw* e = table.Get(id);
  // An absent option leaves out untouched, so the value a caller put there beforehand stands as
  // its default: AddComboBox starts defaultIndex at -1, AddRadioButtons at 0.
  if (!e) return false;
  out = ClampCoord(e->Get<int32_t>());
  return true;
}

bool FloatOpt(const stKwTable_t& table, int id, float& out) {
  const kwType::ckw* e = table.Get(id);
  if (!e) return false;
  out = e->Get<float>();
  return true;
}

const char* TextOpt(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  return e ? e->Get<const char*>() : nullptr;
}

bool FlagOpt(const stKwTable_t& table, int id) {
  const kwType::ckw* e = table.Get(id);
  // An option given as false reads the same as one not given, so a caller that must tell the two
  // apart cannot use this.
  return e && e->Get<uint8_t>() != 0;
}

// The width option: the int, else the float truncated, else fallback.
int WidthOpt(const stKwTable_t& table, int fallback) {
  int w = 0;
  float f = 0;
  // An int width is taken even when it is 0 or negative; the float is looked at only when there is
  // no int. A float of 120.9 gives 120.
  if (IntOpt(table, kwId::Width, w)) return w;
  if (FloatOpt(table, kwId::WidthFloat, f)) return ClampCoord(TruncateToInt(f));
  return fallback;
}

int Low(int64_t v) { return (int32_t)(uint32_t)(uint64_t)v; }
int High(int64_t v) { return (int32_t)(uint32_t)((uint64_t)v >> 32); }
// The low half goes through uint32_t so that a negative value does not spread its sign over the
// high half. Pack(-1, 2) is 0x00000002FFFFFFFF, from which Low gives back -1 and High gives 2.
int64_t Pack(int low, int high) { return (int64_t)(((uint64_t)(uint32_t)high << 32) | (uint32_t)low); }

// The colour of option id when valid, else the colour the name option finds; false for neither.
bool ColorOpt(const stKwTable_t& table, int colorId, int nameId, RgbColor& out) {
  if (const kwType::ckw* e = table.Get(colorId)) {
    // The background option holds a pair of colours and the first is used here; the other colour
    // options hold a single one. The type asked of Get has to match the id.
    RgbColor c = colorId == kwId::BgColor ? e->Get<stKwColorPair_t>().color1 : e->Get<RgbColor>();
    if (c.IsValid()) {
      out = c;
      return true;
    }
    // A colour option that is present but invalid ends the search: the name option is not tried,
    // and out keeps the caller's default.
    return false;
  }
  if (const kwType::ckw* e = table.Get(nameId)) {
    const char* name = nameId == kwId::BgColorText ? e->Get<stKwTextPair_t>().text1 : e->Get<const char*>();
    bool found = false;
    RgbColor c = CQuorkit::GetColor(name ? name : "", &found);
    if (found && c.IsValid()) {
      out = c;
      return true;
    }
  }
  return false;
}

// The label-font slots' value text, else the default.
CString LabelFontText(const stKwTable_t& table, const char* defaultText) {
  // The first form found wins: a non-empty font text, then an int size, then a float size. An
  // empty text counts as not given and lets a size through.
  CString out;
  int size = 0;
  float fsize = 0;
  if (const char* t = TextOpt(table, kwId::LabelFont); t && *t)
    out = t;
  else if (IntOpt(table, kwId::LabelFontSize, size))
    out.SetInt(size);
  else if (FloatOpt(table, kwId::LabelFontSizeFloat, fsize))
    out.AppendDouble(fsize);
  else
    out = defaultText;
  return out;
}

int CharHeight(CWindow* w, const char* font) { return (int)w->GetTextSize(font, "X").cy; }

bool StartsWith(const char* text, const char* prefix) {
  // The comparison ends at the text's terminator, so a text shorter than the prefix simply does
  // not match.
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') p++;
  return p;
}

// The window whose pending option text an adder reads: the dev window's own, else the main
// window's, where the binding leaves a call's option text.
CWindow* PendingWindow(CWindow* dev) {
  if (dev->GetOptionText()) return dev;
  CWindow* main = CWindow::GetMainWindow();
  // When neither window has option text the dev window is returned, so the text read from the
  // result can still be null and has to be tested.
  return main && main->GetOptionText() ? main : dev;
}

// Decides whether the word between the last two bars of a radio item is a state mark to be cut off
// or part of the text to show. Case is ignored.
bool IsGroupSuffixWord(const std::string& word) {
  static const char* const kWords[] = {"0", "1", "u", "c", "uc", "ch", "f", "t", "unchecked", "checked"};
  if (word.size() > 23) return false;
  for (const char* w : kWords)
    if (strcasecmp(word.c_str(), w) == 0) return true;
  return false;
}

}  // namespace

// [SECTION] Buttons and checkboxes

CButton* CDevControls::AddButton(const char* caption, const kwType::ckw& options) {
  // A refusal answers with the shared empty object instead of null, so the script can go on
  // calling methods on what it gets.
  if (!IsValid()) return &CButton::Empty();
  const char* text = caption ? caption : "";
  // This points into m_items. It has to be used before PlaceItem adds the new record, because the
  // vector may then move its storage.
  const stDevItem_t* last = LastItem();
  const bool lastIsButton = LastIs(DevItemKind::Button);
  bool beside = false;
  if (text[0] == '+' || text[0] == '-') {
    if (text[1] == '-') {
      text += 2;
    } else {
      // The sign is removed even when the previous control is not a button; the new one then goes
      // below as usual.
      text += 1;
      beside = lastIsButton;
    }
  }
  const int savedX = m_x, savedY = m_nextY;
  // Stacked buttons sit 5 closer than the gap left by PlaceItem. For a button placed beside, this
  // y is replaced just below.
  if (lastIsButton) m_nextY -= 5;
  if (beside) {
    // A previous button at x 10 with width 80 puts this one at x 100, on the same y.
    m_x = last->x + last->width + 10;
    m_nextY = last->y;
  }
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  int width = WidthOpt(table, 0);
  int value = 0;
  // Option84 replaces the x, including one chosen for a button placed beside; PadX is then added
  // to whatever x stands. With Option84 at 50 and PadX at 5 the button goes to 55.
  if (IntOpt(table, kwId::Option84, value)) m_x = value;
  if (IntOpt(table, kwId::PadX, value)) m_x = ClampCoord((long long)m_x + value);
  CString label(text);
  if (!*text) {
    label = "Button ";
    label.AppendInt(++m_buttons);
  }
  int yOffset = 0;
  IntOpt(table, kwId::PadY, yOffset);
  // An offset that would carry the column past the size bound is refused, the column unchanged.
  if (!PlaceAccepted(m_x) || !PlaceAccepted((long long)m_nextY + yOffset)) {
    m_x = savedX, m_nextY = savedY;
    return &CButton::Empty();
  }
  CButton* button = m_window->NewButton(m_x, m_nextY + yOffset, width, label.GetText(), options);
  // PlaceItem gets no position argument, so m_x and m_nextY must hold the button's own place,
  // offset included, before it is called.
  m_nextY = ClampCoord((long long)m_nextY + yOffset);
  if (!Made(button)) {
    m_x = savedX;
    return &CButton::Empty();
  }
  PlaceItem(button, DevItemKind::Button, button->GetSize(), 10);
  // Only the y moves on for good. The x returns to the column's left edge, so a button placed
  // beside does not shift the controls after it.
  m_x = savedX;
  UpdateLayout();
  button->Redraw();
  return button;
}

CButton* CDevControls::AddCheckbox(const char* caption, const kwType::ckw& options) {
  if (!IsValid()) return &CButton::Empty();
  CButton* result = &CButton::Empty();
  // The lambda captures locals by reference and sets result through one of them; this works
  // because the call does not return until the GUI thread is done. Each early return inside leaves
  // result at the empty object.
  CQuorkit::RunOnGuiThread([&] {
    const char* p = caption ? caption : "";
    const stDevItem_t* last = LastItem();
    const bool lastIsCheckbox = LastIs(DevItemKind::Checkbox);
    int x = m_x;
    bool beside = false, closer = false, straightBelow = false;
    int grid = 0;
    // The longer prefixes are tested before the single "-" and "+", which would otherwise match
    // the first character of "--" or "++". Here one bracket is dropped, so "[[a]" shows "[a]".
    if (StartsWith(p, "[[")) {
      p += 1;
    } else if (StartsWith(p, "[-]")) {
      p += 3;
      beside = lastIsCheckbox;
    } else if (StartsWith(p, "[1]")) {
      p += 3;
      straightBelow = lastIsCheckbox;
    } else if (p[0] == '[' && p[1] >= '2' && p[1] <= '5' && p[2] == ']') {
      // The first checkbox of a grid has no checkbox before it, so grid stays 0 and it takes the
      // column's x; the ones after it are laid out from its position.
      grid = lastIsCheckbox ? p[1] - '0' : 0;
      p += 3;
    } else if (StartsWith(p, "--") || StartsWith(p, "++")) {
      p += 1;
    } else if (p[0] == '-') {
      p += 1;
      beside = lastIsCheckbox;
    } else if (p[0] == '+') {
      p += 1;
      closer = lastIsCheckbox;
    }
    // "{x=N}": an absolute x for this checkbox.
    if (p[0] == '{' && p[1] == '{') {
      // A doubled brace stands for a literal one: "{{x" shows "{x" and sets no position.
      p += 1;
    } else if (p[0] == '{') {
      // "{x=40}Fast" sets x to 40 and leaves "Fast" as the caption, while "{ abc" leaves "abc". If
      // no number follows the equals sign, atoi gives 0.
      const char* q = SkipBlanks(p + 1);
      if (*q == 'x' || *q == 'X') {
        q = SkipBlanks(q + 1);
        if (*q == '=') {
          q = SkipBlanks(q + 1);
          x = std::atoi(q);
        }
        // Without a closing brace the caption is used up: nothing is left to show.
        const char* close = std::strchr(q, '}');
        p = close ? close + 1 : q + std::strlen(q);
      } else {
        p = q;
      }
    }
    int value = 0;
    stKwTable_t table{};
    kwType::BuildKwTable(&options, &table);
    // Here PadX is the x itself and replaces one from "{x=N}", whereas AddButton adds it to the
    // current x. Placement beside the previous checkbox, or in a later grid column, replaces it in
    // turn.
    if (IntOpt(table, kwId::PadX, value)) x = value;
    if (!PlaceAccepted(x)) return;  // past the size bound: refused
    if (beside) {
      m_nextY = last->y;
      x = last->x + 10 + last->width;
    }
    if (closer) m_nextY -= 10;
    if (grid >= 2) {
      // Indexed by the number of columns, which is 2 to 5 here; the value is the distance from one
      // column's x to the next.
      static const int kColumnWidths[6] = {0, 0, 200, 140, 100, 78};
      const int m = kColumnWidths[grid];
      // The column is worked out from where the previous checkbox stands, so no counter is kept.
      // With 3 columns and m_x 10, the columns are at 10, 150 and 290: a previous x of 10 leads to
      // 150, 150 leads to 290, and 290 has reached the last column, so a new row starts under it.
      if (last->x >= m_x + (grid - 1) * m) {
        m_nextY = last->y + last->height;
      } else {
        int k = 0;
        while (k + 1 < grid && last->x >= m_x + (k + 1) * m) k++;
        x = m_x + (k + 1) * m;
        m_nextY = last->y;
      }
    }
    CString label(p);
    if (!*p) {
      label = "Checkbox ";
      label.AppendInt(++m_checkboxes);
    }
    stKwList_t<2> list;
    list.Add(kw::Font("Arial,12")).Add(options);
    CButton* box = m_window->NewCheckbox(x, m_nextY, 0, label.GetText(), list.Head());
    if (!Made(box)) return;
    if (beside || straightBelow) {
      // The checkbox is made with width 0 and its real width is known only from GetSize, so the
      // test for room at the right comes after it is made.
      int boxWidth = Low(box->GetSize());
      int clientWidth = (int)m_window->GetClientSize().cx;
      // With a client width of 410 and m_xStart 10, a box at x 300 that is 100 wide reaches 400
      // and wraps to a new line. "[1]" takes this path whatever the width, and the box goes
      // directly at the previous one's lower edge, without a gap.
      if (straightBelow || (x + boxWidth >= clientWidth - m_xStart && lastIsCheckbox)) {
        m_nextY = last->y + last->height;
        x = m_x;
        box->SetLocation(x, m_nextY);
      }
    }
    const int savedX = m_x;
    // m_x is borrowed to hand PlaceItem the checkbox's x, then put back so that the column keeps
    // its left edge.
    m_x = x;
    PlaceItem(box, DevItemKind::Checkbox, box->GetSize(), 10);
    m_x = savedX;
    UpdateLayout();
    box->Redraw();
    result = box;
  });
  return result;
}

// [SECTION] Radio groups

ButtonGroup& CDevControls::AddRadioButtons(ButtonGroup& out, const char* items, const kwType::ckw& options) {
  // Reset first, so that a refused call hands back an empty group and not whatever the caller's
  // object held before.
  out = ButtonGroup{};
  if (!IsValid() || !items || !*items) return out;
  CQuorkit::RunOnGuiThread([&] {
    CString cleaned = CleanListText(items);
    const char* pending = PendingWindow(m_window)->GetOptionText();
    // The style comes from the pending option text and not from the keyword table; the word
    // "Checkbox" there turns the radio group into a group of checkboxes.
    const bool checkboxStyle = pending && stEngineWindow_t::OptHasWord(pending, "Checkbox");
    stKwTable_t table{};
    kwType::BuildKwTable(&options, &table);
    CString title;
    if (const char* t = TextOpt(table, kwId::Title))
      title = t;
    else if (const char* t = TextOpt(table, kwId::Label))
      title = t;
    else
      title.Printf("Button Group %d", ++m_radioGroups);
    int defaultIndex = 0, padY = 0;
    IntOpt(table, kwId::Default, defaultIndex);
    IntOpt(table, kwId::PadY, padY);
    const bool horizontal = FlagOpt(table, kwId::Horz);
    if (!PlaceAccepted((long long)m_nextY + padY)) return;  // past the size bound: refused

    std::vector<std::string> lines;
    for (const std::string& line : cleaned.Split('\n')) {
      if (line.empty()) continue;
      std::string item = line;
      size_t bar = item.find('|');
      // The length test makes sure the closing bar is a second one. "Red|checked|" gives the word
      // "checked" and becomes "Red"; "Red|Blue|" stays whole because "Blue" is not a state word,
      // and "Red|" is too short to qualify.
      if (bar != std::string::npos && item.size() >= bar + 2 && item.back() == '|') {
        std::string word = item.substr(bar + 1, item.size() - bar - 2);
        if (IsGroupSuffixWord(word)) item.resize(bar);
      }
      lines.push_back(item);
    }
    if (lines.empty()) return;
    std::vector<const char*> texts;
    // A separate pass, made once lines is complete: the pointers refer to its strings, and adding
    // more lines could move them.
    for (const std::string& s : lines) texts.push_back(s.c_str());
    CString name("__Quor_DevControls__");
    // The buttons are looked up by this name from here on, so the counter gives every group of
    // this object a name of its own.
    name.AppendInt(m_groupNames++);
    stKwList_t<3> list;
    // The buttons are made hidden because their final place depends on their measured extent; they
    // are shown once they have been moved inside the frame.
    list.Add(checkboxStyle ? kw::Checkbox(true) : kw::RadioButton(true))
        .Add(kw::Transparent(true))
        .Add(kw::Hidden(true));
    const int count = (int)texts.size();
    bool made = m_window->ButtonGroupFromList(name.GetText(), count, texts.data(), Pack(m_x, m_nextY),
                                              horizontal ? count : 1, list.Head());
    // The space above the frame is 5 for the first control in the column and 10 after another
    // control, plus the caller's PadY.
    const int topPad = padY + (m_items.empty() ? 5 : 10);
    if (!made) return;
    // Starting from the extremes, the loop finds the rectangle enclosing all the buttons as the
    // window laid them out, before they are shifted.
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (int i = 0; i < count; i++) {
      CButton* b = m_window->ButtonGroupGetButton(name.GetText(), i);
      int64_t at = b->GetLocation(), size = b->GetSize();
      left = std::min(left, Low(at));
      top = std::min(top, High(at));
      right = std::max(right, Low(at) + Low(size));
      bottom = std::max(bottom, High(at) + High(size));
    }
    if (left > right) left = right = m_x, top = bottom = m_nextY;
    SIZE ch = m_window->GetCharSize();
    // The frame's insets follow the character size. For characters 8 wide and 14 high, insetX is
    // 20, frameExtra 40 and insetY 15, and the buttons move down by 10 plus topPad.
    const int insetX = (int)ch.cx * 5 / 2;
    const int frameExtra = 2 * insetX;
    const int insetY = (int)ch.cy * 5 / 7 + 5;
    for (int i = 0; i < count; i++) {
      CButton* b = m_window->ButtonGroupGetButton(name.GetText(), i);
      int64_t at = b->GetLocation();
      b->SetLocation(Low(at) + insetX, High(at) + (int)ch.cy * 5 / 7 + topPad);
      b->Show(true);
    }
    out = m_window->GetButtonGroup(name.GetText());
    // The default index applies to radio buttons only; in checkbox style no box is checked here.
    if (!checkboxStyle) out.SetChecked(defaultIndex);
    const int boxWidth = right - left, boxHeight = bottom - top;
    // The group is recorded as one item without a control pointer, since it consists of several
    // buttons. Its height takes in the inset and the padding so that the next control clears the
    // frame.
    PlaceItem(nullptr, DevItemKind::RadioGroup, Pack(boxWidth + frameExtra, boxHeight + insetY + topPad), 10);
    UpdateLayout();
    int frameWidth =
        std::max(boxWidth + frameExtra, (int)m_window->GetTextSize("Arial,12", title.GetText()).cx + 16);
    stKwList_t<2> frameOptions;
    frameOptions.Add(kw::Font("Arial,12")).Add(kw::TextColor(m_accent));
    m_window->DrawGroupFrame(CPoint(left, top + topPad), CPoint(frameWidth, boxHeight + insetY),
                             title.GetText(), true, 1, 0, frameOptions.Head());
    // Redrawn after the frame, which is drawn over the area the buttons occupy.
    for (int i = 0; i < count; i++) m_window->ButtonGroupGetButton(name.GetText(), i)->Redraw();
  });
  return out;
}

// [SECTION] Sliders and input boxes

CSlider* CDevControls::AddSlider(const char* title, const kwType::ckw& options) {
  if (!IsValid()) return &CSlider::Empty();
  CString caption(title ? title : "");
  if (!title || !*title) {
    caption = "Slider ";
    caption.AppendInt(++m_sliders);
  }
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  // The room between equal margins: a client width of 410 with m_xStart 10 leaves 390. Below 260
  // the slider counts as narrow and is fitted to this room.
  const int available = (int)m_window->GetClientSize().cx - 2 * m_xStart;
  const bool narrow = available < 260;
  int minimum = 250;
  int width = WidthOpt(table, 250);
  const int longest = 400 - 2 * m_xStart;
  std::string style;
  if (const char* s = TextOpt(table, kwId::Style)) style = s;
  std::transform(style.begin(), style.end(), style.begin(),
                 [](unsigned char c) { return (char)std::tolower(c); });
  bool small = false;
  if (narrow || style.find("short") != std::string::npos) {
    small = true;
    width = std::max(available, 100);
    // Raising or lowering the minimum along with the width keeps the final clamp from pushing a
    // fitted slider back to 250. With 200 available, the slider ends at 200.
    minimum = width;
  }
  if (style.find("small") != std::string::npos) small = true;
  if (style.find("long") != std::string::npos) width = 300;
  // "longest" also contains "long", so this test has to come second to overwrite the 300.
  if (style.find("longest") != std::string::npos) width = longest;
  // The minimum is applied last and so wins over the upper limit. With m_xStart 10 and no style,
  // an asked width of 200 becomes 250 and one of 500 becomes 380.
  width = std::max(std::min(width, longest), minimum);

  stKwList_t<5> list;
  // The caption becomes the title only if the caller names neither a title nor a label among the
  // options.
  if (!Opt(table, kwId::Title) && !Opt(table, kwId::Label)) list.Add(kw::Title(caption.GetText()));
  if (narrow) list.Add(kw::Style("small"));
  // An explicit false also lands here, but the caller's options are added later in the list and
  // prevail.
  if (!FlagOpt(table, kwId::ShowValue)) list.Add(kw::ShowValue(true));
  list.Add(kw::Font("Arial,12")).Add(options);
  const stDevItem_t* last = LastItem();
  // Two small sliders in a row stand 5 closer, on top of the 5 taken off after each slider below.
  if (small && last && last->kind == DevItemKind::Slider && last->smallSlider) m_nextY -= 5;
  CSlider* slider = m_window->NewSlider(m_x, m_nextY, width, list.Head());
  if (!Made(slider)) return &CSlider::Empty();
  PlaceItem(slider, DevItemKind::Slider, slider->GetSize(), 10);
  m_nextY -= 5;
  // The flag can be set only after PlaceItem has added the record; the next AddSlider reads it to
  // decide on the spacing.
  m_items.back().smallSlider = small;
  UpdateLayout();
  slider->Update();
  return slider;
}

CEditBox* CDevControls::AddInputBox(const char* labelText, const kwType::ckw& options) {
  if (!IsValid()) return &CEditBox::Empty();
  CString label(labelText ? labelText : "");
  if (!labelText || !*labelText) {
    label = "Input box ";
    label.AppendInt(++m_inputBoxes);
  }
  // Needs the RestoreFont at the end. That is why a box that could not be made skips the block
  // below instead of returning early, which would leave the font pushed.
  m_window->PushFont("Arial,13");
  SIZE labelSize = m_window->GetTextSize(label.GetText());
  if (m_items.empty() || !(LastIs(DevItemKind::InputBox) || LastIs(DevItemKind::Checkbox)))
    m_nextY = ClampCoord((long long)m_nextY + 10);
  stKwList_t<2> list;
  list.Add(kw::Font("Arial,13")).Add(options);
  // The box starts 5 after the label: with m_x 10 and a label 60 wide it goes to x 75. The label
  // must therefore be measured in the pushed font, the one it is written in.
  CEditBox* box = m_window->NewInputBox(m_x + (int)labelSize.cx + 5, m_nextY, 150, 0, list.Head());
  if (Made(box)) {
    PlaceItem(box, DevItemKind::InputBox, box->GetSize(), 10);
    UpdateLayout();
    box->Redraw();
    int64_t at = box->GetLocation(true), size = box->GetSize();
    const int edge = (int)m_window->GetClientSize().cx - m_labelMargin;
    // A box that would pass the right margin is narrowed, not moved. With a client width of 410
    // and margin 10, a box at 300 that is 150 wide is cut to 100; it does not go below 10.
    if (Low(at) + Low(size) > edge) box->SetSize(std::max(10, edge - Low(at)), High(size));
    m_window->SetFgColor(RgbColor(220, 220, 220));
    // The label is centred on the box's height: a box 26 high and a text 16 high put it 5 below
    // the box's top.
    m_window->WriteXY(m_x, High(at) + (High(size) - (int)labelSize.cy) / 2, label.GetText());
    m_window->Update(0);
  }
  m_window->RestoreFont();
  return Made(box) ? box : &CEditBox::Empty();
}

// [SECTION] Combo boxes

CComboBox* CDevControls::AddComboBox(const char* items, const kwType::ckw& options) {
  if (!IsValid()) return &CComboBox::Empty();
  CComboBox* result = &CComboBox::Empty();
  CQuorkit::RunOnGuiThread([&] {
    stKwTable_t table{};
    kwType::BuildKwTable(&options, &table);
    const char* label = TextOpt(table, kwId::Title);
    int defaultIndex = -1;
    float fdefault = 0;
    // A float default is cut toward zero and held within int, as an int one is: one past either end
    // is taken as that end.
    if (!IntOpt(table, kwId::Default, defaultIndex) && FloatOpt(table, kwId::DefaultFloat, fdefault))
      defaultIndex = ClampCoord(TruncateToInt(fdefault));
    SIZE labelSize{0, 0};
    if (label && *label) labelSize = m_window->GetTextSize("Arial,12", label);
    // A client width of 410 leaves 390 and is held to 225, while one of 200 gives 180. The box
    // does not get narrower than 100 even if the window is.
    const int width = std::clamp((int)m_window->GetClientSize().cx - 2 * m_xStart, 100, 225);
    CComboBox* box = m_window->NewComboBox(m_x, m_nextY, width);
    if (!Made(box)) return;
    if (items && *items) box->AddItem(items);
    // The starting value -1 means no default was given, and a negative one from the caller is
    // treated alike: no selection is made.
    if (defaultIndex >= 0) box->SetSelection(defaultIndex);
    box->Update();
    int64_t at = box->GetLocation(), size = box->GetSize(false);
    const int ch = CharHeight(m_window, "Arial,12");
    RgbColor labelColor = m_window->GetFgColor();
    if (const kwType::ckw* e = table.Get(kwId::TextColor)) labelColor = e->Get<RgbColor>();
    int labelX = Low(at) + Low(size) + 10, labelY = High(at) + (High(size) - ch) / 2;
    // The label normally stands to the right of the box. If it would pass the right margin it
    // takes the box's line and the box moves down under it: with the box at 10 and 225 wide, the
    // label starts at 245, and a text 160 wide would reach 405 where 400 is the limit.
    if (label && *label && labelX + (int)labelSize.cx > (int)m_window->GetClientSize().cx - m_labelMargin) {
      box->SetLocation(Low(at), m_nextY + (int)labelSize.cy + 5);
      labelX = m_x;
      labelY = m_nextY;
      // Moved on so that PlaceItem records the box where it now stands; labelY has already taken
      // the old value.
      m_nextY = ClampCoord((long long)m_nextY + (int)labelSize.cy + 5);
    }
    PlaceItem(box, DevItemKind::ComboBox, size, 10);
    UpdateLayout();
    if (label && *label) {
      stKwList_t<2> list;
      list.Add(kw::Font("Arial,12")).Add(kw::FgColor(labelColor));
      m_window->WriteXY(labelX, labelY, label, list.Head());
    }
    m_window->Update(0);
    result = box;
  });
  return result;
}

// [SECTION] Text

CWindow* CDevControls::MeasuringWindow() {
  // Made once for the program; hidden, it only measures.
  static CWindow* window = [] {
    stKwList_t<3> list;
    list.Add(kw::SizeAlt(SIZE{1500, 400})).Add(kw::Hidden(true)).Add(kw::Option203(true));
    return CQuorkit::NewWindow(list.Head());
  }();
  return window;
}

CWindow* CDevControls::AddText(int heightArg, const char* text, const kwType::ckw& options) {
  if (!IsValid()) return &CWindow::Fallback();
  const char* body = text ? text : "";
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  int height = 0;
  float fheight = 0;
  // The empty branch is deliberate: an int height of at least 1 is already in height. After that
  // come a float height, then the argument, and 0 means the text is to be measured.
  if (IntOpt(table, kwId::Height, height) && height >= 1) {
  } else if (FloatOpt(table, kwId::HeightFloat, fheight)) {
    height = ClampCoord(TruncateToInt(fheight));
    if (height < 1 && heightArg > 0) height = heightArg;
  } else {
    height = heightArg > 0 ? heightArg : 0;
  }
  int yOffset = 0;
  IntOpt(table, kwId::PadY, yOffset);

  CString font = KeywordValueText(table, nullptr);
  int code = kwType::GetPlacementCode(Opt(table, kwId::Just), Opt(table, kwId::Placement), 0, false);
  // The general placement options are tried first, and the text ones only when those give 0, which
  // stands for no placement.
  if (code == 0)
    code = kwType::GetPlacementCode(Opt(table, kwId::TextJust), Opt(table, kwId::TextPlacement), 0, false);
  RgbColor textColor;
  const bool hasColor = ColorOpt(table, kwId::TextColor, kwId::TextColorText, textColor);
  stKwList_t<3> textOptions;
  if (font.GetLength() > 0) textOptions.Add(kw::Font(font.GetText()));
  if (code != 0) textOptions.Add(kw::Placement(code));
  if (hasColor) textOptions.Add(kw::TextColor(textColor));
  // A reference into textOptions, which therefore has to live until both the measuring and the
  // final writing are done.
  const kwType::ckw& written = textOptions.count > 0 ? textOptions.Head() : kwType::kNoOptions;

  if (height < 1) {
    if (*body) {
      // The same width formula as in AddWindow. The two must agree, because the height found here
      // depends on where lines wrap at that width.
      const int width = std::clamp((int)m_window->GetClientSize().cx - 2 * std::max(m_x, 0), 10, 380);
      CWindow* measure = MeasuringWindow();
      SIZE current = measure->GetClientSize();
      // The measuring window is shared by all calls and keeps the width of the last one, so it is
      // resized whenever this text needs another.
      if (current.cx != width) measure->SetWindowSize(width, (int)current.cy, true);
      measure->SetWritePos(0, 0);
      CString line(body);
      // The text must end with a line break so that the write position comes to rest below the
      // last line; otherwise that line would be missing from the height.
      if (line.GetLength() == 0 || body[std::strlen(body) - 1] != '\n') line.Append("\n");
      measure->Write(line.GetText(), written);
      height = measure->GetWritePos().y + 4;
    } else {
      height = 50;
    }
  }
  stKwList_t<6> list;
  list.Add(kw::NoBorder(true))
      .Add(kw::Transparent(true))
      .Add(kw::Title(""))
      .Add(kw::Height(height + yOffset));
  list.Add(options);
  // A null title would get a numbered label, but AddWindow lets a Title option decide when no
  // title is given, and the empty one in the list means no label.
  CWindow* window = AddWindow(nullptr, 0, list.Head());
  if (window && window != &CWindow::Fallback()) {
    window->Write(body, written);
    window->SetWriteRestore(true);
  }
  // Takes back the gap of 10 that AddWindow leaves under its window, so the next control follows
  // the text closely.
  m_nextY -= 10;
  return window;
}

CTextWidget* CDevControls::AddTextWidget(const char* text, int height, const kwType::ckw& options) {
  if (!IsValid()) return &EmptyTextWidget();
  const char* p = text ? text : "";
  const bool lastIsWidget = LastIs(DevItemKind::TextWidget);
  bool closer = false;
  if (p[0] == '{' && p[1] == '+') {
    closer = lastIsWidget;
    const char* q = SkipBlanks(p + 2);
    while (std::isdigit((unsigned char)*q)) q++;
    const char* close = std::strchr(q, '}');
    p = close ? close + 1 : q;
  } else if (StartsWith(p, "--")) {
    p += 1;
  } else if (p[0] == '-') {
    p += 1;
    closer = lastIsWidget;
  }
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  int padY = 0;
  const bool hasPadY = IntOpt(table, kwId::PadY, padY);
  // An offset that would carry the column past the size bound is refused, the column unchanged.
  if (!PlaceAccepted((long long)m_nextY - (closer ? 10 : 0) + padY)) return &EmptyTextWidget();
  if (closer) m_nextY -= 10;
  int lines = 1;
  for (const char* c = p; *c; c++)
    if (*c == '\n') lines++;
  const int code =
      kwType::GetPlacementCode(Opt(table, kwId::TextJust), Opt(table, kwId::TextPlacement), 0, false);
  CString font = KeywordValueText(table, "Arial,12");
  CString measuringFont = KeywordValueText(table, "Arial 12");
  stKwList_t<4> list;
  list.Add(kw::Font(font.GetText()));
  if (code == 3 || lines > 1) list.Add(kw::TextTop());
  list.Add(kw::Transparent(true)).Add(options);
  // A height of 0 is worked out here only for several lines: three lines with characters 18 high
  // make 54. For a single line the 0 is passed on to the widget.
  if (height == 0 && lines > 1) height = lines * CharHeight(m_window, measuringFont.GetText());
  if (hasPadY) m_nextY += padY;
  CTextWidget* widget = m_window->NewTextWidget(m_x, m_nextY, 380, height, p, list.Head());
  // A widget that is not live is handed back as it is but not recorded, so the column has no item
  // for it.
  if (!widget || widget == &EmptyTextWidget() || !widget->IsLive())
    return widget ? widget : &EmptyTextWidget();
  SIZE size = widget->GetSize();
  PlaceItem(widget, DevItemKind::TextWidget, Pack((int)size.cx, (int)size.cy), 10);
  UpdateLayout();
  if (HWND hwnd = widget->GetWindowHandle()) InvalidateRect(hwnd, nullptr, TRUE);
  return widget;
}

// [SECTION] Bitmaps

bool CDevControls::AddBitmap(const stBitmap24_t& bitmap, const char* caption, const kwType::ckw& options) {
  const bool bitmapValid = !bitmap.IsInvalid();
  // An invalid bitmap is accepted as long as there is a caption; the item then consists of the
  // text alone.
  if (!IsValid() || (!bitmapValid && (!caption || !*caption))) return false;
  bool refused = false;
  CQuorkit::RunOnGuiThread([&] {
    stKwTable_t table{};
    kwType::BuildKwTable(&options, &table);
    int padY = 0, padX = 0;
    const bool hasPadY = IntOpt(table, kwId::PadY, padY);
    const bool hasPadX = IntOpt(table, kwId::PadX, padX);
    // A place past the size bound is refused, the column unchanged.
    if ((hasPadY && !PlaceAccepted((long long)padY + BarOffset())) || (hasPadX && !PlaceAccepted(padX))) {
      refused = true;
      return;
    }
    CBitmap* copy = nullptr;
    if (bitmapValid) {
      // The item keeps a copy of its own, so it does not depend on the caller's bitmap afterwards.
      // If the copy cannot be made, the call goes on with size 0 by 0 and just the caption.
      copy = new (std::nothrow) CBitmap();
      if (copy && !bitmap.CopyTo(*copy)) {
        delete copy;
        copy = nullptr;
      }
    }
    const int savedX = m_x;
    // PadY is taken as a position below the title bar: 40 with a shown bar of 17 gives y 57 in a
    // separate window, and 40 in an embedded one.
    if (hasPadY) m_nextY = padY + BarOffset();
    if (hasPadX) m_x = padX;
    const int bw = copy ? copy->width : 0, bh = copy ? copy->height : 0;
    PlaceItem(copy, DevItemKind::Bitmap, Pack(bw, bh), 0);
    // Read back from the record, because PlaceItem has already moved m_nextY past the bitmap.
    const int itemY = m_items.back().y;
    UpdateLayout();
    if (copy) m_window->DisplayBitmap(m_x, itemY, *copy);
    if (caption && *caption) {
      CString font("14");
      CWindow* pending = PendingWindow(m_window);
      pending->OptionStringTo("Font", font);
      RgbColor color;
      const bool hasColor = pending->OptionColorValue(";TextColor;fgColor", color);
      SIZE textSize = m_window->GetTextSize(font.GetText(), caption);
      const int refHeight = copy ? bh : (int)textSize.cy;
      stKwList_t<2> list;
      list.Add(kw::Font(font.GetText()));
      if (hasColor) list.Add(kw::FgColor(color));
      m_window->WriteXY(m_x + bw + (hasPadX ? padX : 0), itemY + (refHeight - (int)textSize.cy) / 2, caption,
                        list.Head());
      // A caption taller than the bitmap pushes the column down by the difference plus 10: a
      // bitmap 10 high beside a text 16 high adds 16.
      if (textSize.cy > refHeight)
        m_nextY = ClampCoord((long long)m_nextY + (int)textSize.cy - refHeight + 10);
    }
    m_window->Update(0);
    m_nextY = ClampCoord((long long)m_nextY + padY);
    m_x = savedX;
  });
  return !refused;
}

// [SECTION] Windows

CWindow* CDevControls::AddWindow(const char* title, int lines, const kwType::ckw& options) {
  if (!IsValid()) return &CWindow::Fallback();
  stKwTable_t table{};
  kwType::BuildKwTable(&options, &table);
  const bool transparent = FlagOpt(table, kwId::Transparent);
  int height = 0;
  float fheight = 0;
  // An int height below 1 counts as not given. If no usable height remains, 0 makes the code below
  // derive it from lines.
  if (!(IntOpt(table, kwId::Height, height) && height >= 1))
    height = FloatOpt(table, kwId::HeightFloat, fheight) ? ClampCoord(TruncateToInt(fheight)) : 0;
  CString titleText;
  const bool titleGiven = title && *title;
  if (!title) {
    titleText = "Dev Window ";
    titleText.AppendInt(++m_windows);
  } else {
    titleText = title;
  }
  CString label;
  // The label has three sources: a non-empty title argument, then the Title option, then the
  // numbered name if title is null. An empty title without the option gives no label.
  if (!titleGiven && Opt(table, kwId::Title)) {
    const char* t = TextOpt(table, kwId::Title);
    label = t ? t : "";
  } else if (titleGiven || !title) {
    label = titleText.GetText();
  }
  if (lines < 0) return &CWindow::Fallback();

  HslColor hsl;
  HslFromRgb(hsl, m_window->GetBgColor());
  HslColor reference;
  HslFromRgb(reference, m_lightnessRef);
  // The default background keeps the dev window's hue and saturation but takes its lightness from
  // m_lightnessRef: a grey of 72 becomes a grey of 92.
  hsl.l = reference.l;
  RgbColor background;
  HslToRgb(background, hsl);
  // ColorOpt writes only when it finds a valid colour, so the derived background stays in place
  // otherwise; the text and label colours work the same way.
  ColorOpt(table, kwId::BgColor, kwId::BgColorText, background);
  RgbColor textColor = m_window->GetFgColor(), labelColor = m_window->GetFgColor();
  ColorOpt(table, kwId::TextColor, kwId::TextColorText, textColor);
  ColorOpt(table, kwId::LabelColor, kwId::LabelColorText, labelColor);

  CString windowFont = KeywordValueText(table, "12");
  CString labelFont = LabelFontText(table, "12");
  int labelHeight = 0;
  if (label.GetLength() > 0) {
    int ch = CharHeight(m_window, labelFont.GetText());
    // The label gets its character height plus a fifth of it, at least 2: a height of 16 reserves
    // 19, and one of 8 reserves 10.
    labelHeight = ch + std::max(2, (int)(ch * 0.2));
  }
  const int width = std::clamp((int)m_window->GetClientSize().cx - 2 * std::max(m_x, 0), 10, 380);
  if (height < 1) {
    // The height the lines make is refused as it is, before it is held within the coordinate bound.
    const long long made = (long long)(lines > 0 ? lines : 10) * CharHeight(m_window, windowFont.GetText());
    if (!SizeAccepted(width, made)) return &CWindow::Fallback();
    height = ClampCoord(made);
  }

  stKwList_t<7> list;
  if (transparent) list.Add(kw::Transparent(true));
  list.Add(kw::Font(windowFont.GetText()))
      .Add(kw::BgColor(background))
      .Add(kw::Border(true))
      .Add(kw::Hide(true));
  // Placed after the caller's options, unlike the rest of the list, so the caller cannot override
  // it.
  list.Add(options).Add(kw::Option203(true));
  // Kept because PlaceItem moves m_nextY on, while the label is written later at the y where the
  // item began.
  const int labelY = m_nextY;
  CWindow* window = m_window->NewChildWindow(m_x, m_nextY + labelHeight, width, height, list.Head());
  if (!window || window == &CWindow::Fallback() || !window->isValid()) return &CWindow::Fallback();
  window->SetWindowSize(width, height, true);
  SIZE outer = window->GetWindowSize(true);
  // The recorded item starts at the label, so its height has to include it; without labelHeight
  // the next control would overlap the window's lower part.
  PlaceItem(window, DevItemKind::Window, Pack((int)outer.cx, (int)outer.cy + labelHeight), 10);
  window->SetFont(windowFont.GetText());
  window->SetFgColor(textColor);
  UpdateLayout();
  if (HWND hwnd = window->GetWindowHandle()) InvalidateRect(hwnd, nullptr, TRUE);
  if (transparent) window->SetWinControlValue(1);
  if (label.GetLength() > 0) {
    stKwList_t<2> labelOptions;
    labelOptions.Add(kw::Font(labelFont.GetText())).Add(kw::TextColor(labelColor));
    m_window->WriteXY(m_x, labelY, label.GetText(), labelOptions.Head());
  }
  window->SetAutoUpdate(3);
  window->SetOpaqueText(!transparent);
  window->Cls(-1, -1);
  // Shown only once its font, colours and cleared background are set; it was made hidden so that
  // no half-prepared state appears.
  window->Show(true);
  m_window->Update(0);
  // For WM_NCPAINT a region value of 1 stands for the whole window, so the complete frame is
  // painted at once.
  if (HWND hwnd = window->GetWindowHandle()) SendMessageW(hwnd, WM_NCPAINT, 1, 0);
  return window;
}

}  // namespace Quor
