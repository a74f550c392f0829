// A headless engine and one window of it for the fuzz targets of the engine's text readers
// (colour text, font descriptions, markup text); the display is headless unless one is chosen.
#pragma once

#include "engine/CWinEngine.h"
#include "support/FuzzCheck.h"

namespace QuorFuzz {

// The process's engine, started on first use; a failure to start fails the run.
Quor::CWinEngine* Engine();
// A window of 300 x 160 pixels, opened on first use and kept for the process; its font is
// "Arial,15" before every input (see CFontScope).
Quor::stEngineWindow_t* Window();

// Fonts are kept by the engine for the process, one record per distinct description: a run of
// millions of inputs would keep millions. The scope gives the window its first font back and
// deletes the records (and their fonts) that were made while it was open, so every input starts
// from the same engine.
class CFontScope {
 public:
  CFontScope();
  ~CFontScope();
  CFontScope(const CFontScope&) = delete;
  CFontScope& operator=(const CFontScope&) = delete;

 private:
  Quor::stFontRecord_t* m_last = nullptr;
};

}  // namespace QuorFuzz
