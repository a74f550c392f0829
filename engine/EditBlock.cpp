// The edit box's block: its kept texts, validation against its range with the explaining message,
// and its background brush.
// Invariant: validation runs on both threads (Return and validation groups on the GUI thread, the
// front end's number reads on the caller's), so the kept text and the messages are touched only
// under the block's text lock, and callers get copies, never the kept buffers.
// Sections: Text lock, Life of the block, Text, Validation, Brush
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/CWinEngine.h"

namespace Quor {

// [SECTION] Text lock

namespace {

// A spin lock over a plain int32_t of the block, 0 when free and 1 when held, for the object's
// scope. It is not recursive: a thread that takes it twice spins forever, so nothing done under it
// may call GetText, Clear or Validate.
class CTextLock {
 public:
  explicit CTextLock(int32_t& word) : m_word(word) {
    int32_t expected = 0;
    while (!m_word.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
      // A failed exchange stores the value it found in expected; without this reset the next try
      // would compare with 1 and succeed on a lock that another thread holds.
      expected = 0;
      Sleep(0);
    }
  }
  ~CTextLock() { m_word.store(0, std::memory_order_release); }
  CTextLock(const CTextLock&) = delete;
  CTextLock& operator=(const CTextLock&) = delete;

 private:
  // An atomic view, so the word itself stays a plain int32_t and does not keep Init from assigning
  // the block as a whole.
  std::atomic_ref<int32_t> m_word;
};

}  // namespace

// [SECTION] Life of the block

void stEditBoxData_t::Init() { *this = stEditBoxData_t(); }

// A null or empty name also resets groupId to 0; any other name leaves groupId as it was.
void stEditBoxData_t::SetGroupName(const char* name) {
  std::free(groupName);
  groupName = nullptr;
  if (!name || !*name) {
    groupId = 0;
    return;
  }
  groupName = strdup(name);
}

void stEditBoxData_t::SetInitialText(const char* initial) {
  if (initial && *initial && hEdit) SetWindowTextA(hEdit, initial);
}

void stEditBoxData_t::RefreshRect() {
  if (self) self->RefreshRect(true);
}

// Sums line height, frame, extraHeight and 2 pixels: a 16-pixel font with a 1-pixel border above
// and below and no extra height gives 16 + 2 + 0 + 2 = 20.
int stEditBoxData_t::FittedHeight(HDC dc) {
  HDC own = dc ? nullptr : ::GetDC(hEdit);
  HDC measure = dc ? dc : own;
  // A caller's context keeps its own font unless the box has one; the box's own context measures
  // the system font then.
  HGDIOBJ font = hFont ? (HGDIOBJ)hFont : own ? GetStockObject(SYSTEM_FONT) : nullptr;
  HGDIOBJ old = font ? SelectObject(measure, font) : nullptr;
  TEXTMETRICW tm{};
  GetTextMetricsW(measure, &tm);
  if (old) SelectObject(measure, old);
  if (own) ReleaseDC(hEdit, own);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, borderStyle, FALSE, borderExStyle);
  int frameHeight = frame.bottom - frame.top;
  return tm.tmHeight + (frameHeight > 0 ? frameHeight : 0) + extraHeight + 2;
}

// The handler and the mirrors are only let go, not freed, as the mirrors point into the caller's
// buffer; the strings are the block's own.
void stEditBoxData_t::Cleanup() {
  handler = nullptr;
  returnMirror = nullptr;
  textMirror = nullptr;
  textMirrorSize = 0;
  std::free(buttonName);
  buttonName = nullptr;
  std::free(groupName);
  groupName = nullptr;
  defaultText.Free();
  CTextLock hold(textLock);
  text.Free();
  textW.Free();
  message.Free();
  title.Free();
}

// [SECTION] Text

void stEditBoxData_t::Clear() {
  // Done before the lock is taken: from the caller's thread this waits for the GUI thread, which
  // may itself be waiting for the lock.
  if (hEdit) SetWindowTextW(hEdit, nullptr);
  {
    CTextLock hold(textLock);
    text.Free();
    textW.Free();
  }
  if (!holdDrawing && hEdit) {
    RefreshRect();
    InvalidateRect(hEdit, nullptr, TRUE);
  }
}

namespace {

std::string ReadWindowText(HWND hwnd) {
  if (!hwnd) return {};
  int length = GetWindowTextLengthA(hwnd);
  if (length <= 0) return {};
  std::string out((size_t)length + 1, '\0');
  int got = GetWindowTextA(hwnd, out.data(), length + 1);
  out.resize(got > 0 ? (size_t)got : 0);
  return out;
}

}  // namespace

