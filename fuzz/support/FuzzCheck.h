// What a fuzz target asserts: a check that holds in every build (never compiled out), prints what
// failed with the input's size, and aborts, which libFuzzer and the replay driver both report as a
// failing input.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#define QUOR_FUZZ_CHECK(condition, what)                                                                 \
  do {                                                                                                   \
    if (!(condition)) {                                                                                  \
      std::fprintf(stderr, "%s:%d: fuzz check failed: %s (%s)\n", __FILE__, __LINE__, #condition, what); \
      std::abort();                                                                                      \
    }                                                                                                    \
  } while (0)

namespace QuorFuzz {

// Walks the input from its front: fixed-width values and lengths are taken from it, and whatever
// is asked for beyond its end reads as zero bytes, so a target never reads past the data it was given.
struct stInput_t {
  const unsigned char* data;
  size_t size;

  unsigned char Byte() {
    if (!size) return 0;
    size--;
    return *data++;
  }
  unsigned Word16() { return (unsigned)Byte() | (unsigned)Byte() << 8; }
};

// A copy of the text in a block of exactly its length and terminator, so that a read past the
// terminator shows under the sanitizers; the text stops at the input's first zero.
inline std::unique_ptr<char[]> ExactText(const unsigned char* data, size_t size) {
  size_t n = size ? strnlen((const char*)data, size) : 0;
  std::unique_ptr<char[]> text(new char[n + 1]);
  if (n) std::memcpy(text.get(), data, n);
  text[n] = 0;
  return text;
}

}  // namespace QuorFuzz
