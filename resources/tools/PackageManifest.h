// Package manifests: the text form the packer tool reads, one value or blob per line.
//
//   # a comment; blank lines are skipped
//   !header off              packages opened with their size may leave out the 16-byte header
//   !scramble-texts on       scramble every text by itself as well
//   Bitmaps:ShadowMask = @masks/shadow.bmp compressed     a blob from a file (raw, compressed, auto)
//   Radius = 100                                          anything else is a text value
//
// File paths are relative to the manifest's folder. Keys are stored upper-cased.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/tools/PackageWriter.h"

namespace Quor {

// The whole of a regular file; false with the reason in why (missing, a folder, a read error).
// Never throws: the packer reports what it cannot read and goes no further.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* why);

// Adds every line of text to writer; false with the line and the reason in error.
bool ReadPackageManifest(const std::string& text, const std::string& baseDir, CPackageWriter& writer,
                         std::string* error);

}  // namespace Quor
