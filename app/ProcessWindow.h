// CProcessWindow: the small always-on-top window that shows a program's debug text in colour, with
// line numbers, a scroll bar and buttons to end the process, open the text area, switch line
// numbers and show help. It runs on a thread and message loop of its own, so it answers while the
// program's thread is busy or stuck. ProcessWindow.cpp holds the thread, skin, layout and input;
// ProcessLines.cpp the ring of lines, the writer that compiles tagged text into it and the painter.
// Invariants:
// - The ring and the window state are shared by the caller's thread (Write) and the window thread;
//   both take m_lock, which is re-entrant per thread: handlers on the window thread call layer
//   functions (SetCapture, EnableWindow, SetWindowPos) that re-enter the window procedure at once.
// - A ring line's code area always ends with a zero byte at kLineCodeMax; the painter never reads
//   past it, nor past the first zero where an item should start.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/Bitmap.h"
#include "core/Color.h"
#include "platform/Win32.h"

namespace Quor {

// One line of the ring: items as the writer compiled them.
struct stProcessLine_t {
  static constexpr int kLineCodeMax = 300;
  int32_t length = 0;
  bool divider = false;
  RgbColor background;  // unset: none
  unsigned char code[kLineCodeMax + 1] = {};
};

// A font of the window with what the painter needs to place runs without measuring ASCII text.
struct stProcessFont_t {
  HFONT font = nullptr;
  int averageWidth = 0;
  int lineHeight = 0;
  int widths[256] = {};  // per code 1 to 255; multi-byte characters are measured whole
  int linesFit = 0;      // whole lines in the text region
  int leftover = 0;      // pixels of the region below them
};

// A skinned button: its two images, where it sits, whether the skin shows it.
struct stProcessButton_t {
  CBitmap normal;
  CBitmap pressed;
  POINT location{};
  bool show = false;
};

// A lock that a thread may take again while it holds it; other threads spin, yielding.
class CReentrantLock {
 public:
  void Lock();
  void Unlock();

 private:
  std::atomic<DWORD> m_owner{0};
  int m_depth = 0;  // touched by the owner only
};

class CLockScope {
 public:
  explicit CLockScope(CReentrantLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~CLockScope() { m_lock.Unlock(); }
  CLockScope(const CLockScope&) = delete;
  CLockScope& operator=(const CLockScope&) = delete;

 private:
  CReentrantLock& m_lock;
};

// Draws a 24-bit bottom-up bitmap record at p; nothing for an invalid one.
void DrawBitmapAt(HDC dc, const stBitmap24_t& bitmap, POINT p);

class CProcessWindow {
 public:
  static constexpr int kRingLines = 2000;
  // Line items below 32; every other byte of a line is a character of the text.
  enum eItem : unsigned char {
    kItemColour = 1,  // + red, green, blue
    kItemX = 3,       // + low byte, high byte: pixel position
    kItemTabPos = 4,  // + low byte, high byte: tab position
    kItemBold = 6,
    kItemItalic = 7,
    kItemBoldItalic = 8,
    kItemTab = 10,
    kItemClose = 11,
  };
  enum eFont { kFontRegular, kFontBold, kFontItalic, kFontBoldItalic, kFontNumbers, kFontCount };
  // The window's private messages. 1046 is also the engine's request number; the window's class is
  // its own, so the two never meet.
  enum : UINT {
    kMsgReady = WM_USER + 22,
    kMsgRepaintText = WM_USER + 23,
    kMsgFirstText = WM_USER + 24,
    kMsgDestroy = WM_USER + 25,
    kMsgShow = WM_USER + 26,
    kMsgTimer = WM_USER + 27,
    kMsgLineNumbers = WM_USER + 28,
  };
  static constexpr UINT_PTR kTimerId = 4660;
  static constexpr UINT kTimerMs = 250;
  // How long Start waits for the window thread to report.
  static constexpr DWORD kStartWaitMs = 10000;

  CProcessWindow();
  CProcessWindow(const CProcessWindow&) = delete;
  CProcessWindow& operator=(const CProcessWindow&) = delete;
  ~CProcessWindow();

  // mode: 0 shown with the text area closed, 1 hidden, 2 shown and open. False when the window
  // could not be made (and for good after that).
  bool Start(HINSTANCE instance, int mode);
  bool Write(const char* text);
  bool Show(bool show, bool openTextArea);
  // False without a running window.
  bool ShowLineNumbers(bool on);
  bool IsVisible() const;
  bool IsRunning() const { return m_running; }
  bool HasFailed() const { return m_failed; }
  HWND GetHandle() const { return m_hwnd; }
  // Ends the window and its thread and waits for the thread (for tests and orderly ends).
  void Stop();

