// The virtual machine: memory checks, the interpreter loop and the green-thread scheduler.
// Invariants:
// - Code is decoded once per run (it cannot change while the run lasts); the generic step runs
//   whatever the decoded handlers leave to it from the code words, with every check.
// - Handlers that run several instructions at once are used only while nothing counts
//   instructions (no step limit, no green thread); counting enters every instruction one by one.
// - The decoded handlers name registers without checking them against the register file: they are
//   entered only while both register windows have room for every number they name; otherwise
//   each instruction takes the generic step.
// Sections: Memory, Threads, Interpreter, Decoding, RunLoop, RunMain
#include "script/Machine.h"

// The interpreter loop keeps the running thread's state in separate locals; GCC's pairing of
// neighbouring locals into vector registers moves them through memory on every call and return.
// Its global common-subexpression pass, across the handlers of one computed-goto loop, keeps values
// alive from one handler into the next and pushes the loop's state out of registers (about a
// tenth more instructions on calls and float arithmetic).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-slp-vectorize", "no-gcse")
#endif

#include <algorithm>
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

stMachineSettings_t g_settings;

}  // namespace

uint8_t* CVmMemory::ThreadStackAt(uint32_t address, uint32_t len) const {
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
    dataBase = t->dataBase, addressBase = t->addressBase, lastData = t->lastData,
    lastAddress = t->lastAddress;
    depth = t->callDepth;
  }
};

}  // namespace

// [SECTION] Interpreter

namespace {

// The formatter never settles on one layout of the handler list: it keeps its hands off it and the
// enum made from it.
// clang-format off
// What runs the instruction that starts at a code word (see Decoding).
#define QUOR_HANDLERS(X)                                                                                \
  X(hGeneric) X(hOffCode) X(hPlusEqual) X(hJmp) X(hJz) X(hJnz) X(hOrl) X(hCmpBool) X(hMovr) X(hFAdd)    \
  X(hFSub) X(hFMul) X(hFDiv) X(hFNeg) X(hSub) X(hAdd) X(hMul) X(hDiv) X(hNeg) X(hMod) X(hNot) X(hCmpEq) \
  X(hCmpNeq) X(hCmpLt) X(hCmpGt) X(hFCmpGt) X(hSubr) X(hAddr) X(hPushr) X(hPopReg) X(hCall) X(hRet)     \
  X(hMovRsr) X(hMovRrs) X(hMovRr) X(hLoadData) X(hLoadAt) X(hLoadIndirect) X(hStoreIndirect) X(hLeaBp)  \
  X(hAddSp) X(hLoadFrame) X(hPushBp) X(hPopBp) X(hMovBpSp) X(hMovRegSp) X(hSubSpReg) X(hAddrBp) X(hAddrSp)  \
  X(hSubrSp) X(hCallBuiltin) X(hQuickCopy) X(hCmpEqJz) X(hCmpEqJnz) X(hCmpNeqJz) X(hCmpNeqJnz) X(hCmpLtJz)     \
  X(hCmpLtJnz) X(hCmpGtJz) X(hCmpGtJnz) X(hFCmpGtJz) X(hFCmpGtJnz) X(hCmpBoolJz) X(hCmpBoolJnz)  \
  X(hLoadDataTwice) X(hAddToGlobal) X(hEnter) X(hLeaveLocals) X(hLeave) X(hPushCall) X(hAfterCall)     \
  X(hImmAdd) X(hImmSub) X(hImmMul) X(hImmMod) X(hImmFAdd) X(hImmFSub) X(hImmFMul) X(hImmFDiv) X(hImmCmpEqJz)      \
  X(hImmCmpEqJnz) X(hImmCmpNeqJz) X(hImmCmpNeqJnz) X(hImmCmpLtJz) X(hImmCmpLtJnz) X(hImmCmpGtJz) X(hImmCmpGtJnz)    \
  X(hImmFCmpGtJz) X(hImmFCmpGtJnz) X(hImmCmpEq) X(hImmCmpNeq) X(hImmCmpLt) X(hImmCmpGt) X(hImmFCmpGt)               \
  X(hLoadFrameTwice) X(hPushCallBuiltin) X(hResultStore) X(hCallMath) X(hEnterLocals) \
  X(hAfterCallStore) X(hReturnValue) X(hPushString) X(hPushCallEnter) X(hPushCallEnterLocals) X(hCallStringAndInt) X(hLoadFrameTwiceStore) X(hLoadFrameDeref) \
  X(hLoadFrameMove) X(hLoadFrameStore) X(hPushLeaBp) X(hStepThenCmpGtJz) \
  X(hLoadDataTwiceAdd) X(hLoadDataTwiceAddStore) \
  X(hStoreThenReturnValue) X(hLeaBpThenDeref) \
  X(hAddressThenDataImmMul) X(hAddressThenLoadDataTwiceAddStore) \
  X(hLoadFrameTwiceAddStore) X(hResultCopy) X(hLoadDataThenPushCallBuiltin) X(hPushLeaBpThenCallEnter) \
  X(hPushLeaBpThenCallEnterLocals) X(hCallStoreThrough) X(hCallReadThrough) \
  X(hCallStoreThroughThenAfter) X(hCallReadThroughThenStore) X(hSumThenCallStoreThrough) \
  X(hProductThenCallReadThrough) X(hAddressThenProductThenCallReadThrough) \
  X(hMoveThenLoadFrameStore) X(hMoveThenLoadFrameTwiceAddStore) X(hDataImmMulThenPush) \
  X(hElementPut) X(hElementGet) X(hSumToGlobal) X(hForStep) \
  X(hFrameImmSubThenCallEnter) X(hFrameImmSubThenCallEnterLocals) X(hFrameImmAddThenCallEnter) X(hFrameImmAddThenCallEnterLocals) \
  X(hAddStore) X(hSubStore) X(hMulStore) X(hFAddStore) X(hFSubStore) X(hFMulStore) X(hFDivStore) \
  X(hDataImmAdd) X(hFrameImmAdd) X(hDataImmSub) X(hFrameImmSub) X(hDataImmMul) X(hFrameImmMul) X(hDataImmMod) X(hFrameImmMod) X(hDataImmCmpEqJz) X(hFrameImmCmpEqJz) X(hDataImmCmpNeqJz) X(hFrameImmCmpNeqJz) X(hDataImmCmpLtJz) X(hFrameImmCmpLtJz) X(hDataImmCmpGtJz) X(hFrameImmCmpGtJz) X(hDataImmFCmpGtJz) X(hFrameImmFCmpGtJz)
enum Handler : uint8_t {
#define QUOR_ENUM(name) name,
  QUOR_HANDLERS(QUOR_ENUM)
#undef QUOR_ENUM
};
// clang-format on

constexpr uint8_t kDataFile = 0, kAddressFile = 1;

// Real, Trunc, Sin, Cos and Sqrt: one word in, R out, nothing else touched.
enum : int32_t {
  kBuiltinSin = -3600,
  kBuiltinCos = -3601,
  kBuiltinSqrt = -3602,
  kBuiltinTrunc = -3603,
  kBuiltinReal = -3605
};
bool IsMathBuiltin(int32_t id) { return (id >= kBuiltinTrunc && id <= kBuiltinSin) || id == kBuiltinReal; }

// The decoded handlers name registers up to this number within their windows, and run without a
// check of the register file while both windows have room for it; past that every instruction
// takes the generic step, which checks each register it names.
constexpr uint32_t kMaxFastRegister = 63;
// The windows' bases below which the handlers run unchecked: low enough that a call's windows,
// which start past the last register named (at most kMaxFastRegister on), still hold every
// number a handler names. So an array helper's call, run whole, needs no look at the room.
// (Only the decoded loop reads it, which clang builds do not have.)
[[maybe_unused]] constexpr uint32_t kRoomyBelow = kRegisterFileCells - 2 * kMaxFastRegister - 1;

struct stDecoded_t {
  const void* label;         // where the running loop goes for it: its handler, or the counting
  const void* handlerLabel;  // its handler's code
  uint8_t handler;           // hGeneric for a word that no handler runs as it stands
  uint8_t words;             // the instruction's length, its opcode word included
  uint8_t kinds;  // the files of the first and second operand, when they are registers: 2 * first + second;
                  // above them, for a compare fused with its jump, the words up to past the jump
  uint8_t fused;  // the handler of this instruction with the one or two after it; 0 when none
  uint32_t a, b, c;  // a register's number within its window, an immediate, or a target's word index
};

// A call of an array helper run whole (see Decoding): the offsets of its frame's words from the
// frame's lowest word (the callee's locals, then BP, the return address and the arguments), and
// the callee's register numbers within its windows.
struct stLeafCall_t {
  uint32_t span;          // the frame's bytes the call reads or writes
  uint32_t locals;        // the callee's locals' bytes, below BP
  uint32_t result;        // get: its result's word
  uint32_t read[2];       // put: the reference read; get: the argument and the result read back
  uint32_t registers[4];  // put: the address and the value loaded; get: the result's address,
                          // the reference, the word read and the value
};

// The array helpers' frames as the code generator makes them for
//   Procedure put(@cell : int, x : int); Begin cell = x; End;
//   Function get(@cell : int) : int; Begin get = cell; End;
// the callee's registers all d0 and a0.
constexpr stLeafCall_t kElementPutFrame{16, 0, 0, {12, 8}, {0, 0, 0, 0}};
constexpr stLeafCall_t kElementGetFrame{16, 4, 0, {12, 0}, {0, 0, 0, 0}};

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
    int64_t index =
        (int64_t)(address ? w.addressBase : w.dataBase) + (address ? word - kAddressRegister : word);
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
  void Decode();
  int Step();
  int StartThread(uint32_t target, uint32_t bytes, uint32_t next);
  void FreeThread(int slot);

