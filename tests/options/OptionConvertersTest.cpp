// Option-table converters: each converter's row order, its conditions and the values it computes.
#include <gtest/gtest.h>

#include <string>

#include "options/KwFactories.h"
#include "options/KwType.h"
#include "options/OptionText.h"
#include "options/ValueMaps.h"

namespace Quor {
namespace {

using kwType::ckw;

class OptionConvertersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitValueMaps(); }
};

enum class eConv { Window, Slider, Button, Edit };

// The option text one converter writes for a chain.
std::string Convert(eConv conv, const ckw& options) {
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  stOptText_t out;
  switch (conv) {
    case eConv::Window:
      table.GetWindowOpts(out);
      break;
    case eConv::Slider:
      table.GetSliderOpts(out);
      break;
    case eConv::Button:
      table.GetButtonOpts(out);
      break;
    case eConv::Edit:
      table.GetEditBoxOpts(out);
      break;
  }
  return out.GetText();
}

// Every option of the front block, the value block and the ends, plus options no converter reads.
std::string ConvertEverything(eConv conv) {
  return Convert(
      conv, kw::AutoCapture(true) + kw::Hidden(true) + kw::ResizeOk(true) + kw::DirectDraw(true) +
                kw::RealTime(true) + kw::Title("T") + kw::Name("N") + kw::ID(5) + kw::Font(12) +
                kw::Font("Arial,12") + kw::BgColor(RgbColor(17, 34, 51)) + kw::BgColor("red") +
                kw::TextColor(RgbColor(1, 0, 0)) + kw::TextColor("blue") + kw::NoBorder(true) +
                kw::Child(true) + kw::Border(true) + kw::Recessed(true) + kw::Sunken(true) +
                kw::ToolWindow(true) + kw::NoTaskbar(true) + kw::NoOwner(true) + kw::NoSizing(true) +
                kw::NoClose(true) + kw::Transparent(true) + kw::NoAutoUpdate(true) + kw::NoTitle(true) +
                kw::NotResizable(true) + kw::AllowDrag(true) + kw::UsingSysMenu(true) + kw::Options("raw=1") +
                kw::Opacity(50) + kw::WinColors(true) + kw::ValueColor(RgbColor(0, 0, 255)) +
                kw::ValueColor("green") + kw::MinValue(1) + kw::MinValue(1.5) + kw::MaxValue(9) +
                kw::MaxValue(9.5) + kw::Default(4) + kw::Default(4.5) + kw::Default("four") +
                kw::Range(10, 20) + kw::Range(CfPointf{0.5f, 2.5f}) + kw::Group("G") + kw::GroupID(3) +
                kw::Horz(true) + kw::Vert(true) + kw::ShowValue(true) + kw::AsFloat(true) +
                kw::Style("flat") + kw::Label("L") + kw::AllowRollover(true) + kw::Just("center") +
                kw::TextJust("right") + kw::Checked(true) + kw::LabelFont(0) + kw::LabelFont("Arial,9") +
                kw::Checkbox(true) + kw::RadioButton(true) + kw::ValidateGroup("V") + kw::NoExdent(true) +
                kw::TempEmptyOk(true) + kw::MultiLine(true) + kw::Password(true) + kw::VScroll(true) +
                kw::HScroll(true) + kw::ThickBorder(true) + kw::ReadOnly(true) + kw::FloatsOnly(true) +
                kw::NumbersOnly(true) + kw::WantReturn(true) + kw::TitleCell("cell") + kw::Maximize(true) +
                kw::PenSize(3));
}

// [SECTION] Row orders

TEST_F(OptionConvertersTest, WindowRowOrder) {
  EXPECT_EQ(ConvertEverything(eConv::Window),
            "autocapture, Hidden, ResizeOk, DirectDraw, RealTime, Title=\"T\", Name=\"N\", ControlID=5,"
            " Font=\"12\", Font=\"Arial,12\", bgColor=\\x332211, bgColor=\"red\", fgColor=\\x1,"
            " fgColor=\"blue\", NoBorder,Child, Border, Recessed,Sunken,Toolwindow,NoTaskbar,NoOwner,"
            " Resizeable, NoSizing, NoClose, Transparent, NoAutoUpdate,NoTitle,notresizable, noresize,"
            " AllowDrag,UsingSysMenu,raw=1, Opacity=50,");
}

