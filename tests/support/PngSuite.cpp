// Reading the PngSuite reference set.
#include "support/PngSuite.h"

#include <dirent.h>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace QuorTest {

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string PngSuiteDir() { return std::string(QUOR_TESTDATA_DIR) + "/pngsuite/"; }

bool HavePngSuite() {
  DIR* d = opendir((PngSuiteDir() + "png").c_str());
  if (d) closedir(d);
  return d != nullptr;
}

std::string PngSuiteMissing() {
  return "no PngSuite at " + PngSuiteDir() +
         " (the test data lives beside the repository, in ../shared/testdata)";
}

std::vector<std::string> ListFiles(const std::string& dir, const std::string& ext) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
        names.push_back(name.substr(0, name.size() - ext.size()));
      }
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool LoadExpectedRgba(const std::string& jsonPath, std::vector<int>& rgba) {
  rgba.clear();
  std::ifstream in(jsonPath);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int value = -1;
  for (char c : text) {
    if (std::isdigit((unsigned char)c)) {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (value >= 0) {
      rgba.push_back(value);
      value = -1;
    }
  }
  if (value >= 0) rgba.push_back(value);
  bool sixteenBit = std::any_of(rgba.begin(), rgba.end(), [](int v) { return v > 255; });
  if (sixteenBit) {
    for (int& v : rgba) v >>= 8;
  }
  return !rgba.empty() && rgba.size() % 4 == 0;
}

std::string CompareWithRgba(const Quor::stBitmap24_t& bmp, const std::vector<int>& rgba,
                            bool colourOfTransparent) {
  if ((size_t)bmp.width * bmp.height * 4 != rgba.size()) return "pixel count differs";
  if (!bmp.mask) return "no mask";
  for (int y = 0; y < bmp.height; y++) {
    int row = bmp.height - 1 - y;  // the bitmap keeps the top row last
    for (int x = 0; x < bmp.width; x++) {
      const unsigned char* p = bmp.memory + (size_t)row * bmp.stride + (size_t)x * 3;
      int got[4] = {p[2], p[1], p[0], bmp.mask[(size_t)row * bmp.width + x]};
      const int* want = &rgba[((size_t)y * bmp.width + x) * 4];
      bool colour = colourOfTransparent || want[3] != 0;
      for (int c = colour ? 0 : 3; c < 4; c++) {
        if (got[c] != want[c]) {
          std::ostringstream s;
          s << "pixel (" << x << ", " << y << " from the top) channel " << "RGBA"[c] << ": got " << got[c]
            << ", want " << want[c];
          return s.str();
        }
      }
    }
  }
  return "";
}

}  // namespace QuorTest
