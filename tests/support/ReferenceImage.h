// Pictures for tests: where they are written for a person to look at, and the comparison of a drawn
// picture with a reference image kept beside the tests, for drawing tests where the picture is the
// point. The judgement is by numbers (how many pixels differ by more than a tolerance); the pictures
// written on a failure are for the person reading it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Win32.h"
#include "support/DibCanvas.h"

namespace QuorTest {

// A picture as the layer's 32-bit DIBs and cairo's RGB24 images keep it: BGRX pixels, top row first.
struct stPicture_t {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  // The pixel (BGRX, the unused byte cleared) at x, y; 0xDEADBEEF outside the picture, which no
  // colour matches.
  uint32_t Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xDEADBEEF;
    return pixels[(size_t)y * (size_t)width + (size_t)x] & 0xFFFFFF;
  }
};

// The window's client area as the display shows it; empty (0 x 0) when there is nothing to show.
stPicture_t ClientPicture(HWND hwnd);

// The window's client area in a canvas of its own (1 x 1 when there is nothing to show), written
// too as <name>.png to the snapshot folder, for a person to look at, when there was something.
std::unique_ptr<CDibCanvas> SnapshotCanvas(HWND hwnd, const std::string& name);

// Where tests write pictures: QUORLET_SNAPSHOT_DIR, else quorlet-snapshots in the system's
// temporary folder (never the working folder); made when missing.
std::string SnapshotFolder();

// Writes width x height BGRX pixels, rows stride pixels apart, as a PNG file; false when it cannot.
bool WritePng(const uint32_t* pixels, int width, int height, int stride, const std::string& path);

// How far a picture may stray from its reference: at most loosePixels pixels may differ by more
// than channel in any of red, green and blue (anti-aliasing may move by a step between builds).
struct stReferenceTolerance_t {
  int channel = 8;
  int loosePixels = 4;
};

// Compares width x height BGRX pixels (rows stride pixels apart) with the PNG file reference. On a
// difference the result names the count and the first differing pixels, and writes the picture as
// <name>-actual.png and the differing pixels in red as <name>-diff.png to the snapshot folder
// (<name>: the reference file's own name). With QUOR_UPDATE_REFERENCE=1 in the environment it
// writes the picture as the reference instead, and passes.
::testing::AssertionResult MatchesReference(const uint32_t* pixels, int width, int height, int stride,
                                            const std::string& reference,
                                            const stReferenceTolerance_t& tolerance = {});
inline ::testing::AssertionResult MatchesReference(const stPicture_t& picture, const std::string& reference,
                                                   const stReferenceTolerance_t& tolerance = {}) {
  return MatchesReference(picture.pixels.data(), picture.width, picture.height, picture.width, reference,
                          tolerance);
}

}  // namespace QuorTest
