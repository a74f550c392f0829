// Image readers against headers that declare far more than their data holds: a file of a few
// hundred bytes claiming tens of thousands of pixels each way is refused, and the heap the reader
// takes meanwhile stays small, because memory is allowed to grow with the input but not with the
// header's claim. Real large images whose data is as compressed as the format allows still read.
#include <gtest/gtest.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>  // libjpeg's header needs FILE declared first
#include <string>
#include <vector>

#include <jpeglib.h>

#include "image/JpegDecode.h"
#include "image/PngDecode.h"
#include "support/AllocationBudget.h"

namespace {

using Bytes = std::vector<unsigned char>;
using QuorTest::CAllocationBudget;

// The budget a reader gets for a file under 1 KB; a reader that trusts the header asks for
// gigabytes and is refused at once.
constexpr size_t kBudget = 96u << 20;

// [PNG] A file of a header chunk, one data chunk and the end chunk, checksums right.
void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  for (int i = 0; i < 4; i++) out.push_back((unsigned char)(data.size() >> (24 - 8 * i)));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, out.data() + start, (uInt)(out.size() - start));
  for (int i = 0; i < 4; i++) out.push_back((unsigned char)(crc >> (24 - 8 * i)));
}

Bytes MakePng(uint32_t width, uint32_t height, int depth, int colourType, int interlace, const Bytes& raw) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header(13);
  for (int i = 0; i < 4; i++) {
    header[i] = (unsigned char)(width >> (24 - 8 * i));
    header[4 + i] = (unsigned char)(height >> (24 - 8 * i));
  }
  header[8] = (unsigned char)depth;
  header[9] = (unsigned char)colourType;
  header[12] = (unsigned char)interlace;
  PutChunk(out, "IHDR", header);
  uLongf packedSize = compressBound((uLong)raw.size());
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), (uLong)raw.size(), 9);
  packed.resize(packedSize);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

// [JPEG] Real data of a small picture, progressive or not, then its frame header made to lie.
struct stJpegSink_t {
  jpeg_destination_mgr pub;
  Bytes* out;
  unsigned char buffer[4096];
};

