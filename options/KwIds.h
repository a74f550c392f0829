// The option ids by name: kwId for the general keyword options (options/KwFactories.h), vkwId for
// the vector-drawing options (options/VectorKw.h). Each id's number is written here once: the
// factory lists name their ids from these enums, and readers look entries up by name.
// Invariants:
// - The numbers are the published option ids; entries are matched by them, so none may change.
// - One name per id. Where several factories write one id (kw::Hide and kw::Hidden) the name is the
//   usual one; a second name is an alias only where readers give the id another meaning.
// - Where one factory name covers several ids, the plain name is the id of the integer or colour
//   value and a suffix names the other: Float (a float, however given), Text (a text). Fonts are
//   the exception: Font is the text, FontSize the number.
#pragma once

namespace Quor {

namespace kwId {
enum eKwId : int {
  PenSize = 2,
  PenSizeFloat = 3,
  AngleRad = 5,
  AngleDeg = 6,
  AngleDegFloat = 7,  // kw::Angle and kw::AngleDeg with a float
  PenColor = 8,
  GradientCenter = 11,
  GradientCenterFloat = 12,
  Opacity = 13,
  AutoCapture = 18,
  DontPromote = 19,
  GradientAngle = 21,
  GradientAngleRad = 22,
  PenGradientAngle = 26,
  PenGradientAngleRad = 27,
  BoundBox = 30,
  Hidden = 31,    // kw::Hidden, kw::Hide
  ResizeOk = 32,  // kw::ResizeOk, kw::Resizeable
  DirectDraw = 33,
  RealTime = 34,
  Title = 38,
  Name = 39,
  ID = 40,
  FontSize = 41,       // kw::Font with an int
  FontSizeFloat = 42,  // kw::Font with a float
  Font = 43,           // kw::Font with a text
  BgColor = 44,        // kw::BgColor, kw::BgColorAlt
  BgColorText = 45,
  TextColor = 46,  // kw::TextColor, kw::FgColor
  TextColorText = 47,
  NoBorder = 48,
  Child = 49,
  Border = 50,  // kw::Border, kw::BorderAlt
  Recessed = 52,
  Sunken = 54,
  Transparent = 55,
  Pos = 57,
  Options = 58,
  AsFloat = 59,
  ToolWindow = 63,
  NoTaskbar = 65,
  NoOwner = 66,
  NoSizing = 69,
  NoClose = 70,
  NoAutoUpdate = 73,
  DefaultText = 74,
  NoTitle = 75,
  NotResizable = 77,
  Option84 = 84,  // an x position: of a developer control, of a window's text
  PadX = 85,
  PadY = 86,
  CenterXY = 102,
  WinColors = 105,
  ValueColor = 106,
  ValueColorText = 107,
  MinValue = 108,
  MinValueFloat = 109,
  MaxValue = 110,
  MaxValueFloat = 111,
  Default = 112,
  DefaultFloat = 113,
  Range = 114,
  RangeFloat = 115,
  Group = 116,
  Horz = 118,
  Vert = 119,
  ShowValue = 120,
  Style = 123,
  Label = 127,
  AllowRollover = 131,
  Width = 132,
  WidthFloat = 133,
  Height = 134,
  HeightFloat = 135,
  GroupID = 136,
  LabelFont = 137,       // kw::LabelFont with a text
  AutoDraw = LabelFont,  // kw::AutoDraw: a mouse region's drawing style, in the label-font slot
  LabelFontSize = 138,
  LabelFontSizeFloat = 139,
  LabelColorText = 140,
  LabelColor = 141,
  ArrowBox = 144,
  LabelLeft = 145,
  LabelRight = 146,
  LabelTop = 147,
  LabelBottom = 148,
  NoExdent = 149,
  TempEmptyOk = 150,
  MultiLine = 152,
  Password = 153,
  BindToWindow = Password,  // kw::BindToWindow: a mouse region moves with its window
  VScroll = 154,
  HScroll = 155,
  ThickBorder = 156,
  ReadOnly = 160,
  FloatsOnly = 161,
  NumbersOnly = 162,
  WantReturn = 166,
  Option167 = 167,  // a console list box scrolls to its last line
  Checked = 172,
  TitleCell = 185,
  Checkbox = 186,
  RadioButton = 187,
  ValidateGroup = 188,
  NoBlanks = 200,
  Option203 = 203,  // set on the toolkit's own helper windows; read by nothing
  Option204 = 204,  // a developer window embedded in another window
  AllowDrag = 205,
  Popup = 206,
  UsingSysMenu = 208,
  CancelOk = 210,
  ProgressBar = 212,
  NoCancel = 214,
  Size = 221,     // kw::Size, kw::SizeAlt
  MaxSize = 222,  // no factory: the largest size of a QuickForm window
  QuorIcon = 223,
  IconBitmap = 224,  // no factory: the picture of a QuickForm's icon
  YesNoCancel = 225,
  NoPadding = 226,
  DialogName = 227,
  IconWarning = 228,
  IconStop = 229,
  IconInfo = 230,
  Option232 = 232,  // a viewer handles its own window's messages
  Maximize = 233,
  GrowFirstZoom = 236,  // no factory: the first zoom may go above 100%
  Percent = 237,
  UpdateNow = 238,
  ZoomBox = 239,
  Reversed = 240,
  WaitforClose = 241,
  WindowTitle = 242,  // no factory: a viewer's window title
  BeforeTitle = 243,
  AfterTitle = 244,
  Watermark = 245,      // no factory: a viewer shows its watermark
  Option250 = 250,      // shading: of a mouse region, of a shape's fill
  SetCenterCode = 251,  // no factory: a set-centre placement code
  FontHandle = 252,
  SetCenter = 253,
  Placement = 254,  // a placement code: kw::Center, kw::JustTopLeft and kin, kw::Placement
  Just = 255,
  TextPlacement = 256,  // a text placement code: kw::TextCenter, kw::TextTop
  TextJust = 257,
  Filled = 260,
  FullScreen = 261,
  LineCaps = 263,
  Tension = 265,
  JoinType = 267,
  GradientColor = 268,
  PenGradientColor = 269,
  BorderColor = 270,
  WinGradient = 271,
  WinPenGradient = 272,
  Region = 273,  // kw::ClipRegion, kw::SetRegion
};
}  // namespace kwId

namespace vkwId {
enum eVkwId : int {
  BegCap = 0,
  EndCap = 1,  // no factory: the end-cap word, laid out as BegCap's
  BegCapColor = 4,
  EndCapColor = 5,
  BegCapColorText = 6,
  EndCapColorText = 7,
  Color = 8,
  ColorText = 9,
  BegCapSize = 10,
  EndCapSize = 11,
  CapSize = 12,
  Opacity = 13,
  Title = 14,
  Angle = 15,
  AngleFloat = 16,
  AngleRad = 17,
  Font = 19,
  Just = 21,
  PadX = 22,
  PadY = 23,
  TextSize = 25,
  LabelOpacity = 28,
  LabelColor = 29,
  LabelColorText = 30,
  LabelAngle = 32,
  LabelUp = 33,
  SetCenter = 34,
  ShowCenter = 35,
  ShowCenterText = 36,
  FontSize = 37,
  LineCaps = 40,
};
}  // namespace vkwId

}  // namespace Quor
