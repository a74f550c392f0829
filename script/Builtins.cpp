// The built-in dispatcher: argument access, String results, and the table of built-ins by id.
// Sections: Arguments, Texts, Random and time, Dispatcher
#include "script/Builtins.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "script/ScriptError.h"
#include "script/ScriptHost.h"
#include "script/Symbols.h"
#include "script/Tokenizer.h"

namespace Quor::Script {

namespace {

constexpr uint32_t kStringBytes = 256;
constexpr size_t kStringMax = 254;

void Fail() { cError::ReportMessage("Built-in argument outside the machine's memory.", 1); }

// [SECTION] Arguments

// The arguments of one call, given their sizes in signature order: the last lies at SP, each one
// before it above the one after it.
class CArgs {
 public:
  CArgs(const stBuiltinCall_t& call, std::initializer_list<uint32_t> sizes) : m_call(call) {
    uint32_t above = 0;
    int n = (int)sizes.size();
    const uint32_t* s = sizes.begin();
    for (int i = n - 1; i >= 0; --i) {
      m_at[i] = call.sp + above;
      above += s[i];
    }
  }
  uint32_t Address(int i) const { return m_at[i]; }
  uint32_t Word(int i) const {
    uint32_t v = 0;
    if (!m_call.memory->ReadWord(m_at[i], &v)) Fail();
    return v;
  }
  int32_t Int(int i) const { return (int32_t)Word(i); }
  float Float(int i) const {
    uint32_t v = Word(i);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  // A "char *" argument: the text at the address it holds.
  std::string Text(int i) const { return TextAt(*m_call.memory, Word(i)); }
  // A String passed by value.
  std::string String(int i) const { return StringAt(*m_call.memory, m_at[i]); }
  // The same String's characters where they lie, without a copy; length is what String(i) answers.
  const char* StringBytes(int i, size_t* length) const {
    return StringBytesAt(*m_call.memory, m_at[i], length);
  }

  static std::string TextAt(const CVmMemory& memory, uint32_t address) {
    uint32_t length = 0;
    const char* text = memory.Text(address, &length, 100000);
    if (!text) Fail();
    return std::string(text, length);
  }
  static std::string StringAt(const CVmMemory& memory, uint32_t address) {
    size_t length = 0;
    const char* text = StringBytesAt(memory, address, &length);
    return std::string(text, length);
  }
  static const char* StringBytesAt(const CVmMemory& memory, uint32_t address, size_t* length) {
    const uint8_t* p = memory.At(address, kStringBytes);
    if (!p) Fail();
    *length = p[0] > kStringMax ? kStringMax : p[0];
    return reinterpret_cast<const char*>(p + 1);
  }

 private:
  const stBuiltinCall_t& m_call;
  uint32_t m_at[8] = {};
};

// [SECTION] Texts

std::string Cut(std::string text) {
  if (text.size() > kStringMax) text.resize(kStringMax);
  return text;
}

// Builds a String result in the 256 bytes below the arguments, of the text's first 254 characters
// at most; R is its address. The text may lie in the machine's memory (the arguments are above).
void StringResult(stBuiltinCall_t& call, const char* text, size_t length) {
  if (length > kStringMax) length = kStringMax;
  uint32_t address = call.sp - kStringBytes;
  uint8_t* p = call.memory->At(address, kStringBytes);
  if (!p) Fail();
  p[0] = (uint8_t)length;
  std::memmove(p + 1, text, length);
  p[1 + length] = 0;
  call.r = address;
}
void StringResult(stBuiltinCall_t& call, const std::string& text) {
  StringResult(call, text.data(), text.size());
}

std::string Concatenate(const std::string& first, const std::string& second) {
  size_t a = first.size() > kStringMax ? kStringMax : first.size();
  size_t b = second.size();
  size_t n = b >= kStringMax ? 0 : (a < kStringMax - b ? a : kStringMax - b);
  return Cut(first.substr(0, n) + second);
}

// The two texts joined into out (room for 254 characters): the second whole where it fits, the
// first cut to leave it room (as Concatenate).
size_t ConcatenateInto(const char* first, size_t a, const char* second, size_t b, char* out) {
  if (a > kStringMax) a = kStringMax;
  size_t n = b >= kStringMax ? 0 : (a < kStringMax - b ? a : kStringMax - b);
  if (b > kStringMax - n) b = kStringMax - n;
  std::memcpy(out, first, n);
  std::memcpy(out + n, second, b);
  return n + b;
}

// The decimal digits of v (at most 11 characters) into out; answers how many.
size_t DecimalInto(int32_t v, char* out) { return (size_t)(std::to_chars(out, out + 16, v).ptr - out); }

std::string Decimal(int32_t v) {
  char text[16];
  return std::string(text, DecimalInto(v, text));
}

std::string Fixed(float v) {
  char text[400];
  std::snprintf(text, sizeof text, "%f", (double)v);
  return text;
}

std::string ColorText(uint32_t rgb) {
  char text[24];
  std::snprintf(text, sizeof text, "\\x%.4x", rgb);
  return text;
}

uint32_t Rgb(int32_t r, int32_t g, int32_t b) {
  return ((uint32_t)r & 255) + ((uint32_t)g & 255) * 256 + ((uint32_t)b & 255) * 65536;
}

// The number a text starts with (its first token), or 0; found says whether it was one.
int32_t LeadingNumber(const std::string& text, bool* found) {
  stTokenCounters_t saved = TokenCounters();
  int32_t value = 0;
  *found = false;
  {
    cError context("isValidNumber");
    context.reporting = 0;
    try {
      CToken tokenizer(text.c_str(), nullptr, nullptr);
      TokenCounters().column = 0;
      stToken_t* t = tokenizer.GetToken(0);
      if (t->id == tInteger) {
        *found = true;
        value = t->value.integer;
      }
    } catch (const ErrType&) {
      context.Catch();
    }
  }
  TokenCounters() = saved;
  return value;
}

CScriptHost* Host(const stBuiltinCall_t& call) { return call.engine ? call.engine->host : nullptr; }

void TextPair(const stBuiltinCall_t& call, const char* name, const std::string& value) {
  if (CScriptHost* host = Host(call)) host->AddTextPair(name, value.c_str());
}
void NumberPair(const stBuiltinCall_t& call, const char* name, int32_t value) {
  if (CScriptHost* host = Host(call)) host->AddNumberPair(name, value);
}

// [SECTION] Random and time

uint32_t g_randomState = 1;

uint32_t Draw15() {
  g_randomState = g_randomState * 214013u + 2531011u;
  return (g_randomState >> 16) & 0x7FFF;
}

const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

}  // namespace

void StringAndIntInto(uint8_t* result, const uint8_t* string, int32_t value) {
  size_t n = string[0] > kStringMax ? kStringMax : string[0];
  if (n + 11 <= kStringMax) {
    // Room for any number's digits: written straight after the text.
    std::memmove(result + 1, string + 1, n);
    char* const digits = (char*)result + 1 + n;
    const size_t k = (size_t)(std::to_chars(digits, digits + 11, value).ptr - digits);
    result[0] = (uint8_t)(n + k);
    result[1 + n + k] = 0;
    return;
  }
  char digits[16];
  size_t k = DecimalInto(value, digits);
  if (k > kStringMax - n) k = kStringMax - n;
  std::memmove(result + 1, string + 1, n);
  std::memcpy(result + 1 + n, digits, k);
  result[0] = (uint8_t)(n + k);
  result[1 + n + k] = 0;
}

uint32_t Random31() {
  uint32_t r1 = Draw15(), r2 = Draw15(), r3 = Draw15();
  return r1 * 65536 + r2 * 2 + (r3 & 1);
}

void SeedRandom(uint32_t seed) { g_randomState = seed; }

uint32_t BuiltinArgumentBytes(const stScriptProgram_t* program, int32_t id) {
  static const stScriptProgram_t* s_program = nullptr;
  static std::unordered_map<int32_t, uint32_t> s_bytes;
  if (program != s_program) {
    s_bytes.clear();
    s_program = program;
  }
  auto found = s_bytes.find(id);
  if (found != s_bytes.end()) return found->second;
  uint32_t bytes = 0;
  for (const stUserFunction_t* f = program ? program->functionList : nullptr; f; f = f->newer) {
    if (f->id != id) continue;
    for (const stVariable_t* p = f->params ? f->params->firstVar : nullptr; p; p = p->next) {
      bool byValue = p->pointerLevel == 0 && p->referenceMarker == 0 && p->size > 4;
      bytes += byValue ? (uint32_t)p->size : 4;
    }
    break;
  }
  s_bytes[id] = bytes;
  return bytes;
}

// [SECTION] Dispatcher

uint32_t CallBuiltin(stBuiltinCall_t& call) {
  const uint32_t W = 4, S = kStringBytes;
  switch (call.id) {
    case -1: {  // MemCopy(dst, src, n): both ranges must lie in the machine's memory
      CArgs a(call, {W, W, W});
      uint32_t n = a.Word(2);
      uint8_t* to = call.memory->At(a.Word(0), n);
      const uint8_t* from = call.memory->At(a.Word(1), n);
      if (!to || !from) Fail();
      std::memmove(to, from, n);
      break;
    }
    case -2:
    case -13: {
      std::string text = CArgs(call, {S}).String(0);
      std::fwrite(text.data(), 1, text.size(), stdout);
      if (call.id == -13) std::fputc('\n', stdout);
      std::fflush(stdout);
      break;
    }
    case -5: {  // ConvertChartoString(@String, char *)
      CArgs a(call, {W, W});
      std::string text = Cut(a.Text(1));
      uint32_t target = a.Word(0);
      uint8_t* p = call.memory->At(target, S);
      if (!p) Fail();
      p[0] = (uint8_t)text.size();
      std::memcpy(p + 1, text.data(), text.size());
      p[1 + text.size()] = 0;
      call.r = target;
      break;
    }
    case -6:
      StringResult(call, CArgs(call, {W}).Text(0));
      break;
    case -16: {
      char text[16];
      StringResult(call, text, DecimalInto(CArgs(call, {W}).Int(0), text));
      break;
    }
    case -20:
      StringResult(call, std::string(1, (char)CArgs(call, {W}).Word(0)));
      break;
    case -17: {  // ConvertStringtoInt(int *, String)
      CArgs a(call, {W, S});
      bool found = false;
      int32_t value = LeadingNumber(a.String(1), &found);
      if (!call.memory->WriteWord(a.Word(0), (uint32_t)value)) Fail();
      call.r = (uint32_t)value;
      break;
    }
    case -7: {
      CArgs a(call, {W, W});
      StringResult(call, Cut(a.Text(0)) + Decimal(a.Int(1)));
      break;
    }
    case -24: {
      CArgs a(call, {W, W});
      StringResult(call, Cut(a.Text(0)) + Fixed(a.Float(1)));
      break;
    }
    case -8: {
      CArgs a(call, {S, W});
      StringResult(call, Concatenate(a.String(0), a.Text(1)));
      break;
    }
    case kBuiltinStringAndInt: {  // the commonest in string building: joined in place, without the heap
      CArgs a(call, {S, W});
      const uint8_t* string = call.memory->At(a.Address(0), kStringBytes);
      const int32_t value = a.Int(1);
      uint8_t* result = call.memory->At(call.sp - kStringBytes, kStringBytes);
      if (!string || !result) Fail();
      StringAndIntInto(result, string, value);
      call.r = call.sp - kStringBytes;
      break;
    }
    case -18: {
      CArgs a(call, {W, W});
      StringResult(call, Decimal(a.Int(0)) + a.Text(1));
      break;
    }
    case -19: {
      CArgs a(call, {W, S});
      char text[kStringBytes + 16];
      size_t n = DecimalInto(a.Int(0), text), m = 0;
      const char* second = a.StringBytes(1, &m);
      std::memcpy(text + n, second, m);
      StringResult(call, text, n + m);
      break;
    }
    case -10: {
      CArgs a(call, {W, S});
      StringResult(call, Concatenate(a.Text(0), a.String(1)));
      break;
    }
    case -15: {
      CArgs a(call, {W, W});
      StringResult(call, Concatenate(a.Text(0), a.Text(1)));
      break;
    }
    case -11: {
      CArgs a(call, {S, S});
      size_t n = 0, m = 0;
      const char* first = a.StringBytes(0, &n);
      const char* second = a.StringBytes(1, &m);
      char text[kStringBytes];
      StringResult(call, text, ConcatenateInto(first, n, second, m, text));
      break;
    }
    case -21: {
      CArgs a(call, {W, S});
      StringResult(call, Fixed(a.Float(0)) + a.String(1));
      break;
    }
    case -23: {
      CArgs a(call, {S, W});
      StringResult(call, a.String(0) + Fixed(a.Float(1)));
      break;
    }
    case -22: {
      CArgs a(call, {W, W});
      StringResult(call, Fixed(a.Float(0)) + a.Text(1));
      break;
    }
    case -506:
      ScriptMessageText().Set(CArgs(call, {S}).String(0).c_str());
      call.action = kActionStop;
      break;
    case -507:  // no console arguments are kept: every index answers the empty String
      CArgs(call, {W}).Word(0);
      StringResult(call, "");
      break;
    case -508:
      call.r = 1;
      break;
    case -509:
      call.r = (uint32_t)(0 - 1);
      break;
    case -510: {
      bool found = false;
      LeadingNumber(CArgs(call, {S}).String(0), &found);
      call.r = found ? 1 : 0;
      break;
    }
    case -511: {
      CArgs a(call, {W, W, W});
      call.r = a.Int(1) <= a.Int(0) && a.Int(0) <= a.Int(2) ? 1 : 0;
      break;
    }
    case -512: {
      const uint8_t* p = call.memory->At(CArgs(call, {W}).Word(0), 1);
      if (!p) Fail();
      call.r = p[0] == 0 ? 1 : 0;
      break;
    }
    case -514:
      call.r = 0;
      break;
    case -516:
      call.action = kActionNoEffect;
      break;
    case -518:
      MachineSettings().blocking = CArgs(call, {W}).Int(0);
      break;
    case -500:
      call.r = (uint32_t)call.slot;
      break;
    case -501:
      call.r = (uint32_t)call.activeThreads;
      break;
    case -502:
      call.r = kGreenThreadSlots;
      break;
    case -503:
      call.yield = 1;
      break;
    case -504:
      call.newMax = CArgs(call, {W}).Int(0);
      call.action = kActionSetMaxThreads;
      break;
    case -505:
      call.newMax = kGreenThreadSlots;
      call.action = kActionSetMaxThreads;
      break;
    case -1000:
      SeedRandom(CArgs(call, {W}).Word(0));
      break;
    case -1001:
      call.r = Random31();
      break;
    case -1002: {
      // Random(-1) would take a value modulo 0: the raw value is the answer then.
      uint32_t n = CArgs(call, {W}).Word(0) + 1;
      uint32_t raw = Random31();
      call.r = n ? raw % n : raw;
      break;
    }
    case -3604: {
      float f = (float)((double)Random31() * std::ldexp(1.0, -31));
      std::memcpy(&call.r, &f, 4);
      break;
    }
    case -1003:
      call.r = (uint32_t)(uint64_t)std::time(nullptr);
      break;
    case -1004:
      call.r = (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - g_processStart)
                   .count();
      break;
    case -1005: {
      ScriptMessageText().Set("Debug -- ");
      ScriptMessageText().Append(Decimal(CArgs(call, {W}).Int(0)).c_str());
      break;
    }
    case -3600:
    case -3601:
    case -3602: {
      double x = CArgs(call, {W}).Float(0);
      float f = (float)(call.id == -3600 ? std::sin(x) : call.id == -3601 ? std::cos(x) : std::sqrt(x));
      std::memcpy(&call.r, &f, 4);
      break;
    }
    case -3603: {
      // Not-a-number and values past the integer range have no integer; they give 0 and the
      // nearest end of the range.
      float f = CArgs(call, {W}).Float(0);
      int32_t v = std::isnan(f)        ? 0
                  : f >= 2147483648.0f ? INT32_MAX
                  : f < -2147483648.0f ? INT32_MIN
                                       : (int32_t)f;
      call.r = (uint32_t)v;
      break;
    }
    case -3605: {
      float f = (float)CArgs(call, {W}).Int(0);
      std::memcpy(&call.r, &f, 4);
      break;
    }
    case -3705: {
      CArgs a(call, {W, W, W});
      call.r = Rgb(a.Int(0), a.Int(1), a.Int(2));
      break;
    }
    case -3800: {
      CArgs a(call, {W, W});
      std::string name = a.Text(1);
      if (CScriptHost* host = Host(call)) host->StoreGetVar(name.c_str(), (int32_t)a.Int(0));
      break;
    }
    case -3801: {
      CArgs a(call, {W, W});
      std::string name = a.Text(1);
      if (CScriptHost* host = Host(call)) host->StoreGetVar(name.c_str(), (int64_t)a.Word(0));
      break;
    }
    case -10006:
      TextPair(call, "Transparent", CArgs(call, {W}).Int(0) ? "1" : "0");
      break;
    case -10007:
      TextPair(call, "Transparent", "1");
      break;
    case -10008:
      TextPair(call, "Hidden", CArgs(call, {W}).Int(0) ? "1" : "0");
      break;
    case -10009:
      TextPair(call, "Hidden", "1");
      break;
    case -10010:
      TextPair(call, "ShowValue", CArgs(call, {W}).Int(0) ? "1" : "0");
      break;
    case -10011:
      TextPair(call, "ShowValue", "1");
      break;
    case -10012:
      NumberPair(call, "X", CArgs(call, {W}).Int(0));
      break;
    case -10013:
      NumberPair(call, "Y", CArgs(call, {W}).Int(0));
      break;
    case -10014:
      NumberPair(call, "ID", CArgs(call, {W}).Int(0));
      break;
    case -10015:
      NumberPair(call, "Width", CArgs(call, {W}).Int(0));
      break;
    case -10016:
      NumberPair(call, "Height", CArgs(call, {W}).Int(0));
      break;
    case -10017:
      NumberPair(call, "W", CArgs(call, {W}).Int(0));
      break;
    case -10018:
      NumberPair(call, "H", CArgs(call, {W}).Int(0));
      break;
    case -10019:
      TextPair(call, "Name", CArgs(call, {S}).String(0));
      break;
    case -10021:
      TextPair(call, "Style", CArgs(call, {S}).String(0));
      break;
    case -10023:
      TextPair(call, "Text", CArgs(call, {S}).String(0));
      break;
    case -10025:
      TextPair(call, "Label", CArgs(call, {S}).String(0));
      break;
    case -10000:
      TextPair(call, "fgColor", ColorText(CArgs(call, {W}).Word(0)));
      break;
    case -10003:
      TextPair(call, "bgColor", ColorText(CArgs(call, {W}).Word(0)));
      break;
    case -10001:
    case -10004: {
      CArgs a(call, {W, W, W});
      TextPair(call, call.id == -10001 ? "fgColor" : "bgColor", ColorText(Rgb(a.Int(0), a.Int(1), a.Int(2))));
      break;
    }
    case -10002:
      TextPair(call, "fgColor", CArgs(call, {W}).Text(0));
      break;
    case -10005:
      TextPair(call, "bgColor", CArgs(call, {W}).Text(0));
      break;
    default:
      break;  // registered without an effect: only the arguments go
  }
  return call.argumentBytes != kArgumentBytesUnknown ? call.argumentBytes
                                                     : BuiltinArgumentBytes(call.program, call.id);
}

}  // namespace Quor::Script
