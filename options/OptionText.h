// Option text written piece by piece: the records that hold pieces and accumulators, the ring of
// pieces handed out by GetOptText, and the opt:: builders, one per option form.
// Invariants:
// - A piece handed out by GetOptText stays its caller's until 5000 further calls come round to it:
//   callers use pieces at once and never keep them.
// - Nothing is ever cut: a text that outgrows its block moves to a larger one.
// - Text values are always written quoted, in the quote kind the value does not hold, so that the
//   option-text reader gives back exactly the value and nothing inside it reads as an option. A
//   value holding both quote kinds loses the quotes of the kind it holds fewer of (ties: '"').
#pragma once

#include <cstdint>
#include <span>

#include "core/Color.h"

namespace Quor {

struct stOptText_t {
  // Texts of this many characters or more live in the heap block.
  static constexpr int kInlineLimit = 100;
  // The smallest heap blocks of a piece and of an accumulator; larger texts get larger blocks.
  static constexpr int kPieceBlock = 1001;
  static constexpr int kAccumulatorBlock = 1000;

  char text[104];  // the inline text, below kInlineLimit characters
  char* heapText;  // the heap block, or null
  int32_t inlineLength;
  int32_t totalLength;   // length of the heap text
  int32_t heapCapacity;  // bytes in the heap block

  constexpr stOptText_t() : text{}, heapText(nullptr), inlineLength(0), totalLength(0), heapCapacity(0) {}
  ~stOptText_t();
  stOptText_t(const stOptText_t&) = delete;
  stOptText_t& operator=(const stOptText_t&) = delete;

  // The record's text: the heap text when it is non-empty, else the inline text.
  const char* GetText() const { return heapText && heapText[0] ? heapText : text; }
  int GetLength() const { return heapText && heapText[0] ? totalLength : inlineLength; }

  // Empties both texts; the heap block stays for reuse.
  void Empty();
  // Appends to a piece: inline while the whole stays below kInlineLimit, else in the heap block.
  void Append(const char* text);
  void AppendN(const char* text, int count);
  // Appends another record's text to this accumulator and answers the accumulated length.
  int Add(const stOptText_t& piece);

