// The console writer's input half: asking for a number on the console until the answer is one.
// Invariants:
// - An answer line holds at most 49 characters; the rest of a longer line is dropped before the
//   next read, so it is never taken for the next answer.
// - The end of the input ends the asking: a script fed from a pipe that runs dry gets the value an
//   empty answer gives, instead of a loop that asks forever.
// - The prompt is text, never a format.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/CQuorkit.h"
#include "app/ConsoleOutput.h"
#include "core/Points.h"
#include "options/KwFactories.h"

namespace Quor {

namespace {

constexpr int kLineLength = 49;

// The options of one question, resolved for the form that asks.
template <class T>
struct stNumberQuestion_t {
  bool hasLowest = false, hasHighest = false, hasDefault = false;
  T lowest = 0, highest = 0, defaultValue = 0;
  bool refuseEmpty = false;
};

int32_t IntOf(const kwType::ckw* e) { return e->Get<int32_t>(); }
float FloatOf(const kwType::ckw* e) { return e->Get<float>(); }
bool FlagOf(const stKwTable_t& table, int id) { return table.Flag(id); }

// A bound or default given as a float is cut toward zero and held within int, the range of the int
// options: one past either end is taken as that end.
stNumberQuestion_t<int64_t> ResolveInteger(const stKwTable_t& t) {
  stNumberQuestion_t<int64_t> q;
  auto take = [&](int intId, int floatId, bool& has, int64_t& out) {
    if (const kwType::ckw* e = t.Get(intId))
      has = true, out = IntOf(e);
    else if (const kwType::ckw* f = t.Get(floatId))
      has = true, out = TruncateToInt(FloatOf(f));
  };
  take(108, 109, q.hasLowest, q.lowest);
  take(110, 111, q.hasHighest, q.highest);
  if (const kwType::ckw* e = t.Get(kwId::Range)) {
    stKwIntPair_t pair = e->Get<stKwIntPair_t>();
    q.hasLowest = q.hasHighest = true;
    q.lowest = pair.x;
    q.highest = pair.y;
  } else if (const kwType::ckw* f = t.Get(kwId::RangeFloat)) {
    stKwFloatPair_t pair = f->Get<stKwFloatPair_t>();
    q.hasLowest = q.hasHighest = true;
    q.lowest = TruncateToInt(pair.x);
    q.highest = TruncateToInt(pair.y);
  }
  take(112, 113, q.hasDefault, q.defaultValue);
  q.refuseEmpty = FlagOf(t, kwId::NoBlanks) || FlagOf(t, kwId::NoCancel);
  return q;
}

stNumberQuestion_t<double> ResolveFloat(const stKwTable_t& t) {
  stNumberQuestion_t<double> q;
  auto take = [&](int floatId, int intId, bool& has, double& out) {
    if (const kwType::ckw* f = t.Get(floatId))
      has = true, out = FloatOf(f);
    else if (const kwType::ckw* e = t.Get(intId))
      has = true, out = IntOf(e);
  };
  take(109, 108, q.hasLowest, q.lowest);
  take(111, 110, q.hasHighest, q.highest);
  if (const kwType::ckw* f = t.Get(kwId::RangeFloat)) {
    stKwFloatPair_t pair = f->Get<stKwFloatPair_t>();
    q.hasLowest = q.hasHighest = true;
    q.lowest = pair.x;
    q.highest = pair.y;
  } else if (const kwType::ckw* e = t.Get(kwId::Range)) {
    stKwIntPair_t pair = e->Get<stKwIntPair_t>();
    q.hasLowest = q.hasHighest = true;
    q.lowest = pair.x;
    q.highest = pair.y;
  }
  take(113, 112, q.hasDefault, q.defaultValue);
  q.refuseEmpty = FlagOf(t, kwId::NoBlanks);
  return q;
}

// An optional minus, then digits with at most one point among them and at least one digit; a lone
// minus is a number too (zero).
bool IsWellFormed(const char* line) {
  if (!*line) return false;
  const char* p = line;
  if (*p == '-') p++;
  if (!*p) return p != line;
  int digits = 0, points = 0;
  for (; *p; p++) {
    if (*p >= '0' && *p <= '9')
      digits++;
    else if (*p == '.')
      points++;
    else
      return false;
  }
  return digits > 0 && points <= 1;
}

// The integer part of a well-formed answer; false when it does not fit 64 bits.
bool ReadInteger(const char* line, int64_t* out) {
  const char* p = line;
  bool negative = *p == '-';
  if (negative) p++;
  // Gathered as a negative number: its range reaches INT64_MIN.
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    int digit = *p - '0';
    if (value < (INT64_MIN + digit) / 10) return false;
    value = value * 10 - digit;
  }
  if (!negative && value == INT64_MIN) return false;
  *out = negative ? value : -value;
  return true;
}

bool IsBlankLine(const char* line) {
  for (const unsigned char* p = (const unsigned char*)line; *p; p++)
    if (*p > 32) return false;
  return true;
}

template <class T>
T EmptyAnswer(const stNumberQuestion_t<T>& q) {
  if (q.hasDefault) return q.defaultValue;
  if (q.hasLowest) return q.lowest;
  return 0;
}

}  // namespace

