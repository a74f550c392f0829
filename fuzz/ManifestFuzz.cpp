// Package manifests through the packer: any text is either refused with the line and the reason,
// or packed into a package that the reader opens, where every key answers as the manifest said: the
// first line of a key gives its text, and a blob line gives exactly the bytes of its file. Blob
// lines name files of a small folder the target makes; a text that names anything outside it (a
// '/') is passed over, as is a text with a zero byte, which no manifest written as text holds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "image/PgrPackage.h"
#include "resources/tools/ImageWrite.h"
#include "resources/tools/PackageManifest.h"
#include "resources/tools/PackageWriter.h"
#include "support/FuzzCheck.h"

namespace {

using namespace Quor;
using Bytes = std::vector<uint8_t>;

void WriteFile(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  QUOR_FUZZ_CHECK(f != nullptr, path.c_str());
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The folder of blob files: a BMP, a JPEG, a text, bytes of every value, an empty file.
const std::string& Folder() {
  static std::string folder = [] {
    char name[] = "/tmp/quor-manifest-fuzz-XXXXXX";
    QUOR_FUZZ_CHECK(mkdtemp(name) != nullptr, "temporary folder");
    std::string dir = name;
    stPixels_t picture(5, 4);
    for (size_t i = 0; i < picture.rgb.size(); i++) picture.rgb[i] = (uint8_t)(i * 17);
    WriteFile(dir + "/a.bmp", EncodeBmp24(picture));
    WriteFile(dir + "/c.jpg", EncodeJpeg(picture, 70));
    std::string text;
    for (int i = 0; i < 40; i++) text += "abcabd-" + std::to_string(i % 7);
    WriteFile(dir + "/b.txt", Bytes(text.begin(), text.end()));
    Bytes all(256);
    for (int i = 0; i < 256; i++) all[i] = (uint8_t)i;
    WriteFile(dir + "/d", all);
    WriteFile(dir + "/e", {});
    return dir;
  }();
  return folder;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct stExpect_t {
  bool blob = false;
  std::string text;  // the value, or for a blob the file's path
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text((const char*)data, size);
  if (text.find('/') != std::string::npos || text.find('\0') != std::string::npos) return 0;
  const std::string& folder = Folder();

  CPackageWriter writer;
  std::string error;
  if (!ReadPackageManifest(text, folder, writer, &error)) {
    QUOR_FUZZ_CHECK(error.rfind("line ", 0) == 0, "a refusal without its line");
    return 0;
  }
  Bytes package = writer.Build();
  if (package.empty()) {
    QUOR_FUZZ_CHECK(!writer.GetError().empty(), "an empty package without a reason");
    return 0;
  }
  CPgrPackage p;
  QUOR_FUZZ_CHECK(p.OpenMem(package.data(), (uint32_t)package.size()) == kPgrOk,
                  "the packer's package does not open");

  // What each key must give: its first line decides.
  std::map<std::string, stExpect_t> expected;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == '!') continue;
    size_t eq = line.find('=');
    std::string key = PackageKey(Trim(line.substr(0, eq))), value = Trim(line.substr(eq + 1));
    if (expected.count(key) || key.size() > (size_t)kPackageKeyMax) continue;
    stExpect_t e;
    if (!value.empty() && value[0] == '@') {
      std::string path = value.substr(1);
      size_t blank = path.find_last_of(" \t");
      if (blank != std::string::npos) path = Trim(path.substr(0, blank));
      e.blob = true;
      e.text = folder + "/" + path;
    } else {
      e.text = value;
    }
    expected[key] = e;
  }
  for (const auto& [key, e] : expected) {
    const char* got = p.GetString(key.c_str());
    QUOR_FUZZ_CHECK(got != nullptr, key.c_str());
    if (!e.blob) {
      QUOR_FUZZ_CHECK(e.text == got, "a text value came back changed");
      continue;
    }
    QUOR_FUZZ_CHECK(key == got, "a blob key does not name its entry");
    Bytes file = FileBytes(e.text);
    int n = -1;
    char* bytes = p.GetBytes(nullptr, key.c_str(), &n, false);
    if (file.empty()) {
      QUOR_FUZZ_CHECK(bytes == nullptr, "bytes of an empty blob");
    } else {
      QUOR_FUZZ_CHECK(bytes && (size_t)n == file.size() && std::memcmp(bytes, file.data(), file.size()) == 0,
                      "a blob came back changed");
    }
    CPgrPackage::FreeMem(&bytes);
  }
  return 0;
}
