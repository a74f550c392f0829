// Error-context records: a process-wide stack of named records, one per running routine, through
// which a thrown error number is traced and either handed outwards or stopped.
// Invariants:
// - The stack is process-wide and unguarded: only one thread may run routines that use it at a time
//   (the font code holds the engine's font lock, the script compiler runs on one thread).
// - A record is popped exactly once, whether by Restore, by Delete or by its destructor; popping it
//   again does nothing, so "Restore, then delete" is safe.
#pragma once

#include <cstdint>

namespace Quor {

// The exception every error-context routine throws: an error number and nothing else.
struct ErrType {
  int32_t number;
};

class cError {
 public:
  static constexpr int kNameSize = 84;  // 83 characters and the terminating zero

  // Pushes the record; a null name gives an empty one, a longer name is cut.
  explicit cError(const char* name);
  // Pops the record if it is still on the stack.
  ~cError();
  cError(const cError&) = delete;
  cError& operator=(const cError&) = delete;

  // The innermost live record, or null.
  static cError* Head();

  // Pops the record: the head becomes its outer record, whose toggle and clear requests are then
  // carried out.
  void Restore();

  // Ends a heap-allocated routine record that caught an error: hands a pending error outwards and,
  // when the error must travel further (fatal, or an armed outer record), pops and frees the record
  // and throws the error number again. Otherwise the error stops here and the record stays.
  void Delete();

  // The decision Delete makes, for records that live on the stack: carries a pending error to the
  // outer record and answers whether it must be thrown again. Pops nothing.
  bool PassOutward();

  int32_t pending = 0;
  int32_t armed = 1;
  int32_t fatal = 0;
  int32_t errorNumber = 0;
  int32_t errorDetail = 0;
  cError* outer = nullptr;
  int32_t toggleRequest = 0;
  int32_t reserved = 0;
  int32_t clearRequest = 0;
  char name[kNameSize] = {};

 private:
  bool m_linked = false;
};

}  // namespace Quor
