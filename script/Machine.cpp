// The virtual machine: memory checks, the interpreter loop and the green-thread scheduler.
// Sections: Memory, Threads, Interpreter, RunMain
#include "script/Machine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "script/Builtins.h"
#include "script/Instructions.h"
#include "script/ScriptError.h"

namespace Quor::Script {

// [SECTION] Memory

namespace {

uint8_t* InRegion(uint8_t* base, uint32_t regionStart, uint32_t regionSize, uint32_t address, uint32_t len) {
  if (!base || address < regionStart) return nullptr;
  uint64_t offset = (uint64_t)address - regionStart;
  if (offset + len > regionSize) return nullptr;
  return base + offset;
}

stMachineSettings_t g_settings;

}  // namespace

uint8_t* CVmMemory::At(uint32_t address, uint32_t len) const {
  if (uint8_t* p = InRegion(data, 0, dataSize, address, len)) return p;
  if (uint8_t* p = InRegion(mainStack, kMainStackBase, mainStackSize, address, len)) return p;
  if (address >= kThreadStackBase) {
    uint32_t slot = (address - kThreadStackBase) / kThreadStackStride + 1;
    if (slot <= (uint32_t)kGreenThreadSlots) {
      uint32_t start = kThreadStackBase + (slot - 1) * kThreadStackStride;
      return InRegion(threadStacks[slot], start, kThreadStackBytes, address, len);
    }
  }
  return nullptr;
}

bool CVmMemory::ReadWord(uint32_t address, uint32_t* value) const {
  uint8_t* p = At(address, 4);
  if (!p) return false;
  std::memcpy(value, p, 4);
  return true;
}

bool CVmMemory::WriteWord(uint32_t address, uint32_t value) const {
  uint8_t* p = At(address, 4);
  if (!p) return false;
  std::memcpy(p, &value, 4);
  return true;
}

const char* CVmMemory::Text(uint32_t address, uint32_t* length, uint32_t max) const {
  uint8_t* start = At(address, 1);
  if (!start) return nullptr;
  uint32_t n = 0;
  while (n < max && At(address + n, 1) && start[n]) ++n;
  *length = n;
  return reinterpret_cast<const char*>(start);
}

stMachineSettings_t& MachineSettings() { return g_settings; }

int32_t ClampMaxThreads(int32_t requested) {
  if (requested < 1) return 1;
  if (requested > kGreenThreadSlots) return kGreenThreadSlots;
  return requested;
}

// [SECTION] Threads

namespace {

struct stScriptThread_t {
  int32_t dataBase;
  int32_t addressBase;
  int32_t lastData;
  int32_t lastAddress;
  int32_t callDepth;
  uint32_t inUse;
  uint32_t stackSize;
  uint32_t stackAddress;
  uint32_t pc;
  uint32_t sp;
  uint32_t r;
  uint32_t bp;
  uint32_t addressRegs[kRegisterFileCells];
  uint32_t dataRegs[kRegisterFileCells];
  int32_t savedDataBases[kMaxCallDepth];
  int32_t savedAddressBases[kMaxCallDepth];
  uint32_t flag;
};

void Fail(const char* message) { cError::ReportMessage(message, 1); }

// The running thread's state in working variables, written back to its slot only at a switch.
struct stWorking_t {
  uint32_t pc, sp, bp, r, flag;
  int32_t dataBase, addressBase, lastData, lastAddress, depth;
  stScriptThread_t* thread;

  void Save() const {
    stScriptThread_t& t = *thread;
    t.pc = pc, t.sp = sp, t.bp = bp, t.r = r, t.flag = flag;
    t.dataBase = dataBase, t.addressBase = addressBase, t.lastData = lastData, t.lastAddress = lastAddress;
    t.callDepth = depth;
  }
  void Load(stScriptThread_t* t) {
    thread = t;
    pc = t->pc, sp = t->sp, bp = t->bp, r = t->r, flag = t->flag;
    dataBase = t->dataBase, addressBase = t->addressBase, lastData = t->lastData, lastAddress = t->lastAddress;
    depth = t->callDepth;
  }
};

}  // namespace

// [SECTION] Interpreter

namespace {

class CInterpreter {
 public:
  CInterpreter(stParseHolder_t* holder, stScriptProgram_t* program) : m_holder(holder), m_program(program) {}
  int Run();

