// The resource packages built into the toolkit, found by name. Their bytes are made at build time by
// the artwork generator (resources/) and compiled in; nothing here is read from disk.
// Invariants:
// - A package stored with its header opens with CPgrPackage(data) or OpenMem(data, 0); one stored
//   without it opens only with OpenMem(data, size).
#pragma once

#include <cstdint>

namespace Quor {

struct stBuiltinPackage_t {
  const char* name;
  const unsigned char* data;
  uint32_t size;
  bool hasHeader;
};

// The engine's default styles and icons, under the names the engine registers them by.
inline constexpr char kPkgButtonMed[] = "QuorDefaultButtonMed";
inline constexpr char kPkgButtonSmall[] = "QuorDefaultButtonSmall";
inline constexpr char kPkgCheckboxMed[] = "QuorDefaultCheckboxMed";
inline constexpr char kPkgIconInfo[] = "IconInfoSmall";
inline constexpr char kPkgIconStop[] = "IconStopSmall";
inline constexpr char kPkgIconEnterData[] = "IconEnterDataSmall";
inline constexpr char kPkgIconQuestion[] = "IconQuestionSmall";
inline constexpr char kPkgIconWarning[] = "IconWarningSmall";
inline constexpr char kPkgIconUser[] = "IconUserSmall";
// The skins and pictures of the controls and windows.
inline constexpr char kPkgSliderSkin[] = "QuorSliderSkin";
inline constexpr char kPkgHoverWindow[] = "QuorHoverWindow";
inline constexpr char kPkgArrowBox[] = "QuorArrowBox";
inline constexpr char kPkgColorWheel[] = "QuorColorWheel";
inline constexpr char kPkgImageWindowHelp[] = "QuorImageWindowHelp";
inline constexpr char kPkgBeforeAfter[] = "QuorBeforeAfterBackground";
inline constexpr char kPkgProcessWindow[] = "QuorProcessWindow";
inline constexpr char kPkgProcessOverlay[] = "QuorProcessWindowOverlay";
inline constexpr char kPkgLibraryInfo[] = "QuorLibraryInfo";

// The package of that name (compared exactly), or null.
const stBuiltinPackage_t* FindBuiltinPackage(const char* name);
// Every built-in package; count gets how many.
const stBuiltinPackage_t* GetBuiltinPackages(int* count);

}  // namespace Quor
