// One vector: a GDI+ line between two points with a begin and an end cap, an optional label along
// it, an optional centre dot, rotation about its midpoint and re-centring. CWindow::DrawVector
// makes one on its stack per call.
// Invariants:
// - The object owns its cap objects and paths and frees them on every path out; the label text
//   and the window are borrowed for the call.
// - The window's draw opacity is the vector's only while it draws: a scope guard puts the
//   window's back, also on an early return.
#pragma once

#include <cfloat>
#include <string>

#include "core/Color.h"
#include "core/Points.h"
#include "options/VectorKw.h"
#include "platform/GdiPlus.h"

namespace Quor {

class CWindow;
struct stGdiGraphics_t;

class CVectorLine {
 public:
  // Cap ids: 0 default, 1 flat, 2 arrow, 3 round, 4 square, 5 diamond, 6 arrow anchor, 7 round
  // anchor, 8 square anchor, 9 diamond anchor.
  static constexpr int kDefaultBegCap = 3;
  static constexpr int kDefaultEndCap = 6;

  explicit CVectorLine(CWindow* window);
  ~CVectorLine();
  CVectorLine(const CVectorLine&) = delete;
  CVectorLine& operator=(const CVectorLine&) = delete;

  // A colour whose first part is valid becomes the line's and both caps'; false otherwise.
  bool SetColor(const stColorGradient_t& color);
  void SetPoints(CfPoint start, CfPoint end);
  void SetLineSize(double size) { m_lineSize = size; }
  // Reads the keyword chain (when there is one) and draws; false when nothing could be drawn.
  bool Draw(const vkwType::ckw& options);

  // The GDI+ line cap of a cap id (flat outside 0..9).
  static int CapIdToLineCap(int id);
  // The cap id of a cap word (blanks, tabs, commas, underscores and hyphens ignored, any case);
  // -1 for a word that names no cap.
  static int CapIdOfWord(const char* word);
  // What the options set, for the window's own use and its tests.
  int BegCapId() const { return m_begCapId; }
  int EndCapId() const { return m_endCapId; }
  double BegCapSize() const { return m_begCapSize; }
  double EndCapSize() const { return m_endCapSize; }
  int Alignment() const { return m_alignment; }
  int TextSizeIndex() const { return m_textSize; }
  int LabelOrientation() const { return m_labelOrientation; }
  bool StaticLabel() const { return m_staticLabel; }
  // After Render: whether the side's cap was drawn by the line's pen (else as a filled shape).
  bool CapDrawnByPen(bool begin) const { return m_byPen[begin ? 0 : 1]; }
  CfPoint Start() const { return m_start; }
  CfPoint End() const { return m_end; }

  void ApplyOptions(const stVkwTable_t& table);
  bool Render();

 private:
  void SetBegCap(int id, const char* word);
  void SetEndCap(int id, const char* word);
  void SetLabelAngle(const char* text);
  void SetLabelJust(const char* text);
  void SetTextSize(const char* text);
  void Rotate();
  void AdjustCapSizes();
  void DrawBody(CfPoint from, CfPoint to);
  void DrawSeparateCap(bool begin);
  void DrawLabel();
  // The pen's cap of a side (0 begin, 1 end), made or kept: an adjustable arrow for the arrow
  // anchor, a filled shape for the round, square and diamond anchors; null for other caps.
  GpCustomLineCap* SetArrowCap(int side);
  GpCustomLineCap* SetAnchorCap(int side);
  // A cap colour by name: leading control characters and blanks skipped, only the part before a
  // comma that has more after it; false when it names no valid colour.
  static bool ParseCapColor(const char* text, RgbColor& color);

  CWindow* m_window = nullptr;
  stGdiGraphics_t* m_graphics = nullptr;
  RgbColor m_centreDotColor;
  bool m_showCentre = false;
  stColorGradient_t m_begCapColor, m_endCapColor, m_lineColor;
  // What each cap's colour is checked against (begin, end): the colour given for the line as a
  // whole or for that cap, never a line colour given by keyword alone.
  stColorGradient_t m_capCheckColor[2];
  double m_centreX = 0, m_centreY = 0;
  bool m_hasCentre = false;
  const char* m_label = nullptr;
  std::string m_fontDescription;
  HFONT m_font = nullptr;
  double m_lineSize = 0;
  double m_begCapSize = 2.0, m_endCapSize = 2.0;
  int m_endCapId = kDefaultEndCap, m_begCapId = kDefaultBegCap;
  int m_alignment = 0, m_textSize = 2;
  bool m_staticLabel = false, m_labelUp = false;
  int m_labelOrientation = 0;
  int m_opacity = 255, m_labelOpacity = 255, m_padX = 0, m_padY = 0;
  RgbColor m_labelColor{255, 255, 255};
  CfPoint m_start{}, m_end{}, m_baseStart{}, m_baseEnd{};
  double m_rotation = 0;
  GpAdjustableArrowCap* m_arrowCaps[2] = {nullptr, nullptr};
  GpCustomLineCap* m_anchorCaps[2] = {nullptr, nullptr};
  double m_arrowCapSize[2] = {-DBL_MAX, -DBL_MAX}, m_anchorCapSize[2] = {-DBL_MAX, -DBL_MAX};
  int m_anchorCapKind[2] = {-1, -1};
  GpPath* m_paths[2] = {nullptr, nullptr};
  bool m_sameColor[2] = {false, false};
  bool m_byPen[2] = {false, false};
  int m_gdiCap[2] = {0, 0};
};

}  // namespace Quor