  // [Ring, writer and painter: ProcessLines.cpp]
  // Allocates and empties the ring; false without memory.
  bool MakeRing();
  // Appends a non-empty text; the caller holds the lock.
  void AddText(const char* text);
  // Paints the visible lines into the text-area buffer; false when there is nothing to paint.
  bool PaintLines();
  const stProcessLine_t* Ring() const { return m_ring; }
  int CurrentLine() const { return m_current; }
  int LinesWritten() const { return m_written; }
  // What the painter needs, for painting without the window (tests).
  void SetPaintTarget(HDC textDc, POINT regionLoc, POINT regionSize);
  // Makes the five fonts on dc and measures them for the text region.
  void CreateFonts(HDC dc);
  void SetLineNumbers(bool on) { m_lineNumbers = on; }
  bool LineNumbersShown() const { return m_lineNumbers; }
  bool TextAreaShown() const { return m_textShown; }
  bool HelpOpen() const { return m_helpOpen; }
  bool CornerLatched() const { return m_cornerLatched; }
  void SetScrollOffset(int lines) { m_scroll = lines; }
  int ScrollOffset() const { return m_scroll; }
  int VisibleLines() const { return m_visibleLines; }
  const stProcessFont_t& Font(eFont f) const { return m_fonts[f]; }
  RgbColor TextColour() const { return m_textColour; }
  RgbColor TextBackground() const { return m_textBg; }
  // The desktop width the window docks against.
  static int ScreenWidth();

 private:
  // [Window: ProcessWindow.cpp]
  static DWORD WINAPI ThreadMain(void* self);
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK HelpWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleHelp(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void LoadSkin();
  void OnCreate();
  void Layout(bool move);
  void Redraw(HDC dc = nullptr);
  void UpdateTextArea();
  void ScrollTo(int lines);
  void UpdateScrollBar();
  void ShowScrollBar();
  void SetVisible(bool show);
  bool HitButton(const stProcessButton_t& b, POINT p) const;
  void StopTimer();
  void OnLeftDown(POINT p);
  void OnMouseMove(POINT p, WPARAM keys);
  void OnTimer();
  void OnScroll(WORD code, WORD thumb);
  void OnWheel(int delta);
  void OpenHelp();
  bool Docked() const;
  void DrawButton(HDC dc, const stProcessButton_t& b, bool pressed);
  int UsableLines() const;  // visible lines, plus one when a partial line fits
  void PlayLine(HDC dc, const stProcessLine_t& line, int textStart, int y);
  int ScrollRange() const;

  // Ring position.
  int m_current = -1;
  int m_written = 0;
  int m_scrollBarLines = 0;
  bool m_newLinePending = false;
  // State.
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_failed{false};  // written by the starting thread, read by any
  bool m_showAtStart = true;
  std::atomic<bool> m_visible{false};
  bool m_ending = false;
  // Skin numbers.
  int m_linePostSpace = 3;
  int m_titleBarHeight = 10;
  int m_collapsedHeight = 20;
  int m_visibleLines = 1;
  int m_scroll = 0;
  RgbColor m_lineNumBg{73, 73, 73};
  RgbColor m_lineNumFg{190, 190, 190};
  HBRUSH m_lineNumBrush = nullptr;
  stProcessLine_t* m_ring = nullptr;
  SIZE m_collapsedSize{};
  SIZE m_openSize{};
  SIZE m_stripSize{};
  POINT m_closeBoxSize{};
  // Flags.
  bool m_textShown = false;
  bool m_lineNumbers = false;
  bool m_openOnFirstText = true;
  bool m_openedOnce = false;
  bool m_hiddenByUser = false;
  bool m_helpRequested = false;
  bool m_helpOpen = false;
  bool m_timerRunning = false;
  bool m_mouseOver = false;
  bool m_dragging = false;
  std::atomic<bool> m_cornerLatched{false};  // read by tests
  int m_scrollBarWidth = 12;
  bool m_scrollBarShown = false;
  int m_wheelRest = 0;  // wheel delta short of a notch, kept for the next turn
  POINT m_dragWindow{};
  POINT m_dragCursor{};
  // Skin.
  stProcessButton_t m_end;
  stProcessButton_t m_textButton[2];
  stProcessButton_t m_linesButton[2];
  stProcessButton_t m_helpButton[2];
  POINT m_regionLoc{};
  POINT m_regionSize{};
  CBitmap m_backdrop;
  CBitmap m_textImage;
  CBitmap m_helpImage;
  CBitmap m_overlay;
  POINT m_textLoc{};
  RgbColor m_textColour{220, 220, 220};
  RgbColor m_textBg{0, 0, 0};
  stProcessFont_t m_fonts[kFontCount];
  // Window thread.
  std::atomic<bool> m_ready{false};
  std::atomic<bool> m_reported{false};
  HINSTANCE m_instance = nullptr;
  std::atomic<HWND> m_hwnd{nullptr};
  HWND m_scrollBar = nullptr;
  HWND m_help = nullptr;
  HANDLE m_thread = nullptr;
  // Set by the window's thread once it has reported (ready or failed): the start waits on it.
  HANDLE m_reportedEvent = nullptr;
  DWORD m_threadId = 0;
  HDC m_backDc = nullptr;
  HBITMAP m_backBitmap = nullptr;
  HGDIOBJ m_backOld = nullptr;
  HDC m_textDc = nullptr;
  HBITMAP m_textBitmap = nullptr;
  HGDIOBJ m_textOld = nullptr;
  HBRUSH m_textBgBrush = nullptr;
  CReentrantLock m_lock;
};

}  // namespace Quor
