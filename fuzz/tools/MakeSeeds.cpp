// Writes the binary seed files of the fuzz corpora: small good inputs of each form a reader takes,
// from which libFuzzer's mutations start. Run by hand when a form is added:
//   build/fuzz/fuzz_seeds fuzz/corpus
// The text corpora are written by hand; inputs that once broke a reader are added as they are found.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/Bitmap.h"
#include "image/PackageBlobWriter.h"
#include "image/PackageScramble.h"
#include "resources/tools/ImageWrite.h"
#include "resources/tools/PackageWriter.h"
#include "support/BmpMake.h"
#include "support/FuzzImage.h"

namespace {

using namespace Quor;
using Bytes = std::vector<uint8_t>;

std::string g_root;

void Write(const std::string& corpus, const std::string& name, const Bytes& bytes, uint8_t prefix = 0,
           bool withPrefix = false) {
  std::string path = g_root + "/" + corpus + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  if (withPrefix) std::fputc(prefix, f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

stPixels_t Picture(int w, int h) {
  stPixels_t p(w, h);
  for (size_t i = 0; i < p.rgb.size(); i++) p.rgb[i] = (uint8_t)(i * 37 + (i / 3) * 11);
  return p;
}

Bytes Jpeg(int w, int h, int components, bool progressive) {
  std::vector<uint8_t> pixels((size_t)w * h * components);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (uint8_t)(i * 29);
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&c, &out, &outSize);
  c.image_width = (JDIMENSION)w;
  c.image_height = (JDIMENSION)h;
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 60, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = pixels.data() + (size_t)c.next_scanline * w * components;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  Bytes bytes(out, out + outSize);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

Bytes Package(bool header, bool scrambleTexts) {
  CPackageWriter w;
  w.SetHeader(header);
  w.SetScrambleTexts(scrambleTexts);
  w.AddValue("Style:Name", "Seed");
  w.AddInt("Radius", 100);
  w.AddPoint("Center", 15, 15);
  w.AddColor("Color", 1, 2, 3);
  w.AddBool("Flag", true);
  w.AddBlob("Bitmaps:Raw", EncodeBmp24(Picture(6, 4)), ePackBlob::kRaw);
  w.AddBlob("Bitmaps:Packed", EncodeBmp24(Picture(5, 3)), ePackBlob::kCompressed);
  w.AddBlob("Photo", EncodeJpeg(Picture(8, 8), 50), ePackBlob::kRaw);
  std::string text = "abcabdabcabdabcabd-xyzxyz";
  w.AddBlob("Text", Bytes(text.begin(), text.end()), ePackBlob::kCompressed);
  return w.Build();
}

// A body without header in the plain form the package target scrambles itself.
Bytes PlainBody(Bytes body) {
  uint8_t* info = body.data();
  UnscrambleBlock(info + 4, kPackageInfoBytes - 4, PackageScramble::kInfoKey);
  uint32_t blobArea = GetLE32(info + kInfoBlobArea), nameCount = GetLE32(info + kInfoNameCount);
  uint32_t entryCount = GetLE32(info + kInfoEntryCount), poolSize = GetLE32(info + kInfoPoolSize);
  uint8_t* entries = info + kPackageInfoBytes;
  uint8_t* names = entries + entryCount * kPackageEntryBytes;
  uint8_t* pool = names + nameCount * kPackageNameBytes;
  UnscrambleBlock(entries, entryCount * kPackageEntryBytes, PackageScramble::EntryTableKey(entryCount));
  UnscrambleBlock(names, nameCount * kPackageNameBytes, PackageScramble::NameIndexKey(nameCount));
  UnscrambleBlock(pool, poolSize, PackageScramble::PoolKey(poolSize));
  for (uint32_t i = 0; i < entryCount; i++) {
    uint32_t size = GetLE32(entries + i * kPackageEntryBytes + 4);
    uint32_t offset = GetLE32(entries + i * kPackageEntryBytes + 8);
    UnscrambleBlob(body.data() + blobArea + offset, size, offset);
  }
  PutLE32(info, 0);
  return body;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds CORPUS-FOLDER\n");
    return 2;
  }
  g_root = argv[1];

  QuorTest::stBmpLayout_t plain, alpha, masks;
  alpha.bitsPerPixel = 32;
  alpha.compression = 3;
  alpha.infoBytes = 124;
  masks.bitsPerPixel = 32;
  masks.compression = 3;
  masks.width = 3;
  masks.height = 2;
  Write("bmp", "plain24.bmp", QuorTest::MakeBmp(plain));
  Write("bmp", "alpha32-v5.bmp", QuorTest::MakeBmp(alpha));
  Write("bmp", "masks32.bmp", QuorTest::MakeBmp(masks));

  stBitmap24_t b = stBitmap24_t::Make(7, 5);
  for (int i = 0; i < b.size; i++) b.memory[i] = (uint8_t)(i * 13);
  b.AddMask();
  for (int i = 0; i < 35; i++) b.mask[i] = (uint8_t)(i * 7);
  Write("png", "rgba.png", QuorFuzz::EncodePngRgba(b));
  b.Free();

  Write("jpeg", "grey.jpg", Jpeg(9, 7, 1, false));
  Write("jpeg", "rgb.jpg", Jpeg(24, 16, 3, false));
  Write("jpeg", "cmyk.jpg", Jpeg(8, 8, 4, false));
  Write("jpeg", "progressive.jpg", Jpeg(17, 9, 3, true));

  std::string text = "abcabdabcabdabcabdabcabd the quick brown fox abcabd";
  Bytes packed;
  PackPairGrammar((const uint8_t*)text.data(), text.size(), &packed);
  Write("blob", "packed", packed, 0, true);
  Write("blob", "data", Bytes(text.begin(), text.end()), 1, true);

  Write("package", "plain-header", Package(true, false), 0, true);
  Write("package", "scrambled-texts", Package(false, true), 0, true);
  Write("package", "body-plain", PlainBody(Package(false, false)), 1, true);
  Write("package", "body-plain-header", PlainBody(Package(false, true)), 3, true);
  return 0;
}
