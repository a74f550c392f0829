// Reclaiming retired records: the window and control records of windows that are gone, freed once
// nothing can still read them.
// Invariants:
// - A retired record is out of every list the GUI thread or a caller walks and no live record or
//   bound front end points at it; what can still read it is a frame that took it earlier: the GUI
//   thread further up its own stack, or a caller-side call that took a snapshot.
// - The GUI thread settles only at the top of its message loop (no message is being handled, no
//   nested loop runs), so a settled record is held by none of its frames; the caller side frees
//   settled records only while none of its calls is in progress.
// Sections: Settling, Freeing
#include <algorithm>
#include <cstdlib>

#include "engine/CWinEngine.h"
#include "engine/ReclaimWork.h"

namespace Quor {

std::atomic<uint64_t> g_reclaimWork{0};

namespace {

// The heap blocks a record owns besides itself; the kind blocks of controls were freed at teardown.
int64_t FreeRecordTexts(stEngineControl_t& record) {
  int64_t bytes = record.name.GetCapacity() + record.hoverText.GetCapacity();
  record.name.Free();
  record.hoverText.Free();
  if (record.kind == kKindWindow) {
    stWindowBlock_t& block = record.WindowBlock();
    bytes += block.title.GetCapacity() + block.optionText.GetCapacity() + block.fontText.GetCapacity();
    block.title.Free();
    block.optionText.Free();
    block.fontText.Free();
  }
  return bytes;
}

}  // namespace

// [SECTION] Settling

void CWinEngine::SettleRetired() {
  // Counted each time: a caller waiting for the GUI thread to pass its top after some moment
  // (a front end seen unbound) learns it from the count, whether or not records were retired.
  settleCount.fetch_add(1, std::memory_order_acq_rel);
  if (retiredWindows.empty() && retiredRecords.empty()) return;
  settledLock.Lock();
  settledWindows.insert(settledWindows.end(), retiredWindows.begin(), retiredWindows.end());
  settledRecords.insert(settledRecords.end(), retiredRecords.begin(), retiredRecords.end());
  settledPending.store(true, std::memory_order_release);
  settledLock.Unlock();
  retiredWindows.clear();
  retiredRecords.clear();
  g_reclaimWork.fetch_add(1, std::memory_order_acq_rel);
}

void CWinEngine::NudgeSettle() {
  // Any posted message takes the loop past its top once handled.
  PostToGuiThread(new GuiCallable([] {}));
}

// [SECTION] Freeing

int CWinEngine::FreeSettled() {
  if (!settledPending.load(std::memory_order_acquire)) return 0;
  std::vector<stEngineWindow_t*> windows;
  std::vector<stEngineControl_t*> records;
  settledLock.Lock();
  windows.swap(settledWindows);
  records.swap(settledRecords);
  settledPending.store(false, std::memory_order_release);
  settledLock.Unlock();
  int64_t bytes = 0;
  // Windows first: a window record's teardown may still look at its own control record.
  for (stEngineWindow_t* window : windows) {
    bytes += (int64_t)sizeof(stEngineWindow_t) + window->textBuffer1.GetCapacity() +
             window->textBuffer2.GetCapacity();
    delete window;
  }
  for (stEngineControl_t* record : records) {
    bytes += (int64_t)sizeof(stEngineControl_t) + FreeRecordTexts(*record);
    delete record;
  }
  reclaimedBytes.fetch_add(bytes, std::memory_order_relaxed);
  reclaimedRecords.fetch_add((int64_t)(windows.size() + records.size()), std::memory_order_relaxed);
  return (int)(windows.size() + records.size());
}

void CWinEngine::TakeDestroyedFrontEnds(std::vector<void*>& out) {
  out.clear();
  destroyedLock.Lock();
  out.swap(destroyedFrontEnds);
  destroyedLock.Unlock();
}

CWinEngine::stRetiredCounts_t CWinEngine::RetiredCounts() {
  stRetiredCounts_t counts;
  settledLock.Lock();
  counts.settled = (int64_t)(settledWindows.size() + settledRecords.size());
  settledLock.Unlock();
  GuiCallable count = [this, &counts] {
    counts.retired = (int64_t)(retiredWindows.size() + retiredRecords.size());
    for (stEngineControl_t* r = controlList.load(); r; r = r->next) counts.listed++;
  };
  if (OnGuiThread())
    count();
  else
    CallOnGuiThread(&count);
  counts.freed = reclaimedRecords.load(std::memory_order_relaxed);
  counts.freedBytes = reclaimedBytes.load(std::memory_order_relaxed);
  return counts;
}

}  // namespace Quor
