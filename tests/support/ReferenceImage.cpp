#include "ReferenceImage.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/testing/TestEntry.h"

namespace QuorTest {

namespace {

// How many differing pixels a failure lists.
constexpr int kListed = 5;

std::string Hex(uint32_t bgrx) {
  char text[8];
  std::snprintf(text, sizeof(text), "#%06X", (unsigned)(bgrx & 0xFFFFFF));
  return text;
}

}  // namespace

stPicture_t ClientPicture(HWND hwnd) {
  stPicture_t picture;
  int width = 0, height = 0;
  const long long bytes = quor_test_snapshot_window((uintptr_t)hwnd, 1, nullptr, 0, &width, &height);
  if (bytes <= 0) return picture;
  picture.pixels.resize((size_t)bytes / 4);
  if (quor_test_snapshot_window((uintptr_t)hwnd, 1, picture.pixels.data(), bytes, &width, &height) != bytes) {
    picture.pixels.clear();
    return picture;
  }
  picture.width = width;
  picture.height = height;
  return picture;
}

std::unique_ptr<CDibCanvas> SnapshotCanvas(HWND hwnd, const std::string& name) {
  const stPicture_t picture = ClientPicture(hwnd);
  auto canvas = std::make_unique<CDibCanvas>(std::max(picture.width, 1), std::max(picture.height, 1));
  if (picture.pixels.empty()) return canvas;
  for (int y = 0; y < picture.height; y++)
    std::memcpy(canvas->Row(y), picture.pixels.data() + (size_t)y * picture.width, (size_t)picture.width * 4);
  WritePng(picture.pixels.data(), picture.width, picture.height, picture.width,
           SnapshotFolder() + "/" + name + ".png");
  return canvas;
}

std::string SnapshotFolder() {
  const char* dir = std::getenv("QUORLET_SNAPSHOT_DIR");
  std::filesystem::path folder =
      dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path() / "quorlet-snapshots";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder.string();
}

bool WritePng(const uint32_t* pixels, int width, int height, int stride, const std::string& path) {
  if (width <= 0 || height <= 0) return false;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return false;
  }
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int bytesPerRow = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; y++)
    std::memcpy(data + (size_t)y * bytesPerRow, pixels + (size_t)y * stride, (size_t)width * 4);
  cairo_surface_mark_dirty(s);
  const bool written = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return written;
}

::testing::AssertionResult MatchesReference(const uint32_t* pixels, int width, int height, int stride,
                                            const std::string& reference,
                                            const stReferenceTolerance_t& tolerance) {
  if (const char* update = std::getenv("QUOR_UPDATE_REFERENCE"); update && *update == '1') {
    if (!WritePng(pixels, width, height, stride, reference))
      return ::testing::AssertionFailure() << "could not write the reference " << reference;
    return ::testing::AssertionSuccess() << "wrote the reference " << reference;
  }
  cairo_surface_t* ref = cairo_image_surface_create_from_png(reference.c_str());
  if (cairo_surface_status(ref) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(ref);
    return ::testing::AssertionFailure() << "missing reference " << reference
                                         << " (QUOR_UPDATE_REFERENCE=1 writes it from the picture drawn)";
  }
  const int refWidth = cairo_image_surface_get_width(ref), refHeight = cairo_image_surface_get_height(ref);
  if (refWidth != width || refHeight != height) {
    cairo_surface_destroy(ref);
    return ::testing::AssertionFailure()
           << "the picture is " << width << " x " << height << ", the reference " << reference << " "
           << refWidth << " x " << refHeight;
  }
  cairo_surface_flush(ref);
  const unsigned char* data = cairo_image_surface_get_data(ref);
  const int refStride = cairo_image_surface_get_stride(ref);
  int bad = 0;
  std::string first;
  std::vector<uint32_t> diff((size_t)width * (size_t)height, 0x00FFFFFF);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t a = pixels[(size_t)y * stride + x];
      const uint32_t b = reinterpret_cast<const uint32_t*>(data + (size_t)y * refStride)[x];
      int worst = 0;
      for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)));
      if (worst <= tolerance.channel) continue;
      if (bad < kListed)
        first +=
            "\n  (" + std::to_string(x) + ", " + std::to_string(y) + "): " + Hex(a) + ", reference " + Hex(b);
      ++bad;
      diff[(size_t)y * width + x] = 0x00FF0000;
    }
  }
  cairo_surface_destroy(ref);
  if (bad <= tolerance.loosePixels) return ::testing::AssertionSuccess();
  const std::string name = std::filesystem::path(reference).stem().string();
  const std::string folder = SnapshotFolder();
  const std::string actual = folder + "/" + name + "-actual.png", map = folder + "/" + name + "-diff.png";
  WritePng(pixels, width, height, stride, actual);
  WritePng(diff.data(), width, height, width, map);
  return ::testing::AssertionFailure()
         << bad << " pixels differ from " << reference << " by more than " << tolerance.channel
         << " (at most " << tolerance.loosePixels << " may); the first:" << first
         << "\nthe picture drawn: " << actual << "\nthe pixels that differ, in red: " << map;
}

}  // namespace QuorTest