  stParseHolder_t* m_holder;
  stScriptProgram_t* m_program;
  CVmMemory m_memory;
  // By slot. A slot's registers and saved bases are set only when a thread starts in it: left
  // unwritten until then, a run touches none of their pages.
  std::unique_ptr<stScriptThread_t[]> m_threads;
  std::vector<std::unique_ptr<uint8_t[]>> m_stacks;
  std::vector<stDecoded_t> m_decoded;     // one per code word, and the sentinel past the last
  std::vector<stLeafCall_t> m_leafCalls;  // by the index in the call's push (see Decoding)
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

// One instruction from the code words as written, with every check: the path of the instructions
// the decoded loop leaves to it (built-ins, thread starts, SP and BP operands, unknown opcodes,
// operands outside what the machine has) and of jumps to anywhere. kRunNotEnded: go on; else the result.
int CInterpreter::Step() {
  const uint32_t codeSize = (uint32_t)m_program->codeSize;
  if (w.pc % 4 || w.pc + 4 > codeSize) Fail("Jump outside the program's code.");
  uint32_t op = Operand(0);
  const stOpcodeInfo_t& info = OpcodeInfo(op);
  if (op > opMovRbpiB || !info.executed) {
    ScriptMessageText().Set("SoftExit: ");
    ScriptMessageText().Append("Unknown Opcode");
    return kRunError;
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
    case opJmp:
      w.pc = a;
      break;
    case opJz:
      if (!w.flag) w.pc = a;
      break;
    case opJnz:
      if (w.flag) w.pc = a;
      break;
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
    case opMovr:
      *Reg(a, true) = b;
      break;
    case opGMovr:
      *Reg(a, true) = b;
      break;
    case opFAdd: {
      uint32_t* d = Reg(a, true);
      *d = U(F(*d) + F(*Reg(b, false)));
      break;
    }
    case opFSub: {
      uint32_t* d = Reg(a, true);
      *d = U(F(*d) - F(*Reg(b, false)));
      break;
    }
    case opFMul: {
      uint32_t* d = Reg(a, true);
      *d = U(F(*d) * F(*Reg(b, false)));
      break;
    }
    case opFDiv: {
      uint32_t* d = Reg(a, true);
      *d = U(F(*d) / F(*Reg(b, false)));
      break;
    }
    case opFNeg: {
      uint32_t* d = Reg(a, true);
      *d = U(-F(*d));
      break;
    }
    case opSub: {
      uint32_t* d = Reg(a, true);
      *d -= *Reg(b, false);
      break;
    }
    case opAdd: {
      uint32_t* d = Reg(a, true);
      *d += *Reg(b, false);
      break;
    }
    case opMul: {
      uint32_t* d = Reg(a, true);
      *d *= *Reg(b, false);
      break;
    }
    case opDiv: {
      uint32_t* d = Reg(a, true);
      int32_t divisor = (int32_t)*Reg(b, false);
      int32_t dividend = (int32_t)*d;
      if (divisor == 0) Fail("Error -> Cannot Divide by 0.");
      if (divisor == -1 && dividend == INT32_MIN) Fail("Error -> Division overflows (most negative / -1).");
      *d = (uint32_t)(dividend / divisor);
      break;
    }
    case opNeg: {
      uint32_t* d = Reg(a, true);
      *d = 0u - *d;
      break;
    }
    case opMod: {
      uint32_t* d = Reg(a, true);
      uint32_t divisor = *Reg(b, false);
      if (!divisor) Fail("Error -> Cannot Mod 0.");
      *d %= divisor;
      break;
    }
    case opNot: {
      uint32_t* d = Reg(a, true);
      *d = *d ? 0 : 1;
      w.flag = *d;
      break;
    }
    case opCmpEq: {
      uint32_t* d = Reg(a, true);
      *d = *d == *Reg(b, false);
      w.flag = *d;
      break;
    }
    case opCmpNeq: {
      uint32_t* d = Reg(a, true);
      *d = *d != *Reg(b, false);
      w.flag = *d;
      break;
    }
    case opCmpLt: {
      uint32_t* d = Reg(a, true);
      *d = *d < *Reg(b, false);
      w.flag = *d;
      break;
    }
    case opCmpGt: {
      uint32_t* d = Reg(a, true);
      *d = *d > *Reg(b, false);
      w.flag = *d;
      break;
    }
    case opFCmpGt: {
      uint32_t* d = Reg(a, true);
      *d = F(*d) > F(*Reg(b, false));
      w.flag = *d;
      break;
    }
    case opSubr:
      *Reg(a, true) -= b;
      break;
    case opAddr:
      *Reg(a, true) += b;
      break;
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
      stBuiltinCall_t call{
          m_holder ? m_holder->engine : nullptr, m_program, &m_memory, target, w.sp, w.r, m_slot, m_active};
      uint32_t bytes = CallBuiltin(call);
      w.r = call.r;
      w.sp += bytes;
      if (call.yield) m_counter = kSwitchInterval;
      if (call.action == kActionStop) return kRunFatalError;
      if (call.action == kActionSetMaxThreads) MachineSettings().maxThreads = ClampMaxThreads(call.newMax);
      break;
    }
    case opCallThr: {
      w.pc = pc;
      if (StartThread(a, b, next)) return kRunError;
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
      if (m_active == 0) return kRunFinished;
      if (m_slot == 0) return kRunThreadsLeft;
      FreeThread(m_slot);
      m_finished = true;
      m_counter = kSwitchInterval;
      break;
    case opMovRsr:
      w.r = *Reg(a, true);
      break;
    case opMovRrs:
      *Reg(a, true) = w.r;
      break;
    case opMovRr: {
      uint32_t* d = Reg(a, true);
      *d = *Reg(b, false);
      break;
    }
    case opMovRmi: {
      uint32_t* d = Reg(a, true);
      *d = Read(b);
      break;
    }
    case opGMovRmi:
    case opGMovRmiW:
    case opGMovRmiB: {
      uint32_t* d = Reg(a, true);
      *d = Read(b);
      break;
    }
    case opMovRri: {
      uint32_t* d = Reg(a, true);
      *d = Read(*Reg(b, false));
      break;
    }
    case opMovRir:
    case opMovRirW:
    case opMovRirB: {
      uint32_t address = *Reg(a, true);
      Write(address, *Reg(b, false));
      break;
    }
    case opLeaBp:
      *Reg(a, true) = w.bp + b;
      break;
    case opAddSp:
      w.sp += a;
      break;
    case opMovRbpi:
    case opMovRbpiW:
    case opMovRbpiB: {
      uint32_t* d = Reg(a, true);
      *d = Read(w.bp + b);
      break;
    }
    default:
      ScriptMessageText().Set("SoftExit: ");
      ScriptMessageText().Append("Unknown Opcode");
      return kRunError;
  }
  return kRunNotEnded;
}

// [SECTION] Decoding
//
// Code does not change while a program runs, so each code word is decoded once, as the start of an
// instruction, into the handler that runs it and its operands ready to use: a register operand as
// its file and its number within the window, a jump or call target as a word index. Whatever needs
// more than the common case (SP or BP in forms other than a function's entry and exit and a string
// temporary use, thread starts, a target off the code, an unknown opcode, an instruction running
// past the end, a register numbered past kMaxFastRegister) decodes to the generic step, which runs it from
// the code words with every check. The word after the last is a sentinel that stops the run as a jump outside
// the code. Sequences the code generator writes again and again (a compare and its jump, a number and the
// operation that takes it, a loop counter's step, a call's surroundings) also get a handler that runs them
// whole, for use while nothing counts instructions.

void CInterpreter::Decode() {
  const uint32_t codeSize = (uint32_t)std::max<int32_t>(m_program->codeSize, 0);
  const uint32_t count = codeSize / 4;
  m_decoded.assign(count + 1, stDecoded_t{});
  m_decoded[count].handler = hOffCode;
  auto target = [count](uint32_t offset, uint32_t* index) {
    if (offset % 4 || offset / 4 >= count) return false;
    *index = offset / 4;
    return true;
  };
  for (uint32_t at = 0; at < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    uint32_t op;
    std::memcpy(&op, m_program->code + 4 * at, 4);
    if (op > opMovRbpiB || !OpcodeInfo(op).executed) continue;
    uint32_t words = (uint32_t)InstructionWords(op);
    if (at + words > count) continue;
    uint32_t operand[3] = {};
    for (uint32_t i = 1; i < words; ++i) std::memcpy(&operand[i - 1], m_program->code + 4 * (at + i), 4);
    // Register operands: data and address registers, and SP or BP in the forms a function's entry
    // and exit and a string temporary use; other forms with SP or BP take the generic step.
    const char* forms = OpcodeInfo(op).operands;
    uint8_t kinds[3] = {};
    uint32_t special[3] = {};  // kRegSP or kRegBP where the operand names one
    for (int i = 0; forms[i]; ++i) {
      if (forms[i] != 'r') continue;
      if (operand[i] >= kRegBP) {
        special[i] = operand[i] == kRegSP ? kRegSP : kRegBP;
        operand[i] = 0;
        continue;
      }
      kinds[i] = operand[i] >= kAddressRegister ? kAddressFile : kDataFile;
      if (kinds[i] == kAddressFile) operand[i] -= kAddressRegister;
    }
    d.words = (uint8_t)words;
    // A register past the numbers the handlers run unchecked takes the generic step.
    bool high = false;
    for (int i = 0; forms[i]; ++i)
      high = high || (forms[i] == 'r' && !special[i] && operand[i] > kMaxFastRegister);
    if (high) continue;
    if (special[0] || special[1]) {
      d.kinds = (uint8_t)(2 * kinds[0] + kinds[1]);
      d.a = operand[0];
      d.b = operand[1];
      uint8_t handler = hGeneric;
      if (op == opPushr && special[0] == kRegBP) handler = hPushBp;
      if (op == opPopReg && special[0] == kRegBP) handler = hPopBp;
      if (op == opMovRr && special[0] == kRegBP && special[1] == kRegSP) handler = hMovBpSp;
      if (op == opMovRr && !special[0] && special[1] == kRegSP) handler = hMovRegSp;
      if (op == opSub && special[0] == kRegSP && !special[1]) handler = hSubSpReg;
      if (op == opAddr && special[0] == kRegBP) handler = hAddrBp;
      if (op == opAddr && special[0] == kRegSP) handler = hAddrSp;
      if (op == opSubr && special[0] == kRegSP) handler = hSubrSp;
      d.handler = handler;
      continue;
    }
    d.kinds = (uint8_t)(2 * kinds[0] + kinds[1]);
    d.a = operand[0];
    d.b = operand[1];
    d.c = operand[2];
    uint8_t handler = hGeneric;
    switch (op) {
      case opPlusEqual:
        handler = hPlusEqual;
        break;
      case opJmp:
        handler = target(d.a, &d.a) ? hJmp : hGeneric;
        break;
      case opJz:
        handler = target(d.a, &d.a) ? hJz : hGeneric;
        break;
      case opJnz:
        handler = target(d.a, &d.a) ? hJnz : hGeneric;
        break;
      case opOrl:
        handler = hOrl;
        break;
      case opCmpBool:
        handler = hCmpBool;
        break;
      case opMovr:
      case opGMovr:
        handler = hMovr;
        break;
      case opFAdd:
        handler = hFAdd;
        break;
      case opFSub:
        handler = hFSub;
        break;
      case opFMul:
        handler = hFMul;
        break;
      case opFDiv:
        handler = hFDiv;
        break;
      case opFNeg:
        handler = hFNeg;
        break;
      case opSub:
        handler = hSub;
        break;
      case opAdd:
        handler = hAdd;
        break;
      case opMul:
        handler = hMul;
        break;
      case opDiv:
        handler = hDiv;
        break;
      case opNeg:
        handler = hNeg;
        break;
      case opMod:
        handler = hMod;
        break;
      case opNot:
        handler = hNot;
        break;
      case opCmpEq:
        handler = hCmpEq;
        break;
      case opCmpNeq:
        handler = hCmpNeq;
        break;
      case opCmpLt:
        handler = hCmpLt;
        break;
      case opCmpGt:
        handler = hCmpGt;
        break;
      case opFCmpGt:
        handler = hFCmpGt;
        break;
      case opSubr:
        handler = hSubr;
        break;
      case opAddr:
        handler = hAddr;
        break;
      case opPushr:
        handler = hPushr;
        break;
      case opPopReg:
        handler = hPopReg;
        break;
      case opCall:
        handler = (int32_t)d.a < 0 ? hCallBuiltin : target(d.a, &d.a) ? hCall : hGeneric;
        // A call has one operand: the second keeps its return address.
        if (handler == hCall) d.b = 4 * (at + words);
        // A built-in's argument bytes come from its signature, which the run cannot change.
        if (handler == hCallBuiltin) d.b = BuiltinArgumentBytes(m_program, (int32_t)d.a);
        // The number built-ins of one word are worked out where the call stands.
        if (handler == hCallBuiltin && d.b == 4 && IsMathBuiltin((int32_t)d.a)) handler = hCallMath;
        // So is a String joined with a number, the commonest in string building.
        if (handler == hCallBuiltin && (int32_t)d.a == kBuiltinStringAndInt && d.b == 260)
          handler = hCallStringAndInt;
        break;
      case opQuickCopy:
        handler = hQuickCopy;
        break;
      case opRet:
        handler = hRet;
        break;
      case opMovRsr:
        handler = hMovRsr;
        break;
      case opMovRrs:
        handler = hMovRrs;
        break;
      case opMovRr:
        handler = hMovRr;
        break;
      case opMovRmi:
      case opGMovRmi:
      case opGMovRmiW:
      case opGMovRmiB:
        // A fixed address inside the data space needs no check when it runs.
        handler = (uint64_t)d.b + 4 <= m_memory.dataSize ? hLoadData : hLoadAt;
        break;
      case opMovRri:
        handler = hLoadIndirect;
        break;
      case opMovRir:
      case opMovRirW:
      case opMovRirB:
        handler = hStoreIndirect;
        break;
      case opLeaBp:
        handler = hLeaBp;
        break;
      case opAddSp:
        handler = hAddSp;
        break;
      case opMovRbpi:
      case opMovRbpiW:
      case opMovRbpiB:
        handler = hLoadFrame;
        break;
      default:
        break;
    }
    d.handler = handler;
  }
  // A compare followed by a conditional jump: both in one handler while nothing counts instructions.
  struct stFusion_t {
    uint8_t compare, whenClear, whenSet;
  };
  constexpr stFusion_t kFusions[] = {
      {hCmpEq, hCmpEqJz, hCmpEqJnz}, {hCmpNeq, hCmpNeqJz, hCmpNeqJnz}, {hCmpLt, hCmpLtJz, hCmpLtJnz},
      {hCmpGt, hCmpGtJz, hCmpGtJnz}, {hFCmpGt, hFCmpGtJz, hFCmpGtJnz}, {hCmpBool, hCmpBoolJz, hCmpBoolJnz},
  };
  // A compare's result made a truth value again (as a condition is) changes nothing: the compare
  // takes the jump after that, or goes on past it. Where it goes on is kept in the compare's kinds
  // (see the end).
  std::vector<uint8_t> goesOn(count, 0);
  for (uint32_t at = 0; at < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    uint32_t next = at + d.words;
    if (d.words == 0 || next >= count) continue;
    const stDecoded_t& truth = m_decoded[next];
    if (d.handler != hCmpBool && truth.handler == hCmpBool && truth.a == d.a &&
        truth.kinds >> 1 == d.kinds >> 1 && next + truth.words < count)
      next += truth.words;
    const stDecoded_t& jump = m_decoded[next];
    if (jump.handler != hJz && jump.handler != hJnz) continue;
    for (const stFusion_t& f : kFusions) {
      if (d.handler != f.compare) continue;
      d.fused = jump.handler == hJz ? f.whenClear : f.whenSet;
      d.c = jump.a;  // the jump's target; a compare has no third operand
      goesOn[at] = (uint8_t)(next + jump.words - at);
    }
  }
  // Two loads of globals into data registers in a row; and a global's address into an address
  // register, a number into a data register and the one added to the word at the other (how a
  // loop's counter steps).
  for (uint32_t at = 0; at + 3 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    const stDecoded_t& second = m_decoded[at + 3];
    if (d.handler == hLoadData && second.handler == hLoadData && second.kinds == 0) {
      d.fused = hLoadDataTwice;
      continue;
    }
    if (d.handler == hLoadFrame && second.handler == hLoadFrame && second.kinds == 0) {
      d.fused = hLoadFrameTwice;
      // ... then the one stored where the other points (an assignment through a reference).
      if (d.kinds == 2 * kAddressFile && at + 6 < count && m_decoded[at + 6].handler == hStoreIndirect &&
          m_decoded[at + 6].kinds == 2 * kAddressFile + kDataFile && m_decoded[at + 6].a == d.a &&
          m_decoded[at + 6].b == second.a)
        d.fused = hLoadFrameTwiceStore;
      continue;
    }
    // A frame word, then the word at the address it holds (a reference parameter read); copied
    // to an address register; or stored where an address register points. (Each names the
    // register loaded, whose word it takes as loaded.)
    if (d.handler == hLoadFrame && d.kinds == 0 && second.handler == hLoadIndirect && second.kinds == 0 &&
        second.b == d.a) {
      d.fused = hLoadFrameDeref;
      continue;
    }
    if (d.handler == hLoadFrame && d.kinds == 0 && second.handler == hMovRr &&
        second.kinds == 2 * kAddressFile + kDataFile && second.b == d.a) {
      d.fused = hLoadFrameMove;
      continue;
    }
    if (d.handler == hLoadFrame && d.kinds == 0 && second.handler == hStoreIndirect &&
        second.kinds == 2 * kAddressFile + kDataFile && second.b == d.a) {
      d.fused = hLoadFrameStore;
      continue;
    }
    if (at + 6 >= count || d.handler != hMovr || d.kinds != 2 * kAddressFile) continue;
    const stDecoded_t& third = m_decoded[at + 6];
    if (second.handler == hMovr && second.kinds == 0 && third.handler == hPlusEqual &&
        third.kinds == 2 * kAddressFile + kDataFile && third.a == d.a && third.b == second.a)
      d.fused = hAddToGlobal;
  }
  // A function's entry (BP pushed, set from SP and moved to the arguments), its exit (locals
  // dropped, BP popped, then the return), an argument pushed just before the call, and the
  // arguments dropped and the result taken just after it.
  auto handlerAt = [&](uint32_t at) { return at < count ? m_decoded[at].handler : (uint8_t)hOffCode; };
  for (uint32_t at = 0; at < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    if (d.fused) continue;
    if (d.handler == hPushBp && handlerAt(at + 2) == hMovBpSp && handlerAt(at + 5) == hAddrBp)
      d.fused = handlerAt(at + 8) == hSubrSp ? hEnterLocals : hEnter;
    if (d.handler == hAddrSp && handlerAt(at + 3) == hPopBp && handlerAt(at + 5) == hRet)
      d.fused = hLeaveLocals;
    if (d.handler == hPopBp && handlerAt(at + 2) == hRet) d.fused = hLeave;
    if (d.handler == hPushr && handlerAt(at + 2) == hCall) d.fused = hPushCall;
    if (d.handler == hPushr && handlerAt(at + 2) == hCallBuiltin) d.fused = hPushCallBuiltin;
    // A value pushed, then a frame address taken (the next argument, passed by reference).
    if (d.handler == hPushr && d.kinds == 0 && handlerAt(at + 2) == hLeaBp && m_decoded[at + 2].kinds == 0)
      d.fused = hPushLeaBp;
    // A call's result stored where an address register points.
    if (d.handler == hMovRrs && d.kinds == 0 && handlerAt(at + 2) == hStoreIndirect &&
        m_decoded[at + 2].kinds == 2 * kAddressFile + kDataFile)
      d.fused = hResultStore;
    if (d.handler == hAddSp && handlerAt(at + 2) == hMovRrs && m_decoded[at + 2].kinds == 0) {
      d.fused = hAfterCall;
      // ... and stored where an address register points.
      if (handlerAt(at + 4) == hStoreIndirect && m_decoded[at + 4].kinds == 2 * kAddressFile + kDataFile &&
          m_decoded[at + 4].b == m_decoded[at + 2].a)
        d.fused = hAfterCallStore;
    }
    // A function's value from its frame into R, its locals dropped, BP popped, then the return.
    if (d.handler == hAddrSp && handlerAt(at + 3) == hLoadFrame && m_decoded[at + 3].kinds == 0 &&
        handlerAt(at + 6) == hMovRsr && m_decoded[at + 6].kinds == 0 &&
        m_decoded[at + 6].a == m_decoded[at + 3].a && handlerAt(at + 8) == hPopBp &&
        handlerAt(at + 10) == hRet)
      d.fused = hReturnValue;
  }
  // An argument pushed and the call, when the function called starts with its entry: the entry
  // runs with them.
  for (uint32_t at = 0; at + 2 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    if (d.fused != hPushCall) continue;
    const uint8_t entry = m_decoded[m_decoded[at + 2].a].fused;
    if (entry == hEnter) d.fused = hPushCallEnter;
    if (entry == hEnterLocals) d.fused = hPushCallEnterLocals;
  }
  // A String passed by value: its size into a data register, SP moved down by it, the register
  // set to SP and the String copied there.
  for (uint32_t at = 0; at + 9 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    const stDecoded_t &down = m_decoded[at + 3], &mark = m_decoded[at + 6], &copy = m_decoded[at + 9];
    if (!d.fused && d.handler == hMovr && d.kinds == 0 && down.handler == hSubSpReg && down.kinds == 0 &&
        down.b == d.a && mark.handler == hMovRegSp && mark.kinds == 0 && mark.a == d.a &&
        copy.handler == hQuickCopy && copy.kinds == 0 && copy.a == d.a && copy.b != d.a)
      d.fused = hPushString;
  }
  // A number into a data register, then an operation between data registers that takes it as its
  // second operand (and for a compare, the conditional jump after that).
  struct stWithNumber_t {
    uint8_t operation, fused;
  };
  constexpr stWithNumber_t kWithNumber[] = {
      {hAdd, hImmAdd},           {hSub, hImmSub},           {hMul, hImmMul},
      {hMod, hImmMod},           {hFAdd, hImmFAdd},         {hFSub, hImmFSub},
      {hFMul, hImmFMul},         {hFDiv, hImmFDiv},         {hCmpEqJz, hImmCmpEqJz},
      {hCmpEqJnz, hImmCmpEqJnz}, {hCmpNeqJz, hImmCmpNeqJz}, {hCmpNeqJnz, hImmCmpNeqJnz},
      {hCmpLtJz, hImmCmpLtJz},   {hCmpLtJnz, hImmCmpLtJnz}, {hCmpGtJz, hImmCmpGtJz},
      {hCmpGtJnz, hImmCmpGtJnz}, {hFCmpGtJz, hImmFCmpGtJz}, {hFCmpGtJnz, hImmFCmpGtJnz},
      {hCmpEq, hImmCmpEq},       {hCmpNeq, hImmCmpNeq},     {hCmpLt, hImmCmpLt},
      {hCmpGt, hImmCmpGt},       {hFCmpGt, hImmFCmpGt},
  };
  for (uint32_t at = 0; at + 3 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    const stDecoded_t& op = m_decoded[at + 3];
    if (d.fused || d.handler != hMovr || d.kinds != 0 || op.kinds != 0 || op.b != d.a) continue;
    const uint8_t second = op.fused ? op.fused : op.handler;  // a compare counts with its jump
    for (const stWithNumber_t& w : kWithNumber) {
      if (second == w.operation) d.fused = w.fused;
    }
  }
  // A global or a frame word loaded into a data register just before such a number and operation.
  struct stLoadThen_t {
    uint8_t withNumber, fromData, fromFrame;
  };
  constexpr stLoadThen_t kLoadThen[] = {
      {hImmAdd, hDataImmAdd, hFrameImmAdd},
      {hImmSub, hDataImmSub, hFrameImmSub},
      {hImmMul, hDataImmMul, hFrameImmMul},
      {hImmMod, hDataImmMod, hFrameImmMod},
      {hImmCmpEqJz, hDataImmCmpEqJz, hFrameImmCmpEqJz},
      {hImmCmpNeqJz, hDataImmCmpNeqJz, hFrameImmCmpNeqJz},
      {hImmCmpLtJz, hDataImmCmpLtJz, hFrameImmCmpLtJz},
      {hImmCmpGtJz, hDataImmCmpGtJz, hFrameImmCmpGtJz},
      {hImmFCmpGtJz, hDataImmFCmpGtJz, hFrameImmFCmpGtJz},
  };
  for (uint32_t at = 0; at + 3 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    const stDecoded_t& then = m_decoded[at + 3];
    if (d.fused || d.kinds != 0 || (d.handler != hLoadData && d.handler != hLoadFrame)) continue;
    // The operation's first operand is the register loaded, the number's another.
    if (at + 6 >= count || m_decoded[at + 6].a != d.a || then.a == d.a) continue;
    for (const stLoadThen_t& l : kLoadThen) {
      if (then.fused == l.withNumber) d.fused = d.handler == hLoadData ? l.fromData : l.fromFrame;
    }
  }
  // An operation between data registers, then its result stored where an address register points
  // (an assignment to a global or through a reference). After the fusions above, which look for
  // the operation alone.
  struct stThenStore_t {
    uint8_t operation, fused;
  };
  constexpr stThenStore_t kThenStore[] = {
      {hAdd, hAddStore},   {hSub, hSubStore},   {hMul, hMulStore},   {hFAdd, hFAddStore},
      {hFSub, hFSubStore}, {hFMul, hFMulStore}, {hFDiv, hFDivStore},
  };
  for (uint32_t at = 0; at + 3 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    const stDecoded_t& store = m_decoded[at + 3];
    if (d.fused || d.kinds != 0 || store.handler != hStoreIndirect ||
        store.kinds != 2 * kAddressFile + kDataFile)
      continue;
    for (const stThenStore_t& t : kThenStore) {
      if (d.handler == t.operation) d.fused = t.fused;
    }
  }
  // Two globals loaded into data registers, then added (and the sum stored).
  for (uint32_t at = 0; at + 6 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    const stDecoded_t& add = m_decoded[at + 6];
    if (d.fused != hLoadDataTwice || d.kinds != 0 || add.handler != hAdd || add.kinds != 0) continue;
    // (The two loaded are the addition's operands, and its sum the one stored.)
    if (add.a != d.a || add.b != m_decoded[at + 3].a || d.a == add.b) continue;
    if (add.fused == hAddStore && m_decoded[at + 9].b == add.a) d.fused = hLoadDataTwiceAddStore;
    if (add.fused == 0) d.fused = hLoadDataTwiceAdd;
  }
  // The same with two frame words (a sum of two locals stored).
  for (uint32_t at = 0; at + 6 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    const stDecoded_t& add = m_decoded[at + 6];
    if (d.fused == hLoadFrameTwice && d.kinds == 0 && add.kinds == 0 && add.fused == hAddStore &&
        add.a == d.a && add.b == m_decoded[at + 3].a && d.a != add.b && m_decoded[at + 9].b == add.a)
      d.fused = hLoadFrameTwiceAddStore;
  }
  // A function's value stored to its result and returned; the result's address taken before a
  // reference parameter is read.
  for (uint32_t at = 0; at + 3 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    const uint8_t then = m_decoded[at + 3].fused;
    if (d.fused || d.kinds != 2 * kAddressFile + kDataFile || m_decoded[at + 3].kinds != 0) continue;
    if (d.handler == hStoreIndirect && then == hReturnValue) d.fused = hStoreThenReturnValue;
  }
  for (uint32_t at = 0; at + 3 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    if (!d.fused && d.handler == hLeaBp && d.kinds == 2 * kAddressFile &&
        m_decoded[at + 3].fused == hLoadFrameDeref)
      d.fused = hLeaBpThenDeref;
  }
  // A global's address into an address register (before an assignment to it), then such a step.
  for (uint32_t at = 0; at + 3 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    if (d.fused || d.handler != hMovr || d.kinds != 2 * kAddressFile) continue;
    if (m_decoded[at + 3].fused == hDataImmMul) d.fused = hAddressThenDataImmMul;
    if (m_decoded[at + 3].fused == hLoadDataTwiceAddStore) d.fused = hAddressThenLoadDataTwiceAddStore;
  }
  // A call's result (a String's address) into a data register, the String copied from there to
  // where an address register points, and the result into the register again.
  for (uint32_t at = 0; at + 6 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    const stDecoded_t &copy = m_decoded[at + 2], &again = m_decoded[at + 6];
    if (!d.fused && d.handler == hMovRrs && d.kinds == 0 && copy.handler == hQuickCopy &&
        copy.kinds == 2 * kAddressFile + kDataFile && copy.b == d.a && again.handler == hMovRrs &&
        again.kinds == 0)
      d.fused = hResultCopy;
  }
  // A global loaded, then pushed as a built-in's argument; a push and a frame address taken, then
  // the next argument pushed with the call and the function's entry.
  for (uint32_t at = 0; at + 5 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    if (!d.fused && d.handler == hLoadData && d.kinds == 0 && m_decoded[at + 3].fused == hPushCallBuiltin &&
        m_decoded[at + 3].kinds == 0)
      d.fused = hLoadDataThenPushCallBuiltin;
    // (The second push names the register the frame address was taken into.)
    if (d.fused == hPushLeaBp && m_decoded[at + 5].kinds == 0 && m_decoded[at + 5].a == m_decoded[at + 2].a) {
      if (m_decoded[at + 5].fused == hPushCallEnter) d.fused = hPushLeaBpThenCallEnter;
      if (m_decoded[at + 5].fused == hPushCallEnterLocals) d.fused = hPushLeaBpThenCallEnterLocals;
    }
  }
  // A frame word plus or minus a number, then pushed as the first of two arguments (the second a
  // frame address) with the call and the function's entry: how a recursive call passes a
  // parameter worked out from its own (the word pushed names the operation's register).
  struct stWorkedOutCall_t {
    uint8_t operation, call, fused;
  };
  constexpr stWorkedOutCall_t kWorkedOutCall[] = {
      {hFrameImmSub, hPushLeaBpThenCallEnter, hFrameImmSubThenCallEnter},
      {hFrameImmSub, hPushLeaBpThenCallEnterLocals, hFrameImmSubThenCallEnterLocals},
      {hFrameImmAdd, hPushLeaBpThenCallEnter, hFrameImmAddThenCallEnter},
      {hFrameImmAdd, hPushLeaBpThenCallEnterLocals, hFrameImmAddThenCallEnterLocals},
  };
  for (uint32_t at = 0; at + 9 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    const stDecoded_t& call = m_decoded[at + 9];
    if (call.kinds != 0 || call.a != m_decoded[at + 6].a) continue;
    for (const stWorkedOutCall_t& e : kWorkedOutCall) {
      if (d.fused == e.operation && call.fused == e.call) {
        d.fused = e.fused;
        break;
      }
    }
  }
  // A loop's counter stepped, then read and compared with its end (a FOR loop's step and test).
  for (uint32_t at = 0; at + 9 < count; ++at) {
    if (m_decoded[at].fused == hAddToGlobal && m_decoded[at + 9].fused == hDataImmCmpGtJz &&
        m_decoded[at + 9].b == m_decoded[at].b)
      m_decoded[at].fused = hStepThenCmpGtJz;
  }
  // A global times a number, then the product pushed (an argument worked out).
  for (uint32_t at = 0; at + 10 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    const stDecoded_t& push = m_decoded[at + 9];
    if (d.fused == hDataImmMul && push.handler == hPushr && !push.fused && push.kinds == 0 &&
        push.a == m_decoded[at + 6].a)
      d.fused = hDataImmMulThenPush;
  }
  // A reference parameter loaded and moved to an address register, then a frame word (or the sum
  // of two) stored through that register: the store goes where the reference points, as loaded.
  for (uint32_t at = 0; at + 15 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    if (d.fused != hLoadFrameMove) continue;
    const uint32_t moved = m_decoded[at + 3].a;
    if (m_decoded[at + 6].fused == hLoadFrameStore && m_decoded[at + 9].a == moved)
      d.fused = hMoveThenLoadFrameStore;
    if (m_decoded[at + 6].fused == hLoadFrameTwiceAddStore && m_decoded[at + 15].a == moved)
      d.fused = hMoveThenLoadFrameTwiceAddStore;
  }
  // The helpers a program uses for array elements (the language has none): a call of a procedure
  // that only stores its second argument where its first, a reference, points; and of a function
  // that only answers the word its reference argument points at. Each call runs whole, from the
  // argument's push to the return, when the words it reads of its frame lie within the frame's
  // first 64 bytes.
  m_leafCalls.clear();
  for (uint32_t at = 0; at + 2 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    if (d.fused != hPushCallEnter && d.fused != hPushCallEnterLocals) continue;
    const uint32_t f = m_decoded[at + 2].a;
    stLeafCall_t leaf{};
    uint8_t fused = 0;
    if (d.fused == hPushCallEnter && f + 19 < count && m_decoded[f + 8].fused == hLoadFrameTwiceStore &&
        m_decoded[f + 17].fused == hLeave) {
      const stDecoded_t &first = m_decoded[f + 8], &second = m_decoded[f + 11], &store = m_decoded[f + 14];
      const uint32_t bp = m_decoded[f + 5].b;
      leaf.read[0] = bp + first.b;
      leaf.read[1] = bp + second.b;
      leaf.registers[0] = first.a, leaf.registers[1] = second.a;
      // The value is the argument pushed last, and the store names the registers just loaded.
      if (leaf.read[1] == 8 && store.a == first.a && store.b == second.a) fused = hCallStoreThrough;
    }
    // (Its locals dropped by as many bytes as its entry made room for.)
    if (d.fused == hPushCallEnterLocals && f + 33 < count && m_decoded[f + 11].fused == hLeaBpThenDeref &&
        m_decoded[f + 20].fused == hStoreThenReturnValue && m_decoded[f + 23].b == m_decoded[f + 8].b) {
      const stDecoded_t &lea = m_decoded[f + 11], &fetch = m_decoded[f + 14], &deref = m_decoded[f + 17],
                        &store = m_decoded[f + 20], &value = m_decoded[f + 26];
      leaf.locals = m_decoded[f + 8].b;
      const uint32_t bp = leaf.locals + m_decoded[f + 5].b;
      leaf.result = bp + lea.b;
      leaf.read[0] = bp + fetch.b;
      leaf.read[1] = bp + value.b;
      leaf.registers[0] = lea.a, leaf.registers[1] = fetch.a, leaf.registers[2] = deref.a;
      leaf.registers[3] = value.a;
      // The reference is the argument pushed last; the word read through it is stored to the
      // result, a local (none of the frame's other words), and read back from there.
      if (leaf.read[0] == leaf.locals + 8 && leaf.read[1] == leaf.result && leaf.result + 4 <= leaf.locals &&
          deref.b == fetch.a && store.a == lea.a && store.b == deref.a)
        fused = hCallReadThrough;
    }
    // An offset that wraps (a word below the frame) comes out large and fails the bound.
    constexpr uint32_t kMaxSpan = 64;
    if (!fused || at + 4 >= count || leaf.locals > kMaxSpan || leaf.result > kMaxSpan ||
        leaf.read[0] > kMaxSpan - 4 || leaf.read[1] > kMaxSpan - 4)
      continue;
    leaf.span = std::max({leaf.locals + 12, leaf.read[0] + 4, leaf.read[1] + 4});
    // What the call returns to, when it is the arguments dropped and the result taken (and
    // stored), runs with it.
    const uint32_t back = at + 2 + m_decoded[at + 2].words;
    if (back < count && fused == hCallStoreThrough && m_decoded[back].fused == hAfterCall)
      fused = hCallStoreThroughThenAfter;
    if (back < count && fused == hCallReadThrough && m_decoded[back].fused == hAfterCallStore)
      fused = hCallReadThroughThenStore;
    d.fused = fused;
    // A push has one operand: the others keep the return address and the record's index.
    d.b = 4 * back;
    d.c = (uint32_t)m_leafCalls.size();
    m_leafCalls.push_back(leaf);
  }
  // Such a call's argument worked out just before it from globals (a sum of two, or a product
  // with a number, after an address register set): the call takes it as worked out.
  for (uint32_t at = 0; at + 9 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    const stDecoded_t &operation = m_decoded[at + 6], &call = m_decoded[at + 9];
    if (call.kinds != 0 || call.a != operation.a) continue;
    if (d.fused == hLoadDataTwiceAdd && call.fused == hCallStoreThroughThenAfter)
      d.fused = hSumThenCallStoreThrough;
    if (d.fused == hDataImmMul && call.fused == hCallReadThroughThenStore)
      d.fused = hProductThenCallReadThrough;
  }
  for (uint32_t at = 0; at + 3 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    // (The result is stored through the address register set first, as the call's register
    // windows lie past it.)
    if (d.fused == hAddressThenDataImmMul && m_decoded[at + 3].fused == hProductThenCallReadThrough &&
        at + 16 < count && m_decoded[m_decoded[at + 12].b / 4 + 4].a == d.a)
      d.fused = hAddressThenProductThenCallReadThrough;
  }
  // The same calls as the code generator writes them for an element stored and an element read
  // (a[i] = x + y; z = a[i]): the helper's frame as above, d0 and d1 for the words worked out
  // and a0 for the address stored at. Known in advance, the frame's offsets and the register
  // numbers are constants in their handlers rather than words read from the records. The element
  // stored also takes the product pushed before its sum (its reference) in the same step; the
  // element read stores to a global whose four bytes lie in the data space.
  auto usual = [&](uint32_t at, uint32_t a, uint32_t b) {
    return m_decoded[at].a == a && m_decoded[at].b == b;
  };
  auto sameFrame = [](const stLeafCall_t& x, const stLeafCall_t& y) {
    return x.span == y.span && x.locals == y.locals && x.result == y.result && x.read[0] == y.read[0] &&
           x.read[1] == y.read[1] && std::equal(x.registers, x.registers + 4, y.registers);
  };
  for (uint32_t at = 0; at + 23 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    if (d.fused == hDataImmMulThenPush && d.a == 0 && m_decoded[at + 3].a == 1 && usual(at + 6, 0, 1) &&
        m_decoded[at + 9].a == 0 && m_decoded[at + 11].fused == hSumThenCallStoreThrough &&
        m_decoded[at + 11].a == 0 && m_decoded[at + 14].a == 1 && usual(at + 17, 0, 1) &&
        m_decoded[at + 20].a == 0 && sameFrame(m_leafCalls[m_decoded[at + 20].c], kElementPutFrame) &&
        m_decoded[m_decoded[at + 20].b / 4 + 2].a == 0)
      d.fused = hElementPut;
    if (d.fused == hAddressThenProductThenCallReadThrough && d.a == 0 &&
        (uint64_t)d.b + 4 <= m_memory.dataSize && m_decoded[at + 3].a == 0 && m_decoded[at + 6].a == 1 &&
        usual(at + 9, 0, 1) && m_decoded[at + 12].a == 0 &&
        sameFrame(m_leafCalls[m_decoded[at + 12].c], kElementGetFrame) &&
        m_decoded[m_decoded[at + 12].b / 4 + 2].a == 0)
      d.fused = hElementGet;
  }
  // Two statements every loop has, in the same registers: a sum of two globals stored to a global
  // (a0 its address, d0 and d1 the words), and a FOR loop's step and test (a0 the counter's
  // address, d0 the step and the counter, d1 the end). The global stored to lies in the data space
  // (the counter is the global its test loads).
  for (uint32_t at = 0; at + 15 < count; ++at) {
    stDecoded_t& d = m_decoded[at];
    if (d.fused == hAddressThenLoadDataTwiceAddStore && d.a == 0 && (uint64_t)d.b + 4 <= m_memory.dataSize &&
        m_decoded[at + 3].a == 0 && m_decoded[at + 6].a == 1 && usual(at + 9, 0, 1) &&
        m_decoded[at + 12].a == 0)
      d.fused = hSumToGlobal;
    if (d.fused == hStepThenCmpGtJz && d.a == 0 && m_decoded[at + 3].a == 0 && m_decoded[at + 9].a == 0 &&
        m_decoded[at + 12].a == 1 && usual(at + 15, 0, 1))
      d.fused = hForStep;
  }
  // A fused compare's words up to past its jump, above the files' two bits (at most 7 words).
  for (uint32_t at = 0; at < count; ++at)
    m_decoded[at].kinds = (uint8_t)(m_decoded[at].kinds | goesOn[at] << 2);
}

// [SECTION] RunLoop

// The loop's helpers are lambdas over its locals: inlined, the locals stay in registers; the
// failure path is kept out of the way.
#define QUOR_INLINE __attribute__((always_inline))
#define QUOR_COLD __attribute__((noinline, cold))

int CInterpreter::Run() {
  stScriptRun_t* run = m_program->run;
  m_memory.data = m_program->globalScope ? m_program->globalScope->dataBase : nullptr;
  m_memory.dataSize = m_program->globalScope ? (uint32_t)m_program->globalScope->dataCapacity : 0;
  m_memory.mainStack = run ? run->stackMemory : nullptr;
  m_memory.mainStackSize = run ? (uint32_t)run->stackSize : 0;
  m_threads.reset(new stScriptThread_t[kGreenThreadSlots + 1]);
  m_threads[0] = stScriptThread_t{};
  for (int slot = 1; slot <= kGreenThreadSlots; ++slot) m_threads[slot].inUse = 0;
  m_stacks.resize(kGreenThreadSlots + 1);
  stScriptThread_t& main = m_threads[0];
  main.lastData = main.lastAddress = -1;
  main.inUse = 1;
  main.stackSize = m_memory.mainStackSize;
  main.stackAddress = kMainStackBase;
  main.sp = kMainStackBase + m_memory.mainStackSize;
  main.pc = (uint32_t)m_program->mainEntry;
  w.Load(&main);
#if defined(__clang__)
  // clang cannot assemble the decoded loop's table of label addresses (an undefined temporary
  // symbol, with clang 14 at every level of optimisation), so there every instruction takes the
  // generic step, in the same order of step limit, instruction and thread switch.
  {
    const uint64_t limit = MachineSettings().stepLimit;
    uint64_t steps = 0;
    for (;;) {
      if (limit && ++steps > limit) Fail("Step limit reached.");
      int result = Step();
      if (result != kRunNotEnded) return result;
      if (m_active > 0 && ++m_counter >= kSwitchInterval) Switch();
    }
  }
#else
  Decode();

  // The running thread's state in locals, so that the compiler keeps it in registers; written to
  // the working record around the generic step and thread switches. A register window is held as
  // a pointer to its first cell; the last register named is held relative to its window.
  const stDecoded_t* const code = m_decoded.data();
  const stLeafCall_t* const leafCalls = m_leafCalls.data();
  const uint32_t count = (uint32_t)m_decoded.size() - 1;
  uint8_t* const data = m_memory.data;
  const uint32_t dataSize = m_memory.dataSize;
  uint8_t* const mainStack = m_memory.mainStack;
  const uint32_t mainStackSize = m_memory.mainStackSize;
  const stDecoded_t* d = nullptr;  // the instruction running, or the sentinel
  uint32_t sp = 0, bp = 0, r = 0, flag = 0, badPc = 0;
  int32_t depth = 0;
  int32_t base[2] = {}, last[2] = {};
  uint32_t* window[2] = {};
  stScriptThread_t* thread = nullptr;

  auto load = [&]() QUOR_INLINE {
    thread = w.thread;
    if (w.pc % 4 == 0 && w.pc / 4 < count) {
      d = code + w.pc / 4;
      badPc = count * 4;
    } else {
      d = code + count;  // the sentinel: the run stops there as the generic step would
      badPc = w.pc;
    }
    sp = w.sp, bp = w.bp, r = w.r, flag = w.flag, depth = w.depth;
    base[kDataFile] = w.dataBase, base[kAddressFile] = w.addressBase;
    last[kDataFile] = w.lastData - w.dataBase, last[kAddressFile] = w.lastAddress - w.addressBase;
    for (int k = 0; k < 2; ++k) {
      uint32_t* file = k == kDataFile ? thread->dataRegs : thread->addressRegs;
      bool inside = base[k] >= 0 && base[k] <= kRegisterFileCells;
      window[k] = inside ? file + base[k] : file;  // outside, roomy() is false
    }
  };
  auto save = [&]() QUOR_INLINE {
    const uint32_t at = (uint32_t)(d - code);
    w.pc = at < count ? at * 4 : badPc;
    w.sp = sp, w.bp = bp, w.r = r, w.flag = flag, w.depth = depth;
    w.dataBase = base[kDataFile], w.addressBase = base[kAddressFile];
    w.lastData = base[kDataFile] + last[kDataFile], w.lastAddress = base[kAddressFile] + last[kAddressFile];
  };
  // A failure ends the run: nothing of the state is needed after it.
  auto fail = [](const char* message) QUOR_COLD { Fail(message); };
  // The cell of a register operand; the first register operand becomes the last named of its file.
  // Its number is at most kMaxFastRegister (see Decoding) and the windows have room for that
  // whenever a handler runs (roomy, below).
  auto reg = [&](uint8_t kind, uint32_t n, bool first) QUOR_INLINE -> uint32_t* {
    if (first) last[kind] = (int32_t)n;
    return window[kind] + n;
  };
  // The four bytes at a VM address: the data space and the main stack straight, the rest checked
  // region by region.
  // Each region is one unsigned compare: the addresses below dataEnd have their four bytes in the
  // data space, those kMainStackBase + [0, stackEnd) theirs in the main stack (an address below the
  // stack's base wraps past stackEnd). Should the regions overlap, the stack's answers none here and
  // the memory's own check (the data space first) decides.
  const uint32_t dataEnd = data && dataSize >= 4 ? dataSize - 3 : 0;
  const uint32_t stackEnd =
      mainStack && mainStackSize >= 4 && dataSize <= kMainStackBase ? mainStackSize - 3 : 0;
  auto slowAt = [&](uint32_t address) QUOR_COLD -> uint8_t* {
    uint8_t* p = m_memory.At(address, 4);
    if (!p) Fail("Address outside the machine's memory.");
    return p;
  };
  auto at = [data, dataEnd, mainStack, stackEnd, &slowAt](uint32_t address) QUOR_INLINE -> uint8_t* {
    if (address < dataEnd) [[likely]]
      return data + address;
    const uint32_t offset = address - kMainStackBase;
    if (offset < stackEnd) return mainStack + offset;
    return slowAt(address);
  };
  // The same for an address that names the stack (SP or BP with an offset): the stack asked first.
  auto stackAt = [data, dataEnd, mainStack, stackEnd, &slowAt](uint32_t address) QUOR_INLINE -> uint8_t* {
    const uint32_t offset = address - kMainStackBase;
    if (offset < stackEnd) [[likely]]
      return mainStack + offset;
    if (address < dataEnd) return data + address;
    return slowAt(address);
  };
  auto read = [&](uint32_t address) QUOR_INLINE {
    uint32_t v;
    std::memcpy(&v, at(address), 4);
    return v;
  };
  auto write = [&](uint32_t address, uint32_t v) QUOR_INLINE { std::memcpy(at(address), &v, 4); };
  // A word of the data space at an offset the decoding found inside it.
  auto dataWord = [data](uint32_t offset) QUOR_INLINE {
    uint32_t v;
    std::memcpy(&v, data + offset, 4);
    return v;
  };
  auto readStack = [&](uint32_t address) QUOR_INLINE {
    uint32_t v;
    std::memcpy(&v, stackAt(address), 4);
    return v;
  };
  auto writeStack = [&](uint32_t address, uint32_t v) QUOR_INLINE { std::memcpy(stackAt(address), &v, 4); };
  // The bytes [address, address + n) as the memory's own lookup finds them, the data space and the
  // main stack asked inline (in that order, as the lookup does).
  auto bytesAt = [&](uint32_t address, uint32_t n) QUOR_INLINE -> uint8_t* {
    if (data && (uint64_t)address + n <= dataSize) [[likely]]
      return data + address;
    if (mainStack && address >= kMainStackBase && (uint64_t)(address - kMainStackBase) + n <= mainStackSize)
      return mainStack + (address - kMainStackBase);
    return m_memory.At(address, n);
  };
  // A copy of bytes that may overlap; a whole String's 256 bytes between places apart are copied
  // with a fixed size, which the compiler lays out inline.
  auto copyBytes = [](uint8_t* to, const uint8_t* from, uint32_t n) QUOR_INLINE {
    const uintptr_t t = (uintptr_t)to, f = (uintptr_t)from;
    if (n == 256 && (t - f >= 256 && f - t >= 256)) [[likely]] {
      std::memcpy(to, from, 256);
      return;
    }
    std::memmove(to, from, n);
  };
  auto setWindows = [&]() QUOR_INLINE {
    window[kDataFile] = thread->dataRegs + base[kDataFile];
    window[kAddressFile] = thread->addressRegs + base[kAddressFile];
  };
  // Whether both windows hold every register number a handler names (a window starting outside
  // the file holds none).
  auto roomy = [&]() QUOR_INLINE {
    return (uint32_t)base[kDataFile] < kRoomyBelow && (uint32_t)base[kAddressFile] < kRoomyBelow;
  };

  // Every handler comes in four copies, one per combination of its two operands' register files,
  // and each ends in its own jump to the next: the files are constants in each copy, and the
  // processor predicts each copy's jump on its own.
  static const void* const kLabels[] = {
#define QUOR_LABELS(name) &&L_##name##_00, &&L_##name##_01, &&L_##name##_10, &&L_##name##_11,
      QUOR_HANDLERS(QUOR_LABELS)
#undef QUOR_LABELS
  };
  for (stDecoded_t& e : m_decoded) e.handlerLabel = kLabels[4 * e.handler + (e.kinds & 3)];

  load();
  const uint64_t limit = MachineSettings().stepLimit;
  uint64_t steps = 0;
  // Counting steps and instructions between switches only matters with a step limit or with green
  // threads running; both change only in the generic step and at a switch. While it is on, every
  // instruction is entered through the counting below, so that the handlers never ask.
  // The same while a register window lacks room for the handlers' register numbers: then every
  // instruction takes the generic step (see roomy). Windows change at calls, returns, the generic
  // step and switches; each looks again.
  enum { kFast, kCounting, kChecking } labelled = kFast;
  const void* const countedLabel = &&counted;
  const void* const genericLabel = kLabels[4 * hGeneric];
  const void* const afterCallLabel = kLabels[4 * hAfterCall];
  auto setCounting = [&]() QUOR_COLD {
    const bool on = limit || m_active > 0;
    // The handlers run only while the windows of a call made now would have room as well: the
    // last registers named are among the handlers' numbers. Only the generic step names others,
    // and this is asked after it with the working record as it left it (and after a call, whose
    // windows have no room when this is asked).
    constexpr uint32_t kNamed = kMaxFastRegister + 1;
    const bool namedLow = (uint32_t)(w.lastData - w.dataBase + 1) <= kNamed &&
                          (uint32_t)(w.lastAddress - w.addressBase + 1) <= kNamed;
    const auto mode = on ? kCounting : roomy() && namedLow ? kFast : kChecking;
    if (mode == labelled && m_decoded.front().label) return;
    labelled = mode;
    // Without counting a compare and the conditional jump after it run as one.
    for (stDecoded_t& e : m_decoded)
      e.label = mode == kCounting   ? countedLabel
                : mode == kChecking ? genericLabel
                : e.fused           ? kLabels[4 * e.fused + (e.kinds & 3)]
                                    : e.handlerLabel;
  };
  // A call from the instruction at call (its return address kept in its second operand): the
  // return address pushed, the windows moved past the last registers named; answers where the
  // function starts.
  auto callFrom = [&](const stDecoded_t* call, bool pushed = false) QUOR_INLINE -> const stDecoded_t* {
    if (!pushed) {
      if (depth >= kMaxCallDepth) fail("Calls nested too deep.");
      sp -= 4;
      writeStack(sp, call->b);
    }
    // (The new bases kept in locals: none is read back from where it was just stored.)
    const int32_t dataBase = base[kDataFile], addressBase = base[kAddressFile];
    const int32_t calleeData = dataBase + last[kDataFile] + 1,
                  calleeAddress = addressBase + last[kAddressFile] + 1;
    stScriptThread_t* const t = thread;
    t->savedDataBases[depth] = dataBase;
    t->savedAddressBases[depth] = addressBase;
    base[kDataFile] = calleeData;
    base[kAddressFile] = calleeAddress;
    last[kDataFile] = last[kAddressFile] = -1;
    window[kDataFile] = t->dataRegs + calleeData;
    window[kAddressFile] = t->addressRegs + calleeAddress;
    // After a call (which runs in this loop only with the labels fast or counting) the labels
    // follow the windows' room.
    if ((uint32_t)calleeData >= kRoomyBelow || (uint32_t)calleeAddress >= kRoomyBelow) [[unlikely]]
      setCounting();
    ++depth;
    return code + call->a;
  };
  // A function's entry at e: BP pushed, set from SP and moved to the arguments.
  auto enter = [&](const stDecoded_t* e) QUOR_INLINE {
    sp -= 4;
    writeStack(sp, bp);
    bp = sp + (e + 5)->b;
  };

  setCounting();
  goto * d->label;

// The next instruction (through the counting when it is on).
#define QUOR_NEXT    \
  do {               \
    goto * d->label; \
  } while (0)
#define QUOR_ADVANCE \
  d += d->words;     \
  QUOR_NEXT

#define QUOR_CASE(name, KA, KB, ...)    \
  L_##name##_##KA##KB : {               \
    constexpr uint8_t kA = KA, kB = KB; \
    (void)kA, (void)kB;                 \
    __VA_ARGS__                         \
  }
#define QUOR_HANDLER(name, ...)      \
  QUOR_CASE(name, 0, 0, __VA_ARGS__) \
  QUOR_CASE(name, 0, 1, __VA_ARGS__) \
  QUOR_CASE(name, 1, 0, __VA_ARGS__) \
  QUOR_CASE(name, 1, 1, __VA_ARGS__)
#define QUOR_BINARY(name, expression)           \
  QUOR_HANDLER(name, {                          \
    uint32_t* p = reg(kA, d->a, true);          \
    uint32_t x = *p, y = *reg(kB, d->b, false); \
    (void)x;                                    \
    *p = (expression);                          \
    QUOR_ADVANCE;                               \
  })
#define QUOR_COMPARE(name, expression)          \
  QUOR_HANDLER(name, {                          \
    uint32_t* p = reg(kA, d->a, true);          \
    uint32_t x = *p, y = *reg(kB, d->b, false); \
    *p = (expression) ? 1 : 0;                  \
    flag = *p;                                  \
    QUOR_ADVANCE;                               \
  })
#define QUOR_GENERIC                           \
  {                                            \
    save();                                    \
    int result = Step();                       \
    if (result != kRunNotEnded) return result; \
    load();                                    \
    setCounting();                             \
    QUOR_NEXT;                                 \
  }

counted:
  // After an instruction (none yet at the start: the counter only moves with threads running).
  if (m_active > 0 && ++m_counter >= kSwitchInterval) {
    save();
    Switch();
    load();
    setCounting();
  }
  if (limit && ++steps > limit) fail("Step limit reached.");
  if (!roomy()) [[unlikely]]
    QUOR_GENERIC
  goto * d->handlerLabel;

