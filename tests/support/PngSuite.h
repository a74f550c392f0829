// Reading the PngSuite reference set: file lists, file bytes and the expected pixels of each image.
#pragma once

#include <string>
#include <vector>

#include "core/Bitmap.h"

namespace QuorTest {

std::vector<unsigned char> ReadFileBytes(const std::string& path);

// The PngSuite folder ("<testdata>/pngsuite/", with png/, bmp/ and json/ in it). It lives beside
// the repository, not in it: a clone of the repository alone has none, and the tests that need it
// skip with the reason PngSuiteMissing() gives.
std::string PngSuiteDir();
bool HavePngSuite();
std::string PngSuiteMissing();

// Base names (no folder, no extension) of the files in dir that end in ext, sorted.
std::vector<std::string> ListFiles(const std::string& dir, const std::string& ext);

// The expected pixels of a PngSuite image: red, green, blue, alpha per pixel, top row first. The
// reference files hold 16-bit samples for 16-bit images; those are reduced to their high byte.
bool LoadExpectedRgba(const std::string& jsonPath, std::vector<int>& rgba);

// Compares a bitmap (bottom row first, alpha in the mask) with expected pixels. Where the expected
// alpha is 0 and colourOfTransparent is false, only the alpha is compared: a fully transparent pixel
// has no colour to keep. Answers a description of the first difference, or an empty text.
std::string CompareWithRgba(const Quor::stBitmap24_t& bmp, const std::vector<int>& rgba,
                            bool colourOfTransparent);

}  // namespace QuorTest

// Skips the running test when the PngSuite is not there.
#define QUOR_NEEDS_PNGSUITE() \
  if (!::QuorTest::HavePngSuite()) GTEST_SKIP() << ::QuorTest::PngSuiteMissing()