const char kButtonAndEditFront[] =
    " Hidden, Name=\"N\", ControlID=5, Font=\"12\", Font=\"Arial,12\", bgColor=\\x332211,"
    " bgColor=\"red\", fgColor=\\x1, fgColor=\"blue\", NoBorder, Border, Recessed,Sunken, NoClose,"
    " Transparent,raw=1,";

TEST_F(OptionConvertersTest, SliderRowOrder) {
  EXPECT_EQ(ConvertEverything(eConv::Slider),
            " Hidden, ResizeOk, DirectDraw, RealTime, Title=\"T\", Name=\"N\", ControlID=5, Font=\"12\","
            " Font=\"Arial,12\", bgColor=\\x332211, bgColor=\"red\", fgColor=\\x1, fgColor=\"blue\","
            " NoBorder,Child, Border, Recessed,Sunken,Toolwindow,NoTaskbar,NoOwner, Resizeable, NoSizing,"
            " NoClose, Transparent, NoAutoUpdate,NoTitle,notresizable, noresize,raw=1,"
            " WinColors, ValueColor=\\xff0000, ValueColor=\"green\", MinValue=1, MinValue=1.50000000,"
            " MaxValue=9, MaxValue=9.50000000, Default=4, Default=4.50000000, MinValue=10, MaxValue=20,"
            " MinValue=0.50000000, MaxValue=2.50000000, Group=\"G\", GroupID=3, Horz, Vertical, Vert,"
            " ShowValue, AsFloat, Style=\"flat\", Label=\"L\",_Just=0, AllowRollover, Opacity=50,");
}

const char kValueBlockWithoutDefaults[] =
    " WinColors, ValueColor=\\xff0000, ValueColor=\"green\", MinValue=1, MinValue=1.50000000,"
    " MaxValue=9, MaxValue=9.50000000,";
const char kValueBlockAfterDefaults[] =
    " MinValue=10, MaxValue=20, MinValue=0.50000000, MaxValue=2.50000000, Group=\"G\", GroupID=3,"
    " Horz, Vertical, Vert, ShowValue, Style=\"flat\", Label=\"L\",_Just=0,";

TEST_F(OptionConvertersTest, ButtonRowOrder) {
  EXPECT_EQ(ConvertEverything(eConv::Button),
            std::string(kButtonAndEditFront) + kValueBlockWithoutDefaults +
                " Default=\"4\", Default=\"4.5\", Default=\"four\"," + kValueBlockAfterDefaults +
                " TextRight, CenterX, Checked, Font=\"2\", Font=\"Arial,9\",checkbox,radiobutton,"
                " ValidateGroup=\"V\",");
}

TEST_F(OptionConvertersTest, EditBoxRowOrder) {
  EXPECT_EQ(ConvertEverything(eConv::Edit),
            std::string(kButtonAndEditFront) + kValueBlockWithoutDefaults +
                " Default=4, Default=4.50000000, Default=\"four\"," + kValueBlockAfterDefaults +
                "__NoExdent,__TempEmptyOk, MultiLine,password, VScroll, HScroll, ThickBorder, TextRight,"
                " ReadOnly, FloatsOnly, NumbersOnly, WantReturn,colors=window, cbTitleCell=\"cell\",");
}

TEST_F(OptionConvertersTest, EmptyTableWritesNothing) {
  for (eConv conv : {eConv::Window, eConv::Slider, eConv::Button, eConv::Edit})
    EXPECT_EQ(Convert(conv, kwType::kNoOptions), "");
}

// [SECTION] Conditions

TEST_F(OptionConvertersTest, TrueFlagsNeedTrue) {
  EXPECT_EQ(Convert(eConv::Window, kw::Hidden(false)), "");
  EXPECT_EQ(Convert(eConv::Window, kw::AutoCapture(false)), "");
  EXPECT_EQ(Convert(eConv::Button, kw::Checked(false)), "");
  EXPECT_EQ(Convert(eConv::Window, kw::ResizeOk(true)), " ResizeOk, Resizeable,");
}

TEST_F(OptionConvertersTest, KeptOnPurpose_PresentFlagsWriteTheirWordEvenWhenFalse) {
  EXPECT_EQ(Convert(eConv::Window, kw::Child(false)), "Child,");
  EXPECT_EQ(Convert(eConv::Window, kw::ResizeOk(false)), " Resizeable,");
  EXPECT_EQ(Convert(eConv::Window, kw::NoBorder(false)), " NoBorder,");
  EXPECT_EQ(Convert(eConv::Edit, kw::MultiLine(false)), " MultiLine,");
  EXPECT_EQ(Convert(eConv::Edit, kw::WinColors(false)), " WinColors,colors=window,");
  EXPECT_EQ(Convert(eConv::Edit, kw::Password(false)), "password,");
}

