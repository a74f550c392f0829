// The options of a console-style control (the window's console input box and console button),
// gathered once from a flattened option table.
// Invariants:
// - A range counts only with both ends and minimum <= maximum; otherwise neither end is kept.
// - Options not given leave their fields as they were, so a caller may preset colours.
#pragma once

#include <cstdint>

#include "core/String.h"
#include "options/KwType.h"

namespace Quor {

struct stConsoleCtlSettings_t {
  CString style;
  char label[400] = {};
  int32_t x = 0;  // not negative
  bool useWinColors = false;
  int32_t bgColor = 0;  // red in the low byte; -1 for no colour
  int32_t textColor = 0;
  bool autoScroll = false;
  bool hasMin = false, hasMax = false;
  int32_t minInt = 0, maxInt = 0;
  double minReal = 0, maxReal = 0;
  int32_t width = 0;  // 0 when not given, else at least 5
  bool border = false;
  bool thickBorder = false;
  bool noBlanks = false;
  bool blankAllowed = false;
  bool centred = false, centredX = false, bottomCentre = false;

  stConsoleCtlSettings_t() = default;
  stConsoleCtlSettings_t(const stConsoleCtlSettings_t&) = default;
  // The style text is copied by its text (the string keeps no copy assignment).
  stConsoleCtlSettings_t& operator=(const stConsoleCtlSettings_t& other);

  void ApplyOptions(const stKwTable_t& table);
};

}  // namespace Quor