  QUOR_HANDLER(hGeneric, QUOR_GENERIC)
  QUOR_HANDLER(hOffCode, {
    fail("Jump outside the program's code.");
    QUOR_NEXT;
  })
  QUOR_HANDLER(hPlusEqual, {
    uint32_t address = *reg(kA, d->a, true);
    uint8_t* p = at(address);
    uint32_t v;
    std::memcpy(&v, p, 4);
    v += *reg(kB, d->b, false);
    std::memcpy(p, &v, 4);
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hJmp, {
    d = code + d->a;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hJz, {
    d = flag ? d + d->words : code + d->a;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hJnz, {
    d = flag ? code + d->a : d + d->words;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hOrl, {
    uint32_t* p = reg(kA, d->a, true);
    *p = (*p || *reg(kB, d->b, false)) ? 1 : 0;
    flag = *p;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hCmpBool, {
    uint32_t* p = reg(kA, d->a, true);
    *p = *p ? 1 : 0;
    flag = *p;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hMovr, {
    *reg(kA, d->a, true) = d->b;
    QUOR_ADVANCE;
  })
  QUOR_BINARY(hFAdd, U(F(x) + F(y)))
  QUOR_BINARY(hFSub, U(F(x) - F(y)))
  QUOR_BINARY(hFMul, U(F(x) * F(y)))
  QUOR_BINARY(hFDiv, U(F(x) / F(y)))
  QUOR_BINARY(hSub, x - y)
  QUOR_BINARY(hAdd, x + y)
  QUOR_BINARY(hMul, x * y)
  QUOR_BINARY(hMovRr, y)
  QUOR_COMPARE(hCmpEq, x == y)
  QUOR_COMPARE(hCmpNeq, x != y)
  QUOR_COMPARE(hCmpLt, x < y)
  QUOR_COMPARE(hCmpGt, x > y)
  QUOR_COMPARE(hFCmpGt, F(x) > F(y))
#define QUOR_THEN_STORE(name, expression)                    \
  QUOR_HANDLER(name, {                                       \
    uint32_t* p = reg(kDataFile, d->a, true);                \
    const uint32_t x = *p, y = *reg(kDataFile, d->b, false); \
    *p = (expression);                                       \
    d += 3;                                                  \
    const uint32_t address = *reg(kAddressFile, d->a, true); \
    write(address, *reg(kDataFile, d->b, false));            \
    d += 3;                                                  \
    QUOR_NEXT;                                               \
  })
  QUOR_THEN_STORE(hAddStore, x + y)
  QUOR_THEN_STORE(hSubStore, x - y)
  QUOR_THEN_STORE(hMulStore, x * y)
  QUOR_THEN_STORE(hFAddStore, U(F(x) + F(y)))
  QUOR_THEN_STORE(hFSubStore, U(F(x) - F(y)))
  QUOR_THEN_STORE(hFMulStore, U(F(x) * F(y)))
  QUOR_THEN_STORE(hFDivStore, U(F(x) / F(y)))
#undef QUOR_THEN_STORE
  QUOR_HANDLER(hFNeg, {
    uint32_t* p = reg(kA, d->a, true);
    *p = U(-F(*p));
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hDiv, {
    uint32_t* p = reg(kA, d->a, true);
    int32_t divisor = (int32_t)*reg(kB, d->b, false);
    int32_t dividend = (int32_t)*p;
    if (divisor == 0) fail("Error -> Cannot Divide by 0.");
    if (divisor == -1 && dividend == INT32_MIN) fail("Error -> Division overflows (most negative / -1).");
    *p = (uint32_t)(dividend / divisor);
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hNeg, {
    uint32_t* p = reg(kA, d->a, true);
    *p = 0u - *p;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hMod, {
    uint32_t* p = reg(kA, d->a, true);
    uint32_t divisor = *reg(kB, d->b, false);
    if (!divisor) fail("Error -> Cannot Mod 0.");
    *p %= divisor;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hNot, {
    uint32_t* p = reg(kA, d->a, true);
    *p = *p ? 0 : 1;
    flag = *p;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hSubr, {
    *reg(kA, d->a, true) -= d->b;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hAddr, {
    *reg(kA, d->a, true) += d->b;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hPushr, {
    uint32_t v = *reg(kA, d->a, true);
    sp -= 4;
    writeStack(sp, v);
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hPopReg, {
    uint32_t* p = reg(kA, d->a, true);
    *p = readStack(sp);
    sp += 4;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hCall, {
    d = callFrom(d);
    QUOR_NEXT;
  })
  // The return to the code word back (checked: on the code, at an instruction's start) with its
  // address popped.
#define QUOR_RETURN_TO(back)                                                                     \
  --depth;                                                                                       \
  base[kDataFile] = thread->savedDataBases[depth];                                               \
  base[kAddressFile] = thread->savedAddressBases[depth];                                         \
  last[kDataFile] = last[kAddressFile] = -1;                                                     \
  /* The windows go back to where they were before the call, no further on: they keep room. */   \
  setWindows();                                                                                  \
  d = code + (back) / 4;                                                                         \
  sp += 4;                                                                                       \
  /* Back at the arguments dropped and the result taken, as most calls are, while the labels are \
     fast: they run on without a dispatch of their own. */                                       \
  if (d->label == afterCallLabel) {                                                              \
    sp += d->a;                                                                                  \
    *reg(kDataFile, (d + 2)->a, true) = r;                                                       \
    d += 4;                                                                                      \
  }                                                                                              \
  QUOR_NEXT;
  QUOR_HANDLER(hRet, {
    // The outermost return, and a return to somewhere off the code, are the generic step's.
    uint32_t back = depth > 0 ? readStack(sp) : 1;
    if (back % 4 || back / 4 >= count) QUOR_GENERIC
    QUOR_RETURN_TO(back)
  })
  QUOR_HANDLER(hMovRsr, {
    r = *reg(kA, d->a, true);
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hMovRrs, {
    *reg(kA, d->a, true) = r;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hLoadData, {
    uint32_t* p = reg(kA, d->a, true);
    std::memcpy(p, data + d->b, 4);
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hLoadAt, {
    uint32_t* p = reg(kA, d->a, true);
    *p = read(d->b);
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hLoadIndirect, {
    uint32_t* p = reg(kA, d->a, true);
    *p = read(*reg(kB, d->b, false));
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hStoreIndirect, {
    uint32_t address = *reg(kA, d->a, true);
    write(address, *reg(kB, d->b, false));
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hLeaBp, {
    *reg(kA, d->a, true) = bp + d->b;
    QUOR_ADVANCE;
  })
  // The two above, then straight on to the fused step after them.
  QUOR_HANDLER(hStoreThenReturnValue, {
    const uint32_t address = *reg(kAddressFile, d->a, true);
    write(address, *reg(kDataFile, d->b, false));
    d += 3;
    goto L_hReturnValue_00;
  })
  QUOR_HANDLER(hAddressThenDataImmMul, {
    *reg(kAddressFile, d->a, true) = d->b;
    d += 3;
    goto L_hDataImmMul_00;
  })
  QUOR_HANDLER(hAddressThenLoadDataTwiceAddStore, {
    *reg(kAddressFile, d->a, true) = d->b;
    d += 3;
    goto L_hLoadDataTwiceAddStore_00;
  })
  QUOR_HANDLER(hLeaBpThenDeref, {
    *reg(kAddressFile, d->a, true) = bp + d->b;
    d += 3;
    goto L_hLoadFrameDeref_00;
  })
  QUOR_HANDLER(hAddSp, {
    sp += d->a;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hLoadFrame, {
    uint32_t* p = reg(kA, d->a, true);
    *p = readStack(bp + d->b);
    QUOR_ADVANCE;
  })
  // SP and BP as a function's entry and exit and a string temporary name them; they leave the
  // last registers named as they are.
  QUOR_HANDLER(hPushBp, {
    sp -= 4;
    writeStack(sp, bp);
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hPopBp, {
    bp = readStack(sp);
    sp += 4;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hMovBpSp, {
    bp = sp;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hMovRegSp, {
    *reg(kA, d->a, true) = sp;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hSubSpReg, {
    sp -= *reg(kB, d->b, false);
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hAddrBp, {
    bp += d->b;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hAddrSp, {
    sp += d->b;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hSubrSp, {
    sp -= d->b;
    QUOR_ADVANCE;
  })
// A compare, then the conditional jump after it (two words on): to its target when the flag is
// clear (jz) or set (jnz), else past it.
#define QUOR_COMPARE_JUMP(name, jumpWhenSet, expression)                  \
  QUOR_HANDLER(name, {                                                    \
    uint32_t* p = reg(kA, d->a, true);                                    \
    uint32_t x = *p, y = *reg(kB, d->b, false);                           \
    (void)y;                                                              \
    *p = (expression) ? 1 : 0;                                            \
    flag = *p;                                                            \
    d = (flag != 0) == (jumpWhenSet) ? code + d->c : d + (d->kinds >> 2); \
    QUOR_NEXT;                                                            \
  })
  QUOR_COMPARE_JUMP(hCmpEqJz, false, x == y)
  QUOR_COMPARE_JUMP(hCmpEqJnz, true, x == y)
  QUOR_COMPARE_JUMP(hCmpNeqJz, false, x != y)
  QUOR_COMPARE_JUMP(hCmpNeqJnz, true, x != y)
  QUOR_COMPARE_JUMP(hCmpLtJz, false, x < y)
  QUOR_COMPARE_JUMP(hCmpLtJnz, true, x < y)
  QUOR_COMPARE_JUMP(hCmpGtJz, false, x > y)
  QUOR_COMPARE_JUMP(hCmpGtJnz, true, x > y)
  QUOR_COMPARE_JUMP(hFCmpGtJz, false, F(x) > F(y))
  QUOR_COMPARE_JUMP(hFCmpGtJnz, true, F(x) > F(y))
#undef QUOR_COMPARE_JUMP
#define QUOR_BOOL_JUMP(name, jumpWhenSet)                                 \
  QUOR_HANDLER(name, {                                                    \
    uint32_t* p = reg(kA, d->a, true);                                    \
    *p = *p ? 1 : 0;                                                      \
    flag = *p;                                                            \
    d = (flag != 0) == (jumpWhenSet) ? code + d->c : d + (d->kinds >> 2); \
    QUOR_NEXT;                                                            \
  })
  QUOR_BOOL_JUMP(hCmpBoolJz, false)
  QUOR_BOOL_JUMP(hCmpBoolJnz, true)
#undef QUOR_BOOL_JUMP
  // The instructions after the first are the next entries (each three words long), read where
  // they stand.
  QUOR_HANDLER(hLoadDataTwice, {
    const stDecoded_t* second = d + 3;
    std::memcpy(reg(kA, d->a, true), data + d->b, 4);
    std::memcpy(reg(kDataFile, second->a, true), data + second->b, 4);
    d += 6;
    QUOR_NEXT;
  })
  // The same, then straight on to the addition after them (its operands are data registers).
  // The two loaded are the addition's operands (see Decoding): their sum is worked out from the
  // words as loaded, not read back from the registers, and is the word stored.
#define QUOR_TWICE_ADD(loadFirst, loadSecond, ...)             \
  const stDecoded_t *const second = d + 3, *const add = d + 6; \
  const uint32_t x = (loadFirst), y = (loadSecond);            \
  *reg(kDataFile, d->a, true) = x;                             \
  *reg(kDataFile, second->a, true) = y;                        \
  *reg(kDataFile, add->a, true) = x + y;                       \
  __VA_ARGS__                                                  \
  QUOR_NEXT;
#define QUOR_THEN_STORE_SUM                         \
  const stDecoded_t* const store = d + 9;           \
  write(*reg(kAddressFile, store->a, true), x + y); \
  d += 12;
  QUOR_HANDLER(hLoadDataTwiceAdd, { QUOR_TWICE_ADD(dataWord(d->b), dataWord(second->b), d += 9;) })
  QUOR_HANDLER(hLoadDataTwiceAddStore,
               {QUOR_TWICE_ADD(dataWord(d->b), dataWord(second->b), QUOR_THEN_STORE_SUM)})
  QUOR_HANDLER(hLoadFrameTwiceAddStore,
               {QUOR_TWICE_ADD(readStack(bp + d->b), readStack(bp + second->b), QUOR_THEN_STORE_SUM)})
#undef QUOR_TWICE_ADD
#undef QUOR_THEN_STORE_SUM
  QUOR_HANDLER(hLoadFrameTwice, {
    const stDecoded_t* second = d + 3;
    *reg(kA, d->a, true) = readStack(bp + d->b);
    *reg(kDataFile, second->a, true) = readStack(bp + second->b);
    d += 6;
    QUOR_NEXT;
  })
  // The words loaded are used as loaded (see Decoding), not read back from their registers.
  QUOR_HANDLER(hLoadFrameTwiceStore, {
    const stDecoded_t* second = d + 3;
    const uint32_t address = readStack(bp + d->b), value = readStack(bp + second->b);
    *reg(kA, d->a, true) = address;
    *reg(kDataFile, second->a, true) = value;
    write(address, value);
    d += 9;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hLoadFrameDeref, {
    const stDecoded_t* second = d + 3;
    const uint32_t reference = readStack(bp + d->b);
    *reg(kDataFile, d->a, true) = reference;
    *reg(kDataFile, second->a, true) = read(reference);
    d += 6;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hLoadFrameMove, {
    const stDecoded_t* second = d + 3;
    const uint32_t value = readStack(bp + d->b);
    *reg(kDataFile, d->a, true) = value;
    *reg(kAddressFile, second->a, true) = value;
    d += 6;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hLoadFrameStore, {
    const stDecoded_t* store = d + 3;
    const uint32_t value = readStack(bp + d->b);
    *reg(kDataFile, d->a, true) = value;
    write(*reg(kAddressFile, store->a, true), value);
    d += 6;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hPushLeaBp, {
    const uint32_t v = *reg(kDataFile, d->a, true);
    sp -= 4;
    writeStack(sp, v);
    d += 2;
    *reg(kDataFile, d->a, true) = bp + d->b;
    d += 3;
    QUOR_NEXT;
  })
  // Both arguments (the second the frame address just taken), the return address and BP pushed
  // with one check of the main stack's room for the four words at frame, when the call depth has
  // room for one more; then the call and the callee's entry. Otherwise they are pushed one by one.
#define QUOR_PUSH_TWO_AND_CALL              \
  const stDecoded_t* const lea = d + 2;     \
  const uint32_t address = bp + lea->b;     \
  *reg(kDataFile, lea->a, true) = address;  \
  uint8_t* const words = mainStack + frame; \
  std::memcpy(words + 12, &v, 4);           \
  std::memcpy(words + 8, &address, 4);      \
  std::memcpy(words + 4, &(d + 7)->b, 4);   \
  std::memcpy(words, &bp, 4);               \
  sp -= 16;                                 \
  d = callFrom(d + 7, true);                \
  bp = sp + (d + 5)->b;
  QUOR_HANDLER(hPushLeaBpThenCallEnter, {
    const uint32_t v = *reg(kDataFile, d->a, true);
    if (const uint32_t frame = sp - 16 - kMainStackBase;
        (uint64_t)frame + 12 < stackEnd && depth < kMaxCallDepth) [[likely]] {
      QUOR_PUSH_TWO_AND_CALL
      d += 8;
      QUOR_NEXT;
    }
    sp -= 4;
    writeStack(sp, v);
    d += 2;
    *reg(kDataFile, d->a, true) = bp + d->b;
    d += 3;
    goto L_hPushCallEnter_00;  // a data register pushed
  })
  QUOR_HANDLER(hPushLeaBpThenCallEnterLocals, {
    const uint32_t v = *reg(kDataFile, d->a, true);
    if (const uint32_t frame = sp - 16 - kMainStackBase;
        (uint64_t)frame + 12 < stackEnd && depth < kMaxCallDepth) [[likely]] {
      QUOR_PUSH_TWO_AND_CALL
      sp -= (d + 8)->b;
      d += 11;
      QUOR_NEXT;
    }
    sp -= 4;
    writeStack(sp, v);
    d += 2;
    *reg(kDataFile, d->a, true) = bp + d->b;
    d += 3;
    goto L_hPushCallEnterLocals_00;
  })
  // A frame word plus or minus a number, then the two pushes, the call and the entry as above with
  // the word pushed as worked out (it is the operation's register: see Decoding); with too little
  // room, on to the pushes one by one.
#define QUOR_WORKED_OUT_CALL(sign, thenEnter, ordinary)                      \
  const uint32_t loaded = readStack(bp + d->b), y = (d + 3)->b;              \
  window[kDataFile][(d + 3)->a] = y;                                         \
  const uint32_t v = loaded sign y;                                          \
  *reg(kDataFile, (d + 6)->a, true) = v;                                     \
  d += 9;                                                                    \
  if (const uint32_t frame = sp - 16 - kMainStackBase;                       \
      (uint64_t)frame + 12 < stackEnd && depth < kMaxCallDepth) [[likely]] { \
    QUOR_PUSH_TWO_AND_CALL                                                   \
    thenEnter QUOR_NEXT;                                                     \
  }                                                                          \
  goto L_##ordinary##_00;
  QUOR_HANDLER(hFrameImmSubThenCallEnter, { QUOR_WORKED_OUT_CALL(-, d += 8;, hPushLeaBpThenCallEnter) })
  QUOR_HANDLER(hFrameImmAddThenCallEnter, { QUOR_WORKED_OUT_CALL(+, d += 8;, hPushLeaBpThenCallEnter) })
  QUOR_HANDLER(hFrameImmSubThenCallEnterLocals,
               { QUOR_WORKED_OUT_CALL(-, sp -= (d + 8)->b; d += 11;, hPushLeaBpThenCallEnterLocals) })
  QUOR_HANDLER(hFrameImmAddThenCallEnterLocals,
               { QUOR_WORKED_OUT_CALL(+, sp -= (d + 8)->b; d += 11;, hPushLeaBpThenCallEnterLocals) })
#undef QUOR_WORKED_OUT_CALL
  QUOR_HANDLER(hAddToGlobal, {
    const stDecoded_t *number = d + 3, *add = d + 6;
    *reg(kAddressFile, d->a, true) = d->b;
    *reg(kDataFile, number->a, true) = number->b;
    uint8_t* p = at(*reg(kAddressFile, add->a, true));
    uint32_t v;
    std::memcpy(&v, p, 4);
    v += *reg(kDataFile, add->b, false);
    std::memcpy(p, &v, 4);
    d += 9;
    QUOR_NEXT;
  })
  // Calls and returns: the part before the call or the return, then straight to its handler.
  QUOR_HANDLER(hEnter, {
    enter(d);
    d += 8;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hEnterLocals, {
    sp -= 4;
    writeStack(sp, bp);
    bp = sp + (d + 5)->b;
    sp -= (d + 8)->b;
    d += 11;
    QUOR_NEXT;
  })
  // BP and the return address popped with one look at the main stack when both lie in it and the
  // return is an ordinary one; otherwise one by one.
  QUOR_HANDLER(hLeaveLocals, {
    sp += d->b;
    if (const uint32_t offset = sp - kMainStackBase; (uint64_t)offset + 4 < stackEnd && depth > 0)
        [[likely]] {
      uint32_t back;
      std::memcpy(&back, mainStack + offset + 4, 4);
      if (back % 4 == 0 && back / 4 < count) [[likely]] {
        std::memcpy(&bp, mainStack + offset, 4);
        sp += 4;
        QUOR_RETURN_TO(back)
      }
    }
    bp = readStack(sp);
    sp += 4;
    d += 5;
    goto L_hRet_00;
  })
  QUOR_HANDLER(hLeave, {
    bp = readStack(sp);
    sp += 4;
    d += 2;
    goto L_hRet_00;
  })
#undef QUOR_RETURN_TO
  QUOR_HANDLER(hPushCall, {
    const uint32_t v = *reg(kA, d->a, true);
    sp -= 4;
    writeStack(sp, v);
    d += 2;
    goto L_hCall_00;
  })
  // The argument at v, the return address of the call two words on and BP pushed with one check
  // of the main stack's room for all three, when the call depth has room for one more; then the
  // rest. Otherwise on to the pushes one by one, each with its check.
#define QUOR_PUSH_CALL_FRAME(...)                                \
  if (const uint32_t frame = sp - 12 - kMainStackBase;           \
      (uint64_t)frame + 8 < stackEnd && depth < kMaxCallDepth) { \
    uint8_t* const words = mainStack + frame;                    \
    std::memcpy(words + 8, &v, 4);                               \
    std::memcpy(words + 4, &(d + 2)->b, 4);                      \
    std::memcpy(words, &bp, 4);                                  \
    sp -= 12;                                                    \
    __VA_ARGS__                                                  \
  }
  // The entry touches no register: it runs the same whatever labels the call leaves.
  QUOR_HANDLER(hPushCallEnter, {
    const uint32_t v = *reg(kA, d->a, true);
    QUOR_PUSH_CALL_FRAME({
      d = callFrom(d + 2, true);
      bp = sp + (d + 5)->b;
      d += 8;
      QUOR_NEXT;
    })
    sp -= 4;
    writeStack(sp, v);
    d = callFrom(d + 2);
    enter(d);
    d += 8;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hPushCallEnterLocals, {
    const uint32_t v = *reg(kA, d->a, true);
    QUOR_PUSH_CALL_FRAME({
      d = callFrom(d + 2, true);
      bp = sp + (d + 5)->b;
      sp -= (d + 8)->b;
      d += 11;
      QUOR_NEXT;
    })
    sp -= 4;
    writeStack(sp, v);
    d = callFrom(d + 2);
    enter(d);
    sp -= (d + 8)->b;
    d += 11;
    QUOR_NEXT;
  })
  // The array element helpers (see Decoding), the call and the callee's instructions in one step.
  // They leave the machine as the instructions one by one would: the frame's words written, the
  // callee's registers set, BP and SP as after the return, which goes wherever the word it reads
  // says. The call itself changes no window: they are back where they were once it returns. The
  // three words pushed are checked at once; a call with too little room (call depth, register
  // windows, main stack) takes the ordinary path, as does a return to somewhere off the code.
#define QUOR_LEAF_CALL_START(ordinary) QUOR_LEAF_CALL_START_WITH(ordinary, kA, kB, window[kA][d->a])
  // (The same with the argument pushed known, as worked out just before: see below.)
#define QUOR_LEAF_CALL_START_WITH(ordinary, kA, kB, argument) \
  QUOR_LEAF_CALL_START_AS(ordinary, kA, kB, argument, leafCalls[d->c], d->a)
  // (And with the helper's frame and the register pushed known: see Decoding. The windows need no
  // look: the labels are fast only while a call's windows have room, see roomy.)
#define QUOR_LEAF_CALL_START_AS(ordinary, kA, kB, argument, record, pushedRegister)                \
  const stLeafCall_t& leaf = (record);                                                             \
  const uint32_t frame = sp - 12 - leaf.locals - kMainStackBase;                                   \
  const uint32_t v = (argument);                                                                   \
  last[kA] = (int32_t)(pushedRegister);                                                            \
  if (depth >= kMaxCallDepth || (uint64_t)frame + leaf.span > (uint64_t)stackEnd + 3) [[unlikely]] \
    goto* kLabels[4 * (ordinary) + 2 * kA + kB];                                                   \
  uint32_t* const calleeData = window[kDataFile] + (last[kDataFile] + 1);                          \
  uint32_t* const calleeAddress = window[kAddressFile] + (last[kAddressFile] + 1);                 \
  uint8_t* const words = mainStack + frame;                                                        \
  uint8_t* const pushed = words + leaf.locals;                                                     \
  std::memcpy(pushed + 8, &v, 4);                                                                  \
  std::memcpy(pushed + 4, &d->b, 4);                                                               \
  std::memcpy(pushed, &bp, 4);
  // The return with the frame's words as the call left them: BP as it was, back after the call.
#define QUOR_LEAF_CALL_BACK                  \
  sp -= 4;                                   \
  last[kDataFile] = last[kAddressFile] = -1; \
  d = code + d->b / 4;                       \
  QUOR_NEXT;
  // The return, then the arguments dropped and the result taken (and stored) where it returns to
  // (see Decoding).
#define QUOR_LEAF_CALL_BACK_THEN_AFTER   \
  sp -= 4;                               \
  last[kAddressFile] = -1;               \
  d = code + d->b / 4;                   \
  sp += d->a;                            \
  *reg(kDataFile, (d + 2)->a, true) = r; \
  d += 4;                                \
  QUOR_NEXT;
#define QUOR_LEAF_CALL_BACK_THEN_STORE QUOR_LEAF_CALL_BACK_THEN_STORE_AT(*reg(kAddressFile, (d + 4)->a, true))
  // (The address stored at named, when it is known before: the register is still named.)
#define QUOR_LEAF_CALL_BACK_THEN_STORE_AT(address) \
  sp -= 4;                                         \
  d = code + d->b / 4;                             \
  sp += d->a;                                      \
  *reg(kDataFile, (d + 2)->a, true) = r;           \
  write((address), r);                             \
  d += 7;                                          \
  QUOR_NEXT;
  // A procedure storing through its reference: its entry, the reference and the value loaded, the
  // store, the exit. A store onto the frame's BP or return address takes them from there, as the
  // exit does, and goes back wherever the word says.
#define QUOR_STORE_THROUGH QUOR_STORE_THROUGH_WITH(kA, kB, window[kA][d->a])
#define QUOR_STORE_THROUGH_WITH(kA, kB, argument)             \
  QUOR_LEAF_CALL_START_WITH(hPushCallEnter, kA, kB, argument) \
  QUOR_FRAME_WORDS                                            \
  const uint32_t address = word(leaf.read[0]);                \
  calleeAddress[leaf.registers[0]] = address;                 \
  calleeData[leaf.registers[1]] = v;                          \
  write(address, v);                                          \
  QUOR_STORED_ONTO_FRAME(address)
#define QUOR_FRAME_WORDS                             \
  auto word = [words](uint32_t offset) QUOR_INLINE { \
    uint32_t value;                                  \
    std::memcpy(&value, words + offset, 4);          \
    return value;                                    \
  };
  // (A store onto the three words the call pushed, at SP - 12 up: BP and the return address as
  // the exit reads them.)
#define QUOR_STORED_ONTO_FRAME(address)                                             \
  if ((uint32_t)((address) - (sp - 12)) < 12) [[unlikely]] {                        \
    bp = word(0);                                                                   \
    const uint32_t to = word(4);                                                    \
    if (to % 4 || to / 4 >= count) {                                                \
      /* The call as the ordinary path makes it, then the return's generic step. */ \
      thread->savedDataBases[depth] = base[kDataFile];                              \
      thread->savedAddressBases[depth] = base[kAddressFile];                        \
      base[kDataFile] += last[kDataFile] + 1;                                       \
      base[kAddressFile] += last[kAddressFile] + 1;                                 \
      setWindows();                                                                 \
      ++depth;                                                                      \
      sp -= 8;                                                                      \
      d = code + (d + 2)->a + 19;                                                   \
      QUOR_GENERIC                                                                  \
    }                                                                               \
    sp -= 4;                                                                        \
    last[kDataFile] = last[kAddressFile] = -1;                                      \
    d = code + to / 4;                                                              \
    QUOR_NEXT;                                                                      \
  }
  QUOR_HANDLER(hCallStoreThrough, {QUOR_STORE_THROUGH QUOR_LEAF_CALL_BACK})
  QUOR_HANDLER(hCallStoreThroughThenAfter, {QUOR_STORE_THROUGH QUOR_LEAF_CALL_BACK_THEN_AFTER})
  // A function reading through its reference: its entry with its locals, its result's address,
  // the word read through the reference and stored to the result, the result into R, the exit.
#define QUOR_READ_THROUGH QUOR_READ_THROUGH_WITH(kA, kB, window[kA][d->a])
#define QUOR_READ_THROUGH_WITH(kA, kB, argument)                          \
  QUOR_LEAF_CALL_START_WITH(hPushCallEnterLocals, kA, kB, argument)       \
  calleeAddress[leaf.registers[0]] = sp - 12 - leaf.locals + leaf.result; \
  calleeData[leaf.registers[1]] = v;                                      \
  const uint32_t element = read(v);                                       \
  calleeData[leaf.registers[2]] = element;                                \
  std::memcpy(words + leaf.result, &element, 4);                          \
  calleeData[leaf.registers[3]] = element;                                \
  r = element;
  QUOR_HANDLER(hCallReadThrough, {QUOR_READ_THROUGH QUOR_LEAF_CALL_BACK})
  QUOR_HANDLER(hCallReadThroughThenStore, {QUOR_READ_THROUGH QUOR_LEAF_CALL_BACK_THEN_STORE})
  // The argument worked out, pushed and the call made with it as worked out, not read back from
  // its register (see Decoding): a sum of two globals stored by the helper, a global times a
  // number read through (with a global's address into an address register before it).
  QUOR_HANDLER(hSumThenCallStoreThrough, {
    const uint32_t x = dataWord(d->b), y = dataWord((d + 3)->b);
    *reg(kDataFile, d->a, true) = x;
    *reg(kDataFile, (d + 3)->a, true) = y;
    *reg(kDataFile, (d + 6)->a, true) = x + y;
    d += 9;
    QUOR_STORE_THROUGH_WITH(kDataFile, kDataFile, x + y)
    QUOR_LEAF_CALL_BACK_THEN_AFTER
  })
#define QUOR_PRODUCT_THEN_CALL_READ_THROUGH(back)       \
  const uint32_t x = dataWord(d->b), y = (d + 3)->b;    \
  const uint32_t product = x * y;                       \
  *reg(kDataFile, d->a, true) = x;                      \
  *reg(kDataFile, (d + 3)->a, true) = y;                \
  *reg(kDataFile, (d + 6)->a, true) = product;          \
  d += 9;                                               \
  QUOR_READ_THROUGH_WITH(kDataFile, kDataFile, product) \
  back
  QUOR_HANDLER(hProductThenCallReadThrough,
               {QUOR_PRODUCT_THEN_CALL_READ_THROUGH(QUOR_LEAF_CALL_BACK_THEN_STORE)})
  // The result is stored where the address register set first points (see Decoding): at the
  // global's address, known from the start.
  QUOR_HANDLER(hAddressThenProductThenCallReadThrough, {
    const uint32_t target = d->b;
    *reg(kAddressFile, d->a, true) = target;
    d += 3;
    QUOR_PRODUCT_THEN_CALL_READ_THROUGH(
        QUOR_LEAF_CALL_BACK_THEN_STORE_AT((reg(kAddressFile, (d + 4)->a, true), target)))
  })
#undef QUOR_PRODUCT_THEN_CALL_READ_THROUGH
  // The same calls in the code generator's usual form (see Decoding): the registers d0, d1 and a0
  // and the helpers' frames known. An element stored: a global times a number pushed as the
  // reference, a sum of two globals as the value, then put's call whole and its arguments
  // dropped. The words pushed are checked at once; with too little room the reference is pushed
  // alone and the call takes the ordinary path.
  QUOR_HANDLER(hElementPut, {
    uint32_t* const regs = window[kDataFile];
    const uint32_t reference = dataWord(d->b) * (d + 3)->b;
    const uint32_t y = dataWord((d + 14)->b), v = dataWord((d + 11)->b) + y;
    regs[1] = y;
    regs[0] = v;
    last[kDataFile] = 0;
    sp -= 4;
    d += 20;
    const uint32_t frame = sp - 12 - kMainStackBase;
    if (depth >= kMaxCallDepth || (uint64_t)frame + kElementPutFrame.span > (uint64_t)stackEnd + 3)
        [[unlikely]] {
      writeStack(sp, reference);
      goto* kLabels[4 * hPushCallEnter];
    }
    uint8_t* const words = mainStack + frame;
    std::memcpy(words + 12, &reference, 4);
    std::memcpy(words + 8, &v, 4);
    std::memcpy(words + 4, &d->b, 4);
    std::memcpy(words, &bp, 4);
    // The helper's a0 and d0 lie just past the last registers named.
    window[kAddressFile][last[kAddressFile] + 1] = reference;
    regs[1] = v;
    write(reference, v);
    QUOR_FRAME_WORDS
    QUOR_STORED_ONTO_FRAME(reference)
    sp -= 4;
    last[kAddressFile] = -1;
    d = code + d->b / 4;
    sp += d->a;
    regs[0] = r;
    d += 4;
    QUOR_NEXT;
  })
  // An element read and stored to a global: the global's address into a0, a global times a
  // number pushed as the reference, get's call whole, its argument dropped and its result stored.
  QUOR_HANDLER(hElementGet, {
    uint32_t* const regs = window[kDataFile];
    uint32_t* const addresses = window[kAddressFile];
    const uint32_t target = d->b;
    addresses[0] = target;
    last[kAddressFile] = 0;
    const uint32_t y = (d + 6)->b, reference = dataWord((d + 3)->b) * y;
    regs[1] = y;
    regs[0] = reference;
    last[kDataFile] = 0;
    d += 12;
    constexpr uint32_t kLocals = kElementGetFrame.locals;
    const uint32_t frame = sp - 12 - kLocals - kMainStackBase;
    if (depth >= kMaxCallDepth || (uint64_t)frame + kElementGetFrame.span > (uint64_t)stackEnd + 3)
        [[unlikely]]
      goto* kLabels[4 * hPushCallEnterLocals];
    uint8_t* const words = mainStack + frame;
    std::memcpy(words + kLocals + 8, &reference, 4);
    std::memcpy(words + kLocals + 4, &d->b, 4);
    std::memcpy(words + kLocals, &bp, 4);
    // The helper's a0 (its result's address) and d0 (the reference, then the word read).
    addresses[1] = sp - 12 - kLocals + kElementGetFrame.result;
    const uint32_t element = read(reference);
    std::memcpy(words + kElementGetFrame.result, &element, 4);
    regs[1] = element;
    r = element;
    sp -= 4;
    d = code + d->b / 4;
    sp += d->a;
    regs[0] = element;
    std::memcpy(data + target, &element, 4);
    d += 7;
    QUOR_NEXT;
  })
#undef QUOR_FRAME_WORDS
#undef QUOR_STORED_ONTO_FRAME
#undef QUOR_STORE_THROUGH
#undef QUOR_STORE_THROUGH_WITH
#undef QUOR_READ_THROUGH
#undef QUOR_READ_THROUGH_WITH
#undef QUOR_LEAF_CALL_START_WITH
#undef QUOR_LEAF_CALL_BACK_THEN_AFTER
#undef QUOR_LEAF_CALL_BACK_THEN_STORE
#undef QUOR_LEAF_CALL_BACK_THEN_STORE_AT
#undef QUOR_PUSH_CALL_FRAME
#undef QUOR_PUSH_TWO_AND_CALL
#undef QUOR_LEAF_CALL_START
#undef QUOR_LEAF_CALL_BACK
  QUOR_HANDLER(hPushCallBuiltin, {
    const uint32_t v = *reg(kA, d->a, true);
    sp -= 4;
    writeStack(sp, v);
    d += 2;
    goto * d->handlerLabel;
  })
  QUOR_HANDLER(hLoadDataThenPushCallBuiltin, {
    std::memcpy(reg(kDataFile, d->a, true), data + d->b, 4);
    d += 3;
    goto L_hPushCallBuiltin_00;  // a data register pushed
  })
  QUOR_HANDLER(hResultCopy, {
    uint32_t* p = reg(kDataFile, d->a, true);
    *p = r;
    d += 2;
    const uint32_t to = *reg(kAddressFile, d->a, true), from = *reg(kDataFile, d->b, false);
    uint8_t* target = bytesAt(to, d->c);
    const uint8_t* source = bytesAt(from, d->c);
    if (!target || !source) fail("Address outside the machine's memory.");
    copyBytes(target, source, d->c);
    d += 4;
    *reg(kDataFile, d->a, true) = r;
    d += 2;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hResultStore, {
    *reg(kDataFile, d->a, true) = r;
    d += 2;
    const uint32_t address = *reg(kAddressFile, d->a, true);
    write(address, *reg(kDataFile, d->b, false));
    d += 3;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hAfterCallStore, {
    sp += d->a;
    d += 2;
    *reg(kDataFile, d->a, true) = r;
    d += 2;
    write(*reg(kAddressFile, d->a, true), r);
    d += 3;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hReturnValue, {
    sp += d->b;
    d += 3;
    uint32_t* p = reg(kDataFile, d->a, true);
    *p = readStack(bp + d->b);
    r = *p;
    bp = readStack(sp);
    sp += 4;
    d += 7;
    goto L_hRet_00;
  })
  QUOR_HANDLER(hAfterCall, {
    sp += d->a;
    *reg(kDataFile, (d + 2)->a, true) = r;
    d += 4;
    QUOR_NEXT;
  })
  // A number into a data register, then the operation after it (three words on) on two data
  // registers with that number as its second operand; a compare then takes the jump after it.
#define QUOR_WITH_NUMBER(name, expression, ...) QUOR_LOAD_WITH_NUMBER(name, , *p, expression, __VA_ARGS__)
#define QUOR_LOAD_WITH_NUMBER(name, load, first, expression, ...) \
  QUOR_HANDLER(name, {                                            \
    load* reg(kDataFile, d->a, true) = d->b;                      \
    const uint32_t y = d->b;                                      \
    d += 3;                                                       \
    uint32_t* p = reg(kDataFile, d->a, true);                     \
    const uint32_t x = (first);                                   \
    (void)x, (void)y;                                             \
    *p = (expression);                                            \
    __VA_ARGS__                                                   \
    d += 3;                                                       \
    QUOR_NEXT;                                                    \
  })
#define QUOR_THEN_JUMP(jumpWhenSet)   \
  flag = *p;                          \
  if ((flag != 0) == (jumpWhenSet)) { \
    d = code + d->c;                  \
    QUOR_NEXT;                        \
  }                                   \
  d += (d->kinds >> 2) - 3;
  QUOR_WITH_NUMBER(hImmAdd, x + y)
  QUOR_WITH_NUMBER(hImmSub, x - y)
  QUOR_WITH_NUMBER(hImmMul, x * y)
  QUOR_WITH_NUMBER(hImmMod, y ? x % y : (fail("Error -> Cannot Mod 0."), 0u))
  QUOR_WITH_NUMBER(hImmFAdd, U(F(x) + F(y)))
  QUOR_WITH_NUMBER(hImmFSub, U(F(x) - F(y)))
  QUOR_WITH_NUMBER(hImmFMul, U(F(x) * F(y)))
  QUOR_WITH_NUMBER(hImmFDiv, U(F(x) / F(y)))
  QUOR_WITH_NUMBER(hImmCmpEqJz, x == y ? 1u : 0u, QUOR_THEN_JUMP(false))
  QUOR_WITH_NUMBER(hImmCmpEqJnz, x == y ? 1u : 0u, QUOR_THEN_JUMP(true))
  QUOR_WITH_NUMBER(hImmCmpNeqJz, x != y ? 1u : 0u, QUOR_THEN_JUMP(false))
  QUOR_WITH_NUMBER(hImmCmpNeqJnz, x != y ? 1u : 0u, QUOR_THEN_JUMP(true))
  QUOR_WITH_NUMBER(hImmCmpLtJz, x < y ? 1u : 0u, QUOR_THEN_JUMP(false))
  QUOR_WITH_NUMBER(hImmCmpLtJnz, x < y ? 1u : 0u, QUOR_THEN_JUMP(true))
  QUOR_WITH_NUMBER(hImmCmpGtJz, x > y ? 1u : 0u, QUOR_THEN_JUMP(false))
  QUOR_WITH_NUMBER(hImmCmpGtJnz, x > y ? 1u : 0u, QUOR_THEN_JUMP(true))
  QUOR_WITH_NUMBER(hImmFCmpGtJz, F(x) > F(y) ? 1u : 0u, QUOR_THEN_JUMP(false))
  QUOR_WITH_NUMBER(hImmFCmpGtJnz, F(x) > F(y) ? 1u : 0u, QUOR_THEN_JUMP(true))
  QUOR_WITH_NUMBER(hImmCmpEq, x == y ? 1u : 0u, flag = *p;)
  QUOR_WITH_NUMBER(hImmCmpNeq, x != y ? 1u : 0u, flag = *p;)
  QUOR_WITH_NUMBER(hImmCmpLt, x < y ? 1u : 0u, flag = *p;)
  QUOR_WITH_NUMBER(hImmCmpGt, x > y ? 1u : 0u, flag = *p;)
  QUOR_WITH_NUMBER(hImmFCmpGt, F(x) > F(y) ? 1u : 0u, flag = *p;)
#undef QUOR_WITH_NUMBER
  // The same after a load of a global or a frame word into a data register (three words).
// The operation's first operand is the register loaded (see Decoding): its value is taken as
// loaded rather than read back.
#define QUOR_FROM_DATA                  \
  uint32_t loaded;                      \
  std::memcpy(&loaded, data + d->b, 4); \
  *reg(kDataFile, d->a, true) = loaded; \
  d += 3;
#define QUOR_FROM_FRAME                         \
  const uint32_t loaded = readStack(bp + d->b); \
  *reg(kDataFile, d->a, true) = loaded;         \
  d += 3;
  QUOR_LOAD_WITH_NUMBER(hDataImmAdd, QUOR_FROM_DATA, loaded, x + y)
  QUOR_LOAD_WITH_NUMBER(hFrameImmAdd, QUOR_FROM_FRAME, loaded, x + y)
  QUOR_LOAD_WITH_NUMBER(hDataImmSub, QUOR_FROM_DATA, loaded, x - y)
  QUOR_LOAD_WITH_NUMBER(hFrameImmSub, QUOR_FROM_FRAME, loaded, x - y)
  QUOR_LOAD_WITH_NUMBER(hDataImmMul, QUOR_FROM_DATA, loaded, x * y)
  QUOR_LOAD_WITH_NUMBER(hFrameImmMul, QUOR_FROM_FRAME, loaded, x * y)
  QUOR_LOAD_WITH_NUMBER(hDataImmMod, QUOR_FROM_DATA, loaded, y ? x % y : (fail("Error -> Cannot Mod 0."), 0u))
  QUOR_LOAD_WITH_NUMBER(hFrameImmMod, QUOR_FROM_FRAME, loaded,
                        y ? x % y : (fail("Error -> Cannot Mod 0."), 0u))
  QUOR_LOAD_WITH_NUMBER(hDataImmCmpEqJz, QUOR_FROM_DATA, loaded, x == y ? 1u : 0u, QUOR_THEN_JUMP(false))
  QUOR_LOAD_WITH_NUMBER(hFrameImmCmpEqJz, QUOR_FROM_FRAME, loaded, x == y ? 1u : 0u, QUOR_THEN_JUMP(false))
  QUOR_LOAD_WITH_NUMBER(hDataImmCmpNeqJz, QUOR_FROM_DATA, loaded, x != y ? 1u : 0u, QUOR_THEN_JUMP(false))
  QUOR_LOAD_WITH_NUMBER(hFrameImmCmpNeqJz, QUOR_FROM_FRAME, loaded, x != y ? 1u : 0u, QUOR_THEN_JUMP(false))
  QUOR_LOAD_WITH_NUMBER(hDataImmCmpLtJz, QUOR_FROM_DATA, loaded, x < y ? 1u : 0u, QUOR_THEN_JUMP(false))
  QUOR_LOAD_WITH_NUMBER(hFrameImmCmpLtJz, QUOR_FROM_FRAME, loaded, x < y ? 1u : 0u, QUOR_THEN_JUMP(false))
  QUOR_LOAD_WITH_NUMBER(hDataImmCmpGtJz, QUOR_FROM_DATA, loaded, x > y ? 1u : 0u, QUOR_THEN_JUMP(false))
  QUOR_LOAD_WITH_NUMBER(hFrameImmCmpGtJz, QUOR_FROM_FRAME, loaded, x > y ? 1u : 0u, QUOR_THEN_JUMP(false))
  QUOR_LOAD_WITH_NUMBER(hDataImmFCmpGtJz, QUOR_FROM_DATA, loaded, F(x) > F(y) ? 1u : 0u,
                        QUOR_THEN_JUMP(false))
  QUOR_LOAD_WITH_NUMBER(hFrameImmFCmpGtJz, QUOR_FROM_FRAME, loaded, F(x) > F(y) ? 1u : 0u,
                        QUOR_THEN_JUMP(false))
  // A loop counter's step (a global's address into an address register, a number into a data
  // register, the one added to the word at the other), then the counter read back, compared with
  // its end and the jump: the word read back is the one just stepped, a global whose four bytes
  // lie in the data space as the compare's load was decoded (see Decoding). (Written out
  // apart from the step alone: as a shared helper the compiler keeps less of the loop's state in
  // registers.)
#define QUOR_STEP_THEN_LOAD                     \
  const stDecoded_t* const number = d + 3;      \
  *reg(kAddressFile, d->a, true) = d->b;        \
  *reg(kDataFile, number->a, true) = number->b; \
  uint8_t* const counter = data + d->b;         \
  uint32_t loaded;                              \
  std::memcpy(&loaded, counter, 4);             \
  loaded += number->b;                          \
  std::memcpy(counter, &loaded, 4);             \
  d += 9;                                       \
  *reg(kDataFile, d->a, true) = loaded;         \
  d += 3;
  QUOR_LOAD_WITH_NUMBER(hStepThenCmpGtJz, QUOR_STEP_THEN_LOAD, loaded, x > y ? 1u : 0u, QUOR_THEN_JUMP(false))
#undef QUOR_STEP_THEN_LOAD
  // The same in the usual registers (see Decoding): d0 left with the compare's result, d1 with the
  // end.
  QUOR_HANDLER(hForStep, {
    const uint32_t counterAt = d->b, end = (d + 12)->b;
    window[kAddressFile][0] = counterAt;
    last[kAddressFile] = 0;
    uint32_t counter;
    std::memcpy(&counter, data + counterAt, 4);
    counter += (d + 3)->b;
    std::memcpy(data + counterAt, &counter, 4);
    uint32_t* const regs = window[kDataFile];
    regs[1] = end;
    flag = counter > end ? 1u : 0u;
    regs[0] = flag;
    last[kDataFile] = 0;
    d += 15;
    if (!flag) {
      d = code + d->c;
      QUOR_NEXT;
    }
    d += d->kinds >> 2;
    QUOR_NEXT;
  })
  // A sum of two globals stored to a global in the usual registers (see Decoding).
  QUOR_HANDLER(hSumToGlobal, {
    const uint32_t target = d->b;
    window[kAddressFile][0] = target;
    last[kAddressFile] = 0;
    const uint32_t y = dataWord((d + 6)->b), sum = dataWord((d + 3)->b) + y;
    uint32_t* const regs = window[kDataFile];
    regs[1] = y;
    regs[0] = sum;
    last[kDataFile] = 0;
    std::memcpy(data + target, &sum, 4);
    d += 15;
    QUOR_NEXT;
  })
#undef QUOR_FROM_DATA
#undef QUOR_FROM_FRAME
#undef QUOR_LOAD_WITH_NUMBER
#undef QUOR_THEN_JUMP
  QUOR_HANDLER(hCallBuiltin, {
    stBuiltinCall_t call{
        m_holder ? m_holder->engine : nullptr, m_program, &m_memory, (int32_t)d->a, sp, r, m_slot, m_active};
    call.argumentBytes = d->b;
    const uint32_t bytes = CallBuiltin(call);
    r = call.r;
    sp += bytes;
    if (call.yield) m_counter = kSwitchInterval;
    if (call.action == kActionStop) return kRunFatalError;
    if (call.action == kActionSetMaxThreads) MachineSettings().maxThreads = ClampMaxThreads(call.newMax);
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hCallMath, {
    // An argument anywhere but the main stack takes the built-ins' own path and checks.
    const uint32_t offset = sp - kMainStackBase;
    if (sp < kMainStackBase || (uint64_t)offset + 4 > mainStackSize || !mainStack) goto L_hCallBuiltin_00;
    uint32_t v;
    std::memcpy(&v, mainStack + offset, 4);
    switch ((int32_t)d->a) {
      case kBuiltinReal:
        r = U((float)(int32_t)v);
        break;
      case kBuiltinTrunc: {
        const float f = F(v);
        const int32_t t = std::isnan(f)        ? 0
                          : f >= 2147483648.0f ? INT32_MAX
                          : f < -2147483648.0f ? INT32_MIN
                                               : (int32_t)f;
        r = (uint32_t)t;
        break;
      }
      case kBuiltinSin:
        r = U((float)std::sin((double)F(v)));
        break;
      case kBuiltinCos:
        r = U((float)std::cos((double)F(v)));
        break;
      default:
        r = U((float)std::sqrt((double)F(v)));
        break;
    }
    sp += d->b;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hPushString, {
    uint32_t* p = reg(kDataFile, d->a, true);
    sp -= d->b;
    *p = sp;
    d += 9;
    const uint8_t* source = bytesAt(*reg(kDataFile, d->b, false), d->c);
    uint8_t* target = bytesAt(sp, d->c);
    if (!target || !source) fail("Address outside the machine's memory.");
    copyBytes(target, source, d->c);
    d += 4;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hCallStringAndInt, {
    // The number at SP, the String above it and the result below SP, all on the main stack; else
    // the built-ins' own path and checks.
    const uint32_t offset = sp - kMainStackBase;
    if (sp < kMainStackBase + 256 || (uint64_t)offset + 260 > mainStackSize || !mainStack)
      goto L_hCallBuiltin_00;
    uint8_t* const arguments = mainStack + offset;
    int32_t value;
    std::memcpy(&value, arguments, 4);
    StringAndIntInto(arguments - 256, arguments + 4, value);
    r = sp - 256;
    sp += 260;
    QUOR_ADVANCE;
  })
  QUOR_HANDLER(hQuickCopy, {
    const uint32_t to = *reg(kA, d->a, true), from = *reg(kB, d->b, false);
    uint8_t* target = bytesAt(to, d->c);
    const uint8_t* source = bytesAt(from, d->c);
    if (!target || !source) fail("Address outside the machine's memory.");
    copyBytes(target, source, d->c);
    QUOR_ADVANCE;
  })
  // Each names the address register the reference was moved to (see Decoding): the store goes
  // where the reference points, as loaded.
  QUOR_HANDLER(hMoveThenLoadFrameStore, {
    const uint32_t reference = readStack(bp + d->b);
    *reg(kDataFile, d->a, true) = reference;
    *reg(kAddressFile, (d + 3)->a, true) = reference;
    const uint32_t value = readStack(bp + (d + 6)->b);
    *reg(kDataFile, (d + 6)->a, true) = value;
    write(reference, value);
    d += 12;
    QUOR_NEXT;
  })
  QUOR_HANDLER(hMoveThenLoadFrameTwiceAddStore, {
    const uint32_t reference = readStack(bp + d->b);
    *reg(kDataFile, d->a, true) = reference;
    *reg(kAddressFile, (d + 3)->a, true) = reference;
    const uint32_t x = readStack(bp + (d + 6)->b), y = readStack(bp + (d + 9)->b);
    *reg(kDataFile, (d + 6)->a, true) = x;
    *reg(kDataFile, (d + 9)->a, true) = y;
    *reg(kDataFile, (d + 12)->a, true) = x + y;
    write(reference, x + y);
    d += 18;
    QUOR_NEXT;
  })
  // A global times a number, the product then pushed (see Decoding): pushed as worked out.
  QUOR_HANDLER(hDataImmMulThenPush, {
    uint32_t loaded;
    std::memcpy(&loaded, data + d->b, 4);
    *reg(kDataFile, d->a, true) = loaded;
    const uint32_t y = (d + 3)->b;
    *reg(kDataFile, (d + 3)->a, true) = y;
    const uint32_t product = loaded * y;
    *reg(kDataFile, (d + 6)->a, true) = product;
    sp -= 4;
    writeStack(sp, product);
    d += 11;
    QUOR_NEXT;
  })
#undef QUOR_NEXT
#undef QUOR_ADVANCE
#undef QUOR_CASE
#undef QUOR_HANDLER
#undef QUOR_BINARY
#undef QUOR_COMPARE
#undef QUOR_GENERIC
#endif
}

}  // namespace

int CWebDriver::Run(stParseHolder_t* holder, stScriptProgram_t* program) {
  cError errors("CWebDriver::Run");
  try {
    if (!program || !program->code) return kRunError;
    CInterpreter interpreter(holder, program);
    return interpreter.Run();
  } catch (const ErrType&) {
    try {
      errors.Catch();
    } catch (const ErrType&) {
      // Handed on by an enclosing context: the run ends here all the same.
    }
    return kRunError;
  }
}

// [SECTION] RunMain

int CQuorScript::RunMain() {
  if (!program) return 0;
  // Each run starts on a clean stack, so that nothing an earlier run left there (a temporary's
  // text past a String's end, a result a function never set) shows through in this one.
  if (dataStack) std::memset(dataStack, 0, kStackBytes);
  stScriptRun_t record{program->mainEntry,   (int32_t)kStackBytes, program->code, dataStack,
                       (int32_t)kStackBytes, registerStack,        program};
  run = &record;
  program->run = &record;
  {
    cError context("main");
    context.reporting = 0;
    int result = CWebDriver::Run(parseHolder, program);
    if (result == kRunFinished) {
      std::snprintf(runStatus, sizeof runStatus, "%s", "Ok.");
    } else if (result == kRunFatalError) {
      std::snprintf(runStatus, sizeof runStatus, "%s", "Exit... not sure.");
    } else if (result != kRunThreadsLeft) {
      std::snprintf(runStatus, sizeof runStatus, "%s", "Halted. Reason unknown.");
    }
    lastRunResult = result;
  }
  run = nullptr;
  program->run = nullptr;
  return 0;
}

}  // namespace Quor::Script
