// What every control front end shares: its link to the engine control, the interface its inner
// widget serves, and the optional value some queries answer.
// Invariants:
// - When its control's window goes, the destroy callback (GUI thread) unbinds a front end and it
//   answers neutrally. Only its owner deletes it (the module's registry, for the buttons of a window
//   that was let go, once no call is in progress).
// - Engine and record are atomics: a call racing the unbind reads either the live link or null.
//   A retired record is freed only once no call is in progress and window handles are never
//   reused, so a call that took the link just before the unbind meets a dead but readable record,
//   and its window calls fail cleanly.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Win32.h"

namespace Quor {

class CWinEngine;
class CWindow;
class CEngineHost;
struct stEngineControl_t;

// An int that may be absent: a value and whether it is valid.
struct stOptionalInt_t {
  int value = 0;
  bool valid = false;
};

// The engine side of one front end.
struct stFrontEndLink_t {
  std::atomic<CWinEngine*> engine{nullptr};
  std::atomic<stEngineControl_t*> record{nullptr};
  int id = 0;           // 1-based control id; engine operations by index take id - 1
  int windowIndex = 0;  // the parent's 1-based window index; 0 without a window
  CWindow* window = nullptr;
  int32_t word = 0;

  // A consistent copy for one call.
  struct stSnap_t {
    CWinEngine* engine = nullptr;
    stEngineControl_t* record = nullptr;
    int id = 0;
    int index() const { return id - 1; }
  };
  stSnap_t Snap() const {
    return stSnap_t{engine.load(std::memory_order_acquire), record.load(std::memory_order_acquire), id};
  }
  // Stores what Attach was given; the record is found by the caller.
  void Begin(int newId, CWindow* newWindow, CWinEngine* newEngine);
  void Unbind() {
    engine.store(nullptr, std::memory_order_release);
    record.store(nullptr, std::memory_order_release);
  }
};

// Binds a found record to its front end on the GUI thread, where the window procedures read it:
// the front end pointer, the hover callback of the window's engine host (when host is given), and
// the destroy callback.
void BindRecord(CWinEngine* engine, stEngineControl_t* record, void* frontEnd, CEngineHost* host,
                void (*destroyCallback)(void*));

// The widget interface a control's inner widget serves to the window that holds it. Each call
// answers whether the owner exists; the action runs only while the owner is bound.
class CWidget {
 public:
  virtual CWindow* GetWindow() = 0;
  virtual bool SetLocation(int x, int y) = 0;
  virtual bool isValid() = 0;
  virtual bool Show(bool bShow) = 0;
  virtual bool Hide(bool bHide) = 0;
  virtual int GetID() = 0;
  virtual const char* GetName() = 0;
  virtual bool Redraw() = 0;
  virtual bool Update() = 0;
  virtual bool Reserved9() = 0;
  virtual ~CWidget() = default;
};

// The record's user id when one was given, else -1; 0 without engine or record.
int WidgetIdOf(const stFrontEndLink_t& link);
// The record's name, "" when empty or unbound.
const char* WidgetNameOf(const stFrontEndLink_t& link);

// The inner widget of a front end: it forwards to its owner, which gives it Link() (its engine
// link), SetLocation(x, y) and ShowWidget(bool).
template <class Owner>
class tFrontEndWidget : public CWidget {
 public:
  explicit tFrontEndWidget(Owner* owner) : m_owner(owner) {}
  CWindow* GetWindow() override { return nullptr; }
  bool SetLocation(int x, int y) override {
    if (!m_owner) return false;
    m_owner->SetLocation(x, y);
    return true;
  }
  bool isValid() override { return m_owner && m_owner->Link().engine.load(std::memory_order_acquire); }
  bool Show(bool bShow) override {
    if (!m_owner) return false;
    m_owner->ShowWidget(bShow);
    return true;
  }
  bool Hide(bool bHide) override { return Show(!bHide); }
  int GetID() override { return m_owner ? WidgetIdOf(m_owner->Link()) : -1; }
  const char* GetName() override { return m_owner ? WidgetNameOf(m_owner->Link()) : ""; }
  bool Redraw() override { return false; }
  bool Update() override { return false; }
  bool Reserved9() override { return false; }

 private:
  int32_t m_word = 0;
  Owner* m_owner = nullptr;
};

}  // namespace Quor