 private:
  // The cell a register operand names; the first register operand of an instruction also becomes
  // the last one named of its file.
  uint32_t* Reg(uint32_t word, bool first) {
    if (word >= kRegBP) return word == kRegSP ? &w.sp : &w.bp;
    bool address = word >= kAddressRegister;
    int64_t index = (int64_t)(address ? w.addressBase : w.dataBase) + (address ? word - kAddressRegister : word);
    if (index < 0 || index >= kRegisterFileCells) Fail("Register outside the machine's register file.");
    if (first) (address ? w.lastAddress : w.lastData) = (int32_t)index;
    return address ? &w.thread->addressRegs[index] : &w.thread->dataRegs[index];
  }
  uint32_t Read(uint32_t address) {
    uint32_t v = 0;
    if (!m_memory.ReadWord(address, &v)) Fail("Address outside the machine's memory.");
    return v;
  }
  void Write(uint32_t address, uint32_t v) {
    if (!m_memory.WriteWord(address, v)) Fail("Address outside the machine's memory.");
  }
  uint32_t Operand(int i) {
    uint32_t v;
    std::memcpy(&v, m_program->code + w.pc + 4 * i, 4);
    return v;
  }
  static float F(uint32_t v) {
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  static uint32_t U(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
  }
  void Switch();
  int StartThread(uint32_t target, uint32_t bytes, uint32_t next);
  void FreeThread(int slot);

  stParseHolder_t* m_holder;
  stScriptProgram_t* m_program;
  CVmMemory m_memory;
  std::vector<stScriptThread_t> m_threads;
  std::vector<std::unique_ptr<uint8_t[]>> m_stacks;
  stWorking_t w = {};
  int m_slot = 0;
  int m_active = 0;
  int m_counter = 0;
  bool m_finished = false;
};

void CInterpreter::Switch() {
  bool justFinished = m_finished;
  if (m_finished) --m_active;
  m_finished = false;
  m_counter = 0;
  int next = 0;
  if (m_active > 0 && !justFinished) {
    for (int step = 1; step <= kGreenThreadSlots + 1; ++step) {
      int candidate = (m_slot + step) % (kGreenThreadSlots + 1);
      if (candidate == 0 || m_threads[candidate].inUse) {
        next = candidate;
        break;
      }
    }
  }
  if (m_threads[m_slot].inUse) w.Save();
  m_slot = next;
  w.Load(&m_threads[next]);
}

void CInterpreter::FreeThread(int slot) {
  m_stacks[slot].reset();
  m_memory.threadStacks[slot] = nullptr;
  m_threads[slot].inUse = 0;
}

int CInterpreter::StartThread(uint32_t target, uint32_t bytes, uint32_t next) {
  stMachineSettings_t& settings = MachineSettings();
  int32_t max = ClampMaxThreads(settings.maxThreads);
  if (m_slot != 0) Fail("Cannot call a thread from a thread");
  if (m_active >= max) {
    if (settings.blocking) return 0;  // run again after the others had their turn
    w.r = 0;
    w.pc = next;
    return 0;
  }
  int slot = 0;
  for (int s = 1; s <= max; ++s) {
    if (!m_threads[s].inUse) {
      slot = s;
      break;
    }
  }
  if (!slot) return 1;
  if (bytes > (uint32_t)kThreadStackSize) Fail("Thread arguments larger than a thread's stack.");
  const uint8_t* arguments = m_memory.At(w.sp, bytes);
  if (!arguments) Fail("Address outside the machine's memory.");
  m_stacks[slot].reset(new (std::nothrow) uint8_t[kThreadStackBytes]());
  if (!m_stacks[slot]) Fail("Couldn't allocate stack for thread");
  m_memory.threadStacks[slot] = m_stacks[slot].get();
  w.r = 1;
  ++m_active;
  stScriptThread_t& t = m_threads[slot];
  std::memset(&t, 0, sizeof t);
  t.lastData = t.lastAddress = -1;
  t.inUse = 1;
  t.pc = target;
  t.stackSize = kThreadStackSize;
  t.stackAddress = kThreadStackBase + (uint32_t)(slot - 1) * kThreadStackStride;
  t.sp = t.stackAddress + kThreadStackSize - bytes;
  std::memcpy(m_memory.At(t.sp, bytes), arguments, bytes);
  t.sp -= 4;
  w.pc = next;
  return 0;
}

int CInterpreter::Run() {
  stScriptRun_t* run = m_program->run;
  m_memory.data = m_program->globalScope ? m_program->globalScope->dataBase : nullptr;
  m_memory.dataSize = m_program->globalScope ? (uint32_t)m_program->globalScope->dataCapacity : 0;
  m_memory.mainStack = run ? run->stackMemory : nullptr;
  m_memory.mainStackSize = run ? (uint32_t)run->stackSize : 0;
  m_threads.assign(kGreenThreadSlots + 1, stScriptThread_t{});
  m_stacks.resize(kGreenThreadSlots + 1);
  stScriptThread_t& main = m_threads[0];
  main.lastData = main.lastAddress = -1;
  main.inUse = 1;
  main.stackSize = m_memory.mainStackSize;
  main.stackAddress = kMainStackBase;
  main.sp = kMainStackBase + m_memory.mainStackSize;
  main.pc = (uint32_t)m_program->mainEntry;
  w.Load(&main);

  const uint64_t limit = MachineSettings().stepLimit;
  uint64_t steps = 0;
  const uint32_t codeSize = (uint32_t)m_program->codeSize;
  for (;;) {
    if (limit && ++steps > limit) Fail("Step limit reached.");
    if (w.pc % 4 || w.pc + 4 > codeSize) Fail("Jump outside the program's code.");
    uint32_t op = Operand(0);
    const stOpcodeInfo_t& info = OpcodeInfo(op);
    if (op > opMovRbpiB || !info.executed) {
      ScriptMessageText().Set("SoftExit: ");
      ScriptMessageText().Append("Unknown Opcode");
      return 1;
    }
    uint32_t words = (uint32_t)InstructionWords(op);
    if (w.pc + 4 * words > codeSize) Fail("Jump outside the program's code.");
    uint32_t a = words > 1 ? Operand(1) : 0;
    uint32_t b = words > 2 ? Operand(2) : 0;
    uint32_t c = words > 3 ? Operand(3) : 0;
    uint32_t next = w.pc + 4 * words;
    uint32_t pc = w.pc;
    w.pc = next;
    switch (op) {
      case opQuickCopy: {
        uint32_t dst = *Reg(a, true), src = *Reg(b, false);
        uint8_t* to = m_memory.At(dst, c);
        const uint8_t* from = m_memory.At(src, c);
        if (!to || !from) Fail("Address outside the machine's memory.");
        std::memmove(to, from, c);
        break;
      }
      case opPlusEqual: {
        uint32_t address = *Reg(a, true);
        Write(address, Read(address) + *Reg(b, false));
        break;
      }
      case opJmp: w.pc = a; break;
      case opJz: if (!w.flag) w.pc = a; break;
      case opJnz: if (w.flag) w.pc = a; break;
      case opOrl: {
        uint32_t* d = Reg(a, true);
        *d = (*d || *Reg(b, false)) ? 1 : 0;
        w.flag = *d;
        break;
      }
      case opCmpBool: {
        uint32_t* d = Reg(a, true);
        *d = *d ? 1 : 0;
        w.flag = *d;
        break;
      }
      case opMovr: *Reg(a, true) = b; break;
      case opGMovr: *Reg(a, true) = b; break;
      case opFAdd: { uint32_t* d = Reg(a, true); *d = U(F(*d) + F(*Reg(b, false))); break; }
      case opFSub: { uint32_t* d = Reg(a, true); *d = U(F(*d) - F(*Reg(b, false))); break; }
      case opFMul: { uint32_t* d = Reg(a, true); *d = U(F(*d) * F(*Reg(b, false))); break; }
      case opFDiv: { uint32_t* d = Reg(a, true); *d = U(F(*d) / F(*Reg(b, false))); break; }
      case opFNeg: { uint32_t* d = Reg(a, true); *d = U(-F(*d)); break; }
      case opSub: { uint32_t* d = Reg(a, true); *d -= *Reg(b, false); break; }
      case opAdd: { uint32_t* d = Reg(a, true); *d += *Reg(b, false); break; }
      case opMul: { uint32_t* d = Reg(a, true); *d *= *Reg(b, false); break; }
      case opDiv: {
        uint32_t* d = Reg(a, true);
        int32_t divisor = (int32_t)*Reg(b, false);
        int32_t dividend = (int32_t)*d;
        if (divisor == 0) Fail("Error -> Cannot Divide by 0.");
        if (divisor == -1 && dividend == INT32_MIN) Fail("Error -> Division overflows (most negative / -1).");
        *d = (uint32_t)(dividend / divisor);
        break;
      }
      case opNeg: { uint32_t* d = Reg(a, true); *d = 0u - *d; break; }
      case opMod: {
        uint32_t* d = Reg(a, true);
        uint32_t divisor = *Reg(b, false);
        if (!divisor) Fail("Error -> Cannot Mod 0.");
        *d %= divisor;
        break;
      }
      case opNot: { uint32_t* d = Reg(a, true); *d = *d ? 0 : 1; w.flag = *d; break; }
      case opCmpEq: { uint32_t* d = Reg(a, true); *d = *d == *Reg(b, false); w.flag = *d; break; }
      case opCmpNeq: { uint32_t* d = Reg(a, true); *d = *d != *Reg(b, false); w.flag = *d; break; }
      case opCmpLt: { uint32_t* d = Reg(a, true); *d = *d < *Reg(b, false); w.flag = *d; break; }
      case opCmpGt: { uint32_t* d = Reg(a, true); *d = *d > *Reg(b, false); w.flag = *d; break; }
      case opFCmpGt: { uint32_t* d = Reg(a, true); *d = F(*d) > F(*Reg(b, false)); w.flag = *d; break; }
      case opSubr: *Reg(a, true) -= b; break;
      case opAddr: *Reg(a, true) += b; break;
      case opPushr: {
        uint32_t v = *Reg(a, true);
        w.sp -= 4;
        Write(w.sp, v);
        break;
      }
      case opPopReg: {
        uint32_t* d = Reg(a, true);
        uint32_t v = Read(w.sp);
        *d = v;
        w.sp += 4;
        break;
      }
      case opCall: {
        int32_t target = (int32_t)a;
        if (target >= 0) {
          if (w.depth >= kMaxCallDepth) Fail("Calls nested too deep.");
          w.sp -= 4;
          Write(w.sp, next);
          w.thread->savedDataBases[w.depth] = w.dataBase;
          w.thread->savedAddressBases[w.depth] = w.addressBase;
          w.dataBase = w.lastData + 1;
          w.addressBase = w.lastAddress + 1;
          w.lastData = w.dataBase - 1;
          w.lastAddress = w.addressBase - 1;
          ++w.depth;
          w.pc = (uint32_t)target;
          break;
        }
        stBuiltinCall_t call{m_holder ? m_holder->engine : nullptr, m_program, &m_memory, target, w.sp, w.r,
                             m_slot, m_active};
        uint32_t bytes = CallBuiltin(call);
        w.r = call.r;
        w.sp += bytes;
        if (call.yield) m_counter = kSwitchInterval;
        if (call.action == kActionStop) return 2;
        if (call.action == kActionSetMaxThreads) MachineSettings().maxThreads = ClampMaxThreads(call.newMax);
        break;
      }
      case opCallThr: {
        w.pc = pc;
        if (StartThread(a, b, next)) return 1;
        break;
      }
      case opRet:
        if (w.depth > 0) {
          --w.depth;
          w.dataBase = w.thread->savedDataBases[w.depth];
          w.addressBase = w.thread->savedAddressBases[w.depth];
          w.lastData = w.dataBase - 1;
          w.lastAddress = w.addressBase - 1;
          w.pc = Read(w.sp);
          w.sp += 4;
          break;
        }
        if (m_active == 0) return 0;
        if (m_slot == 0) return 3;
        FreeThread(m_slot);
        m_finished = true;
        m_counter = kSwitchInterval;
        break;
      case opMovRsr: w.r = *Reg(a, true); break;
      case opMovRrs: *Reg(a, true) = w.r; break;
      case opMovRr: { uint32_t* d = Reg(a, true); *d = *Reg(b, false); break; }
      case opMovRmi: { uint32_t* d = Reg(a, true); *d = Read(b); break; }
      case opGMovRmi:
      case opGMovRmiW:
      case opGMovRmiB: { uint32_t* d = Reg(a, true); *d = Read(b); break; }
      case opMovRri: { uint32_t* d = Reg(a, true); *d = Read(*Reg(b, false)); break; }
      case opMovRir:
      case opMovRirW:
      case opMovRirB: { uint32_t address = *Reg(a, true); Write(address, *Reg(b, false)); break; }
      case opLeaBp: *Reg(a, true) = w.bp + b; break;
      case opAddSp: w.sp += a; break;
      case opMovRbpi:
      case opMovRbpiW:
      case opMovRbpiB: { uint32_t* d = Reg(a, true); *d = Read(w.bp + b); break; }
      default:
        ScriptMessageText().Set("SoftExit: ");
        ScriptMessageText().Append("Unknown Opcode");
        return 1;
    }
    if (m_active > 0) {
      if (++m_counter >= kSwitchInterval) Switch();
    }
  }
}

}  // namespace

int CWebDriver::Run(stParseHolder_t* holder, stScriptProgram_t* program) {
  cError errors("CWebDriver::Run");
  try {
    if (!program || !program->code) return 1;
    CInterpreter interpreter(holder, program);
    return interpreter.Run();
  } catch (const ErrType&) {
    try {
      errors.Catch();
    } catch (const ErrType&) {
      // Handed on by an enclosing context: the run ends here all the same.
    }
    return 1;
  }
}

// [SECTION] RunMain

int CQuorScript::RunMain() {
  if (!program) return 0;
  stScriptRun_t record{program->mainEntry, (int32_t)kStackBytes, program->code, dataStack, (int32_t)kStackBytes,
                       registerStack, program};
  run = &record;
  program->run = &record;
  {
    cError context("main");
    context.reporting = 0;
    int result = CWebDriver::Run(parseHolder, program);
    if (result == 0) {
      std::snprintf(runStatus, sizeof runStatus, "%s", "Ok.");
    } else if (result == 2) {
      std::snprintf(runStatus, sizeof runStatus, "%s", "Exit... not sure.");
    } else if (result != 3) {
      std::snprintf(runStatus, sizeof runStatus, "%s", "Halted. Reason unknown.");
    }
    lastRunResult = result;
  }
  run = nullptr;
  program->run = nullptr;
  return 0;
}

}  // namespace Quor::Script