Bytes MakeJpeg(int width, int height, bool progressive, int shade) {
  jpeg_compress_struct c;
  jpeg_error_mgr error;
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  Bytes out;
  stJpegSink_t sink;
  sink.out = &out;
  sink.pub.init_destination = [](j_compress_ptr ci) {
    auto* s = reinterpret_cast<stJpegSink_t*>(ci->dest);
    s->pub.next_output_byte = s->buffer;
    s->pub.free_in_buffer = sizeof s->buffer;
  };
  sink.pub.empty_output_buffer = [](j_compress_ptr ci) -> boolean {
    auto* s = reinterpret_cast<stJpegSink_t*>(ci->dest);
    s->out->insert(s->out->end(), s->buffer, s->buffer + sizeof s->buffer);
    s->pub.next_output_byte = s->buffer;
    s->pub.free_in_buffer = sizeof s->buffer;
    return TRUE;
  };
  sink.pub.term_destination = [](j_compress_ptr ci) {
    auto* s = reinterpret_cast<stJpegSink_t*>(ci->dest);
    s->out->insert(s->out->end(), s->buffer, s->buffer + (sizeof s->buffer - s->pub.free_in_buffer));
  };
  c.dest = &sink.pub;
  c.image_width = (JDIMENSION)width;
  c.image_height = (JDIMENSION)height;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row((size_t)width * 3, (JSAMPLE)shade);
  while (c.next_scanline < c.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return out;
}

Bytes WithFrameSize(Bytes d, int width, int height) {
  for (size_t i = 0; i + 8 < d.size(); i++) {
    if (d[i] == 0xFF && (d[i + 1] == 0xC0 || d[i + 1] == 0xC2)) {
      d[i + 5] = (unsigned char)(height >> 8), d[i + 6] = (unsigned char)height;
      d[i + 7] = (unsigned char)(width >> 8), d[i + 8] = (unsigned char)width;
      break;
    }
  }
  return d;
}

struct stRead_t {
  bool ok = false;
  int width = 0, height = 0;
  QuorTest::stAllocationPeak_t heap;
};

stRead_t ReadPng(const Bytes& data) {
  stRead_t r;
  r.heap = CAllocationBudget::Measure(kBudget, [&] {
    Quor::CPng png;
    Quor::CBitmap b = png.ReadMem(data.data(), data.size(), &r.ok);
    r.width = b.width;
    r.height = b.height;
  });
  return r;
}

stRead_t ReadJpeg(const Bytes& data) {
  stRead_t r;
  r.heap = CAllocationBudget::Measure(kBudget, [&] {
    Quor::stBitmap24_t b = Quor::ReadJpegMem(nullptr, data.data(), data.size(), &r.ok);
    r.width = b.width;
    r.height = b.height;
    b.Free();
  });
  return r;
}

std::string Heap(const stRead_t& r) {
  return "peak " + std::to_string(r.heap.peakBytes >> 10) + " KiB, largest request " +
         std::to_string(r.heap.largest >> 10) + " KiB" + (r.heap.overBudget ? ", over the budget" : "");
}

TEST(DeclaredSizeTest, TinyFilesWithHugeHeadersTakeLittleMemory) {
  if (!CAllocationBudget::Available()) GTEST_SKIP() << CAllocationBudget::Missing();
  Bytes fewRows(16, 0);
  const struct {
    const char* what;
    Bytes data;
    bool png;
  } cases[] = {
      {"PNG 23000 x 23000 RGBA", MakePng(23000, 23000, 8, 6, 0, fewRows), true},
      {"PNG 23000 x 23000 RGBA interlaced", MakePng(23000, 23000, 8, 6, 1, fewRows), true},
      {"PNG 1000000 x 1000 grey, 1 bit", MakePng(1000000, 1000, 1, 0, 0, fewRows), true},
      {"PNG 30000 x 30000 palette, 8 bits", MakePng(30000, 30000, 8, 3, 0, fewRows), true},
      {"progressive JPEG 60000 x 60000", WithFrameSize(MakeJpeg(16, 16, true, 120), 60000, 60000), false},
      {"baseline JPEG 26000 x 26000", WithFrameSize(MakeJpeg(16, 16, false, 120), 26000, 26000), false},
  };
  for (const auto& c : cases) {
    ASSERT_LT(c.data.size(), 1024u) << c.what;
    stRead_t r = c.png ? ReadPng(c.data) : ReadJpeg(c.data);
    EXPECT_FALSE(r.ok) << c.what << ": " << r.width << " x " << r.height;
    EXPECT_FALSE(r.heap.overBudget) << c.what << ": " << Heap(r);
    EXPECT_LT(r.heap.peakBytes, 8u << 20) << c.what << ": " << Heap(r);
  }
}

// The most compressible pictures of each kind, large: the bound on what data can hold must never
// refuse them.
TEST(DeclaredSizeTest, LargeImagesOfLittleDataStillRead) {
  const int kSide = 2600;
  Bytes raw((size_t)kSide * (1 + kSide * 4), 0);  // each row: filter byte 0, then black, transparent
  const struct {
    const char* what;
    Bytes data;
    bool png;
  } cases[] = {
      {"PNG of one colour", MakePng(kSide, kSide, 8, 6, 0, raw), true},
      {"baseline JPEG of one colour", MakeJpeg(kSide, kSide, false, 200), false},
      {"progressive JPEG of one colour", MakeJpeg(kSide, kSide, true, 200), false},
  };
  for (const auto& c : cases) {
    stRead_t r = c.png ? ReadPng(c.data) : ReadJpeg(c.data);
    EXPECT_TRUE(r.ok) << c.what << " (" << c.data.size() << " bytes): " << Heap(r);
    EXPECT_EQ(r.width, kSide) << c.what;
    EXPECT_EQ(r.height, kSide) << c.what;
  }
}

}  // namespace
