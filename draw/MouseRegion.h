// A window's mouse region: up to 1000 rectangular or round points the user hovers, presses and
// drags with the left button. The region follows the engine's mouse counters when it is updated
// and reports what changed; the script polls the reports.
// Invariants:
// - Points live in a deque, which never moves a point when another is added, so the z-order list
//   (raw pointers, head = front-most point) never dangles; a point's index is its place in the
//   deque. Memory grows with the points added, not with the 1000 a region may hold.
// - Every operation holds the region's lock; the caller's thread (after its waits) and the GUI
//   thread (through the window record's after-handler hook, once the window's handlers ran) both
//   update the region. The mouse capture a press asks for is requested after the lock is released.
// - New points start from one process-wide default style, kept under a lock of its own that is
//   taken inside a region's lock, never around it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "core/Color.h"
#include "core/SpinLock.h"
#include "engine/Records.h"
#include "options/KwType.h"
#include "platform/Win32.h"

namespace Quor {

class CWindow;

struct stMouseRegionStyle_t {
  int shape = 0;                                                       // 0 rectangle, 1 circle, 2 none
  RgbColor fill[3] = {{0, 255, 255}, {40, 100, 255}, {40, 100, 255}};  // normal, hovered, selected
  int fillOpacity[3] = {170, 212, 212};
  RgbColor pen[3] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
  int penOpacity[3] = {200, 200, 200};
  float penSize[3] = {0, 0, 0};
  int hidden = 0;
};

struct stMouseRegionPoint_t {
  bool dontPromote = false, hasBoundBox = false, bindToWindow = false;
  int box[4] = {0, 0, 0, 0};
  float x = 0, y = 0;
  bool clamped = false;
  float requestedX = 0, requestedY = 0;
  float originX = 0, originY = 0;
  float width = 0, height = 0;
  int userId = 0;
  bool centreBound = false;
  stMouseRegionPoint_t* prev = nullptr;  // towards the front
  stMouseRegionPoint_t* next = nullptr;  // towards the back
  int index = 0, displayPos = 0;
  bool hasPending = false;
  float pendingX = 0, pendingY = 0;
  stMouseRegionStyle_t style;
};

// What the binding reports of one point: a copy, taken under the region's lock.
struct stMouseRegionPointInfo_t {
  int index = -1;
  float x = 0, y = 0, width = 0, height = 0;
  float requestedX = 0, requestedY = 0;
  int userId = 0;
  bool centreBound = false, clamped = false;
};

struct stMouseRegionDragInfo_t {
  int index = -1;
  POINT current{}, requested{}, previous{}, grab{};
  float currentF[2] = {}, requestedF[2] = {}, previousF[2] = {}, grabF[2] = {};
  bool hasValue = false;
};

class CMouseRegion {
 public:
  static constexpr int kMaxPoints = 1000;

  CMouseRegion(CWindow* window, const kwType::ckw& options);
  ~CMouseRegion();
  CMouseRegion(const CMouseRegion&) = delete;
  CMouseRegion& operator=(const CMouseRegion&) = delete;

  // The region that a window which is not valid hands out: it belongs to no window, refuses
  // points and so stays empty; every other operation answers as on an empty region.
  static CMouseRegion& SharedEmpty();

