// The defaults file: search at start-up, loading, applying its keys, switching it off, and the
// image decoding its bitmap keys use.
#include "app/Defaults.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "app/CQuorkit.h"
#include "app/Profiles.h"
#include "core/BmpFile.h"
#include "engine/GuiThread.h"
#include "image/JpegDecode.h"
#include "image/PngDecode.h"
#include "platform/Win32.h"
#include "platform/base/Utf.h"
#include "window/Window.h"

namespace Quor {

namespace {

constexpr const char* kFileName = "QuorDefaults.ini";
// What an empty "RadialCls" stands for.
constexpr const char* kRadialDefault = "DefaultBgColor*1.1,DefaultBgColor*.7";
// Environment values are read into buffers of this size; a longer value counts as not set.
constexpr DWORD kEnvBuffer = 2047;
constexpr DWORD kPathBuffer = 2047;
constexpr size_t kMinImageBytes = 56;

std::once_flag g_once;
stAppDefaults_t* g_defaults = nullptr;  // never destroyed: windows read it to the end
stDefaultsSearch_t* g_search = nullptr;

// The variable's value, or false when it is not set or longer than the buffer allows.
bool ReadEnv(const char* name, std::string& out) {
  char buffer[kEnvBuffer];
  DWORD n = GetEnvironmentVariableA(name, buffer, kEnvBuffer);
  if (n == 0 || n >= kEnvBuffer) return false;
  out.assign(buffer, n);
  return true;
}

// The current directory and the executable's directory, as text; empty when unknown.
std::string CurrentDir() {
  wchar_t buffer[kPathBuffer];
  DWORD n = GetCurrentDirectoryW(kPathBuffer, buffer);
  return n > 0 && n < kPathBuffer ? Utf::ToUtf8(buffer) : std::string();
}

std::string ModuleDir() {
  wchar_t buffer[kPathBuffer];
  DWORD n = GetModuleFileNameW(nullptr, buffer, kPathBuffer);
  if (n == 0 || n >= kPathBuffer) return std::string();
  std::string path = Utf::ToUtf8(buffer);
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string RemoveBlanks(const char* text) {
  std::string out;
  for (const char* p = text; *p; p++)
    if (*p != ' ' && *p != '\t') out += *p;
  return out;
}

// Blanks trimmed at both ends, runs of blanks made one space.
std::string TidyTitle(const char* text) {
  std::string out;
  bool blank = false;
  for (const char* p = text; *p; p++) {
    if (*p == ' ' || *p == '\t') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += *p;
  }
  return out;
}

// The new image becomes the stored bitmap default: copied into the stored pixels when the sizes
// agree, else the stored bitmap is replaced by a copy at the new size.
void StoreBitmap(stBitmap24_t& stored, const stBitmap24_t& image) { image.CopyTo(stored); }

bool Usable(const stBitmap24_t& image) { return image.HasData() && !image.IsInvalid(); }

}  // namespace

void DefaultsLoadTimeInit() {
  std::call_once(g_once, [] {
    g_defaults = new stAppDefaults_t;
    g_search = new stDefaultsSearch_t;
  });
}

stAppDefaults_t& AppDefaults() {
  DefaultsLoadTimeInit();
  return *g_defaults;
}

stDefaultsSearch_t& DefaultsSearch() {
  DefaultsLoadTimeInit();
  return *g_search;
}

bool DefaultsDisabledByText(const char* text) {
  if (!text) return false;
  std::string squeezed;
  for (const unsigned char* p = (const unsigned char*)text; *p; p++)
    if (*p > 32) squeezed += (char)std::tolower(*p);
  return squeezed.find("true") != std::string::npos;
}

// [SECTION] Images from memory and files

CBitmap CQuorkit::ReadImageMem(const unsigned char* data, size_t size, int* code) {
  int result = 0;
  CBitmap image;
  if (!data || size == 0) {
    result = 6;
  } else if (size < kMinImageBytes) {
    result = 5;
  } else if (data[0] == 'B' && data[1] == 'M') {
    image = CBitmap(ReadBmpFromMemory(data, size));
  } else if (std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) {
    CPng reader;
    bool ok = false;
    image = reader.ReadMem(data, size, &ok);
    if (!ok || !Usable(image)) result = 7;
  } else if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    int status = 0;
    bool ok = false;
    image = CBitmap(ReadJpegMem(&status, data, size, &ok));
    if (!ok) result = 7;
  } else {
    result = 4;
  }
  if (result == 0 && !image.HasData()) result = 7;
  if (result != 0) image.Free();
  if (code) *code = result;
  return image;
}

CBitmap CQuorkit::ReadImageFile(const char* path, int* error) {
  // The main window reads it, so its last image error and the built-in icon name apply; without
  // an application or a bound main window the same reading runs on its own.
  CQuorkit* app = Current();
  CWindow* main = app ? app->GetMainWindow() : nullptr;
  if (main && main->isValid()) {
    bool ok = false;
    CBitmap image = main->ReadImageFile(path, &ok);
    if (error) *error = image.HasData() ? 0 : main->GetLastImageError();
    return image;
  }
  int result = 0;
  CBitmap image;
  if (!path || !*path) {
    result = 1;
  } else {
    int readError = 0;
    Mem<unsigned char> bytes = ReadWholeFile(path, 0, &readError);
    if (readError != 0 || !bytes.GetMemory() || bytes.GetCount() == 0) {
      // Missing, empty, too large or not read whole: the file cannot be had.
      result = 2;
    } else {
      image = ReadImageMem(bytes.GetMemory(), (size_t)bytes.GetCount(), &result);
    }
  }
  if (error) *error = result;
  return image;
}

// [SECTION] Loading and applying

bool CQuorkit::LoadDefaultsFile(const char* path) {
  if (!path || !*path) return false;
  bool ok = false;
  Mem<unsigned char> bytes = ReadFileToMem(path, true, &ok);
  if (!ok || !bytes.GetMemory()) return false;
  size_t length = strnlen((const char*)bytes.GetMemory(), (size_t)bytes.GetCount());
  if (length == 0) return false;
  char* text = (char*)std::malloc(length + 1);
  if (!text) return false;
  std::memcpy(text, bytes.GetMemory(), length);
  text[length] = 0;
  stDefaultsSearch_t& search = DefaultsSearch();
  std::free(search.text);
  search.text = text;
  search.textSize = length + 1;
  return true;
}

void CQuorkit::ApplyDefaults() {
  stDefaultsSearch_t& search = DefaultsSearch();
  if (!search.text) return;
  stAppDefaults_t& d = AppDefaults();
  CProfiles reader;
  int status = reader.Parse(search.text, search.textSize);
  d.clsSet = d.radialSet = d.brushRectSet = d.penRectSet = d.titleSet = d.devOffsetSet = false;
  if (status != CProfiles::kRead || reader.GetBool("DisableInit", false)) return;

  std::optional<CString> clsBitmapPath = reader.GetString("ClsBitmap");
  std::optional<CString> radial = reader.GetString("RadialCls");
  std::optional<CString> cls = reader.GetString("Cls");
  std::optional<stProfileQuad_t> brushRect = reader.GetQuad("WinGradient");
  std::optional<stProfileQuad_t> penRect = reader.GetQuad("WinPenGradient");
  std::optional<CString> title = reader.GetString("WindowTitle");
  std::optional<CString> devBitmapPath = reader.GetString("DevWindowBitmap");
  std::optional<int32_t> devOffset = reader.GetInt("DevWindowYOffset");
  stProfilePair_t clsSize = reader.GetPair("ClsBitmapSize", stProfilePair_t{0, 0});
  stProfilePair_t devSize = reader.GetPair("DevBitmapSize", stProfilePair_t{0, 0});
  std::optional<int32_t> timerMs = reader.GetInt("WinUpdateTimerMs");
  std::vector<uint8_t> clsBlob = reader.GetBlob("ClsBitmap");
  std::vector<uint8_t> devBlob = reader.GetBlob("DevBitmap");
  bool topBar = reader.GetBool("DevWindowDrawBar", true);

  d.devTopBar = topBar;
  // The file may ask for a faster timer than the setter allows. A period of 0 or less would reach
  // the timer as a huge unsigned one and one past the limit is not a refresh at all: both leave the
  // period as it was.
  if (timerMs && *timerMs > 0 && *timerMs <= kMaxUpdateTimerMs) g_winUpdateTimerMs.store(*timerMs);
  if (radial) {
    std::string text = RemoveBlanks(radial->GetText());
    d.radialSet = true;
    d.radialColors = stColorGradient_t::FromText(text.empty() ? kRadialDefault : text.c_str());
  }
  if (cls) {
    std::string text = RemoveBlanks(cls->GetText());
    if (!text.empty()) {
      d.clsSet = true;
      d.clsColors = stColorGradient_t::FromText(text.c_str());
    }
  }
  if (brushRect) {
    d.brushRectSet = true;
    d.brushRect[0] = brushRect->a, d.brushRect[1] = brushRect->b, d.brushRect[2] = brushRect->c;
    d.brushRect[3] = brushRect->d;
  }
  if (penRect) {
    d.penRectSet = true;
    d.penRect[0] = penRect->a, d.penRect[1] = penRect->b, d.penRect[2] = penRect->c,
    d.penRect[3] = penRect->d;
  }
  if (title) {
    d.titleSet = true;
    d.title = TidyTitle(title->GetText()).c_str();
  }
  if (devOffset) {
    d.devOffsetSet = true;
    d.devOffset = *devOffset;
  }
  // Images named by path first; an embedded image of the same key then replaces them.
  auto fromFile = [](const std::optional<CString>& path, stBitmap24_t& stored) {
    if (!path || !*path->GetText()) return;
    CBitmap image = ReadImageFile(path->GetText(), nullptr);
    if (Usable(image)) StoreBitmap(stored, image);
  };
  auto fromBlob = [](const std::vector<uint8_t>& blob, stProfilePair_t size, stBitmap24_t& stored) {
    if (blob.empty() || size.x <= 0 || size.y <= 0) return;
    CBitmap image = ReadImageMem(blob.data(), blob.size(), nullptr);
    if (Usable(image) && image.width == size.x && image.height == size.y) StoreBitmap(stored, image);
  };
  fromFile(clsBitmapPath, d.clsBitmap);
  fromFile(devBitmapPath, d.devBitmap);
  fromBlob(clsBlob, clsSize, d.clsBitmap);
  fromBlob(devBlob, devSize, d.devBitmap);
}

// [SECTION] Search, switches and paths

void CQuorkit::SearchDefaults() {
  stDefaultsSearch_t& search = DefaultsSearch();
  std::string env;
  if ((ReadEnv("QuorDisableDefaults", env) && DefaultsDisabledByText(env.c_str())) || search.disabled) return;
  if (!search.text) {
    bool loaded = false;
    auto tryLoad = [&](const std::string& path) {
      if (!loaded && !path.empty()) loaded = LoadDefaultsFile(path.c_str());
    };
    tryLoad(search.explicitFile.GetText());
    if (ReadEnv("QuorDefaults", env)) tryLoad(env);
    if (*search.addedDir.GetText()) tryLoad(std::string(search.addedDir.GetText()) + "/" + kFileName);
    std::string current = CurrentDir(), module = ModuleDir();
    if (!current.empty()) tryLoad(current + "/" + kFileName);
    if (!module.empty() && module != current) tryLoad(module + "/" + kFileName);
  }
  ApplyDefaults();
}

void CQuorkit::SetDefaultsFile(const char* path) {
  if (!path || !*path) return;
  DefaultsSearch().explicitFile = path;
  if (!Current()) return;
  // A file that cannot be read re-applies the text loaded before.
  LoadDefaultsFile(path);
  ApplyDefaults();
}

void CQuorkit::DisableDefaults() {
  DefaultsSearch().disabled = true;
  if (!Current()) return;
  stAppDefaults_t& d = AppDefaults();
  d.clsSet = d.radialSet = d.brushRectSet = d.penRectSet = d.titleSet = d.devOffsetSet = false;
  d.devTopBar = false;
  d.devOffset = 0;
  d.devBitmap.Free();
  d.title = "";
  d.clsBitmap.Free();
}

void CQuorkit::DisplayDefaultPaths() {
  stDefaultsSearch_t& search = DefaultsSearch();
  std::printf("--> Quorkit Default Ini Search Paths, in order of search priority:\n\n");
  if (*search.explicitFile.GetText())
    std::printf("    Explicit File = \"%s\"\n", search.explicitFile.GetText());
  else
    std::printf("    Explicit File = %s\n", "<no explicit directory set>");
  if (*search.addedDir.GetText())
    std::printf("    Added Dirs    = \"%s\"\n", search.addedDir.GetText());
  else
    std::printf("    Added Dirs    = %s\n", "<no added directories set set>");
  std::printf("    Current Dir   = \"%s\"\n", CurrentDir().c_str());
  std::printf("    Module Dir    = \"%s\"\n", ModuleDir().c_str());
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace Quor
