// Reading and writing rows of pixels in every surface format the layer handles.
#include "platform/gdi/Pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace Gdi {
namespace {

// Fills n 32-bit pixels with one value. A clear of a window is long runs of one colour, which the
// plain loop writes four bytes at a time; with the wider registers (asked once) it writes 32 bytes
// a store, the first and last groups unaligned and flush with the run's ends. The wide fill takes
// short runs itself, with the plain loop inlined in its own instruction set: it never hands over to
// code built without it while the upper halves of the vector registers may be dirty.
[[gnu::always_inline]] inline void FillPlain(uint32_t* p, size_t n, uint32_t value) {
  std::fill_n(p, n, value);
}

[[gnu::always_inline]] inline void FillRowsPlain(uint8_t* first, ptrdiff_t pitch, int rows, size_t n,
                                                 uint32_t value) {
  for (int y = 0; y < rows; y++, first += pitch) FillPlain(reinterpret_cast<uint32_t*>(first), n, value);
}

#if defined(__x86_64__) && defined(__GNUC__)
// One run of eight pixels or more in the wide stores.
[[gnu::target("avx2"), gnu::always_inline]] inline void WideRun(uint32_t* p, size_t n, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + n - 8), v);
  // From the first 32-byte boundary past the start to the last one before the end.
  uintptr_t at = (reinterpret_cast<uintptr_t>(p) + 32) & ~(uintptr_t)31;
  const uintptr_t end = reinterpret_cast<uintptr_t>(p + n) & ~(uintptr_t)31;
  for (; at + 64 <= end; at += 64) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(at + 32), v);
  }
  if (at < end) _mm256_store_si256(reinterpret_cast<__m256i*>(at), v);
}

[[gnu::target("avx2")]] void FillWide(uint32_t* p, size_t n, uint32_t value) {
  if (n < 8) return FillPlain(p, n, value);
  WideRun(p, n, _mm256_set1_epi32((int)value));
  // Cleared here, not left to the compiler, which clears only when it optimises for speed.
  _mm256_zeroupper();
}

[[gnu::target("avx2")]] void FillRowsWide(uint8_t* first, ptrdiff_t pitch, int rows, size_t n,
                                          uint32_t value) {
  if (n < 8) return FillRowsPlain(first, pitch, rows, n, value);
  const __m256i v = _mm256_set1_epi32((int)value);
  for (int y = 0; y < rows; y++, first += pitch) WideRun(reinterpret_cast<uint32_t*>(first), n, v);
  _mm256_zeroupper();
}
#endif

// Whether the wide fills may run here (asked once).
bool WideFill() {
  static const bool wide = FillProcessor().avx2;
  return wide;
}

void FillPixels32(uint32_t* p, size_t n, uint32_t value) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (WideFill()) return FillWide(p, n, value);
#endif
  FillPlain(p, n, value);
}

// Fills `rows` rows of n pixels, each `pitch` bytes from the one before, in one loop: a call per
// row through the choice above made a window's clear a tenth to a sixth slower whenever its pixels
// had left the caches (1200 x 800 on a Zen 1 EPYC), for the same stores.
void FillRows32(uint8_t* first, ptrdiff_t pitch, int rows, size_t n, uint32_t value) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (WideFill()) return FillRowsWide(first, pitch, rows, n, value);
#endif
  FillRowsPlain(first, pitch, rows, n, value);
}

// Fills n pixels with fast-string stores: one rep stosd, which the processor splits into whole-line
// writes itself. Its stores may be made in any order among themselves, but all before any store
// after it, so the lock release that publishes the pixels needs no fence. The direction flag is
// clear at every call, as the ABI keeps it.
void FillString(uint32_t* p, size_t n, uint32_t value) {
#if defined(__x86_64__) && defined(__GNUC__)
  asm volatile("rep stosl" : "+D"(p), "+c"(n) : "a"(value) : "memory");
#else
  FillPlain(p, n, value);
#endif
}

