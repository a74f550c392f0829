// The functions that make option entries (namespace kw), and how each kind of value is laid out
// in an entry's value area.
// Invariants:
// - Writers and readers of an option agree only through its id. Both the factory functions and
//   KwFactoryTable are generated from the single list QUOR_KW_FACTORIES (id, name, value kind),
//   so they cannot drift apart.
// - Texts and colour records are stored by address and never copied: they must outlive the chain.
// - Factories check nothing; readers validate.
#pragma once

#include <cstdint>
#include <span>

#include "core/Color.h"
#include "core/Points.h"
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
// Columns: option id, factory name, argument form, value kind, extra. The argument forms are
// spelled out by QUOR_KW_PARAMS_<form> in KwFactories.cpp. Extra is, for Code, the code written for
// true (or always, without an argument); for Text, 1 when a null text is stored as empty; for
// Region, the clip flag; otherwise 0.
#define QUOR_KW_FACTORIES(X)                              \
  X(2, PenSize, Int, Int, 0)                              \
  X(3, PenSize, Float, Float, 0)                          \
  X(5, AngleRad, Double, FloatFromDouble, 0)              \
  X(6, AngleDeg, Int, Int, 0)                             \
  X(7, Angle, Float, Float, 0)                            \
  X(7, AngleDeg, Float, Float, 0)                         \
  X(8, PenColor, GradientInt, Pen, 0)                     \
  X(11, GradientCenter, Point, IntPair, 0)                \
  X(12, GradientCenter, PointDouble, FloatPair, 0)        \
  X(13, Opacity, Int, Int, 0)                             \
  X(18, AutoCapture, Bool, Flag, 0)                       \
  X(19, DontPromote, Bool, Flag, 0)                       \
  X(21, GradientAngle, Float, Float, 0)                   \
  X(22, GradientAngleRad, Float, Float, 0)                \
  X(26, PenGradientAngle, Float, Float, 0)                \
  X(27, PenGradientAngleRad, Float, Float, 0)             \
  X(30, BoundBox, Rect, Rect, 0)                          \
  X(31, Hidden, Bool, Flag, 0)                            \
  X(31, Hide, Bool, Flag, 0)                              \
  X(32, ResizeOk, Bool, Flag, 0)                          \
  X(32, Resizeable, Bool, Flag, 0)                        \
  X(33, DirectDraw, Bool, Flag, 0)                        \
  X(34, RealTime, Bool, Flag, 0)                          \
  X(38, Title, Text, Text, 0)                             \
  X(39, Name, Text, Text, 0)                              \
  X(40, ID, Int, Int, 0)                                  \
  X(41, Font, Int, Int, 0)                                \
  X(42, Font, Float, Float, 0)                            \
  X(43, Font, Text, Text, 0)                              \
  X(44, BgColor, Color, ColorPair, 0)                     \
  X(44, BgColorAlt, Color, ColorPair, 0)                  \
  X(45, BgColor, Text, ColorTextPair, 0)                  \
  X(46, FgColor, Color, Color, 0)                         \
  X(46, TextColor, Color, Color, 0)                       \
  X(47, TextColor, Text, Text, 0)                         \
  X(48, NoBorder, Bool, Flag, 0)                          \
  X(49, Child, Bool, Flag, 0)                             \
  X(50, Border, Bool, Flag, 0)                            \
  X(50, BorderAlt, Bool, Flag, 0)                         \
  X(52, Recessed, Bool, Flag, 0)                          \
  X(54, Sunken, Bool, Flag, 0)                            \
  X(55, Transparent, Bool, Flag, 0)                       \
  X(57, Pos, Point, IntPair, 0)                           \
  X(57, Pos, IntInt, IntPair, 0)                          \
  X(58, Options, Text, Text, 0)                           \
  X(59, AsFloat, Bool, Flag, 0)                           \
  X(63, ToolWindow, Bool, Flag, 0)                        \
  X(65, NoTaskbar, Bool, Flag, 0)                         \
  X(66, NoOwner, Bool, Flag, 0)                           \
  X(69, NoSizing, Bool, Flag, 0)                          \
  X(70, NoClose, Bool, Flag, 0)                           \
  X(73, NoAutoUpdate, Bool, Flag, 0)                      \
  X(74, Default, Text, Text, 0)                           \
  X(75, NoTitle, Bool, Flag, 0)                           \
  X(77, NotResizable, Bool, Flag, 0)                      \
  X(84, Option84, Int, Int, 0)                            \
  X(85, PadX, Int, Int, 0)                                \
  X(86, PadY, Int, Int, 0)                                \
  X(102, CenterXY, Bool, Flag, 0)                         \
  X(105, WinColors, Bool, Flag, 0)                        \
  X(106, ValueColor, Color, Color, 0)                     \
  X(107, ValueColor, Text, Text, 0)                       \
  X(108, MinValue, Int, Int, 0)                           \
  X(109, MinValue, Double, FloatFromDouble, 0)            \
  X(110, MaxValue, Int, Int, 0)                           \
  X(111, MaxValue, Double, FloatFromDouble, 0)            \
  X(112, Default, Int, Int, 0)                            \
  X(113, Default, Double, FloatFromDouble, 0)             \
  X(113, Default, Float, Float, 0)                        \
  X(114, Range, Point, IntPair, 0)                        \
  X(114, Range, IntInt, IntPair, 0)                       \
  X(115, Range, Pointf, FloatPair, 0)                     \
  X(116, Group, Text, Text, 0)                            \
  X(118, Horz, Bool, Flag, 0)                             \
  X(119, Vert, Bool, Flag, 0)                             \
  X(120, ShowValue, Bool, Flag, 0)                        \
  X(123, Style, Text, Text, 0)                            \
  X(127, Label, Text, Text, 0)                            \
  X(131, AllowRollover, Bool, Flag, 0)                    \
  X(132, Width, Int, Int, 0)                              \
  X(133, Width, Float, Float, 0)                          \
  X(134, Height, Int, Int, 0)                             \
  X(135, Height, Float, Float, 0)                         \
  X(136, GroupID, Int, Int, 0)                            \
  X(137, AutoDraw, Text, Text, 1)                         \
  X(137, LabelFont, Text, Text, 0)                        \
  X(138, LabelFont, Int, Int, 0)                          \
  X(139, LabelFont, Float, Float, 0)                      \
  X(140, LabelColor, Text, Text, 0)                       \
  X(141, LabelColor, Color, Color, 0)                     \
  X(144, ArrowBox, Bool, Flag, 0)                         \
  X(145, LabelLeft, Bool, Flag, 0)                        \
  X(146, LabelRight, Bool, Flag, 0)                       \
  X(147, LabelTop, Bool, Flag, 0)                         \
  X(148, LabelBottom, Bool, Flag, 0)                      \
  X(149, NoExdent, Bool, Flag, 0)                         \
  X(150, TempEmptyOk, Bool, Flag, 0)                      \
  X(152, MultiLine, Bool, Flag, 0)                        \
  X(153, BindToWindow, Bool, Flag, 0)                     \
  X(153, Password, Bool, Flag, 0)                         \
  X(154, VScroll, Bool, Flag, 0)                          \
  X(155, HScroll, Bool, Flag, 0)                          \
  X(156, ThickBorder, Bool, Flag, 0)                      \
  X(160, ReadOnly, Bool, Flag, 0)                         \
  X(161, FloatsOnly, Bool, Flag, 0)                       \
  X(162, NumbersOnly, Bool, Flag, 0)                      \
  X(166, WantReturn, Bool, Flag, 0)                       \
  X(167, Option167, Bool, Flag, 0)                        \
  X(172, Checked, Bool, Flag, 0)                          \
  X(185, TitleCell, Text, Text, 0)                        \
  X(186, Checkbox, Bool, Flag, 0)                         \
  X(187, RadioButton, Bool, Flag, 0)                      \
  X(188, ValidateGroup, Text, Text, 0)                    \
  X(200, NoBlanks, Bool, Flag, 0)                         \
  X(203, Option203, Bool, Flag, 0)                        \
  X(204, Option204, Bool, Flag, 0)                        \
  X(205, AllowDrag, Bool, Flag, 0)                        \
  X(206, Popup, Bool, Flag, 0)                            \
  X(208, UsingSysMenu, Bool, Flag, 0)                     \
  X(210, CancelOk, Bool, Flag, 0)                         \
  X(212, ProgressBar, Bool, Flag, 0)                      \
  X(214, NoCancel, Bool, Flag, 0)                         \
  X(221, Size, Size, Size, 0)                             \
  X(221, Size, IntInt, Size, 0)                           \
  X(221, SizeAlt, Size, Size, 0)                          \
  X(223, QuorIcon, IntInt, IntPair, 0)                    \
  X(225, YesNoCancel, Bool, Flag, 0)                      \
  X(226, NoPadding, Bool, Flag, 0)                        \
  X(227, DialogName, Text, Text, 0)                       \
  X(228, IconWarning, Bool, Flag, 0)                      \
  X(229, IconStop, Bool, Flag, 0)                         \
  X(230, IconInfo, Bool, Flag, 0)                         \
  X(232, Option232, Bool, Flag, 0)                        \
  X(233, Maximize, Bool, Flag, 0)                         \
  X(237, Percent, Int, Int, 0)                            \
  X(238, UpdateNow, Bool, Flag, 0)                        \
  X(239, ZoomBox, Bool, Flag, 0)                          \
  X(240, Reversed, Bool, Flag, 0)                         \
  X(241, WaitforClose, Bool, Flag, 0)                     \
  X(243, BeforeTitle, Text, Text, 0)                      \
  X(244, AfterTitle, Text, Text, 0)                       \
  X(250, Option250, Bool, Flag, 0)                        \
  X(252, Font, FontHandle, FontHandle, 0)                 \
  X(253, SetCenter, Text, Text, 0)                        \
  X(254, Center, Bool, Code, 1)                           \
  X(254, CenterX, Bool, Code, 10)                         \
  X(254, CenterY, Bool, Code, 11)                         \
  X(254, JustBottomCenter, Bool, Code, 7)                 \
  X(254, JustBottomLeft, Bool, Code, 8)                   \
  X(254, JustBottomRight, Bool, Code, 6)                  \
  X(254, JustTopCenter, Bool, Code, 3)                    \
  X(254, JustTopLeft, Bool, Code, 2)                      \
  X(254, JustTopRight, Bool, Code, 4)                     \
  X(254, Placement, Int, Int, 0)                          \
  X(255, Just, Text, Text, 0)                             \
  X(256, TextCenter, Bool, Code, 1)                       \
  X(256, TextTop, None, Code, 3)                          \
  X(257, TextJust, Text, Text, 0)                         \
  X(260, Filled, Bool, Flag, 0)                           \
  X(261, FullScreen, Bool, Flag, 0)                       \
  X(263, LineCaps, Text, Text, 0)                         \
  X(265, Tension, Float, Float, 0)                        \
  X(267, JoinType, Text, Text, 0)                         \
  X(268, GradientColor, ColorAddress, ColorAddress, 0)    \
  X(269, PenGradientColor, ColorAddress, ColorAddress, 0) \
  X(270, BorderColor, ColorAddress, ColorAddress, 0)      \
  X(271, WinGradient, RectFloat, Gradient, 0)             \
  X(271, WinGradient, Float, Gradient, 0)                 \
  X(272, WinPenGradient, RectFloat, Gradient, 0)          \
  X(272, WinPenGradient, Float, Gradient, 0)              \
  X(273, ClipRegion, Rect, Region, 1)                     \
  X(273, SetRegion, Rect, Region, 0)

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
