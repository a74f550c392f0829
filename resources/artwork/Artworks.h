// The built-in packages the generator makes: one builder per package, and the table that names them.
#pragma once

#include "resources/artwork/Art.h"

namespace QuorArt {

struct stArtwork_t {
  const char* name;  // as the toolkit looks it up
  bool header;       // packages opened without their size must carry the header
  void (*build)(CArtPackage& package);
};

// Every package, in a fixed order.
extern const stArtwork_t kArtworks[];
extern const int kArtworkCount;

// Buttons.cpp
void BuildButtonMed(CArtPackage& p);
void BuildButtonSmall(CArtPackage& p);
void BuildCheckboxMed(CArtPackage& p);
// Icons.cpp
void BuildIconInfo(CArtPackage& p);
void BuildIconStop(CArtPackage& p);
void BuildIconEnterData(CArtPackage& p);
void BuildIconQuestion(CArtPackage& p);
void BuildIconWarning(CArtPackage& p);
void BuildIconUser(CArtPackage& p);
// Controls.cpp
void BuildSliderSkin(CArtPackage& p);
void BuildHoverWindow(CArtPackage& p);
void BuildArrowBox(CArtPackage& p);
void BuildColorWheel(CArtPackage& p);
// Windows.cpp
void BuildImageWindowHelp(CArtPackage& p);
void BuildBeforeAfterBackground(CArtPackage& p);
void BuildProcessWindow(CArtPackage& p);
void BuildProcessWindowOverlay(CArtPackage& p);
void BuildLibraryInfo(CArtPackage& p);

}  // namespace QuorArt
