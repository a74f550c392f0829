// The packing thread's state, for waiting on it (tests, benchmarks) and for holding it where a test
// needs a pack under way. Sections of more than a slice of pixels that DibPackPixels or DibPackWhole
// set aside are compressed there, a slice at a time; see Packer.cpp.
#pragma once

namespace Gdi {

// Packs handed to the packing thread and not yet ended (done, or given up because the section was
// reached first).
int PacksUnderWay();
// Waits up to timeoutMs for every pack handed over to end; true when none is left.
bool WaitPacksDone(int timeoutMs);
// Lets `slices` more slices through, then stops the packing thread before the next until called
// again; -1 lets every slice through.
void HoldPacksAfter(int slices);
// Waits up to timeoutMs until the packing thread is stopped before a slice; true when it is.
bool WaitPacksHeld(int timeoutMs);

}  // namespace Gdi
