// The packer tool: builds a resource package file from a manifest.
//   quorpack MANIFEST OUTPUT
#include <cstdio>
#include <fstream>
#include <string>

#include "resources/tools/PackageManifest.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quorpack MANIFEST OUTPUT\n");
    return 2;
  }
  std::string manifestPath = argv[1];
  std::vector<uint8_t> bytes;
  std::string why;
  if (!Quor::ReadWholeFile(manifestPath, &bytes, &why)) {
    std::fprintf(stderr, "quorpack: %s\n", why.c_str());
    return 1;
  }
  std::string text(bytes.begin(), bytes.end());
  size_t slash = manifestPath.find_last_of('/');
  std::string baseDir = slash == std::string::npos ? "." : manifestPath.substr(0, slash);

  Quor::CPackageWriter writer;
  std::string error;
  if (!Quor::ReadPackageManifest(text, baseDir, writer, &error)) {
    std::fprintf(stderr, "quorpack: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::vector<uint8_t> package = writer.Build();
  if (package.empty()) {
    std::fprintf(stderr, "quorpack: %s\n", writer.GetError().c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write((const char*)package.data(), (std::streamsize)package.size());
  if (!out.flush()) {
    std::fprintf(stderr, "quorpack: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
