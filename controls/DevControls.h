// CDevControls: a narrow column of controls that a script fills one call at a time without
// positions. Each adder (controls/DevControlsAdd.cpp) puts its control below the previous one, or
// beside it when the caption's prefix asks, and the window grows down with the column. The column
// is a caption-less window of its own, moved by dragging its client area, or a panel embedded in
// its parent; it paints its own title bar, close box and two-colour background.
// Invariants:
// - The object outlives its window, like every object the script may hold: when the window goes,
//   the widget list's callback only unbinds it, and every operation answers neutrally from then on.
// - Construction, placement and configuration run on the script's thread (the checkbox, radio,
//   combo-box and bitmap adders do their work on the GUI thread while the script waits); the
//   handler runs on the GUI thread and only writes the closed and close-box bytes (atomics).
// - The placement state is shared between the two threads without a lock: the script waits inside
//   RunOnGuiThread while the GUI thread uses it.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/Bitmap.h"
#include "core/Color.h"
#include "core/String.h"
#include "engine/Handlers.h"
#include "options/KwType.h"

namespace Quor {

class CButton;
class CComboBox;
class CEditBox;
class CSlider;
class CTextWidget;
class CWindow;
struct ButtonGroup;

enum class DevItemKind : int {
  Button = 0,
  Checkbox = 1,
  RadioGroup = 2,
  Slider = 3,
  InputBox = 4,
  TextWidget = 5,
  Bitmap = 6,
  ComboBox = 7,
  Window = 8,
};

// One placed control, in placement order.
struct stDevItem_t {
  int x = 0, y = 0;
  int width = 0, height = 0;
  DevItemKind kind = DevItemKind::Button;
  CString name;             // always empty
  void* control = nullptr;  // the front end (owned by the dev window), or the item's bitmap copy
  bool smallSlider = false;
};

class CDevControls {
 public:
  // The window's handler: close box and Close button on the GUI thread.
  class CDevWinHandler : public CWindowHandler {
   public:
    void Init(void* servedObject) override { m_owner = static_cast<CDevControls*>(servedObject); }
    int OnNCMouseButtonDown(int x, int y) override;
    int OnEvent() override;
    int OnBroadcast(int value) override;

   private:
    CDevControls* m_owner = nullptr;
  };

  static constexpr const char* kDefaultTitle = "Dev Controls Window";
  static constexpr int kLabelMargin = 10;

  // A null parent makes an object without a window, which refuses everything.
  CDevControls(CWindow* parent, const char* title, const kwType::ckw& options = kwType::kNoOptions);
  ~CDevControls();
  CDevControls(const CDevControls&) = delete;
  CDevControls& operator=(const CDevControls&) = delete;

  // The process's shared empty object: no window, refuses every operation.
  static CDevControls& Empty();

  // [SECTION] Configuration (controls/DevControls.cpp)
  bool SetLocation(int x, int y);
  // The next control's y; a separate window with its bar shown adds the bar's height.
  bool SetNextY(int y);
  bool SetTopMost(bool topMost);
  bool Show(bool show);
  CWindow* GetWindow();
  bool HasCloseBox();
  bool IsCloseable() { return HasCloseBox(); }
  bool ClearBackground();
  bool SetBgColor(RgbColor color1, RgbColor color2, bool topBar);
  bool SetBgColor(RgbColor color, bool topBar) { return SetBgColor(color, color, topBar); }
  // "red,blue" paints red at the top and blue at the bottom; second may name the bottom colour.
  bool SetBgColor(const char* text, const char* second, bool topBar);
  bool SetBgBitmap(const stBitmap24_t& bitmap, bool topBar, const kwType::ckw& options = kwType::kNoOptions);
  bool SetCloseable(bool closeable, bool closeButton);
  // False keeps the event pump going after the last primary window closed.
  bool SetAutoCloseX(bool autoClose);
  // True: a click on the close box hides the window and the window no longer holds the program.
  bool SetAutoClose(bool autoClose);
  // Closed by the close box or the Close button (made on first use with addButton).
  bool WindowClosed(bool addButton);

