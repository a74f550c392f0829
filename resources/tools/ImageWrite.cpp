// Pictures as the packer stores them: BMP file images written by hand, JPEG through libjpeg.
#include "resources/tools/ImageWrite.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "image/PackageScramble.h"

namespace Quor {

std::vector<uint8_t> EncodeBmp24(const stPixels_t& picture, bool topRowStoredFirst) {
  const int stride = (picture.width * 3 + 3) & ~3;
  const uint32_t pixelBytes = (uint32_t)stride * (uint32_t)picture.height;
  std::vector<uint8_t> out(54 + (size_t)pixelBytes, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutLE32(&out[2], (uint32_t)out.size());
  PutLE32(&out[10], 54);
  PutLE32(&out[14], 40);
  PutLE32(&out[18], (uint32_t)picture.width);
  PutLE32(&out[22], (uint32_t)picture.height);
  out[26] = 1;   // planes
  out[28] = 24;  // bits per pixel
  PutLE32(&out[34], pixelBytes);
  PutLE32(&out[38], 2835);  // 72 dots per inch
  PutLE32(&out[42], 2835);
  for (int stored = 0; stored < picture.height; stored++) {
    int y = topRowStoredFirst ? stored : picture.height - 1 - stored;
    uint8_t* row = &out[54 + (size_t)stored * stride];
    for (int x = 0; x < picture.width; x++) {
      const uint8_t* p = picture.At(x, y);
      row[x * 3] = p[2];
      row[x * 3 + 1] = p[1];
      row[x * 3 + 2] = p[0];
    }
  }
  return out;
}

std::vector<uint8_t> EncodeJpeg(int width, int height, int components, const uint8_t* pixels, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = (JDIMENSION)width;
  cinfo.image_height = (JDIMENSION)height;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    size_t at = (size_t)cinfo.next_scanline * width * components;
    JSAMPROW row = const_cast<uint8_t*>(pixels) + at;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> data(out, out + outSize);
  std::free(out);
  return data;
}

}  // namespace Quor