// Fills n pixels past the caches, every store bypassing them: single pixels up to the first 16-byte
// boundary, 16 bytes a store up to the first line (64 bytes), then whole lines four stores each, and
// the same way down at the end. A plain store at the ends would read its line in first (a window's
// rows end anywhere in a line when its canvas is wider), and streamed stores that straddle lines
// leave lines half written when other work keeps the memory busy: each cost a clear up to a quarter
// of its time. 128-bit and 32-bit stores, which every x86-64 processor has: the fill goes at the speed
// of memory with them, and leaves no upper vector state behind.
void FillStreamed(uint32_t* p, size_t n, uint32_t value) {
#if defined(__SSE2__)
  for (; n && ((uintptr_t)p & 15); n--) _mm_stream_si32(reinterpret_cast<int*>(p++), (int)value);
  const __m128i v = _mm_set1_epi32((int)value);
  for (; n >= 4 && ((uintptr_t)p & 63); n -= 4, p += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
  for (; n >= 16; n -= 16, p += 16) {
    // A line of the next page asked for as each page starts: the page's address is looked up
    // while this one is written, not when the first store reaches it and waits. (A prefetch past
    // the end of the memory is harmless: it never faults.)
    if (((uintptr_t)p & 4095) == 0) _mm_prefetch(reinterpret_cast<const char*>(p) + 4096, _MM_HINT_NTA);
    _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 4), v);
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 8), v);
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 12), v);
  }
  for (; n >= 4; n -= 4, p += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
  for (; n; n--) _mm_stream_si32(reinterpret_cast<int*>(p++), (int)value);
#else
  std::fill_n(p, n, value);
#endif
}

uint32_t PaletteColor(const stSurface_t& s, unsigned index) {
  if (!s.palette) return index ? 0xFFFFFFu : 0;  // monochrome without a colour table
  if ((int)index >= s.paletteSize) return 0;
  const RGBQUAD& q = s.palette[index];
  return (uint32_t)q.rgbBlue | ((uint32_t)q.rgbGreen << 8) | ((uint32_t)q.rgbRed << 16);
}

}  // namespace

CPixelFill::CPixelFill(eFillKind kind)
    : kind_(FillKindRuns(FillProcessor(), kind) ? kind : eFillKind::Plain) {}

CPixelFill::~CPixelFill() {
#if defined(__SSE2__)
  if (kind_ == eFillKind::Streamed) _mm_sfence();
#endif
}

void CPixelFill::Run(uint32_t* p, size_t n, uint32_t value) {
  switch (kind_) {
    case eFillKind::Streamed:
      return FillStreamed(p, n, value);
    case eFillKind::String:
      if (n * 4 >= kStringRunBytes) return FillString(p, n, value);
      break;
    case eFillKind::Plain:
      return FillPlain(p, n, value);
    case eFillKind::Wide:
      break;
  }
  if (n < 32)
    std::fill_n(p, n, value);
  else
    FillPixels32(p, n, value);
}

void CPixelFill::Area(uint8_t* first, ptrdiff_t pitch, int rows, int count, uint32_t value) {
  if (rows <= 0 || count <= 0) return;
  const ptrdiff_t row = (ptrdiff_t)count * 4;
  if (rows == 1 || pitch == row || pitch == -row) {
    uint8_t* lowest = pitch < 0 ? first + (ptrdiff_t)(rows - 1) * pitch : first;
    return Run(reinterpret_cast<uint32_t*>(lowest), (size_t)count * (size_t)rows, value);
  }
  switch (kind_) {
    case eFillKind::Streamed:
      for (int y = 0; y < rows; y++, first += pitch)
        FillStreamed(reinterpret_cast<uint32_t*>(first), (size_t)count, value);
      return;
    case eFillKind::String:
      if ((uint64_t)row >= kStringRunBytes) {
        for (int y = 0; y < rows; y++, first += pitch)
          FillString(reinterpret_cast<uint32_t*>(first), (size_t)count, value);
        return;
      }
      break;
    case eFillKind::Plain:
      return FillRowsPlain(first, pitch, rows, (size_t)count, value);
    case eFillKind::Wide:
      break;
  }
  FillRows32(first, pitch, rows, (size_t)count, value);
}

