// CTextWidget: a one-text label that is a borderless child window of its own inside a parent
// window. It can sit at an edge or the centre of the parent, justify its text in its box, paint over
// its own colour or over a copy of the parent's pixels (so it looks transparent), blend the text
// with that background, follow the mouse when dragged, and be rewritten at any time.
// Invariants:
// - The widget is its own window: it binds itself to the child window it makes, so every CWindow
//   operation on it acts on the label's window. A widget whose window was never made (no parent, an
//   unbound parent, a refused window) never becomes live, and then its operations do nothing.
// - Renders run under the window's busy lock; the GUI thread renders too (while the widget is
//   dragged), and there it waits for that lock serving sent messages, because the caller's thread
//   may hold the lock while it waits on the GUI thread.
#pragma once

#include <atomic>

#include "controls/FrontEnd.h"
#include "core/Bitmap.h"
#include "core/Color.h"
#include "core/String.h"
#include "engine/PackedImages.h"
#include "options/KwType.h"
#include "window/Window.h"

namespace Quor {

class CTextWidget : public CWindow {
 public:
  // The widget interface other code moves, shows and redraws the label through.
  class CWidget : public Quor::CWidget {
   public:
    explicit CWidget(CTextWidget* owner) : m_owner(owner) {}
    CWindow* GetWindow() override;
    bool SetLocation(int x, int y) override;
    bool isValid() override;
    bool Show(bool bShow) override;
    bool Hide(bool bHide) override;
    int GetID() override;
    const char* GetName() override;
    // Lays the widget out again and renders its text; false while not live.
    bool Redraw() override;
    // As CTextWidget::Update with notify.
    bool Update() override { return Update(true); }
    bool Update(bool notify);
    bool Reserved9() override { return false; }

   private:
    CTextWidget* m_owner = nullptr;
  };

  // An empty widget: never live, every operation does nothing.
  CTextWidget();
  // Makes the label's window in parent at (x, y). A width below 1 is automatic (the text's width,
  // plus -width up to 5000 when negative); so is a height below 1 (one line, plus -height up to
  // 200).
  CTextWidget(CWindow* parent, int x, int y, int width, int height, const char* text,
              const kwType::ckw& options = kwType::kNoOptions);
  ~CTextWidget() override;

  // The process's shared empty widget, handed out where a widget cannot be made.
  static CTextWidget& Empty();

  bool IsLive() const { return m_live; }
  CWidget* GetWidget() { return m_widget; }
  const char* GetText() const { return m_text.GetText() ? m_text.GetText() : ""; }

  // Replace the text and draw it (nothing while not live).
  void Write(const char* text);
  void SetText(const char* text);
  // Moves the label to (x, y) of its parent, dropping the pads, and draws it there.
  void SetLocation(int x, int y);
  // Resizes the label's box; the text is not drawn again. False without a window.
  bool SetSize(SIZE size);
  SIZE GetSize() const { return SIZE{m_width, m_height}; }
  // Takes the parent's pixels again and draws the text; with notify the window is then copied to
  // the screen by the GUI thread. False while not live.
  using CWindow::Update;
  bool Update(bool notify);
  // Showing and hiding while live; false otherwise.
  bool Show(bool show);
  bool Hide(bool hide) { return Show(!hide); }
  // Once the widget's window is gone: lets go of the copy of the parent's pixels and of what its
  // own window kept for drawing (see CWindow::LetGoOfShownState, whose conditions hold here too:
  // no render of either thread can be running). What the widget answers stays; a later render
  // finds no parent pixels to take and draws nothing. Nothing while its window is there.
  void LetGoOfShownState();
  // Bytes of the copy of the parent's pixels the widget holds (0 once let go).
  size_t BackgroundBytes() const;

  // Where the widget sits in its parent and how the text sits in the box, for tests and callers
  // that place things beside it.
  POINT GetLocation() const { return POINT{m_x, m_y}; }
  int GetJustification() const { return m_justify; }
  int GetVerticalAlignment() const { return m_alignV; }
  bool IsTransparent() const { return m_transparent; }

  // Handler slots (GUI thread).
  int OnWidgetMessage(void* sender, int message) override;
  int OnMoving(int x, int y) override;
  // Keeps the copy of the parent's pixels compressed (when the widget is not busy); the next
  // render or mix unpacks it.
  void OnHiddenByCloseBox() override;

 private:
  // Horizontal and vertical placement in the parent, and text placement in the box.
  enum : int { kNear = 0, kFar = 1, kMiddle = 2, kNone = 3 };

  // Makes the window and draws the widget; live when all went well.
  void Create(const char* text, const kwType::ckw& options);
  // Makes the child window under the parent and binds this object to it.
  bool MakeWindow(const char* name);
  void ReadOptions(const stKwTable_t& table);
  void Layout();
  // Stores the text (null keeps the stored one) and draws it, first taking the parent's pixels
  // again when capture is set. Takes the busy lock.
  void Render(const char* text, bool capture, bool dragging);
  // These three run under the busy lock.
  void CaptureBackground();
  void DrawBackground();
  void Draw(bool dragging);
  // Mixes the drawn text with what lies under it at the widget's opacity.
  void Blend();
  int LineHeight();
  // The window's busy lock, which guards the widget's state against the GUI thread's renders.
  void Hold();
  void Release();
  // Set while the GUI thread waits for the lock (a drag renders there): another thread lets it have
  // the lock first, or a script writing without pause would keep it from the GUI thread for good on
  // a machine with few processors.
  std::atomic<bool> m_guiWaiting{false};

  CString m_text;
  CBitmap m_background;  // the parent's pixels under the widget; empty until first taken
  // m_background compressed while its window is hidden by its close box (m_background is empty
  // then); under the busy lock, as m_background.
  stPackedImage_t m_packedBackground;
  CWidget* m_widget = nullptr;  // owned
  CWindow* m_parent = nullptr;  // not owned
  bool m_live = false;
  bool m_transparent = false;
  bool m_hidden = false;
  bool m_allowDrag = false;
  bool m_padsApplied = false;
  int m_placeX = kNone;
  int m_placeY = kNone;
  int m_justify = kNear;
  int m_alignV = kMiddle;
  int m_textY = 0;
  int m_opacity = 0;  // percent, 0..100; 0 draws without blending
  int m_width = 0, m_height = 0;
  int m_x = 0, m_y = 0;
  int m_startX = 0, m_startY = 0;
  int m_padX = 0, m_padY = 0;
  bool m_bgColorGiven = false;
  RgbColor m_bgColor{0, 0, 0};
  RgbColor m_textColor{0, 0, 0};
};

}  // namespace Quor
