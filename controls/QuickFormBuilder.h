// QuickForm builder: turns a script's QuickForm request (option text, size, keyword options) into a
// form: picks a layout kind and colour scheme, works out the developer column, label band and child
// window, fills the built-in form text and hands it to the QuickForm engine.
// Invariants:
// - Every text a script gives (title, label text, label font) enters the form text quoted, with CR,
//   LF and '$' removed, so it can neither start a section, add a pair nor be taken for a variable.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "controls/QuickForm.h"
#include "core/Color.h"
#include "options/KwType.h"

namespace Quor {

struct stFormColorScheme_t {
  RgbColor main1, main2, child;
  const char* name;
};

enum eFormKind : int { kKindBorders = 0, kKindFilled = 1, kKindPlain = 2 };

class CQuickFormBuilder {
 public:
  CQuickFormBuilder();
  CQuickFormBuilder(const CQuickFormBuilder&) = delete;
  CQuickFormBuilder& operator=(const CQuickFormBuilder&) = delete;

  // Builds the form into out and answers it. Width and height count only when both are above 0.
  stQuickForm_t& BuildForm(stQuickForm_t& out, const char* optionText, std::optional<int> width,
                           std::optional<int> height, const kwType::ckw& options = kwType::kNoOptions);

  // The scheme of an upper-cased style name; all black with an empty name when unknown.
  static stFormColorScheme_t LookupScheme(const char* upperName);
  // The scheme names in the order they are tried (ascending upper-case names).
  static const std::map<std::string, stFormColorScheme_t>& Schemes();
  // The form text before its variables are filled in.
  static const char* BuiltinFormText();
  // A script's text made safe to splice: CR, LF and '$' removed, then quoted.
  static std::string QuoteUserText(const char* text);

  // What the last build worked out, for tests and tools.
  const std::string& FilledText() const { return m_filled; }
  int DevColumnWidth() const { return m_devWidth; }
  int LabelMode() const { return m_labelMode; }
  int LabelJust() const { return m_labelJust; }
  int LabelBandHeight() const { return m_bandHeight; }
  int Kind() const { return m_kind; }
  const std::string& Title() const { return m_title; }
  const std::string& StyleName() const { return m_styleName; }
  SIZE FormSize() const { return m_formSize; }
  SIZE MinSize() const { return m_minSize; }
  int ChildPadBottom() const { return m_childPadBottom; }
  RgbColor MainColor(int which) const { return which == 1 ? m_main1 : m_main2; }
  RgbColor ChildColor() const { return m_child1; }
  const std::string& DevBackground(int which) const { return which == 1 ? m_devBg1 : m_devBg2; }
  const std::string& LabelBackground() const { return m_labelBg; }

 private:
  void ApplyScheme();
  void SetLabelPlacement(CWindow* holder);
  void FillVariables();

  int m_edges[12] = {};  // developer column, label band, child window: left, right, top, bottom
  std::map<std::string, std::string> m_vars;
  std::string m_title;
  RgbColor m_dividerColor{105, 105, 105};
  int m_dividerType = 0;
  std::string m_labelBg;
  std::string m_styleName = "BlueBlack";
  RgbColor m_main1, m_main2, m_child1, m_child2;
  std::string m_childBorder;
  std::string m_devBg1, m_devBg2;
  std::string m_labelText, m_labelFont;
  int m_labelMode = 0;
  int m_kind = kKindFilled;
  bool m_noPadding = false;
  bool m_debug = false;
  bool m_hasDev = false;
  int m_devBase = 275;
  int m_labelX = 0, m_labelY = 0, m_bandHeight = 0, m_labelPadTop = 0, m_devPadTop = 0;
  int m_childPadRight = 0, m_childPadTop = 0, m_childPadBottom = 0, m_childPadLeft = 0;
  int m_labelPadRight = 0, m_devWidth = 0, m_childX = 0, m_childY = 0, m_devPadY = 0, m_adjust = 0;
  CBitmap m_icon;
  bool m_hasIcon = false;
  SIZE m_minSize{200, 200};
  SIZE m_formSize{1200, 700};
  RgbColor m_labelColor, m_textColor;
  std::optional<RgbColor> m_bgOption, m_bgOption2;
  stFormColorScheme_t m_scheme{};
  int m_labelJust = 2;
  std::string m_filled;
};

}  // namespace Quor
