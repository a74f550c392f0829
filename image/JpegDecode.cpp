// JPEG decoding through libjpeg, from a process-wide memory source, under one process-wide lock.
// Invariants:
// - libjpeg's fatal errors long-jump back into DecodeJpegMem: its frame holds no object with a
//   destructor, and everything libjpeg allocates is released by jpeg_destroy_decompress.
// - Memory follows the input, not the header: a frame the data cannot hold is refused right after
//   the header is read, before libjpeg or the bitmap allocates for it. Data that stops early still
//   decodes, libjpeg filling the rest, since its size is within what the data could hold.
// - Scanlines are decoded into a row buffer of libjpeg's own output width and only then converted
//   into the bitmap row, so no component count can write past a row.
#include "image/JpegDecode.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>  // libjpeg's header needs FILE declared first
#include <cstring>
#include <thread>

#include <jerror.h>
#include <jpeglib.h>

namespace Quor {
namespace {

constexpr size_t kSourceBufferBytes = 4096;
// libjpeg's working memory beside a frame's coefficients: tables, row and colour buffers.
constexpr uint64_t kJpegWorkingBytes = 64u << 20;

// The memory source: guarded by the JPEG lock for a whole decode.
struct {
  const unsigned char* next;
  size_t left;
} g_jpegSource;

// A decode can take a while, so waiters yield between attempts instead of spinning hot.
std::atomic<int> g_jpegLock{0};

struct stJpegLockGuard_t {
  stJpegLockGuard_t() {
    int expected = 0;
    while (!g_jpegLock.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
      expected = 0;
      std::this_thread::yield();
    }
  }
  ~stJpegLockGuard_t() { g_jpegLock.store(0, std::memory_order_release); }
};

// Delivers up to size x count bytes of the memory source; 0 once it is used up.
size_t JpegMemRead(void* buffer, size_t size, size_t count) {
  size_t n = size * count;
  if (!buffer || !g_jpegSource.next || n == 0) return 0;
  if (n > g_jpegSource.left) n = g_jpegSource.left;
  std::memcpy(buffer, g_jpegSource.next, n);
  g_jpegSource.next += n;
  g_jpegSource.left -= n;
  return n;
}

struct stJpegError_t {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void OnJpegFatal(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<stJpegError_t*>(cinfo->err)->jump, 1); }
void OnJpegMessage(j_common_ptr, int) {}
void OnJpegOutput(j_common_ptr) {}

// A source manager of the standard-input kind, filled from the memory source.
struct stJpegSourceMgr_t {
  jpeg_source_mgr pub;
  JOCTET buffer[kSourceBufferBytes];
  bool startOfFile;
};

void InitSource(j_decompress_ptr cinfo) {
  reinterpret_cast<stJpegSourceMgr_t*>(cinfo->src)->startOfFile = true;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<stJpegSourceMgr_t*>(cinfo->src);
  size_t n = JpegMemRead(src->buffer, 1, kSourceBufferBytes);
  if (n == 0) {
    if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    // Data that stops early ends as if an end-of-image marker followed; libjpeg fills the rest.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    n = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = n;
  src->startOfFile = false;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* src = cinfo->src;
  if (count <= 0) return;
  while (count > (long)src->bytes_in_buffer) {
    count -= (long)src->bytes_in_buffer;
    FillInputBuffer(cinfo);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= (size_t)count;
}

void TermSource(j_decompress_ptr) {}

void UseMemorySource(j_decompress_ptr cinfo) {
  // Allocated in libjpeg's permanent pool, so that destroying the decompressor frees it.
  auto* src = static_cast<stJpegSourceMgr_t*>((*cinfo->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(stJpegSourceMgr_t)));
  src->pub.init_source = InitSource;
  src->pub.fill_input_buffer = FillInputBuffer;
  src->pub.skip_input_data = SkipInputData;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = TermSource;
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  cinfo->src = &src->pub;
}

// The output colour space for a JPEG colour space, and how many components it gives; false for
// colour spaces the toolkit has no conversion for.
bool ChooseOutput(J_COLOR_SPACE in, J_COLOR_SPACE& out, int& components) {
  switch (in) {
    case JCS_GRAYSCALE:
      out = JCS_GRAYSCALE, components = 1;
      return true;
    case JCS_RGB:
    case JCS_YCbCr:
      out = JCS_RGB, components = 3;
      return true;
    case JCS_CMYK:
    case JCS_YCCK:
      out = JCS_CMYK, components = 4;
      return true;
    default:
      return false;
  }
}

// One decoded scanline into one bitmap row (blue, green, red).
void ConvertRow(const JSAMPLE* in, int components, bool invertedCmyk, unsigned char* row, int width) {
  for (int x = 0; x < width; x++, row += 3, in += components) {
    if (components == 1) {
      row[0] = row[1] = row[2] = in[0];
    } else if (components == 3) {
      row[0] = in[2];
      row[1] = in[1];
      row[2] = in[0];
    } else {
      // Files with the Adobe marker store CMYK inverted (255 = no ink).
      int c = in[0], m = in[1], y = in[2], k = in[3];
      if (!invertedCmyk) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      row[0] = (unsigned char)(y * k / 255);
      row[1] = (unsigned char)(m * k / 255);
      row[2] = (unsigned char)(c * k / 255);
    }
  }
}

// Whether size bytes can hold the frame the header declares, checked before libjpeg or the
// bitmap allocates for it; also caps libjpeg's own memory at what such a frame needs. Every scan
// codes each block of its components with at least one bit, and the first scan covers at least
// one component whole, so the component with the fewest blocks needs at least that many bits.
bool DataCanHoldFrame(jpeg_decompress_struct& cinfo, size_t size) {
  uint64_t fewest = UINT64_MAX, all = 0;
  for (int c = 0; c < cinfo.num_components; c++) {
    uint64_t blocks = (uint64_t)cinfo.comp_info[c].width_in_blocks * cinfo.comp_info[c].height_in_blocks;
    fewest = std::min(fewest, blocks);
    all += blocks;
  }
  if (cinfo.num_components < 1 || fewest > (uint64_t)size * 8) return false;
  // A progressive frame keeps every coefficient (128 bytes a block); the rest is row buffers.
  cinfo.mem->max_memory_to_use = (long)std::min<uint64_t>(all * 128 + kJpegWorkingBytes, LONG_MAX);
  return true;
}

// The decode itself; runs under the JPEG lock. Only plain data lives in this frame (see header).
bool DecodeJpegMem(stBitmap24_t& out, const unsigned char* data, size_t size) {
  g_jpegSource.next = data;
  g_jpegSource.left = data ? size : 0;
  out.Clear();

  jpeg_decompress_struct cinfo;
  stJpegError_t error;
  cinfo.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = OnJpegFatal;
  error.pub.emit_message = OnJpegMessage;
  error.pub.output_message = OnJpegOutput;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    out.Free();
    return false;
  }
  jpeg_create_decompress(&cinfo);
  UseMemorySource(&cinfo);
  jpeg_read_header(&cinfo, TRUE);
  if (!DataCanHoldFrame(cinfo, size)) std::longjmp(error.jump, 1);

  int components = 0;
  if (!ChooseOutput(cinfo.jpeg_color_space, cinfo.out_color_space, components)) {
    std::longjmp(error.jump, 1);
  }
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != components || cinfo.output_width > INT32_MAX ||
      cinfo.output_height > INT32_MAX) {
    std::longjmp(error.jump, 1);
  }
  int width = (int)cinfo.output_width;
  int height = (int)cinfo.output_height;
  if (!stBitmap24_t::Allocate(width, height, out)) std::longjmp(error.jump, 1);

  JSAMPARRAY line = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                               (JDIMENSION)width * components, 1);
  bool invertedCmyk = cinfo.saw_Adobe_marker;
  while (cinfo.output_scanline < cinfo.output_height) {
    // The top scanline goes to the last row in memory: the bitmap is stored bottom row first.
    unsigned char* row = out.memory + (size_t)(height - 1 - (int)cinfo.output_scanline) * out.stride;
    if (jpeg_read_scanlines(&cinfo, line, 1) != 1) std::longjmp(error.jump, 1);
    ConvertRow(line[0], components, invertedCmyk, row, width);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

stBitmap24_t ReadJpegMem(int* status, const unsigned char* data, size_t size, bool* ok) {
  stJpegLockGuard_t lock;
  stBitmap24_t bmp;
  bool decoded = DecodeJpegMem(bmp, data, size);
  g_jpegSource.next = nullptr;
  g_jpegSource.left = 0;
  if (status) *status = decoded ? kJpegOk : kJpegFailed;
  if (ok) *ok = decoded;
  return bmp;
}

CBitmap LoadJpegMemory(const unsigned char* data, size_t size) {
  if (!data) return CBitmap();
  return CBitmap(ReadJpegMem(nullptr, data, size, nullptr));
}

}  // namespace Quor
