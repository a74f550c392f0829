// The toolkit's defaults file: where it is searched, how it is switched off, and the process-wide
// defaults taken from it (how new windows are cleared and titled, their gradient rectangles, the
// developer window's background and first row, the update timer's period).
// Invariants:
// - One record per process, built in the application layer's load-time path (AppLoadTimeInit).
// - Everything here runs on the caller's thread; the update timer's period is the engine's own
//   atomic, which the GUI thread reads when it starts its timer.
// - A failed load keeps the text loaded before; a failed image keeps the bitmap stored before.
#pragma once

#include "core/Bitmap.h"
#include "core/Color.h"
#include "core/String.h"

namespace Quor {

struct stAppDefaults_t {
  // Set-flags of the values below that only a file sets; cleared at every apply.
  bool clsSet = false;
  bool radialSet = false;
  bool brushRectSet = false;
  bool penRectSet = false;
  bool titleSet = false;
  bool devOffsetSet = false;

  stColorGradient_t clsColors;
  stColorGradient_t radialColors;
  int brushRect[4] = {};  // x, y, width, height
  int penRect[4] = {};
  CString title;
  int devOffset = 0;
  bool devTopBar = false;
  stBitmap24_t clsBitmap;  // owned; empty when it has no pixels
  stBitmap24_t devBitmap;  // owned
};

// The search state beside the applied values.
struct stDefaultsSearch_t {
  CString explicitFile;
  CString addedDir;  // nothing fills it; kept so that the search order reads as it is
  bool disabled = false;
  char* text = nullptr;  // the loaded file's text, zero-terminated (malloc); null until one loads
  size_t textSize = 0;   // its length plus one
};

// Builds the records; called once from the load-time path.
void DefaultsLoadTimeInit();
stAppDefaults_t& AppDefaults();
stDefaultsSearch_t& DefaultsSearch();

// True when the text, with every character of code 32 or below removed, holds "true" in any letter
// case ("TRUE", "t r u e" and "untrue" all do).
bool DefaultsDisabledByText(const char* text);

}  // namespace Quor
