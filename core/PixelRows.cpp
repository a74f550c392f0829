// The row widening loops: byte shuffles of eight or four pixels at a time where the processor has
// them (chosen once, at the first call), plain 32-bit word arithmetic elsewhere and for the ends of
// rows.
// Invariant: the 256-bit loop finishes its row in its own instruction set (the narrower steps are
// inlined into it) and leaves with the upper halves of the vector registers clear. Legacy-encoded
// SSE code run after dirty 256-bit state pays on every instruction on some processors, so nothing
// built for the wider set may return, call or jump to other code with that state dirty
// (tests/python/test_vector_state.py checks the built module for it).
#include "core/PixelRows.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUOR_PIXELROWS_X86 1
#endif

namespace Quor {

namespace {

// Four pixels are read as three little-endian 32-bit words: a = p0.0 p0.1 p0.2 p1.0,
// b = p1.1 p1.2 p2.0 p2.1, c = p2.2 p3.0 p3.1 p3.2 (lowest byte first).
template <bool Swap>
[[gnu::always_inline]] inline void ExpandRowWords(const unsigned char* src, uint32_t* dst, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4, src += 12, dst += 4) {
    uint32_t a, b, c;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + 4, 4);
    std::memcpy(&c, src + 8, 4);
    uint32_t p0 = a & 0xFFFFFFu, p1 = (a >> 24) | ((b & 0xFFFFu) << 8), p2 = (b >> 16) | ((c & 0xFFu) << 16),
             p3 = c >> 8;
    if (Swap) {
      // Exchange the first and third byte of each pixel.
      auto swap = [](uint32_t p) { return ((p & 0xFFu) << 16) | (p & 0xFF00u) | (p >> 16); };
      p0 = swap(p0), p1 = swap(p1), p2 = swap(p2), p3 = swap(p3);
    }
    dst[0] = p0;
    dst[1] = p1;
    dst[2] = p2;
    dst[3] = p3;
  }
  for (; i < count; ++i, src += 3) {
    const uint32_t first = src[0], third = src[2];
    *dst++ = (Swap ? third : first) | ((uint32_t)src[1] << 8) | ((Swap ? first : third) << 16);
  }
}

#ifdef QUOR_PIXELROWS_X86

// Sixteen pixels per step: four loads of 16 bytes, each of whose first 12 are four pixels, put in
// place by one shuffle. A load reaches 4 bytes past its pixels, so the last pixels of a row (at
// least two) are left to the word loop and nothing past the row is read. Inlined into each loop
// that uses it, so that it is compiled in that loop's instruction set.
template <bool Swap>
[[gnu::target("ssse3"), gnu::always_inline]] inline void ExpandRowShuffleSteps(const unsigned char* src,
                                                                               uint32_t* dst, int count) {
  const __m128i order = Swap ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                             : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int i = 0;
  for (; i + 18 <= count; i += 16, src += 48, dst += 16) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 12));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 24));
    const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 36));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(v0, order));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_shuffle_epi8(v1, order));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_shuffle_epi8(v2, order));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 12), _mm_shuffle_epi8(v3, order));
  }
  for (; i + 6 <= count; i += 4, src += 12, dst += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), order));
  ExpandRowWords<Swap>(src, dst, count - i);
}

template <bool Swap>
[[gnu::target("ssse3")]] void ExpandRowShuffle(const unsigned char* src, uint32_t* dst, int count) {
  ExpandRowShuffleSteps<Swap>(src, dst, count);
}

// Eight pixels per step: a 32-byte load holds them in its first 24 bytes; a move of its
// 32-bit words gives each 16-byte half four pixels in its first 12 bytes, and one shuffle puts
// both halves in place. A load reaches 8 bytes past its pixels, so the last pixels of a row (at
// least three) are left to the narrower steps, here in the same instruction set, and nothing past
// the row is read.
template <bool Swap>
[[gnu::target("avx2")]] void ExpandRowWide(const unsigned char* src, uint32_t* dst, int count) {
  const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
  const __m256i order = Swap ? _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1, 2, 1, 0,
                                                -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                             : _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2,
                                                -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int i = 0;
  for (; i + 11 <= count; i += 8, src += 24, dst += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, halves), order));
  }
  // Cleared here, not left to the compiler, which clears only when it optimises for speed.
  _mm256_zeroupper();
  ExpandRowShuffleSteps<Swap>(src, dst, count - i);
}

bool HasShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

bool HasWide() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

template <bool Swap>
void ExpandRow(const unsigned char* src, uint32_t* dst, int count) {
#ifdef QUOR_PIXELROWS_X86
  if (HasWide()) return ExpandRowWide<Swap>(src, dst, count);
  if (HasShuffle()) return ExpandRowShuffle<Swap>(src, dst, count);
#endif
  ExpandRowWords<Swap>(src, dst, count);
}

}  // namespace

void ExpandBgrRow(const unsigned char* src, uint32_t* dst, int count) { ExpandRow<false>(src, dst, count); }

void ExpandRgbRow(const unsigned char* src, uint32_t* dst, int count) { ExpandRow<true>(src, dst, count); }

bool ExpandRowWithLoop(int loop, bool redFirst, const unsigned char* src, uint32_t* dst, int count) {
  switch (loop) {
    case 0:
      (redFirst ? ExpandRowWords<true> : ExpandRowWords<false>)(src, dst, count);
      return true;
#ifdef QUOR_PIXELROWS_X86
    case 1:
      if (!HasShuffle()) return false;
      (redFirst ? ExpandRowShuffle<true> : ExpandRowShuffle<false>)(src, dst, count);
      return true;
    case 2:
      if (!HasWide()) return false;
      (redFirst ? ExpandRowWide<true> : ExpandRowWide<false>)(src, dst, count);
      return true;
#endif
    default:
      return false;
  }
}

}  // namespace Quor
