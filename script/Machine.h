// The virtual machine: runs a compiled program from its main entry on the calling thread, with up
// to 20 green threads interleaved every 100 instructions, and the run's one 32-bit address space.
// Invariants:
// - Every address an instruction or a built-in uses is checked against the memory it names (the
//   data space, the main stack, a thread's stack); every register against its file's 1,000 cells;
//   the call depth against 1,000; every fetch against the code written. A check that fails ends
//   the run with kRunError and its message in ScriptErrorText: nothing outside the machine's memory
//   is read or written.
// - Green threads run on this one thread and switch only between instructions: nothing is locked.
#pragma once

#include <cstdint>
#include <memory>

#include "script/QuorScript.h"

namespace Quor::Script {

// The run record.
struct stScriptRun_t {
  int32_t mainEntry;
  int32_t registerStackSize;
  uint8_t* codeBase;
  uint8_t* stackMemory;
  int32_t stackSize;
  uint8_t* registerStack;
  stScriptProgram_t* program;
};

// The address space: the data space at 0, the main stack and the thread stacks above it.
constexpr uint32_t kMainStackBase = 0x00180000;  // apart from the data space's end
constexpr uint32_t kThreadStackBase = 0x00200000;
constexpr uint32_t kThreadStackStride = 0x00010000;
constexpr int32_t kThreadStackSize = 40960;
constexpr int32_t kThreadStackBytes = 41060;
constexpr int kGreenThreadSlots = 20;
constexpr int kMaxCallDepth = 1000;
constexpr int kRegisterFileCells = 1000;
constexpr int kSwitchInterval = 100;

class CVmMemory {
 public:
  // The host pointer of len bytes at a VM address, or null when any of them lies outside. Inline:
  // the built-ins and the machine ask for every argument and string.
  uint8_t* At(uint32_t address, uint32_t len) const {
    if (uint8_t* p = InRegion(data, 0, dataSize, address, len)) return p;
    if (uint8_t* p = InRegion(mainStack, kMainStackBase, mainStackSize, address, len)) return p;
    return ThreadStackAt(address, len);
  }
  bool ReadWord(uint32_t address, uint32_t* value) const;
  bool WriteWord(uint32_t address, uint32_t value) const;
  // A zero-terminated text at a VM address, at most max characters (the terminator not counted);
  // null when its start lies outside. Reading stops at the end of the region.
  const char* Text(uint32_t address, uint32_t* length, uint32_t max = 0xFFFFFFFF) const;

  uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  uint8_t* mainStack = nullptr;
  uint32_t mainStackSize = 0;
  uint8_t* threadStacks[kGreenThreadSlots + 1] = {};  // by slot; 0 unused

 private:
  static uint8_t* InRegion(uint8_t* base, uint32_t regionStart, uint32_t regionSize, uint32_t address,
                           uint32_t len) {
    if (!base || address < regionStart) return nullptr;
    uint64_t offset = (uint64_t)address - regionStart;
    if (offset + len > regionSize) return nullptr;
    return base + offset;
  }
  uint8_t* ThreadStackAt(uint32_t address, uint32_t len) const;
};

// Settings kept from run to run.
struct stMachineSettings_t {
  int32_t maxThreads = kGreenThreadSlots;
  int32_t blocking = 1;
  uint64_t stepLimit = 0;  // 0: none; else a run stops after that many instructions
};
stMachineSettings_t& MachineSettings();
// A thread maximum within 1..20: a lower one would leave a blocked thread start with no slot ever
// freed, a higher one would pass the slot table.
int32_t ClampMaxThreads(int32_t requested);

class CWebDriver {
 public:
  // How the run ended: an eRunResult other than kRunNotEnded.
  static int Run(stParseHolder_t* holder, stScriptProgram_t* program);
};

}  // namespace Quor::Script