  // [SECTION] Adding controls (controls/DevControlsAdd.cpp)
  CButton* AddButton(const char* caption, const kwType::ckw& options = kwType::kNoOptions);
  CButton* AddCheckbox(const char* caption, const kwType::ckw& options = kwType::kNoOptions);
  ButtonGroup& AddRadioButtons(ButtonGroup& out, const char* items,
                               const kwType::ckw& options = kwType::kNoOptions);
  CSlider* AddSlider(const char* title, const kwType::ckw& options = kwType::kNoOptions);
  CEditBox* AddInputBox(const char* label, const kwType::ckw& options = kwType::kNoOptions);
  CComboBox* AddComboBox(const char* items, const kwType::ckw& options = kwType::kNoOptions);
  CWindow* AddText(int height, const char* text, const kwType::ckw& options = kwType::kNoOptions);
  CWindow* AddText(const char* text, const kwType::ckw& options = kwType::kNoOptions) {
    return AddText(0, text, options);
  }
  CTextWidget* AddTextWidget(const char* text, int height, const kwType::ckw& options = kwType::kNoOptions);
  bool AddBitmap(const stBitmap24_t& bitmap, const char* caption,
                 const kwType::ckw& options = kwType::kNoOptions);
  // title null: "Dev Window N"; empty: no label. lines below 0 refuses.
  CWindow* AddWindow(const char* title, int lines, const kwType::ckw& options = kwType::kNoOptions);

  // A copy without leading and trailing control characters, carriage returns and blank lines.
  static CString CleanListText(const char* text);

  // [SECTION] State read by tests and the adders
  bool IsValid();
  int GetX() const { return m_x; }
  int GetNextY() const { return m_nextY; }
  int GetWindowWidth() const { return m_windowWidth; }
  int GetXStart() const { return m_xStart; }
  int GetTitleBarHeight() const { return m_iconHeight; }
  bool IsEmbedded() const { return m_embedded; }
  bool IsTopBarShown() const { return m_topBarShown; }
  const char* GetTitle() const { return m_title.GetText(); }
  RgbColor GetBgColor1() const { return m_bg1; }
  RgbColor GetBgColor2() const { return m_bg2; }
  RECT GetCloseBoxRect() const { return m_closeBox; }
  bool IsCloseBoxForced() const { return m_closeBoxForced; }
  bool IsAutoClose() const { return m_autoClose; }
  const std::vector<stDevItem_t>& GetItems() const { return m_items; }
  CButton* GetCloseButton() const { return m_closeButton.load(); }

 private:
  friend class CDevWinHandler;
  // Placement
  void PlaceItem(void* control, DevItemKind kind, int64_t size, int gap);
  void UpdateLayout();
  const stDevItem_t* LastItem() const { return m_items.empty() ? nullptr : &m_items.back(); }
  bool LastIs(DevItemKind kind) const { return LastItem() && LastItem()->kind == kind; }
  // Frame
  void DrawTopBar(bool force);
  void DrawBackground(int y0, bool force);
  bool DrawCloseBox(bool update);
  void RemoveCloseBox();
  bool IsSeparate() const { return !m_embedded; }
  int BarOffset() const { return IsSeparate() && m_topBarShown ? m_iconHeight : 0; }
  static void Destroy(void* object);
  // Handler work (GUI thread)
  void CloseBoxClicked(int x, int y);
  // The measuring window of AddText, made once for the program.
  static CWindow* MeasuringWindow();

  std::vector<stDevItem_t> m_items;
  int m_placed = 0, m_placedCount = 0;
  RgbColor m_lightnessRef{92, 92, 92};
  std::atomic<bool> m_closed{false};
  std::atomic<bool> m_closeBoxShown{false};
  std::atomic<bool> m_closeBoxForced{false};
  std::atomic<bool> m_autoClose{false};
  RECT m_closeBox{0, 0, 0, 0};  // x, y, width, height in client coordinates
  CWindow* m_parent = nullptr;
  CWindow* m_window = nullptr;  // owned by the engine; kept after it is gone (m_gone)
  std::atomic<bool> m_gone{false};
  bool m_parentIsMain = false;
  int m_iconWidth = 15, m_iconHeight = 17;
  bool m_showPending = true;
  bool m_showOnFirstPlacement = true;
  bool m_topMost = false;
  std::atomic<bool> m_closedMirror{false};
  bool m_embedded = false;
  bool m_transparent = false;
  std::atomic<CButton*> m_closeButton{nullptr};  // read by the handler on the GUI thread
  int m_x = 10, m_nextY = 10;
  int m_windowWidth = 410;
  int m_xStart = 10, m_yStart = 10;
  int m_labelMargin = kLabelMargin;
  int m_sliders = 0, m_buttons = 0, m_unused = 0, m_checkboxes = 0, m_inputBoxes = 0, m_windows = 0,
      m_radioGroups = 0;
  CString m_title;
  SIZE m_titleSize{0, 0};
  int m_groupNames = 0;
  RgbColor m_accent{0, 255, 255};
  RgbColor m_bg1{72, 72, 72};
  RgbColor m_bg2{32, 32, 32};
  bool m_topBarShown = true;
  CBitmap m_bgBitmap;
  CDevWinHandler m_handler;
};

}  // namespace Quor
