// Making JPEG data in tests: the packer's encoder.
#include "support/JpegEncode.h"

#include "resources/tools/ImageWrite.h"

namespace QuorTest {

std::vector<unsigned char> EncodeJpeg(int width, int height, int components,
                                      const std::vector<unsigned char>& pixels, int quality) {
  return Quor::EncodeJpeg(width, height, components, pixels.data(), quality);
}

}  // namespace QuorTest
