// Package manifests: one line per value, blob or option.
#include "resources/tools/PackageManifest.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace Quor {

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool OnOff(const std::string& word, bool* value) {
  if (word == "on" || word == "yes") return *value = true, true;
  if (word == "off" || word == "no") return *value = false, true;
  return false;
}

struct stBlobMode_t {
  const char* word;
  ePackBlob mode;
};
constexpr stBlobMode_t kBlobModes[] = {
    {"auto", ePackBlob::kAuto}, {"raw", ePackBlob::kRaw}, {"compressed", ePackBlob::kCompressed}};

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* why) {
  bytes->clear();
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    *why = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  // A folder opens like a file on this system; only reading it fails.
  struct stat info{};
  if (fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
    *why = "cannot read " + path + ": it is a folder";
    return false;
  }
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    bytes->insert(bytes->end(), chunk, chunk + n);
  if (std::ferror(file.get())) {
    *why = "cannot read " + path + ": " + std::strerror(errno);
    bytes->clear();
    return false;
  }
  return true;
}

bool ReadPackageManifest(const std::string& text, const std::string& baseDir, CPackageWriter& writer,
                         std::string* error) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); number++) {
    auto fail = [&](const std::string& why) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '!') {
      std::istringstream words(line.substr(1));
      std::string option, word;
      words >> option >> word;
      bool on = false;
      if (!OnOff(word, &on)) return fail("expected on or off after !" + option);
      if (option == "header") {
        writer.SetHeader(on);
      } else if (option == "scramble-texts") {
        writer.SetScrambleTexts(on);
      } else {
        return fail("unknown option !" + option);
      }
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) return fail("expected KEY = value");
    std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (key.empty()) return fail("empty key");
    if (value.empty() || value[0] != '@') {
      writer.AddValue(key, value);
      continue;
    }
    std::string path = value.substr(1), modeWord = "auto";
    size_t blank = path.find_last_of(" \t");
    if (blank != std::string::npos) {
      modeWord = Trim(path.substr(blank + 1));
      path = Trim(path.substr(0, blank));
    }
    const stBlobMode_t* mode = nullptr;
    for (const auto& m : kBlobModes) {
      if (modeWord == m.word) mode = &m;
    }
    if (!mode) return fail("unknown blob mode " + modeWord);
    if (!path.empty() && path[0] != '/' && !baseDir.empty()) path = baseDir + "/" + path;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(path, &bytes, &why)) return fail(why);
    if (!writer.AddBlob(key, bytes, mode->mode)) return fail(writer.GetError());
  }
  return true;
}

}  // namespace Quor
