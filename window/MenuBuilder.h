// Menus from one line of text ("File[Open,Save=20,Exit],Help"): the per-level builder record, the
// text builder and the console listing of a menu tree with its ids.
// Invariants:
// - Every level of a menu is a menu record of the engine; the records stay for the process, so a
//   failed build only leaves unattached menus behind.
// - Item ids fit the 16 bits a menu choice carries (1..65535); the builder refuses larger ones.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Win32.h"

namespace Quor {

class CWindow;
class CWinEngine;

// One menu level while it is built.
struct stMenuBuilder_t {
  CWindow* window = nullptr;
  CWinEngine* engine = nullptr;
  int menuId = 0;  // the engine's menu record
  int baseId = 0;
  int lastId = -1;
  int itemCount = 0;
  std::vector<uint64_t> items;  // per plain item: its id in the low word, 1 in the high byte
  HMENU menu = nullptr;

  void Init(CWindow* owner, CWinEngine* ownerEngine, int menuRecordId, int base);
  // Makes this menu the window's menu bar, keeping the client size when asked.
  bool Attach(bool keepClientSize);
};

// The builder's result: the top level, and whether it built. failed marks an error in the text
// (its message is already on the console); an error in any level fails the whole build.
struct stMenuBuildResult_t {
  stMenuBuilder_t builder;
  bool built = false;
  bool failed = false;
};

// Builds a menu tree from text; nextId is the running automatic id shared by all levels.
stMenuBuildResult_t BuildMenuFromText(CWindow* window, const char* text, int* nextId);

// Prints the menu tree with its ids on the console; answers how many items were printed.
int ListMenuItems(HMENU menu, const char* prefix, int depth, bool& headerShown);

}  // namespace Quor