void ReadRow(const stSurface_t& s, int y, int x, int n, uint32_t* out) {
  const uint8_t* row = s.Row(y);
  switch (s.bpp) {
    case 32:
      std::memcpy(out, row + (size_t)x * 4, (size_t)n * 4);
      break;
    case 24:
      for (int i = 0; i < n; i++) {
        const uint8_t* p = row + (size_t)(x + i) * 3;
        out[i] = p[0] | (p[1] << 8) | (p[2] << 16);
      }
      break;
    case 16:  // 5-5-5
      for (int i = 0; i < n; i++) {
        unsigned v = row[(size_t)(x + i) * 2] | (row[(size_t)(x + i) * 2 + 1] << 8);
        unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        out[i] = ((b << 3) | (b >> 2)) | (((g << 3) | (g >> 2)) << 8) | (((r << 3) | (r >> 2)) << 16);
      }
      break;
    case 8:
      for (int i = 0; i < n; i++) out[i] = PaletteColor(s, row[x + i]);
      break;
    case 4:
      for (int i = 0; i < n; i++) {
        int c = x + i;
        out[i] = PaletteColor(s, (row[c / 2] >> ((c & 1) ? 0 : 4)) & 15);
      }
      break;
    case 1:
      for (int i = 0; i < n; i++) {
        int c = x + i;
        out[i] = PaletteColor(s, (row[c / 8] >> (7 - (c & 7))) & 1);
      }
      break;
    default:
      std::fill_n(out, n, 0u);
  }
}

void WriteRow(const stSurface_t& s, int y, int x, int n, const uint32_t* in) {
  uint8_t* row = s.Row(y);
  switch (s.bpp) {
    case 32:
      std::memcpy(row + (size_t)x * 4, in, (size_t)n * 4);
      break;
    case 24:
      for (int i = 0; i < n; i++) {
        uint8_t* p = row + (size_t)(x + i) * 3;
        p[0] = (uint8_t)in[i];
        p[1] = (uint8_t)(in[i] >> 8);
        p[2] = (uint8_t)(in[i] >> 16);
      }
      break;
    case 1:
      for (int i = 0; i < n; i++) {
        int c = x + i;
        uint8_t bit = (uint8_t)(0x80 >> (c & 7));
        if (NearWhite(in[i]))
          row[c / 8] |= bit;
        else
          row[c / 8] &= (uint8_t)~bit;
      }
      break;
    default:
      break;
  }
}

uint32_t ReadPixel(const stSurface_t& s, int x, int y) {
  uint32_t v;
  ReadRow(s, y, x, 1, &v);
  return v;
}

uint32_t NativePixel(const stSurface_t& s, uint32_t bgrx) {
  if (s.bpp == 1) return NearWhite(bgrx) ? 1 : 0;
  return bgrx & 0xFFFFFFu;
}

void FillRun(const stSurface_t& s, int y, int x0, int x1, uint32_t native, eMix mix) {
  if (x0 >= x1) return;
  uint8_t* row = s.Row(y);
  switch (s.bpp) {
    case 32: {
      auto* p = reinterpret_cast<uint32_t*>(row) + x0;
      const int n = x1 - x0;
      if (mix == eMix::Copy) {
        if (n < 32)
          std::fill_n(p, n, native);
        else
          FillPixels32(p, (size_t)n, native);
      } else {
        // Inverting or xoring leaves the fourth byte as GDI drawing leaves it: 0.
        const uint32_t x = mix == eMix::Invert ? 0xFFFFFFu : native;
        for (int i = 0; i < n; i++) p[i] = (p[i] ^ x) & 0xFFFFFFu;
      }
      break;
    }
    case 24:
      for (int c = x0; c < x1; c++) {
        uint8_t* p = row + (size_t)c * 3;
        for (int k = 0; k < 3; k++) {
          uint8_t v = (uint8_t)(native >> (8 * k));
          p[k] = mix == eMix::Copy ? v : mix == eMix::Xor ? (uint8_t)(p[k] ^ v) : (uint8_t)~p[k];
        }
      }
      break;
    case 1:
      for (int c = x0; c < x1; c++) {
        uint8_t bit = (uint8_t)(0x80 >> (c & 7));
        uint8_t& b = row[c / 8];
        if (mix == eMix::Copy)
          b = native ? (uint8_t)(b | bit) : (uint8_t)(b & ~bit);
        else if (mix == eMix::Invert || native)
          b ^= bit;
      }
      break;
    default:
      break;
  }
}

}  // namespace Gdi