TEST_F(OptionConvertersTest, TextColourNeedsText) {
  EXPECT_EQ(Convert(eConv::Window, kw::TextColor("")), "");
  EXPECT_EQ(Convert(eConv::Window, kw::TextColor((const char*)nullptr)), "");
  EXPECT_EQ(Convert(eConv::Slider, kw::ValueColor("")), "");
  EXPECT_EQ(Convert(eConv::Window, kw::Title(nullptr)), " Title=\"\",");  // present, null text
}

// [SECTION] Computed values

TEST_F(OptionConvertersTest, FontSizes) {
  EXPECT_EQ(Convert(eConv::Window, kw::Font(0)), " Font=\"2\",");
  EXPECT_EQ(Convert(eConv::Window, kw::Font(-5)), " Font=\"2\",");
  EXPECT_EQ(Convert(eConv::Window, kw::Font(12)), " Font=\"12\",");
  EXPECT_EQ(Convert(eConv::Button, kw::LabelFont(-1)), " Font=\"2\",");
}

TEST_F(OptionConvertersTest, ColoursAsInts) {
  EXPECT_EQ(Convert(eConv::Window, kw::TextColor(RgbColor(-1, -1, -1))), " fgColor=\\xffffffff,");
  EXPECT_EQ(Convert(eConv::Window, kw::TextColor(RgbColor(255, 0, 0))), " fgColor=\\xff,");
  EXPECT_EQ(Convert(eConv::Window, kw::TextColor(RgbColor(0, 0, 255))), " fgColor=\\xff0000,");
}

TEST_F(OptionConvertersTest, BackgroundColourTexts) {
  EXPECT_EQ(Convert(eConv::Window, kw::BgColor("Red")), " bgColor=\"Red\",");
  auto pair = [](const char* first, const char* second) {
    return ckw(kwId::BgColorText, [&](ckw& e) { e.Put(stKwTextPair_t{first, second}); });
  };
  EXPECT_EQ(Convert(eConv::Window, pair("Red", "")), " bgColor=\"Red\",");
  EXPECT_EQ(Convert(eConv::Window, pair("Red", "Blue")), " bgColor=\"Red,Blue\",");
  ckw two = kw::BgColor(RgbColor(17, 34, 51));
  auto value = two.Get<stKwColorPair_t>();
  value.color2 = RgbColor(68, 85, 102);
  two.Put(value);
  EXPECT_EQ(Convert(eConv::Edit, two), " bgColor=\\x332211, bgColor2=\\x665544,");
}

TEST_F(OptionConvertersTest, DefaultsByConverter) {
  EXPECT_EQ(Convert(eConv::Button, kw::Default(5)), " Default=\"5\",");
  EXPECT_EQ(Convert(eConv::Slider, kw::Default(5)), " Default=5,");
  EXPECT_EQ(Convert(eConv::Edit, kw::Default(5)), " Default=5,");
  EXPECT_EQ(Convert(eConv::Button, kw::Default(2.25)), " Default=\"2.25\",");
  EXPECT_EQ(Convert(eConv::Slider, kw::Default("x")), "");  // sliders have no text default
}

TEST_F(OptionConvertersTest, Placements) {
  EXPECT_EQ(Convert(eConv::Button, kw::Just("center")), " CenterX,");
  EXPECT_EQ(Convert(eConv::Button, kw::CenterX(true)), " CenterX,");
  EXPECT_EQ(Convert(eConv::Button, kw::Just("left")), "");
  EXPECT_EQ(Convert(eConv::Button, kw::TextJust("left")), " TextLeft,");
  EXPECT_EQ(Convert(eConv::Button, kw::TextJust("bottom")), "");
  EXPECT_EQ(Convert(eConv::Button, kw::TextCenter(true)), " TextCenterX,");
  EXPECT_EQ(Convert(eConv::Edit, kw::TextJust("Center_X")), " TextCenterX,");
  EXPECT_EQ(Convert(eConv::Edit, kw::TextJust("right")), " TextRight,");
  EXPECT_EQ(Convert(eConv::Slider, kw::TextJust("right")), "");
}

}  // namespace
}  // namespace Quor
