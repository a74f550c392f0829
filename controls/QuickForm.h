// QuickForm: a main window holding child windows, developer-control columns and a label band, laid
// out from a form text (one section per line) and kept glued to the main window's edges on resize.
// Invariants:
// - The form text is read only through the main application window's option readers; the engine
//   itself only cuts sections and substitutes symbols, and it substitutes outside quoted values
//   alone, so a quoted title or label reaches its window exactly as written.
// - The first layout runs on the caller's thread before the resize handler is installed; from then
//   on only the GUI thread lays the form out, so two layouts never run at once.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "core/Color.h"
#include "engine/Handlers.h"

namespace Quor {

class CWindow;
class CDevControls;

// Edge rules of a sub-window: Static keeps its own value, Docked keeps a pad from the main window's
// edge, Scale keeps its share of the main window's size.
enum eFormEdge : int { kEdgeStatic = 0, kEdgeDocked = 1, kEdgeScale = 2 };
enum eFormWinType : int { kFormNone = 0, kFormMain = 1, kFormChild = 2, kFormDev = 3, kFormLabel = 4 };

struct stFormEdge_t {
  int type = kEdgeStatic;
  int pad = 10;
  double ratio = 0.0;
};

// One sub-window section of a form text.
struct stFormSection_t {
  int winType = kFormNone;
  SIZE size{100, 100};
  POINT location{0, 0};
  std::string comment;
  std::string labelText;
  std::string labelFont = "40";
  int labelJust = 2;
  RgbColor labelColor;
  RgbColor bgColor1;
  RgbColor bgColor2;
  stFormEdge_t left, right, top, bottom;
  int divider = 0;
  RgbColor dividerColor{255, 255, 255};
  int devPadX = -1, devPadY = -1;
  RgbColor givenBg;
  bool hasGivenBg = false;
  bool transparent = false;
  bool defaultColor = false;
  int borderType = 2;
  CWindow* window = nullptr;    // the section's window (a developer column's own window)
  CDevControls* dev = nullptr;  // the developer-controls object of a Dev section
};

// Name tables of the form text's enumerations; an unknown name is absent.
struct stFormEnum_t {
  const char* name;
  int value;
};

class QuickFormEngine {
 public:
  explicit QuickFormEngine(const char* formText);
  ~QuickFormEngine();
  QuickFormEngine(const QuickFormEngine&) = delete;
  QuickFormEngine& operator=(const QuickFormEngine&) = delete;

  // Places the section windows for the main window's current client size.
  void Layout();
  // Takes the label icon (drawn from the next layout on) and its alignment code (5 centred).
  void SetLabelIcon(CBitmap&& icon, int alignment);
  const stBitmap24_t& GetLabelIcon() const { return m_icon; }
  int GetLabelIconAlign() const { return m_iconAlign; }

  bool Failed() const { return m_failed; }
  CWindow* GetMainWindow() const { return m_main; }
  CWindow* GetChild(int which) const { return which == 0 ? m_child1 : m_child2; }
  CDevControls* GetDev(int which) const { return which == 0 ? m_dev1 : m_dev2; }
  // The first developer column's window (its CDevControls may not exist yet), or null.
  CWindow* GetDevWindow() const { return m_devWindow; }
  CWindow* GetLabelWindow() const { return m_label; }
  const std::vector<stFormSection_t>& Sections() const { return m_sections; }
  const std::vector<std::string>& SectionTexts() const { return m_sectionTexts; }
  SIZE ReferenceSize() const { return m_reference; }
  const std::string& Title() const { return m_title; }

  // Set by the builder before a form is made: fills the windows in loud colours to show the layout.
  static void SetDebug(bool on);

  // Text helpers, public for the builder and for tests.
  // The form text cut after every line feed (a CR before it dropped); the tail counts when not empty.
  static std::vector<std::string> SplitSections(const char* text);
  // Every occurrence of name (any letter case) outside quoted values replaced by value. A quoted
  // value is one the option readers pass over whole: a quote after '=' up to the next equal quote.
  static void SubstituteOutsideQuotes(std::string& text, const char* name, const char* value);
  static int LookupEnum(const char* text, const stFormEnum_t* table, int count, int absent);
  static const stFormEnum_t kWinTypes[4], kBorderTypes[3], kBgWords[2], kEdgeTypes[3], kDividers[3],
      kJusts[3];
  static const char* EdgeName(int type);
  static const char* DividerName(int type);
  static const char* JustName(int just);

 private:
  // The main window's secondary handler: re-lays the form out when the main window's size changes.
  class WindowHandler : public CWindowHandler {
   public:
    void Init(void* servedObject) override { m_engine = static_cast<QuickFormEngine*>(servedObject); }
    int OnEvent() override;
    int OnSize(int width, int height) override;
    ~WindowHandler() override { DetachFromEngine(); }

   private:
    QuickFormEngine* m_engine = nullptr;
  };

  void AddDesktopSymbols();
  void ReadMainSection(CWindow* holder);
  void ReadSections(CWindow* holder);
  void ReadSection(CWindow* holder, stFormSection_t& s);
  void CreateWindows();
  void CreateDevColumn(stFormSection_t& s, RECT r);
  void FollowSize(SIZE client);
  SIZE MainClientNow() const;
  void LayoutFor(SIZE client);
  void DrawLabel(const stFormSection_t& s, SIZE size, int windowX, int mainWidth);

  SIZE m_desktop{0, 0};
  std::map<std::string, std::string> m_symbols;
  std::vector<std::string> m_sectionTexts;
  std::vector<stFormSection_t> m_sections;
  CBitmap m_icon;
  int m_iconAlign = 5;
  SIZE m_reference{1200, 800};
  RgbColor m_bg1, m_bg2;
  std::string m_title;
  bool m_failed = true;
  CWindow* m_main = nullptr;
  SIZE m_lastLaidOut{-1, -1};
  CWindow* m_child1 = nullptr;
  CWindow* m_child2 = nullptr;
  CDevControls* m_dev1 = nullptr;
  CDevControls* m_dev2 = nullptr;
  CWindow* m_devWindow = nullptr;
  CWindow* m_label = nullptr;
  bool m_handlerInstalled = false;
  WindowHandler m_handler;
};

// What a QuickForm request gives back: its engine, main window, first child window and first
// developer column; the shared empty objects when there is no form.
struct stQuickForm_t {
  QuickFormEngine* engine = nullptr;
  CWindow* main;
  CWindow* child;
  CDevControls* dev;

  stQuickForm_t();
  static stQuickForm_t FromEngine(QuickFormEngine* engine);
};

}  // namespace Quor