bool CConsoleOutput::ReadAnswer(char* line) {
  line[0] = 0;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[256];
  DWORD read = 0;
  if (m_inputRestPending) {
    m_inputRestPending = false;
    while (ReadConsoleA(input, buffer, sizeof(buffer), &read, nullptr) && read > 0)
      if (buffer[read - 1] == '\n') break;
  }
  if (!ReadConsoleA(input, buffer, kLineLength, &read, nullptr) || read == 0) return false;
  // A whole line comes with its CR LF; anything else is the head of a longer line.
  if (read >= 2 && buffer[read - 2] == '\r' && buffer[read - 1] == '\n') {
    read -= 2;
  } else {
    m_inputRestPending = true;
  }
  std::memcpy(line, buffer, read);
  line[read] = 0;
  return true;
}

int64_t CConsoleOutput::GetNumber(const char* prompt, const kwType::ckw& options) {
  CQuorkit::EnsureStatic();
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  const stNumberQuestion_t<int64_t> q = ResolveInteger(table);
  char line[kLineLength + 1];
  for (;;) {
    if (prompt && *prompt) Write(prompt);
    bool got = ReadAnswer(line);
    if (!prompt) return got && *line ? (int64_t)std::strtoll(line, nullptr, 10) : q.defaultValue;
    if (!got) return EmptyAnswer(q);
    int64_t value = 0;
    if (IsWellFormed(line) && ReadInteger(line, &value)) {
      bool tooSmall = q.hasLowest && value < q.lowest;
      bool tooLarge = q.hasHighest && value > q.highest;
      if (!tooSmall && !tooLarge) return value;
    }
    if (IsBlankLine(line) && !q.refuseEmpty) return EmptyAnswer(q);
    if (q.hasLowest && q.hasHighest)
      CConsole::printf("\nPlease enter a value between {y}%lld{/} and {y}%lld{/}\n\n", (long long)q.lowest,
                       (long long)q.highest);
    else if (q.hasLowest)
      CConsole::printf("\nPlease enter a value of {y}%lld{/} or greater\n\n", (long long)q.lowest);
    else if (q.hasHighest)
      CConsole::printf("\nPlease enter a value of {y}%lld{/} or less\n\n", (long long)q.highest);
    else
      CConsole::printf("\n{y}Please Enter a valid number.{/}\n\n");
  }
}

double CConsoleOutput::GetFloat(const char* prompt, const kwType::ckw& options) {
  CQuorkit::EnsureStatic();
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  const stNumberQuestion_t<double> q = ResolveFloat(table);
  char line[kLineLength + 1];
  for (;;) {
    if (prompt && *prompt) Write(prompt);
    bool got = ReadAnswer(line);
    if (!prompt) return got && *line ? std::strtod(line, nullptr) : q.defaultValue;
    if (!got) return EmptyAnswer(q);
    if (IsWellFormed(line)) {
      double value = std::strtod(line, nullptr);
      bool tooSmall = q.hasLowest && value < q.lowest;
      bool tooLarge = q.hasHighest && value > q.highest;
      if (!tooSmall && !tooLarge) return value;
    }
    if (IsBlankLine(line) && !q.refuseEmpty) return EmptyAnswer(q);
    if (q.hasLowest && q.hasHighest)
      CConsole::printf("\nPlease enter a value between {y}%f{/} and {y}%f{/}\n\n", q.lowest, q.highest);
    else if (q.hasLowest)
      CConsole::printf("\nPlease enter a value of {y}%f{/} or greater\n\n", q.lowest);
    else if (q.hasHighest)
      CConsole::printf("\nPlease enter a value of {y}%f{/} or less\n\n", q.highest);
    else
      CConsole::printf("\n{y}Please Enter a valid number.{/}\n\n");
  }
}

}  // namespace Quor
