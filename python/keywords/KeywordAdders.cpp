// The keyword-adding functions of both list families: the name table's id and a converted value
// choose the factory, and the entry goes into the call's list. Texts and colour records are copied
// into the list's own pool first, so the entries never point at the caller's temporaries.
//
// [SECTION] Pool
// [SECTION] General family   ids of the general name table -> kw:: factories
// [SECTION] Vector family    ids of the vector name table -> vkw:: factories
#include <cstring>

#include "options/KwFactories.h"
#include "options/VectorKw.h"
#include "python/Convert.h"
#include "python/DebugOut.h"
#include "python/keywords/KeywordProcessor.h"

namespace Quorbind {

using Quor::CfPoint;
using Quor::CfPointf;
using Quor::CString;
using Quor::RgbColor;
using Quor::stColorGradient_t;
namespace kw = Quor::kw;
namespace vkw = Quor::vkw;

// [SECTION] Pool

const char* KeywordTextPool::Keep(const char* text) {
  // Slots are taken in turn and never given back here, so once the pool is full each further call
  // gets null and the caller has to go without the text. The returned pointer is the slot's own
  // buffer: it holds only as long as the pool lives and the slot is not written again.
  if (Full()) return nullptr;
  std::string& slot = slots[used++];
  // A text that already is this slot's buffer needs no copy. A null text is stored as an empty
  // string, so a null result can only mean that the pool was full.
  if (slot.c_str() != text) slot = text ? text : "";
  return slot.c_str();
}

const stColorGradient_t* stKeywordPool_t::KeepColor(const stColorGradient_t& color) {
  // Null means that all kColors records are in use. Nothing is overwritten in that case, because
  // earlier entries may still point at the records already kept.
  if (colorsUsed >= kColors) return nullptr;
  colors[colorsUsed] = color;
  // The address is taken before the count moves on: with colorsUsed at 0 the record goes into
  // colors[0], the address of colors[0] is returned, and colorsUsed becomes 1.
  return &colors[colorsUsed++];
}

namespace {

// The format must hold exactly one %s, which receives the keyword's name. A null name is printed
// as an empty string, since passing null to %s is undefined.
void Internal(const char* format, const char* name) {
  CString text;
  text.Printf(format, name ? name : "");
  Debug(kDebugInternal, text.GetText());
}

// Answers true when the name is unusable, so that an adder can return at once; the adder passes
// its own name to mark the log line. The adders test this before the id, so a bad name is logged
// even when the id is null too, while a null id under a good name ends the call with no log line.
bool BadName(const char* name, const char* adder) {
  if (name && *name) return false;
  CString text;
  text.Printf("%s() called with invalid Keyword (null or empty string)", adder);
  Debug(kDebugInternal, text.GetText());
  return true;
}

// The event words (peek and its synonyms): accepted as flags and dropped without a word, since the
// toolkit reads them from option text only.
constexpr int kSilentFlagId = 116;

// Common start of the text adders: the pool's slot for the text, or null (nothing to add).
template <class List>
const char* TakeText(const char* value, const int* id, List& list, const char* name) {
  if (list.pool.TextsFull()) return nullptr;  // silently: the text still reaches the option text
  if (BadName(name, "AddStrKeyword") || !id) return nullptr;
  // An empty text is turned away before the pool is asked for a slot, so it costs none. It is
  // logged and gives no entry, which means that a keyword cannot be set to an empty string through
  // the text adders.
  if (!value || !*value) {
    Internal("AddStrKeyword() called with invalid input string: keyword = %s", name);
    return nullptr;
  }
  // The text is kept before the adder looks at the id's value, so a text whose id has no case in
  // the text adder has been put in the pool all the same.
  return list.pool.KeepText(value);
}

// Adds the factory's entry for a colour record kept in the list's pool.
template <class Make>
void AddKeptColor(KwList& list, const stColorGradient_t& color, Make make) {
  // The factory runs only with a pointer into the pool, never with the address of the color
  // parameter, which may be a temporary of the caller. When the colour pool is full the entry is
  // left out and no log line is written. The entry points at the pool's record, so the list's pool
  // must outlive any use of the entry.
  if (const stColorGradient_t* kept = list.pool.KeepColor(color)) list.Add(make(kept));
}

}  // namespace

// [SECTION] General family

namespace Utils {

// Handles keywords whose value is a yes or no. A false value still adds an entry, so center=False
// and no center at all are different lists: id 7 with v false adds kw::Center(false).
void AddBoolKeyword(bool v, const int* id, KwList& list, const char* name) {
  if (BadName(name, "AddBoolKeyword") || !id) return;
  // The case numbers are ids of the general name table and must change together with it. The
  // vector family numbers its words separately: 22 is NumbersOnly here but ShowCenter in the
  // VkwList overload, so cases cannot be copied from one family to the other.
  switch (*id) {
    case 2:
      list.Add(kw::ResizeOk(v));
      return;
    case 7:
      list.Add(kw::Center(v));
      return;
    case 8:
      list.Add(kw::CenterX(v));
      return;
    case 9:
      list.Add(kw::CenterY(v));
      return;
    case 10:
      list.Add(kw::CenterXY(v));
      return;
    case 11:
      list.Add(kw::TextCenter(v));
      return;
    case 12:
      list.Add(kw::Horz(v));
      return;
    case 13:
      list.Add(kw::Vert(v));
      return;
    case 18:
      list.Add(kw::WinColors(v));
      return;
    case 19:
      list.Add(kw::Password(v));
      return;
    case 20:
      list.Add(kw::ReadOnly(v));
      return;
    case 21:
      list.Add(kw::MultiLine(v));
      return;
    case 22:
      list.Add(kw::NumbersOnly(v));
      return;
    case 23:
      list.Add(kw::WantReturn(v));
      return;
    case 26:
      list.Add(kw::RealTime(v));
      return;
    case 27:
      list.Add(kw::DirectDraw(v));
      return;
    case 38:
      list.Add(kw::LabelLeft(v));
      return;
    case 39:
      list.Add(kw::LabelRight(v));
      return;
    case 40:
      list.Add(kw::LabelTop(v));
      return;
    case 41:
      list.Add(kw::LabelBottom(v));
      return;
    case 42:
      list.Add(kw::JustBottomCenter(v));
      return;
    case 43:
      list.Add(kw::JustBottomLeft(v));
      return;
    case 44:
      list.Add(kw::JustBottomRight(v));
      return;
    case 45:
      list.Add(kw::JustTopCenter(v));
      return;
    case 46:
      list.Add(kw::JustTopLeft(v));
      return;
    case 47:
      list.Add(kw::JustTopRight(v));
      return;
    // default=True/False: the number 1 or 0, as the option text's T and F mean, for every control
    // and dialog that reads its default as a number.
    case 48:
      // The conditional gives an int, so True and False reach the factory in the same type as
      // default=1 and default=0 do through AddIntKeyword.
      list.Add(kw::Default(v ? 1 : 0));
      return;
    case 50:
      list.Add(kw::Reversed(v));
      return;
    case 51:
      list.Add(kw::NoCancel(v));
      return;
    case 52:
      list.Add(kw::NoClose(v));
      return;
    case 55:
      list.Add(kw::NoAutoUpdate(v));
      return;
    case 56:
      list.Add(kw::ProgressBar(v));
      return;
    case 58:
      list.Add(kw::WaitforClose(v));
      return;
    case 59:
      list.Add(kw::Border(v));
      return;
    case 60:
      list.Add(kw::NoBorder(v));
      return;
    case 61:
      list.Add(kw::ThickBorder(v));
      return;
    case 62:
      list.Add(kw::Recessed(v));
      return;
    case 63:
      list.Add(kw::VScroll(v));
      return;
    case 64:
      list.Add(kw::HScroll(v));
      return;
    case 65:
      list.Add(kw::IconInfo(v));
      return;
    case 66:
      list.Add(kw::IconStop(v));
      return;
    case 67:
      list.Add(kw::IconWarning(v));
      return;
    case 69:
      list.Add(kw::ZoomBox(v));
      return;
    case 70:
      list.Add(kw::ArrowBox(v));
      return;
    case 71:
      list.Add(kw::NoBlanks(v));
      return;
    case 72:
      list.Add(kw::CancelOk(v));
      return;
    case 73:
      list.Add(kw::Maximize(v));
      return;
    case 76:
      list.Add(kw::Hidden(v));
      return;
    case 79:
      list.Add(kw::FullScreen(v));
      return;
    case 80:
      list.Add(kw::AutoCapture(v));
      return;
    case 81:
      list.Add(kw::Popup(v));
      return;
    case 83:
      list.Add(kw::AsFloat(v));
      return;
    case 97:
      list.Add(kw::AllowRollover(v));
      return;
    case 98:
      list.Add(kw::UpdateNow(v));
      return;
    case 99:
      list.Add(kw::Filled(v));
      return;
    case 102:
      list.Add(kw::BindToWindow(v));
      return;
    case 103:
      list.Add(kw::DontPromote(v));
      return;
    // Needs its own case, or the id would fall to the default branch and be logged as unknown.
    // Only a bool value is passed over this way; the int, float and text adders have no case for
    // this id and log it.
    case kSilentFlagId:
      return;
    default:
      // Reached when the id is valid but has no bool form, such as 30, which takes a pair. The
      // list is left as it was, and since the adder returns nothing, the log line is the only sign
      // of it.
      Internal("Could not find keyword function in AddBoolKeyword(): keyword = %s", name);
  }
}

// Handles whole-number values. Most cases hand the int on unchanged; the pads are clamped first,
// and the ids whose factory is given a float use the converted copy.
void AddIntKeyword(int v, const int* id, KwList& list, const char* name) {
  if (BadName(name, "AddIntKeyword") || !id) return;
  // A float holds whole numbers exactly only up to 16777216, so 16777217 would arrive as 16777216.
  // That is why only ids 92, 109 to 112 and 114 use f, while sizes and ids such as 77 and 115 keep
  // the int.
  float f = (float)v;
  switch (*id) {
    // Offsets and pads are added to places and sizes wherever they are used: they enter held
    // within the coordinate bound, so that no widget's sum runs past int.
    case 5:
    // Two ids of the name table lead to one pad entry, 5 and 28 for x, 6 and 29 for y. Code that
    // reads the list cannot tell which of the two words was given.
    case 28:
      list.Add(kw::PadX(Quor::ClampCoord(v)));
      return;
    case 6:
    case 29:
      list.Add(kw::PadY(Quor::ClampCoord(v)));
      return;
    case 35:
      // Ids 35, 36 and 48 have cases in the int, float and text adders, so an entry for one of
      // them may carry any of these kinds of value. A change to one of the adders should be
      // checked against the other two.
      list.Add(kw::Font(v));
      return;
    case 36:
      list.Add(kw::LabelFont(v));
      return;
    case 48:
      list.Add(kw::Default(v));
      return;
    case 68:
      list.Add(kw::Percent(v));
      return;
    case 77:
      list.Add(kw::Width(v));
      return;
    case 78:
      list.Add(kw::Height(v));
      return;
    case 84:
      list.Add(kw::PenSize(v));
      return;
    case 91:
      list.Add(kw::AngleDeg(v));
      return;
    case 92:
      list.Add(kw::Angle(f));
      return;
    case 93:
      list.Add(kw::Opacity(v));
      return;
    case 109:
      list.Add(kw::GradientAngle(f));
      return;
    case 110:
      list.Add(kw::PenGradientAngle(f));
      return;
    case 111:
      list.Add(kw::GradientAngleRad(f));
      return;
    case 112:
      list.Add(kw::PenGradientAngleRad(f));
      return;
    case 114:
      list.Add(kw::Tension(f));
      return;
    case 115:
      list.Add(kw::ID(v));
      return;
    default:
      Internal("Could not find keyword function in AddIntKeyWord(): keyword = %s", name);
  }
}

// Handles fractional values. The pad ids 5, 6, 28 and 29 have no case here, so a float given for a
// pad is logged and adds nothing, while the same pad given as an int is accepted.
void AddFloatKeyword(double value, const int* id, KwList& list, const char* name) {
  if (BadName(name, "AddFloatKeyword") || !id) return;
  float v = (float)value;
  // The whole-number form serves ids 68, 93 and 115, which are given an int just as in
  // AddIntKeyword. The other cases pass the float on with its fraction.
  int i = TruncateFloat(v);
  switch (*id) {
    case 35:
      list.Add(kw::Font(v));
      return;
    case 36:
      list.Add(kw::LabelFont(v));
      return;
    case 48:
      list.Add(kw::Default(v));
      return;
    case 68:
      list.Add(kw::Percent(i));
      return;
    case 77:
      list.Add(kw::Width(v));
      return;
    case 78:
      list.Add(kw::Height(v));
      return;
    case 84:
      list.Add(kw::PenSize(v));
      return;
    case 91:
      list.Add(kw::AngleDeg(v));
      return;
    case 92:
      list.Add(kw::Angle(v));
      return;
    case 93:
      list.Add(kw::Opacity(i));
      return;
    case 107:
      // Ids 107 and 108 come in two forms: a lone number lands here, and a rectangle goes through
      // AddSizeRectKeyword, which calls the same factories with the rectangle and 0.0f.
      list.Add(kw::WinGradient(v));
      return;
    case 108:
      list.Add(kw::WinPenGradient(v));
      return;
    case 109:
      list.Add(kw::GradientAngle(v));
      return;
    case 110:
      list.Add(kw::PenGradientAngle(v));
      return;
    case 111:
      list.Add(kw::GradientAngleRad(v));
      return;
    case 112:
      list.Add(kw::PenGradientAngleRad(v));
      return;
    case 114:
      list.Add(kw::Tension(v));
      return;
    case 115:
      list.Add(kw::ID(i));
      return;
    default:
      Internal("Could not find keyword function in AddFloatKeyword(): keyword = %s", name);
  }
}

void AddStrKeyword(const char* value, const int* id, KwList& list, const char* name) {
  // From here on the pooled copy v must be used, not value, whose buffer belongs to the caller.
  // TakeText has also checked the id, so a non-null v means that *id may be read.
  const char* v = TakeText(value, id, list, name);
  if (!v) return;
  switch (*id) {
    case 0:
    case 1:
      list.Add(kw::Options(v));
      return;
    case 3:
      list.Add(kw::AfterTitle(v));
      return;
    case 4:
      list.Add(kw::BeforeTitle(v));
      return;
    case 14:
      list.Add(kw::LabelColor(v));
      return;
    case 15:
      list.Add(kw::ValueColor(v));
      return;
    case 24:
      list.Add(kw::TitleCell(v));
      return;
    case 25:
      list.Add(kw::Title(v));
      return;
    // Three ids give one and the same text colour entry. AddColorKeyword groups the same three, so
    // that a colour name and an RGB value act alike for each of them; keep the two groups in step.
    case 31:
    case 33:
    case 34:
      list.Add(kw::TextColor(v));
      return;
    case 32:
      list.Add(kw::BgColor(v));
      return;
    case 35:
      list.Add(kw::Font(v));
      return;
    case 36:
      list.Add(kw::LabelFont(v));
      return;
    case 37:
      list.Add(kw::Label(v));
      return;
    case 48:
      list.Add(kw::Default(v));
      return;
    case 49:
      list.Add(kw::Style(v));
      return;
    case 85:
      // The pen colour is handed over as a record and not as a pointer, so it needs no slot in the
      // colour pool and is still added when that pool is full. Ids 86 to 88 do go through the
      // pool.
      list.Add(kw::PenColor(stColorGradient_t::FromText(v), -1));
      return;
    case 86:
      // A border colour given as text draws on both pools: TakeText has kept the text, and the
      // record made from it now needs a colour slot. If either pool is full there is no entry. The
      // lambda names the factory, which AddKeptColor calls once the record has its place.
      AddKeptColor(list, stColorGradient_t::FromText(v), [](auto* c) { return kw::BorderColor(c); });
      return;
    // The gradients' second colours read colour text as the border colour does, so a name or "r,g,b"
    // grades the fill as its (r, g, b) form would.
    case 87:
      AddKeptColor(list, stColorGradient_t::FromText(v), [](auto* c) { return kw::GradientColor(c); });
      return;
    case 88:
      AddKeptColor(list, stColorGradient_t::FromText(v), [](auto* c) { return kw::PenGradientColor(c); });
      return;
    case 94:
      list.Add(kw::SetCenter(v));
      return;
    case 95:
      list.Add(kw::Just(v));
      return;
    case 96:
      list.Add(kw::TextJust(v));
      return;
    case 100:
      list.Add(kw::LineCaps(v));
      return;
    case 101:
      list.Add(kw::AutoDraw(v));
      return;
    case 113:
      list.Add(kw::JoinType(v));
      return;
    default:
      Internal("Could not find keyword function in AddStrKeyword(): keyword = %s", name);
  }
}

void AddColorKeyword(RgbColor v, const int* id, KwList& list, const char* name) {
  if (BadName(name, "AddColorKeyword") || !id) return;
  // Ids 85 to 88 want a gradient record, the others take the RgbColor as it is. This record is a
  // local that ends with the call, so a factory that takes a pointer must get the pool's copy
  // through AddKeptColor; the address of record itself would dangle in the list.
  stColorGradient_t record = stColorGradient_t::FromRgb(v);
  switch (*id) {
    case 14:
      list.Add(kw::LabelColor(v));
      return;
    case 15:
      list.Add(kw::ValueColor(v));
      return;
    case 31:
    case 33:
    case 34:
      list.Add(kw::TextColor(v));
      return;
    case 32:
      list.Add(kw::BgColor(v));
      return;
    case 85:
      list.Add(kw::PenColor(record, -1));
      return;
    case 86:
      AddKeptColor(list, record, [](auto* c) { return kw::BorderColor(c); });
      return;
    case 87:
      AddKeptColor(list, record, [](auto* c) { return kw::GradientColor(c); });
      return;
    case 88:
      AddKeptColor(list, record, [](auto* c) { return kw::PenGradientColor(c); });
      return;
    default:
      Internal("Could not find keyword function in AddColorKeyword(): keyword = %s", name);
  }
}

// Handles four-number values: the regions, and the rectangle form of the window gradients, whose
// number form is in AddFloatKeyword.
void AddSizeRectKeyword(RECT v, const int* id, KwList& list, const char* name) {
  if (BadName(name, "AddSizeRectKeyword") || !id) return;
  switch (*id) {
    case 104:
      list.Add(kw::BoundBox(v));
      return;
    case 105:
      list.Add(kw::SetRegion(v));
      return;
    case 106:
      list.Add(kw::ClipRegion(v));
      return;
    case 107:
      list.Add(kw::WinGradient(v, 0.0f));
      return;
    case 108:
      list.Add(kw::WinPenGradient(v, 0.0f));
      return;
    default:
      Internal("Could not find keyword function in AddSizeRectKeyword(): keyword = %s", name);
  }
}

void AddCPointKeyword(POINT v, const int* id, KwList& list, const char* name) {
  if (BadName(name, "AddCPointKeyword") || !id) return;
  switch (*id) {
    case 30:
      list.Add(kw::Range(v));
      return;
    case 74:
      // The pair is read as width, then height: (640, 480) arrives as x 640 and y 480 and becomes
      // a SIZE with cx 640 and cy 480.
      list.Add(kw::Size(SIZE{v.x, v.y}));
      return;
    case 75:
      list.Add(kw::Pos(v));
      return;
    default:
      Internal("Could not find keyword function in AddCPointKeyword(): keyword = %s", name);
  }
}

// Handles a pair of fractional numbers, which only the range keyword accepts. A range of whole
// numbers goes through AddCPointKeyword under the same id 30 and keeps its ints, so the entry for
// a range can hold either kind of pair.
void AddCfPointfKeyword(CfPoint v, const int* id, KwList& list, const char* name) {
  if (BadName(name, "AddCfPoinftKeyword") || !id) return;
  switch (*id) {
    case 30:
      // Both ends are narrowed to float, so a bound with more digits than a float can hold is
      // rounded here.
      list.Add(kw::Range(CfPointf{(float)v.x, (float)v.y}));
      return;
    default:
      Internal("Could not find keyword function in AddCfPoinftKeyword(): keyword = %s", name);
  }
}

// No general keyword takes its value in this form, so after the usual checks the call is only
// logged and the list stays unchanged. The vector overload does have a use for it, under id 21.
void AddCfPointKeyword(CfPoint, const int* id, KwList&, const char* name) {
  if (BadName(name, "AddCfPointKeyword") || !id) return;
  Internal("Could not find keyword function in AddCfPointKeyword(): keyword = %s", name);
}

// [SECTION] Vector family

namespace {

// The end-cap word: laid out as the begin-cap word is.
Quor::vkwType::ckw EndCapWord(const char* text) {
  // Builds a begin-cap entry and then changes only its id, so both caps hold their text in the
  // same way and a change to the layout of vkw::BegCap reaches the end cap too. The text must
  // already be in the pool, as it is when AddStrKeyword calls this.
  Quor::vkwType::ckw entry = vkw::BegCap(text);
  entry.id = Quor::vkwId::EndCap;
  return entry;
}

}  // namespace

// The type of the list picks the overload: a VkwList brings ids of the vector name table, which
// mean other words than the same numbers in the general family.
void AddBoolKeyword(bool v, const int* id, VkwList& list, const char* name) {
  if (BadName(name, "AddBoolKeyword") || !id) return;
  switch (*id) {
    case 0:
      list.Add(vkw::LabelUp(v));
      return;
    case 22:
      // True stands for a default colour, cyan (0, 255, 255); a colour or a text for the same id
      // goes through AddColorKeyword or AddStrKeyword. False adds nothing and is not logged,
      // unlike the general flags, which add their entry for false as well.
      if (v) list.Add(vkw::ShowCenter(RgbColor(0, 255, 255)));
      return;
    default:
      Internal("Could not find keyword function in AddBoolKeyword(): keyword = %s", name);
  }
}

// Ids 10, 15, 16 and 19 have a number case only here: a float for one of them reaches the default
// branch of AddFloatKeyword, is logged and adds nothing.
void AddIntKeyword(int v, const int* id, VkwList& list, const char* name) {
  if (BadName(name, "AddIntKeyword") || !id) return;
  switch (*id) {
    case 7:
      list.Add(vkw::BegCapSize(v));
      return;
    case 8:
      list.Add(vkw::EndCapSize(v));
      return;
    case 9:
      list.Add(vkw::CapSize(v));
      return;
    case 10:
      list.Add(vkw::Opacity(v));
      return;
    case 12:
      list.Add(vkw::Angle(v));
      return;
    case 13:
      list.Add(vkw::AngleRad((double)v));
      return;
    case 14:
      list.Add(vkw::Font(v));
      return;
    case 15:  // held within the coordinate bound, as the window keywords' pads are
      list.Add(vkw::PadX(Quor::ClampCoord(v)));
      return;
    case 16:
      list.Add(vkw::PadY(Quor::ClampCoord(v)));
      return;
    case 19:
      list.Add(vkw::LabelOpacity(v));
      return;
    default:
      Internal("Could not find keyword function in AddIntKeyWord(): keyword = %s", name);
  }
}

void AddFloatKeyword(double value, const int* id, VkwList& list, const char* name) {
  if (BadName(name, "AddFloatKeyword") || !id) return;
  float v = (float)value;
  switch (*id) {
    case 7:
      list.Add(vkw::BegCapSize(v));
      return;
    case 8:
      list.Add(vkw::EndCapSize(v));
      return;
    case 9:
      list.Add(vkw::CapSize(v));
      return;
    case 12:
      list.Add(vkw::Angle(v));
      return;
    case 13:
      list.Add(vkw::AngleRad(v));
      return;
    case 14:
      // A fractional font number is cut to an int here, whereas the general family passes the
      // float to its font factory unchanged.
      list.Add(vkw::Font(TruncateFloat(v)));
      return;
    default:
      Internal("Could not find keyword function in AddFloatKeyword(): keyword = %s", name);
  }
}

void AddStrKeyword(const char* value, const int* id, VkwList& list, const char* name) {
  // The same template serves both families, so the vector list follows the same rules: a full
  // pool, a bad name, a null id or an empty text gives no entry, and v points into this list's own
  // pool.
  const char* v = TakeText(value, id, list, name);
  if (!v) return;
  switch (*id) {
    case 1:
      list.Add(vkw::Color(v));
      return;
    case 2:
      list.Add(vkw::LabelColor(v));
      return;
    case 3:
      list.Add(vkw::BegCapColor(v));
      return;
    case 4:
      list.Add(vkw::EndCapColor(v));
      return;
    case 5:
      list.Add(vkw::BegCap(v));
      return;
    case 6:
      // Id 6 goes through the local helper and not straight to a vkw factory, because the entry is
      // a begin-cap one under the end cap's id.
      list.Add(EndCapWord(v));
      return;
    case 11:
      list.Add(vkw::Title(v));
      return;
    case 14:
      list.Add(vkw::Font(v));
      return;
    case 17:
      list.Add(vkw::Just(v));
      return;
    case 18:
      list.Add(vkw::TextSize(v));
      return;
    case 20:
      list.Add(vkw::LabelAngle(v));
      return;
    case 22:
      list.Add(vkw::ShowCenter(v));
      return;
    case 23:
      list.Add(vkw::LineCaps(v));
      return;
    default:
      Internal("Could not find keyword function in AddStrKeyword(): keyword = %s", name);
  }
}

// These factories take the RgbColor by value, so unlike ids 86 to 88 of the general family no
// colour record is pooled. The five ids handled here also have text cases in AddStrKeyword, so
// each of these colours can be given either way.
void AddColorKeyword(RgbColor v, const int* id, VkwList& list, const char* name) {
  if (BadName(name, "AddColorKeyword") || !id) return;
  switch (*id) {
    case 1:
      list.Add(vkw::Color(v));
      return;
    case 2:
      list.Add(vkw::LabelColor(v));
      return;
    case 3:
      list.Add(vkw::BegCapColor(v));
      return;
    case 4:
      list.Add(vkw::EndCapColor(v));
      return;
    case 22:
      list.Add(vkw::ShowCenter(v));
      return;
    default:
      Internal("Could not find keyword function in AddColorKeyword(): keyword = %s", name);
  }
}

// No vector keyword takes a rectangle: the value is ignored, the keyword is logged, and the list
// is not touched.
void AddSizeRectKeyword(RECT, const int* id, VkwList&, const char* name) {
  if (BadName(name, "AddSizeRectKeyword") || !id) return;
  Internal("Could not find keyword function in AddSizeRectKeyword(): keyword = %s", name);
}

// The centre, id 21, is the only vector keyword that takes a pair. Whole numbers arrive here and
// fractional ones in AddCfPointKeyword below, so both switches need a case for any new keyword
// that should accept either.
void AddCPointKeyword(POINT v, const int* id, VkwList& list, const char* name) {
  if (BadName(name, "AddCPointKeyword") || !id) return;
  switch (*id) {
    case 21:
      list.Add(vkw::SetCenter(v));
      return;
    default:
      Internal("Could not find keyword function in AddCPointKeyword(): keyword = %s", name);
  }
}

void AddCfPointKeyword(CfPoint v, const int* id, VkwList& list, const char* name) {
  if (BadName(name, "AddCfPointKeyword") || !id) return;
  switch (*id) {
    case 21:
      // The CfPoint is passed on as it is, so a centre such as (10.5, 20.25) keeps its fractions
      // and is not cut to a POINT.
      list.Add(vkw::SetCenter(v));
      return;
    default:
      Internal("Could not find keyword function in AddCfPointKeyword(): xxx keyword = %s", name);
  }
}

}  // namespace Utils

}  // namespace Quorbind
