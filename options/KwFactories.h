// The functions that make option entries (namespace kw), and how each kind of value is laid out
// in an entry's value area.
// Invariants:
// - Writers and readers of an option agree only through its id, named in options/KwIds.h. Both the
//   factory functions and KwFactoryTable are generated from the single list QUOR_KW_FACTORIES (id,
//   name, value kind), so they cannot drift apart.
// - Texts and colour records are stored by address and never copied: they must outlive the chain.
// - Factories check nothing; readers validate.
#pragma once

#include <cstdint>
#include <span>

#include "core/Color.h"
#include "core/Points.h"
#include "options/KwIds.h"
#include "options/KwType.h"
#include "platform/Win32.h"

namespace Quor {

// [SECTION] Value layouts, written from the first byte of the value area

enum class eKwKind : uint8_t {
  Flag,             // one byte, 1 or 0
  Int,              // int32
  Code,             // int32 computed by the factory (placement codes)
  Float,            // float as given
  FloatFromDouble,  // float, the double argument rounded to the nearest float
  Text,             // const char*, the caller's text
  FontHandle,       // HFONT
  IntPair,          // stKwIntPair_t
  FloatPair,        // stKwFloatPair_t
  Color,            // RgbColor
  ColorAddress,     // const stColorGradient_t*, the caller's record
  ColorPair,        // stKwColorPair_t
  ColorTextPair,    // stKwTextPair_t
  Rect,             // RECT
  Gradient,         // stKwGradient_t
  Region,           // stKwRegion_t
  Size,             // stKwSize_t
  Pen,              // stKwPen_t
  // Kinds of the vector-drawing entries (options/VectorKw.h) only:
  DoubleFromInt,    // double
  DoubleFromFloat,  // double
  DoublePair,       // stVkwDoublePair_t, from a POINT or a CfPoint
  BeginCapText,     // const char*; a null text is stored as "<nullptr>"
  CapColor,         // stVkwCapColor_t
};

// x then y, or minimum then maximum.
struct stKwIntPair_t {
  int32_t x, y;
};
struct stKwFloatPair_t {
  float x, y;
};
// A background colour with an optional second colour, -1 in all three parts when absent; extra
// is always written as 0.
struct stKwColorPair_t {
  RgbColor color1;
  RgbColor color2;
  int32_t extra;
};
// Colour texts; the second is null when there is none.
struct stKwTextPair_t {
  const char* text1;
  const char* text2;
};
// A rectangle and an angle in degrees; the angle-only factories write -1 into the rectangle.
struct stKwGradient_t {
  RECT rect;
  float angle;
};
// A region rectangle; clip is 1 when the region clips, 0 when it is set.
struct stKwRegion_t {
  RECT rect;
  uint8_t clip;
};
// Per dimension a reader prefers the integer cell, falls back on the float cell (truncated) and
// otherwise has no size.
struct stKwSize_t {
  int32_t width;
  uint8_t hasWidth;
  int32_t height;
  uint8_t hasHeight;
  float floatWidth;
  uint8_t hasFloatWidth;
  float floatHeight;
  uint8_t hasFloatHeight;
};
// Readers take floatWidth when it is neither kKwNoFloatWidth nor negative, else width when it lies
// in 1 to 2147483646, else their own pen width.
struct stKwPen_t {
  stColorGradient_t color;
  alignas(8) int64_t unused;  // written as zero, read by nothing
  int32_t width;
  float floatWidth;
};
// The colour of a vector's cap, and a second colour written as none.
struct stVkwCapColor_t {
  RgbColor color;
  RgbColor second;
};
// The vector entries' point: x then y.
struct stVkwDoublePair_t {
  double x, y;
};
inline constexpr float kKwNoFloatWidth = 3.4028235e38f;

static_assert(sizeof(stKwPen_t) == kwType::ckw::kValueBytes, "the pen fills the value area");
static_assert(sizeof(stKwSize_t) <= kwType::ckw::kValueBytes);

// [SECTION] The factories
//
// Columns: option id (its kwId name), factory name, argument form, value kind, extra. The argument forms are
// spelled out by QUOR_KW_PARAMS_<form> in KwFactories.cpp. Extra is, for Code, the code written for
// true (or always, without an argument); for Text, 1 when a null text is stored as empty; for
// Region, the clip flag; otherwise 0.
#define QUOR_KW_FACTORIES(X)                                           \
  X(PenSize, PenSize, Int, Int, 0)                                     \
  X(PenSizeFloat, PenSize, Float, Float, 0)                            \
  X(AngleRad, AngleRad, Double, FloatFromDouble, 0)                    \
  X(AngleDeg, AngleDeg, Int, Int, 0)                                   \
  X(AngleDegFloat, Angle, Float, Float, 0)                             \
  X(AngleDegFloat, AngleDeg, Float, Float, 0)                          \
  X(PenColor, PenColor, GradientInt, Pen, 0)                           \
  X(GradientCenter, GradientCenter, Point, IntPair, 0)                 \
  X(GradientCenterFloat, GradientCenter, PointDouble, FloatPair, 0)    \
  X(Opacity, Opacity, Int, Int, 0)                                     \
  X(AutoCapture, AutoCapture, Bool, Flag, 0)                           \
  X(DontPromote, DontPromote, Bool, Flag, 0)                           \
  X(GradientAngle, GradientAngle, Float, Float, 0)                     \
  X(GradientAngleRad, GradientAngleRad, Float, Float, 0)               \
  X(PenGradientAngle, PenGradientAngle, Float, Float, 0)               \
  X(PenGradientAngleRad, PenGradientAngleRad, Float, Float, 0)         \
  X(BoundBox, BoundBox, Rect, Rect, 0)                                 \
  X(Hidden, Hidden, Bool, Flag, 0)                                     \
  X(Hidden, Hide, Bool, Flag, 0)                                       \
  X(ResizeOk, ResizeOk, Bool, Flag, 0)                                 \
  X(ResizeOk, Resizeable, Bool, Flag, 0)                               \
  X(DirectDraw, DirectDraw, Bool, Flag, 0)                             \
  X(RealTime, RealTime, Bool, Flag, 0)                                 \
  X(Title, Title, Text, Text, 0)                                       \
  X(Name, Name, Text, Text, 0)                                         \
  X(ID, ID, Int, Int, 0)                                               \
  X(FontSize, Font, Int, Int, 0)                                       \
  X(FontSizeFloat, Font, Float, Float, 0)                              \
  X(Font, Font, Text, Text, 0)                                         \
  X(BgColor, BgColor, Color, ColorPair, 0)                             \
  X(BgColor, BgColorAlt, Color, ColorPair, 0)                          \
  X(BgColorText, BgColor, Text, ColorTextPair, 0)                      \
  X(TextColor, FgColor, Color, Color, 0)                               \
  X(TextColor, TextColor, Color, Color, 0)                             \
  X(TextColorText, TextColor, Text, Text, 0)                           \
  X(NoBorder, NoBorder, Bool, Flag, 0)                                 \
  X(Child, Child, Bool, Flag, 0)                                       \
  X(Border, Border, Bool, Flag, 0)                                     \
  X(Border, BorderAlt, Bool, Flag, 0)                                  \
  X(Recessed, Recessed, Bool, Flag, 0)                                 \
  X(Sunken, Sunken, Bool, Flag, 0)                                     \
  X(Transparent, Transparent, Bool, Flag, 0)                           \
  X(Pos, Pos, Point, IntPair, 0)                                       \
  X(Pos, Pos, IntInt, IntPair, 0)                                      \
  X(Options, Options, Text, Text, 0)                                   \
  X(AsFloat, AsFloat, Bool, Flag, 0)                                   \
  X(ToolWindow, ToolWindow, Bool, Flag, 0)                             \
  X(NoTaskbar, NoTaskbar, Bool, Flag, 0)                               \
  X(NoOwner, NoOwner, Bool, Flag, 0)                                   \
  X(NoSizing, NoSizing, Bool, Flag, 0)                                 \
  X(NoClose, NoClose, Bool, Flag, 0)                                   \
  X(NoAutoUpdate, NoAutoUpdate, Bool, Flag, 0)                         \
  X(DefaultText, Default, Text, Text, 0)                               \
  X(NoTitle, NoTitle, Bool, Flag, 0)                                   \
  X(NotResizable, NotResizable, Bool, Flag, 0)                         \
  X(Option84, Option84, Int, Int, 0)                                   \
  X(PadX, PadX, Int, Int, 0)                                           \
  X(PadY, PadY, Int, Int, 0)                                           \
  X(CenterXY, CenterXY, Bool, Flag, 0)                                 \
  X(WinColors, WinColors, Bool, Flag, 0)                               \
  X(ValueColor, ValueColor, Color, Color, 0)                           \
  X(ValueColorText, ValueColor, Text, Text, 0)                         \
  X(MinValue, MinValue, Int, Int, 0)                                   \
  X(MinValueFloat, MinValue, Double, FloatFromDouble, 0)               \
  X(MaxValue, MaxValue, Int, Int, 0)                                   \
  X(MaxValueFloat, MaxValue, Double, FloatFromDouble, 0)               \
  X(Default, Default, Int, Int, 0)                                     \
  X(DefaultFloat, Default, Double, FloatFromDouble, 0)                 \
  X(DefaultFloat, Default, Float, Float, 0)                            \
  X(Range, Range, Point, IntPair, 0)                                   \
  X(Range, Range, IntInt, IntPair, 0)                                  \
  X(RangeFloat, Range, Pointf, FloatPair, 0)                           \
  X(Group, Group, Text, Text, 0)                                       \
  X(Horz, Horz, Bool, Flag, 0)                                         \
  X(Vert, Vert, Bool, Flag, 0)                                         \
  X(ShowValue, ShowValue, Bool, Flag, 0)                               \
  X(Style, Style, Text, Text, 0)                                       \
  X(Label, Label, Text, Text, 0)                                       \
  X(AllowRollover, AllowRollover, Bool, Flag, 0)                       \
  X(Width, Width, Int, Int, 0)                                         \
  X(WidthFloat, Width, Float, Float, 0)                                \
  X(Height, Height, Int, Int, 0)                                       \
  X(HeightFloat, Height, Float, Float, 0)                              \
  X(GroupID, GroupID, Int, Int, 0)                                     \
  X(AutoDraw, AutoDraw, Text, Text, 1)                                 \
  X(LabelFont, LabelFont, Text, Text, 0)                               \
  X(LabelFontSize, LabelFont, Int, Int, 0)                             \
  X(LabelFontSizeFloat, LabelFont, Float, Float, 0)                    \
  X(LabelColorText, LabelColor, Text, Text, 0)                         \
  X(LabelColor, LabelColor, Color, Color, 0)                           \
  X(ArrowBox, ArrowBox, Bool, Flag, 0)                                 \
  X(LabelLeft, LabelLeft, Bool, Flag, 0)                               \
  X(LabelRight, LabelRight, Bool, Flag, 0)                             \
  X(LabelTop, LabelTop, Bool, Flag, 0)                                 \
  X(LabelBottom, LabelBottom, Bool, Flag, 0)                           \
  X(NoExdent, NoExdent, Bool, Flag, 0)                                 \
  X(TempEmptyOk, TempEmptyOk, Bool, Flag, 0)                           \
  X(MultiLine, MultiLine, Bool, Flag, 0)                               \
  X(BindToWindow, BindToWindow, Bool, Flag, 0)                         \
  X(Password, Password, Bool, Flag, 0)                                 \
  X(VScroll, VScroll, Bool, Flag, 0)                                   \
  X(HScroll, HScroll, Bool, Flag, 0)                                   \
  X(ThickBorder, ThickBorder, Bool, Flag, 0)                           \
  X(ReadOnly, ReadOnly, Bool, Flag, 0)                                 \
  X(FloatsOnly, FloatsOnly, Bool, Flag, 0)                             \
  X(NumbersOnly, NumbersOnly, Bool, Flag, 0)                           \
  X(WantReturn, WantReturn, Bool, Flag, 0)                             \
  X(Option167, Option167, Bool, Flag, 0)                               \
  X(Checked, Checked, Bool, Flag, 0)                                   \
  X(TitleCell, TitleCell, Text, Text, 0)                               \
  X(Checkbox, Checkbox, Bool, Flag, 0)                                 \
  X(RadioButton, RadioButton, Bool, Flag, 0)                           \
  X(ValidateGroup, ValidateGroup, Text, Text, 0)                       \
  X(NoBlanks, NoBlanks, Bool, Flag, 0)                                 \
  X(Option203, Option203, Bool, Flag, 0)                               \
  X(Option204, Option204, Bool, Flag, 0)                               \
  X(AllowDrag, AllowDrag, Bool, Flag, 0)                               \
  X(Popup, Popup, Bool, Flag, 0)                                       \
  X(UsingSysMenu, UsingSysMenu, Bool, Flag, 0)                         \
  X(CancelOk, CancelOk, Bool, Flag, 0)                                 \
  X(ProgressBar, ProgressBar, Bool, Flag, 0)                           \
  X(NoCancel, NoCancel, Bool, Flag, 0)                                 \
  X(Size, Size, Size, Size, 0)                                         \
  X(Size, Size, IntInt, Size, 0)                                       \
  X(Size, SizeAlt, Size, Size, 0)                                      \
  X(QuorIcon, QuorIcon, IntInt, IntPair, 0)                            \
  X(YesNoCancel, YesNoCancel, Bool, Flag, 0)                           \
  X(NoPadding, NoPadding, Bool, Flag, 0)                               \
  X(DialogName, DialogName, Text, Text, 0)                             \
  X(IconWarning, IconWarning, Bool, Flag, 0)                           \
  X(IconStop, IconStop, Bool, Flag, 0)                                 \
  X(IconInfo, IconInfo, Bool, Flag, 0)                                 \
  X(Option232, Option232, Bool, Flag, 0)                               \
  X(Maximize, Maximize, Bool, Flag, 0)                                 \
  X(Percent, Percent, Int, Int, 0)                                     \
  X(UpdateNow, UpdateNow, Bool, Flag, 0)                               \
  X(ZoomBox, ZoomBox, Bool, Flag, 0)                                   \
  X(Reversed, Reversed, Bool, Flag, 0)                                 \
  X(WaitforClose, WaitforClose, Bool, Flag, 0)                         \
  X(BeforeTitle, BeforeTitle, Text, Text, 0)                           \
  X(AfterTitle, AfterTitle, Text, Text, 0)                             \
  X(Option250, Option250, Bool, Flag, 0)                               \
  X(FontHandle, Font, FontHandle, FontHandle, 0)                       \
  X(SetCenter, SetCenter, Text, Text, 0)                               \
  X(Placement, Center, Bool, Code, 1)                                  \
  X(Placement, CenterX, Bool, Code, 10)                                \
  X(Placement, CenterY, Bool, Code, 11)                                \
  X(Placement, JustBottomCenter, Bool, Code, 7)                        \
  X(Placement, JustBottomLeft, Bool, Code, 8)                          \
  X(Placement, JustBottomRight, Bool, Code, 6)                         \
  X(Placement, JustTopCenter, Bool, Code, 3)                           \
  X(Placement, JustTopLeft, Bool, Code, 2)                             \
  X(Placement, JustTopRight, Bool, Code, 4)                            \
  X(Placement, Placement, Int, Int, 0)                                 \
  X(Just, Just, Text, Text, 0)                                         \
  X(TextPlacement, TextCenter, Bool, Code, 1)                          \
  X(TextPlacement, TextTop, None, Code, 3)                             \
  X(TextJust, TextJust, Text, Text, 0)                                 \
  X(Filled, Filled, Bool, Flag, 0)                                     \
  X(FullScreen, FullScreen, Bool, Flag, 0)                             \
  X(LineCaps, LineCaps, Text, Text, 0)                                 \
  X(Tension, Tension, Float, Float, 0)                                 \
  X(JoinType, JoinType, Text, Text, 0)                                 \
  X(GradientColor, GradientColor, ColorAddress, ColorAddress, 0)       \
  X(PenGradientColor, PenGradientColor, ColorAddress, ColorAddress, 0) \
  X(BorderColor, BorderColor, ColorAddress, ColorAddress, 0)           \
  X(WinGradient, WinGradient, RectFloat, Gradient, 0)                  \
  X(WinGradient, WinGradient, Float, Gradient, 0)                      \
  X(WinPenGradient, WinPenGradient, RectFloat, Gradient, 0)            \
  X(WinPenGradient, WinPenGradient, Float, Gradient, 0)                \
  X(Region, ClipRegion, Rect, Region, 1)                               \
  X(Region, SetRegion, Rect, Region, 0)

// The parameter list of each argument form.
#define QUOR_KW_PARAMS_None
#define QUOR_KW_PARAMS_Bool bool a
#define QUOR_KW_PARAMS_Int int a
#define QUOR_KW_PARAMS_Float float a
#define QUOR_KW_PARAMS_Double double a
#define QUOR_KW_PARAMS_Text const char* a
#define QUOR_KW_PARAMS_FontHandle HFONT a
#define QUOR_KW_PARAMS_Point POINT a
#define QUOR_KW_PARAMS_IntInt int a, int b
#define QUOR_KW_PARAMS_Pointf CfPointf a
#define QUOR_KW_PARAMS_PointDouble CfPoint a
#define QUOR_KW_PARAMS_Color RgbColor a
#define QUOR_KW_PARAMS_ColorAddress const stColorGradient_t* a
#define QUOR_KW_PARAMS_Rect RECT a
#define QUOR_KW_PARAMS_RectFloat RECT a, float b
#define QUOR_KW_PARAMS_Size SIZE a
#define QUOR_KW_PARAMS_GradientInt stColorGradient_t a, int b

namespace kw {
#define QUOR_KW_DECLARE(id, name, form, kind, extra) kwType::ckw name(QUOR_KW_PARAMS_##form);
QUOR_KW_FACTORIES(QUOR_KW_DECLARE)
#undef QUOR_KW_DECLARE
}  // namespace kw

// [SECTION] The factory table

template <class Entry>
struct tKwFactoryRow {
  int id;
  const char* name;
  const char* form;  // the argument form, as in QUOR_KW_PARAMS_<form>
  eKwKind kind;
  int extra;
  // Calls the factory with the sample arguments of its form: true, 7, 2.5f, 0.1, the text
  // "sample", the font handle kKwSampleFont, POINT {3, 7}, the ints 3 and 7, CfPointf {1.5, 2.5},
  // CfPoint {1.5, 2.5}, RgbColor (17, 34, 51), the address of kKwSampleGradient, RECT {1, 2, 3, 4}
  // (with the angle 2.5), SIZE {3, 7}, and kKwSampleGradient with the width 7.
  Entry (*sample)();
};
using stKwFactoryRow_t = tKwFactoryRow<kwType::ckw>;
inline constexpr uintptr_t kKwSampleFont = 0x1234;
inline constexpr stColorGradient_t kKwSampleGradient{true, false, 128, 255, RgbColor(1, 2, 3), RgbColor()};

std::span<const stKwFactoryRow_t> KwFactoryTable();
// The value kind of an option id, false for an id no factory produces.
bool KwKindOf(int id, eKwKind* kind);

}  // namespace Quor