  bool SetOptions(const kwType::ckw& options);
  // Points added later take no bound box from the region.
  void RemoveRegionBoundBox();
  // A point by centre and half size, or by top-left and size; its index, or -1 when the region is
  // full.
  int AddPoint(POINT centre, POINT halfSize, const kwType::ckw& options = kwType::kNoOptions);
  int AddPointRect(POINT topLeft, POINT size, const kwType::ckw& options = kwType::kNoOptions);
  // Moves and resizes a point: by centre and half size (it becomes centre-bound), or by top-left
  // and size (it stops being centre-bound).
  bool SetPoint(int index, POINT centre, POINT halfSize);
  bool SetPointRect(int index, POINT topLeft, POINT size);
  // The centre of a centre-bound point, else its top-left.
  bool SetPos(int index, POINT at);
  bool SetBoundBox(int index, int x, int y, int w, int h);
  bool RemoveBoundBox(int index);
  bool ResetPoints();
  // The point's style from style text over its own; an empty text gives it the default style.
  bool SetAutoDraw(int index, const char* text);
  // Style text over the process-wide default style (an empty text restores the built-in one);
  // every point of this region then takes the default.
  bool SetAutoDraw(const char* text);
  void ResetSelected();
  // Walks the z-order from back to front: a negative index starts at the back-most point, any
  // other moves one step towards the front. False, with -1 written, past the front; false, with
  // the index left alone, for an index at or past the count.
  bool GetDisplayIndex(int& index);
  bool EventReady(bool peek);
  std::optional<int> HighlightChanged(bool peek);
  std::optional<int> SelectionChanged(bool peek);
  stMouseRegionDragInfo_t MouseDragEvent(bool peek);
  stMouseRegionDragInfo_t MouseDragEnded(bool peek);
  void SetSwallowEvents(bool swallow);
  int GetUserID(int index);
  int GetUserIDIndex(int userId);
  // A negative index draws every point.
  bool DrawPoints(int index);
  bool AutoDraw() { return DrawPoints(INT32_MIN); }
  // Follows the mouse since the last update: hover, press, drag and release.
  void UpdatePoints();

  int Count();
  int Hovered();
  int Pressed();
  // The last point hovered and the last selected, -1 when none or no longer a point.
  int LastHighlight();
  int LastSelected();
  bool GetPointInfo(int index, stMouseRegionPointInfo_t& out);
  // The point's top-left and whether the last bounded move had to clamp it.
  bool GetPoint(int index, float& x, float& y, bool& clamped);
  int FrontIndex();

  // Style text parsed over a base style; what the text does not reach keeps the base's value.
  static stMouseRegionStyle_t ParseStyle(const char* text, const stMouseRegionStyle_t& base);
  static stMouseRegionStyle_t BuiltInStyle();
  // The process-wide style new points start from.
  static stMouseRegionStyle_t CurrentDefaultStyle();
  // Replaces the default style: an empty text restores the built-in style, other text is parsed
  // over the built-in style or over the current default. Returns the new default.
  static stMouseRegionStyle_t ReplaceDefaultStyle(const char* text, bool fromBuiltIn);

 private:
  int AddLocked(stMouseRegionPoint_t point, const kwType::ckw& options);
  bool Valid(int index) const { return index >= 0 && index < (int)m_points.size(); }
  // Ends an active drag where the point stands (called with the region's lock held).
  void EndDrag();
  void ClampToBox(stMouseRegionPoint_t& p, int bx, int by, int bw, int bh);
  bool PlaceLocked(int index, float x, float y, float width, float height, bool centreBound);
  void StyleAllLocked(const stMouseRegionStyle_t& style);
  static void AfterHandlers(void* user);
  // Runs the update under the lock; true when the caller is to capture the mouse.
  bool UpdateLocked();

  CSpinLock m_lock;
  CWindow* m_window = nullptr;
  int m_hoverReport = -1;
  bool m_highlightChanged = false, m_dragMoved = false, m_dragEnded = false;
  stMouseRegionPoint_t* m_head = nullptr;
  float m_dragX = 0, m_dragY = 0, m_prevX = 0, m_prevY = 0, m_grabX = 0, m_grabY = 0;
  int m_dragPos = -1, m_lastDragged = -1;
  std::deque<stMouseRegionPoint_t> m_points;
  int m_presses = 0, m_moves = 0, m_releases = 0;
  bool m_force = true, m_bindToWindow = false;
  int m_nextIndex = 0;
  int m_hovered = -1, m_pressed = -1;
  bool m_swallow = true, m_buttonDown = false, m_eventReady = false, m_clampedDuringDrag = false;
  bool m_selectionChanged = false, m_shading = false;
  bool m_hasBoundBox = false;
  int m_box[4] = {0, 0, 0, 0};
  float m_clampedX = 0, m_clampedY = 0;
  int m_lastSelected = -1, m_lastHighlight = -1;
  // Set on the window record while the region lives, so the GUI thread updates it after the
  // window's handlers run.
  stAfterHandlers_t m_hook;
  stEngineWindow_t* m_hookedRecord = nullptr;
};

}  // namespace Quor