// Returns the full length even if out is too small: with size 64, a text of 100 characters yields
// 63 plus the terminator and the answer 100, on which EditGetText retries with 101.
int stEditBoxData_t::GetText(char* out, int size) {
  std::string now = ReadWindowText(hEdit);
  {
    CTextLock hold(textLock);
    text = now.c_str();
  }
  if (out && size > 0) {
    size_t n = now.size() < (size_t)size - 1 ? now.size() : (size_t)size - 1;
    std::memcpy(out, now.data(), n);
    out[n] = 0;
  }
  return (int)now.size();
}

// [SECTION] Validation

namespace {

std::string RangeMessage(bool hasMin, bool hasMax, const std::string& low, const std::string& high) {
  if (hasMin && hasMax)
    return "Please enter a value between " + low + " and " + high + " on selected Edit Box.";
  if (hasMin) return "Please enter a value greater than or equal to " + low + " on selected Edit Box";
  if (hasMax) return "Please enter a value less than or equal to" + high + " on selected Edit Box";
  return "Please enter a value.";
}

std::string Format(const char* format, double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), format, v);
  return buffer;
}
std::string Format(int v) { return std::to_string(v); }

}  // namespace

int stEditBoxData_t::Validate(bool showMessage) {
  std::string now = ReadWindowText(hEdit);
  // 7 means no verdict yet and turns into 0 below. A handler's 0 accepts the text without the
  // blank and range checks; its other answers still go through them.
  int code = 7;
  std::string handlerMessage;
  {
    CTextLock hold(textLock);
    text = now.c_str();
    message.Free();
    title.Free();
  }
  {
    CHandlerCall<CEditBoxHandler> call(&handler);
    if (call.handler()) code = call.handler()->OnValidate(now.c_str());
  }
  if (code != 0) {
    if (now.empty()) {
      code = 6;
    } else if (floatsOnly) {
      // Tested before numbersOnly because the double setters of the range set both flags. With a
      // maximum of 2.5, the text "3" gives code 5.
      double v = std::atof(now.c_str());
      if (hasMin && v < minFloat) code = 4;
      if (hasMax && v > maxFloat) code = 5;
    } else if (numbersOnly) {
      int n = std::atoi(now.c_str());
      if (hasMin && n < minInt) code = 2;
      if (hasMax && n > maxInt) code = 3;
    }
  }
  int result = code == 7 ? 0 : code;
  if (result != 0) {
    std::string intText = RangeMessage(hasMin, hasMax, Format(minInt), Format(maxInt));
    std::string floatText = RangeMessage(hasMin, hasMax, Format("%.8g", minFloat), Format("%.8g", maxFloat));
    std::string msg, head;
    if (result == 2 || result == 3) msg = intText, head = "Value out of Range";
    if (result == 4 || result == 5) msg = floatText, head = "Value out of Range";
    if (result == 6) {
      head = "Entry Blank";
      if (numbersOnly) msg = intText;
      if (floatsOnly) msg = floatText;
    }
    {
      // The lock covers only the two assignments: the message box below runs a message loop, in
      // which another validation can need the lock.
      CTextLock hold(textLock);
      if (!msg.empty()) message = msg.c_str();
      if (!head.empty()) title = head.c_str();
    }
    if (showMessage && !(result == 6 && emptyBlankErr)) {
      if (msg.empty())
        msg =
            "Blank Entry\n\nPlease input a valid entry into the Input Window\n(or press Cancel if "
            "available).";
      if (head.empty()) head = "Error";
      MessageBoxA(hEdit, msg.c_str(), head.c_str(), MB_ICONINFORMATION);
      if (hEdit) SetFocus(hEdit);
    }
  }
  // The blank entry's message and title are kept, and the box may have been shown, even when the
  // caller is told 0.
  if (result == 6 && tempEmptyOk) return 0;
  return result;
}

// [SECTION] Brush

HBRUSH stEditBoxData_t::GetBrush(HDC dc) {
  if (!dc || (hBrush && !brushDirty)) return hBrush;
  HBRUSH made = CreateSolidBrush(bgColor);
  // The new brush replaces the old one in the context first, since a brush that is still selected
  // must not be deleted.
  SelectObject(dc, made);
  if (hBrush) DeleteObject(hBrush);
  hBrush = made;
  brushDirty = 0;
  return made;
}

}  // namespace Quor
