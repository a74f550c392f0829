// The script host: the one owner of the script engine, built at load through the start-up records,
// and the keeper of what running scripts hand over (name/value pairs and one GetVar slot).
// Invariants:
// - Nothing raised while the host is built leaves its constructor: a failed step ends in
//   ScriptMessageText and the host is still made.
// - The pair list and the GetVar slot are a record only; nothing in the toolkit reads them back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Bitmap.h"
#include "core/FixedText.h"
#include "core/String.h"
#include "script/QuorScript.h"

namespace Quor::Script {

struct stScriptHostPair_t {
  CFixedText name;
  CFixedText value;
  int32_t kind;    // 1 text, 0 number
  int32_t number;  // a number pair's value
};

class CScriptHost {
 public:
  static constexpr int kGetVarNameSize = 100;

  // Makes the engine, prepares it (Init with mode 1), then compiles and runs "Begin;End;".
  CScriptHost();
  ~CScriptHost();
  CScriptHost(const CScriptHost&) = delete;
  CScriptHost& operator=(const CScriptHost&) = delete;

  // A null or empty name or text adds nothing; both are kept cut at 1200 characters.
  void AddTextPair(const char* name, const char* text);
  void AddNumberPair(const char* name, int number);
  // A null or empty name stores nothing; the name is kept cut at 99 characters.
  void StoreGetVar(const char* name, int32_t value);
  void StoreGetVar(const char* name, int64_t value);

  int32_t pairCount = 0;
  std::vector<stScriptHostPair_t> pairs;
  CQuorScript* engine = nullptr;
  int64_t getVarValue = 0;
  char getVarName[kGetVarNameSize] = {};

 private:
  void AppendPair(const char* name, const char* text, int32_t kind, int32_t number);
};

// A record with three text buffers, as the start-up records keep them (created and released only).
struct stScriptHostBuffers_t {
  CString a;
  CString b;
  CString c;
};

// Owns the host; the other members are kept for the start-up record's shape and read by nothing.
struct stScriptHostHolder_t {
  stScriptHostHolder_t();
  ~stScriptHostHolder_t();
  stScriptHostHolder_t(const stScriptHostHolder_t&) = delete;
  stScriptHostHolder_t& operator=(const stScriptHostHolder_t&) = delete;

  std::vector<stScriptHostBuffers_t> records;
  std::vector<CString> stringRecords;
  std::vector<CString> strings;
  uint8_t zeroArea[2000] = {};
  int32_t words[4] = {};
  CString first;
  CString second;
  int32_t moreWords[3] = {};
  CScriptHost* host = nullptr;
};

// The start-up global: built once at load, destroyed at exit. Only the holder has behaviour.
struct stScriptHostGlobal_t {
  // window: an untyped link that nothing sets at start-up; value: the link's companion word.
  explicit stScriptHostGlobal_t(void* window = nullptr, int64_t value = 0);

  std::vector<stScriptHostBuffers_t> records;
  CBitmap bitmap;
  stScriptHostHolder_t holder;
  int32_t flagWord = 0;
  uint8_t flags[33] = {};
  int32_t boxLeft = INT32_MAX;
  int32_t boxTop = INT32_MAX;
  int32_t boxRight = INT32_MIN;
  int32_t boxBottom = INT32_MIN;
  CString text;
  void* window = nullptr;
  int64_t windowValue = 0;
};

}  // namespace Quor::Script
