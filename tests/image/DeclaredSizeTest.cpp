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
#include <utility>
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

// The chunks between the header and the image data, as whole chunks: type and data.
using Extra = std::vector<std::pair<const char*, Bytes>>;

Bytes MakePng(uint32_t width, uint32_t height, int depth, int colourType, int interlace, const Bytes& raw,
              const Extra& before = {}) {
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
  for (const auto& [type, data] : before) PutChunk(out, type, data);
  uLongf packedSize = compressBound((uLong)raw.size());
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), (uLong)raw.size(), 9);
  packed.resize(packedSize);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

// A PNG whose chunk of the given type, ahead of the image data, declares a length of almost 2 GB
// and holds a few hundred bytes: the file ends inside it.
Bytes PngWithLyingChunk(const char* type) {
  Bytes good = MakePng(4, 4, 8, 6, 0, Bytes(4 * 17, 0x40));
  Bytes out(good.begin(), good.begin() + 8 + 25);  // signature and header chunk
  const uint32_t declared = 1858076699;
  for (int i = 0; i < 4; i++) out.push_back((unsigned char)(declared >> (24 - 8 * i)));
  out.insert(out.end(), type, type + 4);
  out.push_back('k'), out.push_back(0);
  out.insert(out.end(), 500, 'x');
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

// Every kind of ancillary chunk, known to libpng or not, declaring a length far past the file's end:
// refused for the missing bytes, without a buffer of the declared length.
TEST(DeclaredSizeTest, AncillaryChunksWithHugeLengthsTakeLittleMemory) {
  if (!CAllocationBudget::Available()) GTEST_SKIP() << CAllocationBudget::Missing();
  for (const char* type : {"iTXt", "zTXt", "tEXt", "eXIf", "iCCP", "sPLT", "bKGD", "gAMA", "pHYs", "tIME",
                           "hIST", "sBIT", "cHRM", "sRGB", "sCAL", "pCAL", "oFFs", "prVt", "tRNS"}) {
    Bytes data = PngWithLyingChunk(type);
    ASSERT_LT(data.size(), 1024u) << type;
    stRead_t r = ReadPng(data);
    EXPECT_FALSE(r.ok) << type;
    EXPECT_FALSE(r.heap.overBudget) << type << ": " << Heap(r);
    EXPECT_LT(r.heap.largest, 1u << 20) << type << ": " << Heap(r);
    EXPECT_LT(r.heap.peakBytes, 8u << 20) << type << ": " << Heap(r);
  }
}

// Text, Exif and other chunks the reader skips leave the picture as it is; the transparency chunk,
// which it keeps, still makes its colour transparent.
TEST(DeclaredSizeTest, SkippedChunksLeaveThePictureAlone) {
  Bytes grey(2 * 3, 0);  // two rows of filter byte 0 and two grey pixels: 0x00, then 0x80
  grey[2] = 0x80, grey[5] = 0x80;
  Bytes text = {'T', 'i', 't', 'l', 'e', 0, 'a', 'b'};
  Bytes exif = {'M', 'M', 0, 42, 0, 0, 0, 8};
  const struct {
    const char* what;
    Extra chunks;
    int firstAlpha;
  } cases[] = {
      {"no chunk", {}, 255},
      {"text and Exif",
       {{"tEXt", text}, {"zTXt", {'k', 0, 0, 0x78, 0x9C, 3, 0, 0, 0, 0, 1}}, {"eXIf", exif}},
       255},
      {"transparency of grey 0", {{"tRNS", {0, 0}}}, 0},
  };
  for (const auto& c : cases) {
    Quor::CPng png;
    bool ok = false;
    Bytes data = MakePng(2, 2, 8, 0, 0, grey, c.chunks);
    Quor::CBitmap b = png.ReadMem(data.data(), data.size(), &ok);
    ASSERT_TRUE(ok) << c.what << ": " << png.GetLastError();
    ASSERT_EQ(b.width, 2) << c.what;
    // Rows are stored bottom first; the file's top row is the bitmap's last.
    const unsigned char* top = b.memory + (size_t)b.stride;
    EXPECT_EQ(top[0], 0) << c.what;
    EXPECT_EQ(top[3], 0x80) << c.what;
    EXPECT_EQ(b.mask[2], c.firstAlpha) << c.what;
    EXPECT_EQ(b.mask[3], 255) << c.what;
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
