// Mouse regions: points, their z-order, the update that follows the engine's mouse counters, drag
// bounds, reports and drawing.
// Invariants:
// - The update reads the counters the GUI thread raises before the window's handlers run; a
//   counter that moved since the last update is an event the region has not seen yet.
// - ResetPoints forgets every report of the old points (hover, selection, drag), so a new point
//   with an old index is never reported with an old point's drag.
// Sections: Set-up, Points, Update, Reports, Drawing, Window
#include "draw/MouseRegion.h"

#include <cmath>

#include "app/CQuorkit.h"
#include "engine/MessageDispatch.h"
#include "options/KwFactories.h"
#include "window/Window.h"

namespace Quor {

namespace {

// The lock for the scope of one region operation.
class CRegionLock {
 public:
  // Methods that go on to call UpdatePoints close this scope first, because UpdatePoints takes the
  // same lock.
  explicit CRegionLock(CSpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~CRegionLock() { m_lock.Unlock(); }
  CRegionLock(const CRegionLock&) = delete;
  CRegionLock& operator=(const CRegionLock&) = delete;

 private:
  CSpinLock& m_lock;
};

}  // namespace

// [SECTION] Set-up

CMouseRegion::CMouseRegion(CWindow* window, const kwType::ckw& options) : m_window(window) {
  // Starting from the present counts keeps input from before the region existed from being taken
  // as new.
  m_presses = g_leftPresses.load(std::memory_order_acquire);
  m_moves = g_mouseMoves.load(std::memory_order_acquire);
  m_releases = g_leftReleases.load(std::memory_order_acquire);
  SetOptions(options);
  m_hook.function = &CMouseRegion::AfterHandlers;
  m_hook.user = this;
  stEngineWindow_t* record = m_window ? m_window->GetEngineRecord() : nullptr;
  // The hook is filled in before it is registered, since it may run from then on. m_hookedRecord
  // stays null when registration is refused, and the destructor then has nothing to clear.
  if (record && record->SetAfterHandlers(&m_hook)) m_hookedRecord = record;
}

CMouseRegion::~CMouseRegion() {
  // Returns only once no run of the hook can still reach this region. A window that is gone ran
  // its last hook already, and its record may be freed: only the window's live record is told.
  if (m_hookedRecord && m_window && m_window->GetEngineRecord() == m_hookedRecord)
    m_hookedRecord->ClearAfterHandlers(&m_hook);
}

// user is the region pointer the constructor stored in the hook. The region's lock is not held
// here; UpdatePoints takes it.
void CMouseRegion::AfterHandlers(void* user) { static_cast<CMouseRegion*>(user)->UpdatePoints(); }

// Changes only what the options name. The bound box and BindToWindow are copied into points as
// they are added, so points already there keep theirs; style text restyles existing points as
// well.
bool CMouseRegion::SetOptions(const kwType::ckw& options) {
  stKwTable_t t;
  kwType::BuildKwTable(&options, &t);
  CRegionLock hold(m_lock);
  if (const kwType::ckw* e = t.Get(kwId::Option250)) m_shading = e->Get<uint8_t>() != 0;
  if (const kwType::ckw* e = t.Get(kwId::BoundBox)) {
    // right and bottom are used as width and height: {10, 10, 200, 100} reaches to (210, 110).
    RECT r = e->Get<RECT>();
    m_box[0] = r.left;
    m_box[1] = r.top;
    m_box[2] = r.right;
    m_box[3] = r.bottom;
    m_hasBoundBox = true;
  }
  if (const kwType::ckw* e = t.Get(kwId::BindToWindow)) m_bindToWindow = e->Get<uint8_t>() != 0;
  // Style text given with the region's options starts again from the built-in style.
  if (const kwType::ckw* e = t.Get(kwId::AutoDraw); e && e->Get<const char*>() && *e->Get<const char*>())
    StyleAllLocked(ReplaceDefaultStyle(e->Get<const char*>(), true));
  return true;
}

// Points that copied this box when they were added keep it; only later ones go without.
void CMouseRegion::RemoveRegionBoundBox() {
  CRegionLock hold(m_lock);
  m_hasBoundBox = false;
}

// Its null window is what keeps it inert: AddLocked refuses points and UpdatePoints returns at
// once.
CMouseRegion& CMouseRegion::SharedEmpty() {
  // Made once and kept for the process: windows that close still hand it out.
  static CMouseRegion* const empty = new CMouseRegion(nullptr, kwType::kNoOptions);
  return *empty;
}

// The caller holds the region's lock.
void CMouseRegion::StyleAllLocked(const stMouseRegionStyle_t& style) {
  for (stMouseRegionPoint_t& p : m_points) p.style = style;
}

// [SECTION] Points

int CMouseRegion::AddLocked(stMouseRegionPoint_t p, const kwType::ckw& options) {
  stKwTable_t t;
  kwType::BuildKwTable(&options, &t);
  // The shared empty region stays empty: what it held would show through every closed window.
  if (!m_window || (int)m_points.size() >= kMaxPoints) return -1;
  // Adding a point ends a running drag, which is reported as ended.
  EndDrag();
  // requested is the place asked for before any clamping; origin is the place a drag measures
  // from. Both start at the given position.
  p.requestedX = p.originX = p.x;
  p.requestedY = p.originY = p.y;
  if (const kwType::ckw* e = t.Get(kwId::ID)) p.userId = e->Get<int32_t>();
  if (const kwType::ckw* e = t.Get(kwId::DontPromote)) p.dontPromote = e->Get<uint8_t>() != 0;
  p.bindToWindow = m_bindToWindow;
  if (const kwType::ckw* e = t.Get(kwId::BindToWindow)) p.bindToWindow = e->Get<uint8_t>() != 0;
  const kwType::ckw* styleText = t.Get(kwId::AutoDraw);
  const char* text = styleText ? styleText->Get<const char*>() : nullptr;
  // Style text is laid over the current default, so whatever it leaves out comes from there.
  p.style = text && *text ? ParseStyle(text, CurrentDefaultStyle()) : CurrentDefaultStyle();
  const int* box = nullptr;
  int given[4];
  // The point's own box option comes before the region's box.
  if (const kwType::ckw* e = t.Get(kwId::BoundBox)) {
    RECT r = e->Get<RECT>();
    given[0] = r.left, given[1] = r.top, given[2] = r.right, given[3] = r.bottom;
    box = given;
  } else if (m_hasBoundBox) {
    box = m_box;
  }
  if (box) {
    for (int i = 0; i < 4; i++) p.box[i] = box[i];
    // A box with zero width or height means no box, whichever source it came from.
    p.hasBoundBox = box[2] != 0 && box[3] != 0;
  }
  // The index doubles as the subscript into m_points. That holds because points are only appended
  // or all cleared together, with m_nextIndex reset at the same time; removing a single point
  // would break it.
  p.index = m_nextIndex++;
  p.displayPos = (int)m_points.size();
  m_points.push_back(p);
  // The z-order list links the elements of m_points by address, so the container must not move
  // them as it grows.
  stMouseRegionPoint_t* added = &m_points.back();
  // The head of the list is the front: a new point lies above the others and is hit first.
  added->next = m_head;
  if (m_head) m_head->prev = added;
  m_head = added;
  return added->index;
}

// Positions are stored as top-left corners: centre (100, 50) with half size (10, 5) becomes x =
// 90, y = 45, width 20, height 10. centreBound remembers to add the half size back in drag reports
// and to clamp by the centre.
int CMouseRegion::AddPoint(POINT centre, POINT halfSize, const kwType::ckw& options) {
  stMouseRegionPoint_t p;
  p.x = (float)centre.x - (float)halfSize.x;
  p.y = (float)centre.y - (float)halfSize.y;
  p.width = 2.0f * (float)halfSize.x;
  p.height = 2.0f * (float)halfSize.y;
  p.centreBound = true;
  int index;
  {
    CRegionLock hold(m_lock);
    index = AddLocked(p, options);
  }
  // Done after the lock is released, so the new point meets the present mouse state without
  // waiting for the next event.
  if (index >= 0) UpdatePoints();
  return index;
}

int CMouseRegion::AddPointRect(POINT topLeft, POINT size, const kwType::ckw& options) {
  stMouseRegionPoint_t p;
  p.x = (float)topLeft.x;
  p.y = (float)topLeft.y;
  p.width = (float)size.x;
  p.height = (float)size.y;
  int index;
  {
    CRegionLock hold(m_lock);
    index = AddLocked(p, options);
  }
  if (index >= 0) UpdatePoints();
  return index;
}

// The caller holds the lock. The position is taken as given, without clamping to a bound box. For
// a point being dragged it lasts only until the next mouse move, which works the position out
// again from the kept origin.
bool CMouseRegion::PlaceLocked(int index, float x, float y, float width, float height, bool centreBound) {
  if (!Valid(index)) return false;
  stMouseRegionPoint_t& p = m_points[(size_t)index];
  p.x = x;
  p.y = y;
  p.width = width;
  p.height = height;
  p.centreBound = centreBound;
  p.requestedX = p.x;
  p.requestedY = p.y;
  // The dragged point keeps the origin its drag measures from.
  if (m_dragPos != p.displayPos) {
    p.originX = p.x;
    p.originY = p.y;
  }
  // A pending position left by DrawPoints would otherwise still be the one hit-tested.
  p.hasPending = p.clamped = false;
  return true;
}

bool CMouseRegion::SetPoint(int index, POINT centre, POINT halfSize) {
  {
    CRegionLock hold(m_lock);
    if (!PlaceLocked(index, (float)centre.x - (float)halfSize.x, (float)centre.y - (float)halfSize.y,
                     2.0f * (float)halfSize.x, 2.0f * (float)halfSize.y, true))
      return false;
  }
  UpdatePoints();
  return true;
}

bool CMouseRegion::SetPointRect(int index, POINT topLeft, POINT size) {
  {
    CRegionLock hold(m_lock);
    if (!PlaceLocked(index, (float)topLeft.x, (float)topLeft.y, (float)size.x, (float)size.y, false))
      return false;
  }
  UpdatePoints();
  return true;
}

// at is the centre for a centre-bound point and the top-left corner otherwise. A centre-bound
// point of 20 x 10 set to (100, 50) is stored at (90, 45).
bool CMouseRegion::SetPos(int index, POINT at) {
  {
    CRegionLock hold(m_lock);
    if (!Valid(index)) return false;
    const stMouseRegionPoint_t& p = m_points[(size_t)index];
    const float hx = p.centreBound ? p.width / 2 : 0, hy = p.centreBound ? p.height / 2 : 0;
    PlaceLocked(index, (float)at.x - hx, (float)at.y - hy, p.width, p.height, p.centreBound);
  }
  UpdatePoints();
  return true;
}

bool CMouseRegion::SetAutoDraw(int index, const char* text) {
  // The default is read before the region's lock is taken: the style lock is never held across it.
  const stMouseRegionStyle_t current = CurrentDefaultStyle();
  CRegionLock hold(m_lock);
  if (!Valid(index)) return false;
  stMouseRegionPoint_t& p = m_points[(size_t)index];
  // Text changes only what it names in the point's own style; null or empty text puts the point
  // back to the current default.
  p.style = text && *text ? ParseStyle(text, p.style) : current;
  return true;
}

bool CMouseRegion::SetAutoDraw(const char* text) {
  const stMouseRegionStyle_t style = ReplaceDefaultStyle(text, false);
  CRegionLock hold(m_lock);
  StyleAllLocked(style);
  return true;
}

// Stops DrawPoints from painting the last chosen point as selected. If a point is still pressed,
// the next draw sets it again.
void CMouseRegion::ResetSelected() {
  CRegionLock hold(m_lock);
  m_lastSelected = -1;
}

// Steps through the z-order from back to front: a negative index gives the rearmost point, any
// other the point just in front of it. With 0, 1 and 2 added in turn and none promoted, starting
// at -1 yields 0, 1, 2 and then false with -1. An index past the last point returns false and is
// left unchanged.
bool CMouseRegion::GetDisplayIndex(int& index) {
  CRegionLock hold(m_lock);
  if (index >= (int)m_points.size()) return false;
  const stMouseRegionPoint_t* found = nullptr;
  if (index < 0) {
    found = m_head;
    while (found && found->next) found = found->next;
  } else {
    found = m_points[(size_t)index].prev;
  }
  index = found ? found->index : -1;
  return found != nullptr;
}

// w and h are sizes, not a far corner, and a zero in either switches the box off. The point isn't
// moved now; the box acts from the next drag move.
bool CMouseRegion::SetBoundBox(int index, int x, int y, int w, int h) {
  CRegionLock hold(m_lock);
  if (!Valid(index)) return false;
  stMouseRegionPoint_t& p = m_points[(size_t)index];
  p.box[0] = x, p.box[1] = y, p.box[2] = w, p.box[3] = h;
  p.hasBoundBox = w != 0 && h != 0;
  return true;
}

// A point with bindToWindow is then held to the client area instead.
bool CMouseRegion::RemoveBoundBox(int index) {
  CRegionLock hold(m_lock);
  if (!Valid(index)) return false;
  m_points[(size_t)index].hasBoundBox = false;
  return true;
}

bool CMouseRegion::ResetPoints() {
  CRegionLock hold(m_lock);
  // The list head and the stored indices refer to elements of m_points, so they are reset under
  // the same lock. The mouse counters are kept, so input already handled isn't seen again by the
  // new points.
  m_points.clear();
  m_head = nullptr;
  m_hovered = m_pressed = m_lastHighlight = m_lastSelected = m_dragPos = -1;
  m_lastDragged = m_hoverReport = -1;
  m_dragMoved = m_dragEnded = m_highlightChanged = m_selectionChanged = m_eventReady = false;
  m_clampedDuringDrag = false;
  m_nextIndex = 0;
  return true;
}

int CMouseRegion::Count() {
  CRegionLock hold(m_lock);
  return (int)m_points.size();
}
int CMouseRegion::Hovered() {
  CRegionLock hold(m_lock);
  return m_hovered;
}
int CMouseRegion::Pressed() {
  CRegionLock hold(m_lock);
  return m_pressed;
}
int CMouseRegion::LastHighlight() {
  CRegionLock hold(m_lock);
  return m_lastHighlight < (int)m_points.size() ? m_lastHighlight : -1;
}
int CMouseRegion::LastSelected() {
  CRegionLock hold(m_lock);
  return m_lastSelected < (int)m_points.size() ? m_lastSelected : -1;
}
// x and y are the stored top-left corner, even for a centre-bound point; the drag reports give the
// centre instead.
bool CMouseRegion::GetPointInfo(int index, stMouseRegionPointInfo_t& out) {
  CRegionLock hold(m_lock);
  if (!Valid(index)) return false;
  const stMouseRegionPoint_t& p = m_points[(size_t)index];
  out = {p.index,      p.x,          p.y,      p.width,       p.height,
         p.requestedX, p.requestedY, p.userId, p.centreBound, p.clamped};
  return true;
}
int CMouseRegion::FrontIndex() {
  CRegionLock hold(m_lock);
  return m_head ? m_head->index : -1;
}
bool CMouseRegion::GetPoint(int index, float& x, float& y, bool& clamped) {
  CRegionLock hold(m_lock);
  if (!Valid(index)) return false;
  const stMouseRegionPoint_t& p = m_points[(size_t)index];
  x = p.x;
  y = p.y;
  clamped = p.clamped;
  return true;
}

// An unknown index also gives -1, so a point whose own id is -1 can't be told from it.
int CMouseRegion::GetUserID(int index) {
  CRegionLock hold(m_lock);
  return Valid(index) ? m_points[(size_t)index].userId : -1;
}

// When several points share an id, the one added first is returned.
int CMouseRegion::GetUserIDIndex(int userId) {
  CRegionLock hold(m_lock);
  for (const stMouseRegionPoint_t& p : m_points)
    if (p.userId == userId) return p.index;
  return -1;
}

void CMouseRegion::SetSwallowEvents(bool swallow) {
  CRegionLock hold(m_lock);
  m_swallow = swallow;
}

// [SECTION] Update

void CMouseRegion::EndDrag() {
  if (m_dragPos < 0) return;
  stMouseRegionPoint_t& p = m_points[(size_t)m_dragPos];
  // The place reached becomes the origin for the next drag. m_lastDragged is kept on purpose,
  // since MouseDragEnded looks the point up by it afterwards.
  p.originX = p.x;
  p.originY = p.y;
  m_dragPos = -1;
  m_pressed = -1;
  m_dragEnded = m_eventReady = true;
  // A drag whose last move was clamped comes to rest at the clamped position.
  if (m_clampedDuringDrag) {
    p.x = p.originX = m_clampedX;
    p.y = p.originY = m_clampedY;
    m_clampedDuringDrag = false;
  }
}

void CMouseRegion::ClampToBox(stMouseRegionPoint_t& p, int bx, int by, int bw, int bh) {
  float x0 = (float)bx, y0 = (float)by, w0 = (float)bw, h0 = (float)bh;
  // For a centre-bound point the box grows by half the point's size on each side, so that the
  // centre is what stays inside. With a box from 0 to 200 and a width of 20, x may run from -10 to
  // 190; at x = 195 it is set to 189, which puts the centre at 199.
  if (p.centreBound) {
    x0 -= p.width / 2;
    y0 -= p.height / 2;
    w0 += p.width;
    h0 += p.height;
  }
  float x = p.x, y = p.y;
  bool moved = false;
  // The largest position the test keeps is x0 + w0 - width; a point past it goes one further in.
  if (x + p.width > x0 + w0) {
    x = x0 + w0 - p.width - 1;
    moved = true;
  } else if (x < x0) {
    x = x0;
    moved = true;
  }
  if (y + p.height > y0 + h0) {
    y = y0 + h0 - p.height - 1;
    moved = true;
  } else if (y < y0) {
    y = y0;
    moved = true;
  }
  p.clamped = moved;
  if (!moved) return;
  // During a drag the origin is left alone, so the mouse has to come back over the distance it
  // overshot before the point leaves the edge. requestedX and requestedY keep the unclamped
  // position.
  if (m_dragPos < 0) {
    p.x = p.originX = x;
    p.y = p.originY = y;
  } else {
    m_dragX = p.x = m_clampedX = x;
    m_dragY = p.y = m_clampedY = y;
  }
  m_clampedDuringDrag = true;
}

// The caller holds the lock and has checked the window. Returns true only when a press has just
// taken hold of a point, so that the caller can capture the mouse once the lock is free. A release
// or a running drag is dealt with first and skips the hit test.
bool CMouseRegion::UpdateLocked() {
  POINT mouse = m_window->GetMousePos();
  const int presses = g_leftPresses.load(std::memory_order_acquire);
  const int moves = g_mouseMoves.load(std::memory_order_acquire);
  const int releases = g_leftReleases.load(std::memory_order_acquire);
  // Compared for difference, not size, so a counter that wraps still registers. Several events
  // between two updates count as one.
  const bool released = releases != m_releases, pressed = presses != m_presses, moved = moves != m_moves;
  if (released) m_buttonDown = false;
  // The counters also move for other windows' input, so this window is asked whether its button is
  // really down.
  if (pressed) m_buttonDown = m_window->MouseButtonDown();
  m_presses = presses;
  m_moves = moves;
  m_releases = releases;
  const bool happened = released || pressed || moved || m_force;
  const bool dragDue = happened && moved && m_dragPos >= 0 && m_buttonDown;
  bool capture = false;

  if (released || !m_buttonDown) {
    if (dragDue) {
      m_dragEnded = m_eventReady = true;
      m_dragMoved = false;
    }
    EndDrag();
    // After a release the hit test waits for the next event. With the button merely up, the update
    // goes on, which is how hover is followed.
    if (released) {
      m_force = false;
      return false;
    }
  } else if (dragDue) {
    stMouseRegionPoint_t& p = m_points[(size_t)m_dragPos];
    m_prevX = m_dragX;
    m_prevY = m_dragY;
    // The origin plus the distance moved since the grab: origin 90, grabbed at mouse x = 95, mouse
    // now at 120, gives 115. Working from the grab and not the last step keeps rounding and
    // clamping from adding up.
    m_dragX = (float)mouse.x + p.originX - m_grabX;
    m_dragY = (float)mouse.y + p.originY - m_grabY;
    m_dragMoved = m_eventReady = true;
    m_clampedDuringDrag = false;
    // Both start as the wanted position; ClampToBox then changes only the actual one, so a report
    // can show the two side by side.
    p.x = p.requestedX = m_dragX;
    p.y = p.requestedY = m_dragY;
    p.clamped = false;
    // A point's own box wins over the window's. The client size is read on each move, so a resized
    // window is followed during the drag.
    if (!p.hasBoundBox && p.bindToWindow) {
      SIZE client = m_window->GetClientSize();
      p.box[0] = p.box[1] = 0;
      p.box[2] = client.cx;
      p.box[3] = client.cy;
    }
    if (p.hasBoundBox || p.bindToWindow) ClampToBox(p, p.box[0], p.box[1], p.box[2], p.box[3]);
    m_force = false;
    return false;
  }

  if (happened) {
    stMouseRegionPoint_t* hit = nullptr;
    // Goes from front to back and stops at the first match, so the upper of two overlapping points
    // gets the mouse.
    for (stMouseRegionPoint_t* p = m_head; p; p = p->next) {
      // A point that DrawPoints pulled into view is hit where it was drawn, not where it is
      // stored. The far edges are excluded: x = 90 with width 20 covers 90 to 109.
      const int px = (int)(p->hasPending ? p->pendingX : p->x),
                py = (int)(p->hasPending ? p->pendingY : p->y);
      if (mouse.x >= px && mouse.x < px + (int)p->width && mouse.y >= py && mouse.y < py + (int)p->height) {
        hit = p;
        break;
      }
    }
    if (hit) {
      // Reported only when the hovered point changes. A press is left to the block below, which
      // reports it as a selection.
      if (hit->index != m_hovered && !pressed) {
        m_hovered = m_lastHighlight = m_hoverReport = hit->index;
        m_highlightChanged = m_eventReady = true;
      }
      if (pressed && m_buttonDown) {
        capture = true;
        // The pulled-in place becomes the real one as the drag starts, so the point doesn't jump
        // back to its stored position on the first move.
        if (hit->hasPending) {
          hit->x = hit->originX = hit->pendingX;
          hit->y = hit->originY = hit->pendingY;
        }
        hit->requestedX = hit->x;
        hit->requestedY = hit->y;
        hit->hasPending = hit->clamped = false;
        m_dragPos = hit->displayPos;
        m_lastDragged = hit->index;
        // previous starts equal to current, so the first drag report shows no movement.
        m_dragX = m_prevX = hit->x;
        m_dragY = m_prevY = hit->y;
        m_grabX = (float)mouse.x;
        m_grabY = (float)mouse.y;
        // A pressed point counts as selected and no longer as hovered, so HighlightChanged gives
        // -1 after a press.
        m_hovered = -1;
        m_pressed = m_lastSelected = hit->index;
        // m_dragMoved is set by the press itself, so MouseDragEvent has a report before the mouse
        // moves.
        m_highlightChanged = m_dragMoved = m_eventReady = m_selectionChanged = true;
        // Brings the point to the front by relinking alone; its index stays valid. With the order
        // 2, 1, 0, pressing 0 gives 0, 2, 1. A point other than the head always has a prev, so the
        // unlinking needs no test for it.
        if (!hit->dontPromote && hit != m_head) {
          hit->prev->next = hit->next;
          if (hit->next) hit->next->prev = hit->prev;
          hit->prev = nullptr;
          hit->next = m_head;
          m_head->prev = hit;
          m_head = hit;
        }
      }
    } else {
      if ((pressed || released) && m_dragPos >= 0) {
        m_dragMoved = false;
        m_dragEnded = m_eventReady = true;
        m_dragPos = -1;
      }
      // Leaving a point is a highlight change too, reported as -1. m_lastHighlight still names the
      // point that was left.
      if (m_hovered >= 0) {
        m_eventReady = m_highlightChanged = true;
        m_hoverReport = -1;
      }
      m_hovered = m_pressed = -1;
    }
  }
  m_force = false;
  return capture;
}

void CMouseRegion::UpdatePoints() {
  // A closed window has no mouse to follow: its position reads (0, 0) while other windows' input
  // still moves the counters.
  if (!m_window || !m_window->GetEngineRecord()) return;
  bool capture, swallow;
  {
    // The GUI thread's hook and callers on other threads both come through here; the lock lets one
    // update at a time compare the counters and store them.
    CRegionLock hold(m_lock);
    capture = UpdateLocked();
    swallow = m_swallow && (m_hovered >= 0 || m_pressed >= 0);
  }
  // Both reach the GUI thread, which may be waiting for this region's lock.
  if (capture) m_window->CaptureMouse(true);
  // The results are dropped, as the calls are made for their effect on the window's own mouse
  // reports. Input while no point is hovered or pressed is not touched.
  if (swallow) {
    m_window->MouseClicked(false);
    m_window->MouseMoved(false);
  }
}

// [SECTION] Reports

bool CMouseRegion::EventReady(bool peek) {
  // One flag for all kinds of event. Taking it leaves the separate highlight, selection and drag
  // flags for their own readers.
  CRegionLock hold(m_lock);
  bool ready = m_eventReady;
  if (!peek) m_eventReady = false;
  return ready;
}

// nullopt means no change since the last taking read, while -1 means the mouse is now over no
// point. Changes between two reads merge into the latest state.
std::optional<int> CMouseRegion::HighlightChanged(bool peek) {
  CRegionLock hold(m_lock);
  if (!m_highlightChanged) return std::nullopt;
  if (!peek) m_highlightChanged = false;
  return m_hovered;
}

// Gives the point pressed at the time of the call: if the button went up before the read, the
// value is -1, and LastSelected still knows the point.
std::optional<int> CMouseRegion::SelectionChanged(bool peek) {
  CRegionLock hold(m_lock);
  if (!m_selectionChanged) return std::nullopt;
  if (!peek) m_selectionChanged = false;
  return m_pressed;
}

stMouseRegionDragInfo_t CMouseRegion::MouseDragEvent(bool peek) {
  CRegionLock hold(m_lock);
  stMouseRegionDragInfo_t info;
  // Without a new drag step the record goes back as initialised, so callers test hasValue first.
  if (m_points.empty() || !Valid(m_lastDragged) || !m_dragMoved) return info;
  if (!peek) m_dragMoved = false;
  const stMouseRegionPoint_t& p = m_points[(size_t)m_lastDragged];
  // Stored positions are top-left corners; a centre-bound point is reported by its centre, so x =
  // 90 with width 20 reads as 100.
  const float hx = p.centreBound ? p.width / 2 : 0, hy = p.centreBound ? p.height / 2 : 0;
  const float c[2] = {m_dragX + hx, m_dragY + hy}, r[2] = {p.requestedX + hx, p.requestedY + hy};
  const float v[2] = {m_prevX + hx, m_prevY + hy}, g[2] = {m_grabX + hx, m_grabY + hy};
  info.index = m_lastDragged;
  // The integer fields drop the fraction; the float arrays below keep it.
  info.current = POINT{(LONG)c[0], (LONG)c[1]};
  info.requested = POINT{(LONG)r[0], (LONG)r[1]};
  info.previous = POINT{(LONG)v[0], (LONG)v[1]};
  info.grab = POINT{(LONG)g[0], (LONG)g[1]};
  for (int i = 0; i < 2; i++) {
    info.currentF[i] = c[i];
    info.requestedF[i] = r[i];
    info.previousF[i] = v[i];
    info.grabF[i] = g[i];
  }
  info.hasValue = true;
  return info;
}

// Works after the drag is over because m_lastDragged and the last drag position outlive it. The
// requested position and the float fields aren't filled in here.
stMouseRegionDragInfo_t CMouseRegion::MouseDragEnded(bool peek) {
  CRegionLock hold(m_lock);
  stMouseRegionDragInfo_t info;
  if (m_points.empty() || !Valid(m_lastDragged) || !m_dragEnded) return info;
  if (!peek) m_dragEnded = false;
  const stMouseRegionPoint_t& p = m_points[(size_t)m_lastDragged];
  const float hx = p.centreBound ? p.width / 2 : 0, hy = p.centreBound ? p.height / 2 : 0;
  info.index = m_lastDragged;
  info.current = POINT{(LONG)(m_dragX + hx), (LONG)(m_dragY + hy)};
  info.previous = POINT{(LONG)(m_prevX + hx), (LONG)(m_prevY + hy)};
  info.grab = POINT{(LONG)(m_grabX + hx), (LONG)(m_grabY + hy)};
  info.hasValue = true;
  return info;
}

// [SECTION] Drawing

bool CMouseRegion::DrawPoints(int index) {
  // A copy of what one point needs for drawing, taken under the lock so that the drawing below can
  // run without it.
  struct stDraw_t {
    float x, y, w, h;
    int shape;
    stColorGradient_t fill;
    bool hasFill;
    stColorGradient_t pen;
    float penSize;
  };
  std::vector<stDraw_t> draws;
  bool shade = false;
  {
    CRegionLock hold(m_lock);
    shade = m_shading;
    if (m_pressed >= 0) m_lastSelected = m_pressed;
    SIZE client = m_window ? m_window->GetClientSize() : SIZE{0, 0};
    stMouseRegionPoint_t* back = m_head;
    while (back && back->next) back = back->next;
    // Runs from back to front, so the front point is painted last and covers the others.
    for (stMouseRegionPoint_t* p = back; p; p = p->prev) {
      if (index >= 0 && p->index != index) continue;
      if (p->style.hidden) continue;
      const stMouseRegionStyle_t& s = p->style;
      // State 0 is the plain look, 1 hovered and 2 selected. When the hovered and selected fills
      // are the same, the selected look lasts only while the point is pressed; when they differ,
      // the last selected point keeps it after the release.
      const bool sameSelected = s.fill[1] == s.fill[2] && s.fillOpacity[1] == s.fillOpacity[2];
      const int selection = sameSelected ? m_pressed : m_lastSelected;
      const int state = p->displayPos == m_hovered ? 1 : p->displayPos == selection ? 2 : 0;
      float x = p->x, y = p->y;
      bool pulled = false;
      // Keeps at least 5 pixels of the point within the client area. In a client 200 wide, x = 300
      // is drawn at 195; x = -30 with width 20 is drawn at -15, which leaves 5 showing.
      if ((int)x > client.cx - 5) x = (float)(client.cx - 5), pulled = true;
      if ((int)y > client.cy - 5) y = (float)(client.cy - 5), pulled = true;
      if (x + p->width < 5) x = 5 - p->width, pulled = true;
      if (y + p->height < 5) y = 5 - p->height, pulled = true;
      // The pulled-in place is only noted as pending. The stored position changes when the point
      // is pressed, and a point back in view drops the pending one at the next draw.
      p->pendingX = x;
      p->pendingY = y;
      p->hasPending = pulled;
      // A pulled-in point is drawn as a rectangle, whatever its shape. An opacity of 0 leaves out
      // the fill, and for the pen it sets the size to 0, which leaves out the outline.
      stDraw_t d{x,
                 y,
                 p->width,
                 p->height,
                 pulled ? 0 : s.shape,
                 stColorGradient_t::FromRgba(RgbaColor{s.fill[state].red, s.fill[state].green,
                                                       s.fill[state].blue, s.fillOpacity[state]}),
                 s.fillOpacity[state] > 0,
                 stColorGradient_t::FromRgba(
                     RgbaColor{s.pen[state].red, s.pen[state].green, s.pen[state].blue, s.penOpacity[state]}),
                 s.penOpacity[state] > 0 ? s.penSize[state] : 0};
      // Shape 2 isn't drawn while in view, yet it can still be hit, because the hit test doesn't
      // look at the style.
      if (s.shape != 2 || pulled) draws.push_back(d);
    }
  }
  // The shapes take the window's draw lock; the region's is not held meanwhile.
  const kwType::ckw shading = kw::Option250(shade);
  // m_window needs no test here: a region without a window can hold no points, so draws is empty.
  for (const stDraw_t& d : draws) {
    kwType::ckw pen = kw::PenSize(d.penSize);
    if (d.shape == 1) {
      // Ellipses take a centre and radii: x = 90 with width 20 becomes centre 100 and radius 10.
      if (d.hasFill) m_window->FillEllipse(d.x + d.w / 2, d.y + d.h / 2, d.w / 2, d.h / 2, d.fill, shading);
      if (d.penSize > 0) m_window->DrawEllipseF(d.x + d.w / 2, d.y + d.h / 2, d.w / 2, d.h / 2, d.pen, pen);
    } else {
      if (d.hasFill) m_window->FillRectangleF(d.x, d.y, d.w, d.h, d.fill, shading);
      if (d.penSize > 0) m_window->DrawRectangleF(d.x, d.y, d.w, d.h, d.pen, pen);
    }
  }
  return true;
}

// [SECTION] Window

CMouseRegion* CWindow::GetDrawObject(const kwType::ckw& options) { return GetMouseRegion(options); }

// The region is made on the first call and kept in the window's extras; later calls apply their
// options to the same one. A closed window gets the shared empty region, but when memory runs out
// the result is null.
CMouseRegion* CWindow::GetMouseRegion(const kwType::ckw& options) {
  stWinExtras_t* extras = GetExtras();
  if (!extras || !GetEngineRecord()) return &CMouseRegion::SharedEmpty();
  if (extras->mouseRegion) {
    extras->mouseRegion->SetOptions(options);
    return extras->mouseRegion;
  }
  extras->mouseRegion = new (std::nothrow) CMouseRegion(this, options);
  // Registered once, and only when the region really exists.
  if (extras->mouseRegion) CQuorkit::RegisterMouseRegionWindow(this);
  return extras->mouseRegion;
}

void CWindow::UpdateMouseRegion() {
  stWinExtras_t* extras = GetExtras();
  // Never creates a region; a window that hasn't asked for one is passed over.
  if (extras && extras->mouseRegion) extras->mouseRegion->UpdatePoints();
}

}  // namespace Quor
