// Option-text records, the ring of pieces and the builders.
// Sections: Records, The ring, Piece forms, Builders, The builder table
#include "options/OptionText.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "core/Color.h"
#include "core/NumberText.h"
#include "core/String.h"

namespace Quor {

// [SECTION] Records

stOptText_t::~stOptText_t() {
  std::free(heapText);
  heapText = nullptr;
  text[0] = 0;
  inlineLength = totalLength = heapCapacity = 0;
}

// The zero written to heapText[0] matters as much as the lengths: GetText, GetLength and AppendN
// tell heap text from inline text by that byte, so without it the old heap text would come back.
void stOptText_t::Empty() {
  text[0] = 0;
  if (heapText) heapText[0] = 0;
  inlineLength = totalLength = 0;
}

// Gives the heap block room for bytes (terminator included), at least smallest; the contents are
// kept. False when the allocation failed, which leaves the record as it was.
bool stOptText_t::Reserve(int bytes, int smallest) {
  // Growth is exact above the minimum: 151 bytes with kPieceBlock give a block of 1001, while 1500
  // bytes give 1500.
  int want = bytes < smallest ? smallest : bytes;
  if (heapText && heapCapacity >= want) return true;
  auto* block = (char*)std::realloc(heapText, (size_t)want);
  if (!block) return false;
  // A fresh block has undefined contents, and GetText reads heapText[0] to choose between the two
  // texts.
  if (!heapText) block[0] = 0;
  heapText = block;
  heapCapacity = want;
  return true;
}

// Null adds nothing. The bound on strnlen keeps the length within int.
void stOptText_t::Append(const char* more) {
  if (more) AppendN(more, (int)strnlen(more, INT_MAX / 2));
}

void stOptText_t::AppendN(const char* more, int count) {
  if (!more || count <= 0) return;
  // The count is an upper limit; a terminator inside it ends the text earlier.
  int n = (int)strnlen(more, (size_t)count);
  // Keeps the sums below from overflowing int. A text that would pass the limit is left out whole
  // and the record stays unchanged.
  if (!n || n > INT_MAX / 2 - totalLength - inlineLength) return;
  if (heapText && heapText[0]) {
    if (!Reserve(totalLength + n + 1, kPieceBlock)) return;
    std::memcpy(heapText + totalLength, more, (size_t)n);
    totalLength += n;
    heapText[totalLength] = 0;
  } else if (inlineLength + n < kInlineLimit) {
    // At most 99 characters end up here, so the terminator fits the array. With 60 present, 39
    // more stay inline and 40 more go to the heap.
    std::memcpy(text + inlineLength, more, (size_t)n);
    inlineLength += n;
    text[inlineLength] = 0;
  } else {
    // The piece moves to the heap; the inline text stays as it was.
    if (!Reserve(inlineLength + n + 1, kPieceBlock)) return;
    // inlineLength is not reset, because GetText prefers a non-empty heap text: 90 inline
    // characters plus 20 more give totalLength 110 beside an inlineLength of 90.
    std::memcpy(heapText, text, (size_t)inlineLength);
    std::memcpy(heapText + inlineLength, more, (size_t)n);
    totalLength = inlineLength + n;
    heapText[totalLength] = 0;
  }
}

// Unlike AppendN, this puts even short texts in the heap block. When nothing is added it answers
// totalLength unchanged, which is 0 while the record holds inline text only.
int stOptText_t::Add(const stOptText_t& piece) {
  int n = piece.GetLength();
  if (n <= 0 || n > INT_MAX / 2 - totalLength - inlineLength) return totalLength;
  // Adding a record to itself copies first, since growing the block moves the text.
  std::string self;
  const char* more = piece.GetText();
  if (&piece == this) more = (self = more).c_str();
  // The first addition copies the inline text to the front of the block, so the result holds both:
  // 17 inline characters and a piece of 19 give 36.
  if (!heapText || !heapText[0]) {
    if (!Reserve(inlineLength + n + 1, kAccumulatorBlock)) return totalLength;
    std::memcpy(heapText, text, (size_t)inlineLength);
    totalLength = inlineLength;
  } else if (!Reserve(totalLength + n + 1, kAccumulatorBlock)) {
    return totalLength;
  }
  std::memcpy(heapText + totalLength, more, (size_t)n);
  totalLength += n;
  heapText[totalLength] = 0;
  return totalLength;
}

// [SECTION] The ring

namespace {

constexpr int kRingSize = 5000;
// Constant-initialised: usable before any start-up code runs; the blocks are freed at exit.
constinit stOptText_t g_ring[kRingSize];
// A plain integer, read and advanced only while g_ringLock is held.
int32_t g_ringNext = 0;
// 0 is free, 1 is held.
std::atomic<int64_t> g_ringLock{0};

}  // namespace

// Hands out the slots in turn, going from 4999 back to 0. The lock covers picking and emptying the
// record; the caller's own writes happen outside it and rely on the distance of 5000 calls.
stOptText_t& GetOptText() {
  int64_t expected = 0;
  while (
      !g_ringLock.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
    // A failed exchange stores the value it saw in expected. Left at 1, the next try would match a
    // held lock and let two threads in.
    expected = 0;
    std::this_thread::yield();
  }
  stOptText_t& record = g_ring[g_ringNext];
  g_ringNext = (g_ringNext + 1) % kRingSize;
  record.Empty();
  // Release pairs with the acquire above, so the next holder sees the advanced g_ringNext.
  g_ringLock.store(0, std::memory_order_release);
  return record;
}

// [SECTION] Piece forms

namespace {

void AppendChar(stOptText_t& piece, char c) {
  const char one[2] = {c, 0};
  piece.Append(one);
}

// The value between quotes of the kind it does not hold; see the header for both kinds.
void AppendQuoted(stOptText_t& piece, const char* value) {
  if (!value) value = "";
  size_t doubles = 0, singles = 0;
  for (const char* p = value; *p; p++) {
    doubles += *p == '"';
    singles += *p == '\'';
  }
  // Double quotes are the default and win ties. In a"b'c"d there are two doubles and one single,
  // so single quotes go outside and the result is 'a"bc"d'.
  char quote = '"';
  if (doubles && !singles) quote = '\'';
  if (doubles && singles && singles < doubles) quote = '\'';
  AppendChar(piece, quote);
  // Copies the runs between quotes of the chosen kind. A run may be empty, which AppendN ignores.
  for (const char* p = value; *p;) {
    const char* stop = std::strchr(p, quote);
    int n = stop ? (int)(stop - p) : (int)std::strlen(p);
    piece.AppendN(p, n);
    p += n;
    if (*p) p++;  // the quote itself is dropped
  }
  AppendChar(piece, quote);
}

// The piece emptied, then a blank, the word and what follows it.
stOptText_t& StartPiece(stOptText_t& piece, const char* word, const char* after) {
  // The piece is emptied before word and after are read, so neither may point into its own text.
  piece.Empty();
  piece.Append(" ");
  piece.Append(word);
  piece.Append(after);
  return piece;
}

stOptText_t& KeyPiece(stOptText_t& piece, const char* key) { return StartPiece(piece, key, "="); }

stOptText_t& WordPiece(stOptText_t& piece, const char* word) { return StartPiece(piece, word, ","); }

stOptText_t& BoolPiece(stOptText_t& piece, const char* key, bool value) {
  if (value) return WordPiece(piece, key);
  piece.Empty();
  piece.Append(" \"\",");
  return piece;
}

stOptText_t& FormattedPiece(stOptText_t& piece, const char* key, const char* format, auto value) {
  // The longest case is a negative float of 39 integer digits with 8 decimals, 49 characters and
  // the terminator.
  char number[64];
  FormatText(number, sizeof(number), format, value);
  KeyPiece(piece, key).Append(number);
  piece.Append(",");
  return piece;
}

stOptText_t& IntPiece(stOptText_t& piece, const char* key, int value) {
  return FormattedPiece(piece, key, "%d", value);
}

// Rounded to single precision first, so that 0.1 reads '0.10000000'.
stOptText_t& RealPiece(stOptText_t& piece, const char* key, double value) {
  return FormattedPiece(piece, key, "%.8f", (double)(float)value);
}

stOptText_t& ColorPiece(stOptText_t& piece, const char* key, int color) {
  // The backslash is written literally. The cast makes -1 come out as \xffffffff.
  return FormattedPiece(piece, key, "\\x%x", (unsigned)color);
}

stOptText_t& TextPiece(stOptText_t& piece, const char* key, const char* value) {
  AppendQuoted(KeyPiece(piece, key), value);
  piece.Append(",");
  return piece;
}

}  // namespace

// [SECTION] Builders

stOptText_t& opt::Quoted(stOptText_t& piece, const char* value) {
  piece.Empty();
  AppendQuoted(piece, value);
  return piece;
}

int PackOptColor(const RgbColor& c) {
  // Only all three negative mean no colour; a single -1 is masked to 255 below.
  if (c.red < 0 && c.green < 0 && c.blue < 0) return -1;
  // Red 0x11, green 0x22 and blue 0x33 give 0x332211. The masks keep a component from spilling
  // into its neighbour.
  return (c.red & 0xFF) | (c.green & 0xFF) << 8 | (c.blue & 0xFF) << 16;
}

namespace opt {

#define QUOR_OPT_FORWARD_Word
// The leading comma belongs to the macro, so that Word, which expands to nothing, leaves a call
// with two arguments.
#define QUOR_OPT_FORWARD_Bool , value
#define QUOR_OPT_FORWARD_Int , value
#define QUOR_OPT_FORWARD_Real , value
#define QUOR_OPT_FORWARD_Text , value
#define QUOR_OPT_FORWARD_Color , color
// The form picks the helper by token pasting: X(Opacity, Int, "Opacity") defines Opacity(piece,
// int value), which returns IntPiece(piece, "Opacity", value).
#define QUOR_OPT_DEFINE(name, form, key)                         \
  stOptText_t& name(stOptText_t& piece QUOR_OPT_PARAMS_##form) { \
    return form##Piece(piece, key QUOR_OPT_FORWARD_##form);      \
  }
QUOR_OPT_BUILDERS(QUOR_OPT_DEFINE)
#undef QUOR_OPT_DEFINE

stOptText_t& Label(stOptText_t& piece, const char* text, int placement) {
  AppendQuoted(KeyPiece(piece, "Label"), text);
  // Room for the longest int: 7 characters, 11 for the number, the comma and the terminator make
  // 20.
  char code[24];
  std::snprintf(code, sizeof(code), ",_Just=%d,", placement);
  piece.Append(code);
  return piece;
}

stOptText_t& BgColor(stOptText_t& piece, const RgbColor& color, const RgbColor& second) {
  BgColor(piece, PackOptColor(color));
  // The second colour needs a piece of its own from the ring, since a builder empties the piece it
  // is given and would wipe out the first colour.
  if (second.IsValid()) piece.Add(BgColor2(GetOptText(), PackOptColor(second)));
  return piece;
}

stOptText_t& BgColorPair(stOptText_t& piece, const char* text, const char* second) {
  if (!second || !*second) return BgColor(piece, text);
  CString joined(text);
  joined.Append(",");
  joined.Append(second);
  return BgColor(piece, joined.GetText());
}

stOptText_t& Word(stOptText_t& piece, const char* name, const char* value) {
  constexpr size_t kLongestName = 250;
  if (!name || !*name) {
    // The scan stops after 251 characters, enough to tell a name of 250, which passes, from a
    // longer one.
    name = "<EmptyString>";
  } else if (strnlen(name, kLongestName + 1) > kLongestName) {
    name = "<StringTooLong>";
  }
  piece.Empty();
  piece.Append(name);
  // Only null leaves the value out; an empty value is written as name="",.
  if (value) {
    piece.Append("=");
    AppendQuoted(piece, value);
  }
  piece.Append(",");
  return piece;
}

}  // namespace opt

// [SECTION] The builder table

namespace {

#define QUOR_OPT_ARG_Word
#define QUOR_OPT_ARG_Bool , arg.flag
#define QUOR_OPT_ARG_Int , arg.number
#define QUOR_OPT_ARG_Real , arg.real
#define QUOR_OPT_ARG_Text , arg.text
#define QUOR_OPT_ARG_Color , arg.number
// The lambda captures nothing, so it converts to the plain function pointer in the row. The type
// of the argument selects the overload: for Default, arg.number, arg.real and arg.text reach three
// different builders.
#define QUOR_OPT_ROW(name, form, key)                                                 \
  {#name, #form, key, [](stOptText_t& piece, const stOptArg_t& arg) -> stOptText_t& { \
     (void)arg;                                                                       \
     return opt::name(piece QUOR_OPT_ARG_##form);                                     \
   }},
// Rows follow the order of the list. A name can occur more than once, so name and form together
// identify a row.
constexpr stOptBuilderRow_t kBuilders[] = {QUOR_OPT_BUILDERS(QUOR_OPT_ROW)};
#undef QUOR_OPT_ROW

}  // namespace

std::span<const stOptBuilderRow_t> OptBuilderTable() { return kBuilders; }

}  // namespace Quor
