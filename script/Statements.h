// The declaration and statement parser: variable declarations, function headers, blocks and the
// statements IF, FOR, REPEAT, RETURN and expression statements, with the jumps that give them their
// control flow. Expressions go to the expression parser, their code to the code generator.
// Invariants:
// - Jump operands are patched as soon as their target's code offset is known; a block's code is
//   written in order, so every target is an offset inside the code already written.
// - A declaration that fails leaves none of its names behind.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "script/QuorScript.h"
#include "script/TokenClass.h"

namespace Quor::Script {

// One declaration ("a, @b : *int = 5"): 0 when the next token starts no declaration (it is left
// unread), else 1. Initialisers only where allowed; the declaration must end at a terminator.
int HandleVarDecl(stParseHolder_t* holder, stScope_t* scope, stScriptProgram_t* program,
                  const stTokenClass_t* terminators, int initialiserAllowed);
// A function header (FUNCTION, PROCEDURE or THREAD, read again here); it becomes the program's
// current function with its own scope.
void HandleNewFunctionDecl(stParseHolder_t* holder, stScriptProgram_t* program);
// Statements up to END (nested: the END of an inner block), or one statement (single).
void HandleNewFunctionBlock(stParseHolder_t* holder, stScriptProgram_t* program, int nested, int single);
void HandleIf(stParseHolder_t* holder, stScriptProgram_t* program, stCodeContext_t* context);
void HandleFor(stParseHolder_t* holder, stScriptProgram_t* program, stCodeContext_t* context);
void HandleRepeat(stParseHolder_t* holder, stScriptProgram_t* program, stCodeContext_t* context);
void PassedDelete();

// The allocator of the compile's work buffers (its source text and its parked code). A test seam,
// so that a failed allocation can be shown: a null answer is a failure.
using WorkBufferAllocFn = void* (*)(size_t);
WorkBufferAllocFn SetWorkBufferAllocatorForTest(WorkBufferAllocFn allocate);
void* AllocateWorkBuffer(size_t bytes);

template <class T>
struct stWorkAllocator_t {
  using value_type = T;
  stWorkAllocator_t() = default;
  template <class U>
  stWorkAllocator_t(const stWorkAllocator_t<U>&) {}
  T* allocate(size_t n) {
    void* block = AllocateWorkBuffer(n * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t) { std::free(block); }
  template <class U>
  bool operator==(const stWorkAllocator_t<U>&) const {
    return true;
  }
};

// Code parked for later placement (initialisers): the bytes and where they were written, so that
// jumps inside them can be moved with them.
struct stParkedCode_t {
  explicit stParkedCode_t(int32_t capacityBytes) : capacity(capacityBytes) {}
  int32_t capacity;
  std::vector<uint8_t, stWorkAllocator_t<uint8_t>> bytes;
  std::vector<int32_t> jumpOperands;  // offsets in bytes of words holding a target relative to bytes
  void Clear() {
    bytes.clear();
    jumpOperands.clear();
  }
  // Gives the bytes a new block of the whole capacity, so parking never reallocates; false when
  // it cannot be had (the parked code is then empty).
  bool Allocate() {
    Clear();
    decltype(bytes)().swap(bytes);
    try {
      bytes.reserve((size_t)capacity);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
};
// The local-variable initialisers of the function being compiled, placed after its prologue.
stParkedCode_t* FunctionInitialisers();
// Takes the code written since offset back out of the code space and appends it to the parked code
// (refused with "Initializer code is too large." past the buffer's capacity).
void ParkCode(stScriptProgram_t* program, int32_t fromOffset, stParkedCode_t* parked);
// Appends the parked code at the write position, its jumps moved along, and empties it.
void PlaceParkedCode(stCodeContext_t* context, stParkedCode_t* parked);

}  // namespace Quor::Script
