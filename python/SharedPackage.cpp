// Publishing the shared package.
#include "python/SharedPackage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "python/Arrays.h"
#include "python/CallFrame.h"
#include "python/Registry.h"

namespace Quorbind {

// Fills a process-wide block with the addresses of registry, bitmap and debug entry points, then
// copies it into a named memory mapping. Package() builds the one instance on first use, and
// spTestMem completes its block before copying, so later changes to the block's own fields reach
// the mapping only through another call.
stPyPackage_t& Package() {
  static stPyPackage_t package;
  return package;
}

bool stPyPackage_t::spTestMem() {
  // The name depends only on the process id, so the old handle goes first; if a later step fails,
  // nothing is left published from here.
  if (block.mapping) {
    CloseHandle(block.mapping);
    block.mapping = nullptr;
  }
  mappingName = "";
  mappingName.Printf("%s%d%s", "_QuorMap_", (int)GetCurrentProcessId(), "_Map_");

  // Left to the process's end, as readers may hold its address.
  block.buffer = static_cast<char*>(std::calloc(1024, 1));
  if (block.buffer) std::strcpy(block.buffer, "This is in spTestMem\n");

  Quor::stDllPackage_t* dll = Quor::GetQuorDLLControl(nullptr);
  // Without a package the dll part keeps its earlier bytes, which are zero on a first call.
  if (dll) std::memcpy(&block.dll, dll, sizeof block.dll);
  Debug(kDebugInternal, "Setting GetQuorDLLControl");
  block.getScriptControl = reinterpret_cast<void*>(&Utils::GetScriptControl);
  block.addScriptControl = reinterpret_cast<void*>(&Utils::AddScriptControl);
  block.addControlType = reinterpret_cast<void*>(&Utils::AddControlType);
  block.getBitmap = reinterpret_cast<void*>(&Utils::GetBitmap);
  block.debug = &DebugRecord();
  block.currentFunction = Utils::CurrentFunctionSlot();
  Debug(kDebugInternal, "Set Package");
  if (!block.dll.pQuorkit) std::printf("pPackage->pQuorkit was nullptr\n");
  if (!block.dll.pTovWindow) std::printf("pPackage->pTovWindow was nullptr\n");
  std::strcpy(block.text, "This is a static memory test\n.");

  errorText = "";
  bool ok = false;
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kPublishedBlockSize,
                                      mappingName.GetText());
  if (!mapping) {
    errorText.Printf("Could not create file mapping object (%x).\n", (unsigned)GetLastError());
  } else {
    // Stored before the copy below, so the published bytes carry the handle too.
    block.mapping = mapping;
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kPublishedBlockSize);
    if (!view) {
      errorText.Printf("Could not map view of file (%d).\n", (int)GetLastError());
      CloseHandle(mapping);
      // Cleared so that the next call does not close this handle again.
      block.mapping = nullptr;
    } else {
      // Fills 1136 of the 1384 mapped bytes; the last 248 are not written here.
      std::memcpy(view, &block, sizeof block);
      // Only the view goes; the handle left open in the block keeps the mapping alive.
      UnmapViewOfFile(view);
      ok = true;
    }
  }
  Debug(kDebugInternal, "Returning from CreateFileMap");
  if (!ok) {
    Quor::CString line;
    line.Printf("Error = %s", errorText.GetText());
    Debug(kDebugInternal, line.GetText());
  }
  return ok;
}

}  // namespace Quorbind