 private:
  bool Reserve(int bytes, int smallest);
};

// The next record of the ring of 5000, emptied.
stOptText_t& GetOptText();

namespace opt {

// The builders of the plain forms, by name, form and key (letter case as written):
//   Word   ' Key,'                 Bool  true: ' Key,', false: ' "",' (an item no lookup matches)
//   Int    ' Key=-12,'             Real  ' Key=1.50000000,' (the value rounded to a float, "%.8f")
//   Text   ' Key="text",'          Color ' Key=\x332211,' (the int's 32-bit pattern in hex; -1 none)
#define QUOR_OPT_BUILDERS(X)              \
  X(AllowDrag, Word, "AllowDrag")         \
  X(AllowRollover, Bool, "AllowRollover") \
  X(AsFloat, Word, "AsFloat")             \
  X(AutoUpdate, Int, "AutoUpdate")        \
  X(Border, Word, "Border")               \
  X(Checked, Bool, "Checked")             \
  X(ControlID, Int, "ControlID")          \
  X(DebugMode, Word, "DebugMode")         \
  X(Default, Int, "Default")              \
  X(Default, Real, "Default")             \
  X(Default, Text, "Default")             \
  X(DirectDraw, Word, "DirectDraw")       \
  X(Disabled, Word, "Disabled")           \
  X(FloatsOnly, Word, "FloatsOnly")       \
  X(Font, Text, "Font")                   \
  X(FontChecked, Text, "FontChecked")     \
  X(FontHigh, Text, "FontHigh")           \
  X(Group, Text, "Group")                 \
  X(GroupID, Int, "GroupID")              \
  X(HScroll, Bool, "HScroll")             \
  X(Hidden, Word, "Hidden")               \
  X(Horz, Word, "Horz")                   \
  X(CenterX, Word, "CenterX")             \
  X(MaxValue, Int, "MaxValue")            \
  X(MaxValue, Real, "MaxValue")           \
  X(MinValue, Int, "MinValue")            \
  X(MinValue, Real, "MinValue")           \
  X(MultiLine, Bool, "MultiLine")         \
  X(Name, Text, "Name")                   \
  X(NoAutoUpdate, Word, "NoAutoUpdate")   \
  X(NoBorder, Word, "NoBorder")           \
  X(NoClose, Word, "NoClose")             \
  X(NoScrollbar, Word, "NoScrollbar")     \
  X(NoSizing, Word, "NoSizing")           \
  X(NoSysMenu, Word, "NoSysMenu")         \
  X(NumbersOnly, Word, "NumbersOnly")     \
  X(Opacity, Int, "Opacity")              \
  X(ReadOnly, Word, "ReadOnly")           \
  X(RealTime, Word, "RealTime")           \
  X(Recessed, Word, "Recessed")           \
  X(ResizeOk, Word, "ResizeOk")           \
  X(Resizeable, Word, "Resizeable")       \
  X(ShowValue, Word, "ShowValue")         \
  X(Style, Text, "Style")                 \
  X(TextCenterX, Word, "TextCenterX")     \
  X(TextLeft, Word, "TextLeft")           \
  X(TextRight, Word, "TextRight")         \
  X(ThickBorder, Word, "ThickBorder")     \
  X(Title, Text, "Title")                 \
  X(Transparent, Word, "Transparent")     \
  X(VScroll, Bool, "VScroll")             \
  X(ValidateGroup, Text, "ValidateGroup") \
  X(ValueColor, Color, "ValueColor")      \
  X(ValueColor, Text, "ValueColor")       \
  X(ValueFont, Text, "ValueFont")         \
  X(Vert, Word, "Vert")                   \
  X(Vertical, Word, "Vertical")           \
  X(WantReturn, Bool, "WantReturn")       \
  X(WinColors, Bool, "WinColors")         \
  X(_NonPrimary, Word, "_NonPrimary")     \
  X(BgChecked, Color, "bgChecked")        \
  X(BgChecked, Text, "bgChecked")         \
  X(BgColor2, Color, "bgColor2")          \
  X(BgColor, Color, "bgColor")            \
  X(BgColor, Text, "bgColor")             \
  X(BgHigh, Color, "bgHigh")              \
  X(BgHigh, Text, "bgHigh")               \
  X(CbTitleCell, Text, "cbTitleCell")     \
  X(FgChecked, Color, "fgChecked")        \
  X(FgChecked, Text, "fgChecked")         \
  X(FgColor, Color, "fgColor")            \
  X(FgColor, Text, "fgColor")             \
  X(FgHigh, Color, "fgHigh")              \
  X(FgHigh, Text, "fgHigh")

#define QUOR_OPT_PARAMS_Word
#define QUOR_OPT_PARAMS_Bool , bool value
#define QUOR_OPT_PARAMS_Int , int value
#define QUOR_OPT_PARAMS_Real , double value
#define QUOR_OPT_PARAMS_Text , const char* value
#define QUOR_OPT_PARAMS_Color , int color

#define QUOR_OPT_DECLARE(name, form, key) stOptText_t& name(stOptText_t& piece QUOR_OPT_PARAMS_##form);
QUOR_OPT_BUILDERS(QUOR_OPT_DECLARE)
#undef QUOR_OPT_DECLARE

// ' Label="text",_Just=3,': a label and its placement code.
stOptText_t& Label(stOptText_t& piece, const char* text, int placement);
// ' bgColor=\x332211,' and, when the second colour is valid, ' bgColor2=\x665544,' behind it. A
// colour with all three components negative is -1 (none).
stOptText_t& BgColor(stOptText_t& piece, const RgbColor& color, const RgbColor& second);
// ' bgColor="red,blue",': two colour texts joined by a comma; without a second text (null or
// empty), ' bgColor="red",'.
stOptText_t& BgColorPair(stOptText_t& piece, const char* text, const char* second);
// The piece emptied, then the value alone between quotes of the kind it does not hold ("text" or
// 'te"xt'): for splicing a caller's text into a key=value text of some other form.
stOptText_t& Quoted(stOptText_t& piece, const char* value);
// 'name="value",' or, without a value, 'name,': no leading blank. A null or empty name is written
// "<EmptyString>", a name longer than 250 characters "<StringTooLong>".
stOptText_t& Word(stOptText_t& piece, const char* name, const char* value = nullptr);

}  // namespace opt

// The plain builders as a table, for tests and tools: name, form and key of each, and a call of
// the builder with the argument of its form taken from an stOptArg_t.
struct stOptArg_t {
  bool flag;
  int number;  // Int and Color
  double real;
  const char* text;
};
struct stOptBuilderRow_t {
  const char* name;
  const char* form;  // "Word", "Bool", "Int", "Real", "Text" or "Color"
  const char* key;
  stOptText_t& (*build)(stOptText_t& piece, const stOptArg_t& arg);
};
std::span<const stOptBuilderRow_t> OptBuilderTable();

// A packed colour: red + 256 * green + 65536 * blue from the low byte of each, or -1 (no colour)
// when all three components are negative.
int PackOptColor(const RgbColor& color);

}  // namespace Quor
