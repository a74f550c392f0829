// Option-table converters: the option text of windows, sliders, buttons and edit/list/combo boxes,
// written from a flattened keyword table in a fixed row order.
// Invariants:
// - Rows are tables below, walked in order; a row writes its piece only when its condition holds.
// - "Present" rows write also for a flag entry holding false (a NoBorder entry always writes
//   NoBorder): callers state such options only to switch them on, and the engine reads them so.
// Sections: Rows, Front block, Value block, Ends, Converters
#include <span>

#include "core/NumberText.h"
#include "core/String.h"
#include "options/KwFactories.h"
#include "options/KwType.h"
#include "options/OptionText.h"
#include "options/ValueMaps.h"

namespace Quor {

namespace {

using kwType::ckw;

// [SECTION] Rows

enum eConverter : uint8_t { kWindow = 1, kSlider = 2, kButton = 4, kEdit = 8, kAll = 15 };

enum class eWhen : uint8_t {
  True,      // the entry is present and its flag is true
  Present,   // the entry is present, whatever it holds
  NonEmpty,  // the entry is present and its text is not empty
  Always,    // rows that compute their piece from several slots
};

struct stConvRow_t {
  int id;
  eWhen when;
  uint8_t converters;  // eConverter bits of the converters that have the row
  // Writes the row's piece; e is the row's entry (null for Always rows).
  void (*write)(const stKwTable_t& table, const ckw* e, eConverter converter, stOptText_t& out);
};

bool Holds(const stConvRow_t& row, const ckw* e) {
  switch (row.when) {
    case eWhen::True:
      return e && e->Get<uint8_t>();
    case eWhen::Present:
      return e != nullptr;
    case eWhen::NonEmpty:
      return e && e->Get<const char*>() && e->Get<const char*>()[0];
    case eWhen::Always:
      return true;
  }
  return false;
}

void Run(std::span<const stConvRow_t> rows, const stKwTable_t& table, eConverter converter,
         stOptText_t& out) {
  for (const auto& row : rows) {
    if (!(row.converters & converter)) continue;
    const ckw* e = row.when == eWhen::Always ? nullptr : table.Get(row.id);
    if (Holds(row, e)) row.write(table, e, converter, out);
  }
}

const char* Text(const ckw* e) { return e->Get<const char*>(); }
int Int(const ckw* e) { return e->Get<int32_t>(); }
double Real(const ckw* e) { return e->Get<float>(); }

// A font size as text; sizes below 1 become 2.
void FontSize(const ckw* e, stOptText_t& out) {
  char digits[16];
  int size = Int(e);
  out.Add(opt::Font(GetOptText(), itoa(size < 1 ? 2 : size, digits)));
}

// The text placement code t of the TextJust word and the TextPlacement code.
void TextPlacement(const stKwTable_t& table, stOptText_t& out) {
  switch (kwType::GetPlacementCode(table.Get(kwId::TextJust), table.Get(kwId::TextPlacement), 0, false)) {
    case 1:
    case 10:
      out.Add(opt::TextCenterX(GetOptText()));
      break;
    case 5:
      out.Add(opt::TextRight(GetOptText()));
      break;
    case 9:
      out.Add(opt::TextLeft(GetOptText()));
      break;
    default:
      break;
  }
}

// Short forms of the row writers.
#define QUOR_CONV(...)                                                                 \
  [](const stKwTable_t& table, const ckw* e, eConverter converter, stOptText_t& out) { \
    (void)table;                                                                       \
    (void)e;                                                                           \
    (void)converter;                                                                   \
    __VA_ARGS__;                                                                       \
  }
#define QUOR_CONV_ADD(...) QUOR_CONV(out.Add(__VA_ARGS__))
#define QUOR_CONV_WORD(word) QUOR_CONV_ADD(opt::Word(GetOptText(), word))

// [SECTION] Front block

constexpr stConvRow_t kFrontRows[] = {
    {kwId::AutoCapture, eWhen::True, kWindow, QUOR_CONV_WORD("autocapture")},
    {kwId::Hidden, eWhen::True, kAll, QUOR_CONV_ADD(opt::Hidden(GetOptText()))},
    {kwId::ResizeOk, eWhen::True, kWindow | kSlider, QUOR_CONV_ADD(opt::ResizeOk(GetOptText()))},
    {kwId::DirectDraw, eWhen::True, kWindow | kSlider, QUOR_CONV_ADD(opt::DirectDraw(GetOptText()))},
    {kwId::RealTime, eWhen::True, kWindow | kSlider, QUOR_CONV_ADD(opt::RealTime(GetOptText()))},
    {kwId::Title, eWhen::Present, kWindow | kSlider, QUOR_CONV_ADD(opt::Title(GetOptText(), Text(e)))},
    {kwId::Name, eWhen::Present, kAll, QUOR_CONV_ADD(opt::Name(GetOptText(), Text(e)))},
    {kwId::ID, eWhen::Present, kAll, QUOR_CONV_ADD(opt::ControlID(GetOptText(), Int(e)))},
    {kwId::FontSize, eWhen::Present, kAll, QUOR_CONV(FontSize(e, out))},
    {kwId::Font, eWhen::Present, kAll, QUOR_CONV_ADD(opt::Font(GetOptText(), Text(e)))},
    {kwId::BgColor, eWhen::Present, kAll, QUOR_CONV({
       auto pair = e->Get<stKwColorPair_t>();
       out.Add(opt::BgColor(GetOptText(), pair.color1, pair.color2));
     })},
    {kwId::BgColorText, eWhen::Present, kAll, QUOR_CONV({
       auto pair = e->Get<stKwTextPair_t>();
       if (pair.text2 && *pair.text2) {
         out.Add(opt::BgColorPair(GetOptText(), pair.text1, pair.text2));
       } else {
         out.Add(opt::BgColor(GetOptText(), pair.text1));
       }
     })},
    {kwId::TextColor, eWhen::Present, kAll,
     QUOR_CONV_ADD(opt::FgColor(GetOptText(), PackOptColor(e->Get<RgbColor>())))},
    {kwId::TextColorText, eWhen::NonEmpty, kAll, QUOR_CONV_ADD(opt::FgColor(GetOptText(), Text(e)))},
    {kwId::NoBorder, eWhen::Present, kAll, QUOR_CONV_ADD(opt::NoBorder(GetOptText()))},
    {kwId::Child, eWhen::Present, kWindow | kSlider, QUOR_CONV_WORD("Child")},
    {kwId::Border, eWhen::Present, kAll, QUOR_CONV_ADD(opt::Border(GetOptText()))},
    {kwId::Recessed, eWhen::Present, kAll, QUOR_CONV_ADD(opt::Recessed(GetOptText()))},
    {kwId::Sunken, eWhen::Present, kAll, QUOR_CONV_WORD("Sunken")},
    {kwId::ToolWindow, eWhen::Present, kWindow | kSlider, QUOR_CONV_WORD("Toolwindow")},
    {kwId::NoTaskbar, eWhen::Present, kWindow | kSlider, QUOR_CONV_WORD("NoTaskbar")},
    {kwId::NoOwner, eWhen::Present, kWindow | kSlider, QUOR_CONV_WORD("NoOwner")},
    {kwId::ResizeOk, eWhen::Present, kWindow | kSlider, QUOR_CONV_ADD(opt::Resizeable(GetOptText()))},
    {kwId::NoSizing, eWhen::Present, kWindow | kSlider, QUOR_CONV_ADD(opt::NoSizing(GetOptText()))},
    {kwId::NoClose, eWhen::Present, kAll, QUOR_CONV_ADD(opt::NoClose(GetOptText()))},
    {kwId::Transparent, eWhen::Present, kAll, QUOR_CONV_ADD(opt::Transparent(GetOptText()))},
    {kwId::NoAutoUpdate, eWhen::Present, kWindow | kSlider, QUOR_CONV_ADD(opt::NoAutoUpdate(GetOptText()))},
    {kwId::NoTitle, eWhen::Present, kWindow | kSlider, QUOR_CONV_WORD("NoTitle")},
    {kwId::NotResizable, eWhen::Present, kWindow | kSlider, QUOR_CONV_WORD("notresizable, noresize")},
    {kwId::AllowDrag, eWhen::Present, kWindow, QUOR_CONV_ADD(opt::AllowDrag(GetOptText()))},
    {kwId::UsingSysMenu, eWhen::Present, kWindow, QUOR_CONV_WORD("UsingSysMenu")},
    // Raw option text, handed on as it stands.
    {kwId::Options, eWhen::Present, kAll, QUOR_CONV_WORD(Text(e))},
};

// [SECTION] Value block

constexpr uint8_t kValued = kSlider | kButton | kEdit;

constexpr stConvRow_t kValueRows[] = {
    {kwId::WinColors, eWhen::Present, kValued, QUOR_CONV_ADD(opt::WinColors(GetOptText(), true))},
    {kwId::ValueColor, eWhen::Present, kValued,
     QUOR_CONV_ADD(opt::ValueColor(GetOptText(), PackOptColor(e->Get<RgbColor>())))},
    {kwId::ValueColorText, eWhen::NonEmpty, kValued, QUOR_CONV_ADD(opt::ValueColor(GetOptText(), Text(e)))},
    {kwId::MinValue, eWhen::Present, kValued, QUOR_CONV_ADD(opt::MinValue(GetOptText(), Int(e)))},
    {kwId::MinValueFloat, eWhen::Present, kValued, QUOR_CONV_ADD(opt::MinValue(GetOptText(), Real(e)))},
    {kwId::MaxValue, eWhen::Present, kValued, QUOR_CONV_ADD(opt::MaxValue(GetOptText(), Int(e)))},
    {kwId::MaxValueFloat, eWhen::Present, kValued, QUOR_CONV_ADD(opt::MaxValue(GetOptText(), Real(e)))},
    // A button's default is text, so its form is quoted.
    {kwId::Default, eWhen::Present, kValued, QUOR_CONV({
       char digits[16];
       out.Add(converter == kButton ? opt::Default(GetOptText(), itoa(Int(e), digits))
                                    : opt::Default(GetOptText(), Int(e)));
     })},
    {kwId::DefaultFloat, eWhen::Present, kValued, QUOR_CONV({
       if (converter != kButton) {
         out.Add(opt::Default(GetOptText(), Real(e)));
         return;
       }
       CString number;
       number.AppendDouble(Real(e));
       out.Add(opt::Default(GetOptText(), number.GetText()));
     })},
    {kwId::DefaultText, eWhen::Present, kButton | kEdit, QUOR_CONV_ADD(opt::Default(GetOptText(), Text(e)))},
    {kwId::Range, eWhen::Present, kValued, QUOR_CONV({
       auto range = e->Get<stKwIntPair_t>();
       out.Add(opt::MinValue(GetOptText(), range.x));
       out.Add(opt::MaxValue(GetOptText(), range.y));
     })},
    {kwId::RangeFloat, eWhen::Present, kValued, QUOR_CONV({
       auto range = e->Get<stKwFloatPair_t>();
       out.Add(opt::MinValue(GetOptText(), (double)range.x));
       out.Add(opt::MaxValue(GetOptText(), (double)range.y));
     })},
    {kwId::Group, eWhen::Present, kValued, QUOR_CONV_ADD(opt::Group(GetOptText(), Text(e)))},
    {kwId::GroupID, eWhen::Present, kValued, QUOR_CONV_ADD(opt::GroupID(GetOptText(), Int(e)))},
    {kwId::Horz, eWhen::Present, kValued, QUOR_CONV_ADD(opt::Horz(GetOptText()))},
    {kwId::Vert, eWhen::Present, kValued, QUOR_CONV({
       out.Add(opt::Vertical(GetOptText()));
       out.Add(opt::Vert(GetOptText()));
     })},
    {kwId::ShowValue, eWhen::Present, kValued, QUOR_CONV_ADD(opt::ShowValue(GetOptText()))},
    {kwId::AsFloat, eWhen::Present, kSlider, QUOR_CONV_ADD(opt::AsFloat(GetOptText()))},
    {kwId::Style, eWhen::Present, kValued, QUOR_CONV_ADD(opt::Style(GetOptText(), Text(e)))},
    {kwId::Label, eWhen::Present, kValued, QUOR_CONV_ADD(opt::Label(GetOptText(), Text(e), 0))},
};

// [SECTION] Ends

constexpr stConvRow_t kWindowEnd[] = {
    {kwId::Opacity, eWhen::Present, kWindow, QUOR_CONV_ADD(opt::Opacity(GetOptText(), Int(e)))},
};

constexpr stConvRow_t kSliderEnd[] = {
    {kwId::AllowRollover, eWhen::Present, kSlider, QUOR_CONV_ADD(opt::AllowRollover(GetOptText(), true))},
    {kwId::Opacity, eWhen::Present, kSlider, QUOR_CONV_ADD(opt::Opacity(GetOptText(), Int(e)))},
};

constexpr stConvRow_t kButtonEnd[] = {
    {-1, eWhen::Always, kButton, QUOR_CONV(TextPlacement(table, out))},
    {-1, eWhen::Always, kButton, QUOR_CONV({
       int p = kwType::GetPlacementCode(table.Get(kwId::Just), table.Get(kwId::Placement), 0, false);
       if (p == 1 || p == 10) out.Add(opt::CenterX(GetOptText()));
     })},
    {kwId::Checked, eWhen::True, kButton, QUOR_CONV_ADD(opt::Checked(GetOptText(), true))},
    // A button's label font is its text font: the same key as FontSize and Font, written after them.
    {kwId::LabelFontSize, eWhen::Present, kButton, QUOR_CONV(FontSize(e, out))},
    {kwId::LabelFont, eWhen::Present, kButton, QUOR_CONV_ADD(opt::Font(GetOptText(), Text(e)))},
    {kwId::Checkbox, eWhen::Present, kButton, QUOR_CONV_WORD("checkbox")},
    {kwId::RadioButton, eWhen::Present, kButton, QUOR_CONV_WORD("radiobutton")},
    {kwId::ValidateGroup, eWhen::Present, kButton, QUOR_CONV_ADD(opt::ValidateGroup(GetOptText(), Text(e)))},
};

constexpr stConvRow_t kEditEnd[] = {
    {kwId::NoExdent, eWhen::Present, kEdit, QUOR_CONV_WORD("__NoExdent")},
    {kwId::TempEmptyOk, eWhen::Present, kEdit, QUOR_CONV_WORD("__TempEmptyOk")},
    {kwId::MultiLine, eWhen::Present, kEdit, QUOR_CONV_ADD(opt::MultiLine(GetOptText(), true))},
    {kwId::Password, eWhen::Present, kEdit, QUOR_CONV_WORD("password")},
    {kwId::VScroll, eWhen::Present, kEdit, QUOR_CONV_ADD(opt::VScroll(GetOptText(), true))},
    {kwId::HScroll, eWhen::Present, kEdit, QUOR_CONV_ADD(opt::HScroll(GetOptText(), true))},
    {kwId::ThickBorder, eWhen::Present, kEdit, QUOR_CONV_ADD(opt::ThickBorder(GetOptText()))},
    {-1, eWhen::Always, kEdit, QUOR_CONV(TextPlacement(table, out))},
    {kwId::ReadOnly, eWhen::Present, kEdit, QUOR_CONV_ADD(opt::ReadOnly(GetOptText()))},
    {kwId::FloatsOnly, eWhen::Present, kEdit, QUOR_CONV_ADD(opt::FloatsOnly(GetOptText()))},
    {kwId::NumbersOnly, eWhen::Present, kEdit, QUOR_CONV_ADD(opt::NumbersOnly(GetOptText()))},
    {kwId::WantReturn, eWhen::Present, kEdit, QUOR_CONV_ADD(opt::WantReturn(GetOptText(), true))},
    {kwId::WinColors, eWhen::Present, kEdit, QUOR_CONV_WORD("colors=window")},
    {kwId::TitleCell, eWhen::Present, kEdit, QUOR_CONV_ADD(opt::CbTitleCell(GetOptText(), Text(e)))},
};

#undef QUOR_CONV_WORD
#undef QUOR_CONV_ADD
#undef QUOR_CONV

// Every converter: the front block, then the value block (not for windows), then its own end.
void Convert(const stKwTable_t& table, eConverter converter, std::span<const stConvRow_t> values,
             std::span<const stConvRow_t> end, stOptText_t& out) {
  Run(kFrontRows, table, converter, out);
  Run(values, table, converter, out);
  Run(end, table, converter, out);
}

}  // namespace

// [SECTION] Converters

void stKwTable_t::GetWindowOpts(stOptText_t& out) const { Convert(*this, kWindow, {}, kWindowEnd, out); }

void stKwTable_t::GetSliderOpts(stOptText_t& out) const {
  Convert(*this, kSlider, kValueRows, kSliderEnd, out);
}

void stKwTable_t::GetButtonOpts(stOptText_t& out) const {
  Convert(*this, kButton, kValueRows, kButtonEnd, out);
}

void stKwTable_t::GetEditBoxOpts(stOptText_t& out) const { Convert(*this, kEdit, kValueRows, kEditEnd, out); }

}  // namespace Quor
