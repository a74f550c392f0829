// The keyboard of the x11 display: X key events become the layer's virtual keys and characters.
// Invariants:
// - The virtual key comes from the key's unshifted keysym in the server's layout (XKB), so a key
//   means the same key whatever the modifiers; the character comes from the input method (UTF-8,
//   dead keys, compose), else from XLookupString. A key whose keysym has no virtual key types its
//   character as a character packet (VK_PACKET).
// - A release reports what its press reported: presses are remembered by keycode until released.
#if QUOR_HAVE_X11

#include <clocale>
#include <map>
#include <string>
#include <vector>

#include "platform/base/Utf.h"
#include "platform/display/X11Internal.h"
#include "platform/user/Input.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace Plat::X11 {
namespace {

struct stKeyMap_t {
  KeySym sym;
  UINT vk;
};

// Keysyms with a key of their own; letters, digits and function keys are ranges (below).
const stKeyMap_t kKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_Print, VK_SNAPSHOT},
    {XK_Pause, VK_PAUSE},
    {XK_Clear, VK_CLEAR},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_Menu, VK_APPS},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
};

struct stHeldKey_t {
  UINT vk;
  wchar_t character;
};

struct stKeyboard_t {
  Display* dpy = nullptr;
  XIM im = nullptr;
  // Opening the input method reads the locale's compose table, longer than opening the connection
  // itself: it is opened when the first key comes, not when the connection starts.
  bool imWanted = false;
  bool imTried = false;
  std::map<unsigned, stHeldKey_t> held;  // by keycode: what each unreleased press reported
};
// Inside a pass only; never destroyed, since the connection's thread outlives static destructors.
stKeyboard_t& g_keyboard = *new stKeyboard_t;

// The characters a press types, as UTF-32.
std::wstring TypedText(XKeyEvent& event, XIC ic, KeySym* sym) {
  *sym = NoSymbol;
  if (ic) {
    char small[64];
    std::string big;
    Status status = 0;
    int n = Xutf8LookupString(ic, &event, small, sizeof(small), sym, &status);
    const char* text = small;
    if (status == XBufferOverflow) {
      big.resize((size_t)n);
      n = Xutf8LookupString(ic, &event, big.data(), n, sym, &status);
      text = big.data();
    }
    if (status == XLookupChars || status == XLookupBoth)
      return Utf::ToWide(std::string(text, (size_t)std::max(n, 0)).c_str());
    if (status == XLookupKeySym || status == XLookupNone) return std::wstring();
  }
  // Without an input method the keysym says the character better than the locale's bytes.
  char bytes[16];
  XLookupString(&event, bytes, sizeof(bytes), sym, nullptr);
  wchar_t c = CharacterOfKeysym(*sym);
  return c ? std::wstring(1, c) : std::wstring();
}

bool IsKeypadDigit(KeySym sym) { return (sym >= XK_KP_0 && sym <= XK_KP_9) || sym == XK_KP_Decimal; }

}  // namespace

UINT VirtualKeyOfKeysym(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z) return (UINT)('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return (UINT)('A' + (sym - XK_A));
  if (sym >= XK_0 && sym <= XK_9) return (UINT)('0' + (sym - XK_0));
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return (UINT)(VK_NUMPAD0 + (sym - XK_KP_0));
  if (sym >= XK_F1 && sym <= XK_F24) return (UINT)(VK_F1 + (sym - XK_F1));
  for (const auto& k : kKeys)
    if (k.sym == sym) return k.vk;
  return 0;
}

wchar_t CharacterOfKeysym(KeySym sym) {
  // Latin-1 keysyms are their characters; 0x01000000 + code point is the Unicode range.
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return (wchar_t)sym;
  if (sym >= 0x01000100 && sym <= 0x0110FFFF) return (wchar_t)(sym - 0x01000000);
  switch (sym) {
    case XK_Return:
    case XK_KP_Enter:
      return L'\r';
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return L'\t';
    case XK_BackSpace:
      return 8;
    case XK_Escape:
      return 27;
  }
  return 0;
}

void OpenKeyboard(Display* dpy) {
  g_keyboard.dpy = dpy;
  Bool supported = False;
  XkbSetDetectableAutoRepeat(dpy, True, &supported);
  // The input method follows the process's character locale (Python sets it at start). The C
  // locale has none worth opening: the keysym fallback types its characters, without dead keys.
  // The locale is the process's to set, not the display's.
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  if (!locale || std::string(locale) == "C" || std::string(locale) == "POSIX") return;
  g_keyboard.imWanted = true;
}

namespace {

XIM InputMethod() {
  if (g_keyboard.imTried) return g_keyboard.im;
  g_keyboard.imTried = true;
  if (!g_keyboard.imWanted || !XSupportsLocale()) return nullptr;
  XSetLocaleModifiers("");
  g_keyboard.im = XOpenIM(g_keyboard.dpy, nullptr, nullptr, nullptr);
  if (!g_keyboard.im) {
    XSetLocaleModifiers("@im=none");
    g_keyboard.im = XOpenIM(g_keyboard.dpy, nullptr, nullptr, nullptr);
  }
  return g_keyboard.im;
}

}  // namespace

XIC MakeInputContext(Window window, long* eventMask) {
  if (!InputMethod()) return nullptr;
  XIC ic = XCreateIC(g_keyboard.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                     window, XNFocusWindow, window, nullptr);
  if (!ic) return nullptr;
  long filter = 0;
  if (!XGetICValues(ic, XNFilterEvents, &filter, nullptr)) *eventMask |= filter;
  return ic;
}

void HandleKeyEvent(XKeyEvent& event, XIC ic) {
  bool down = event.type == KeyPress;
  unsigned code = event.keycode;
  if (!down) {
    auto it = g_keyboard.held.find(code);
    if (it == g_keyboard.held.end()) return;  // its press went elsewhere, or was a dead key
    stHeldKey_t key = it->second;
    g_keyboard.held.erase(it);
    InjectKey(key.vk, false, key.character);
    return;
  }
  KeySym typedSym = NoSymbol;
  std::wstring text = TypedText(event, ic, &typedSym);
  int group = XkbGroupForCoreState(event.state);
  KeySym plain = XkbKeycodeToKeysym(g_keyboard.dpy, (KeyCode)code, group, 0);
  if (plain == NoSymbol && text.empty()) {
    // A key just given a keysym can press before the mapping's notice reaches us (the server
    // passes a new mapping on to the device that typed only with its next key): ask again.
    XMappingEvent refresh{};
    refresh.type = MappingNotify;
    refresh.display = g_keyboard.dpy;
    refresh.request = MappingKeyboard;
    refresh.first_keycode = (int)code;
    refresh.count = 1;
    XRefreshKeyboardMapping(&refresh);
    text = TypedText(event, ic, &typedSym);
    plain = XkbKeycodeToKeysym(g_keyboard.dpy, (KeyCode)code, group, 0);
  }
  UINT vk = VirtualKeyOfKeysym(IsKeypadDigit(typedSym) ? typedSym : plain);
  wchar_t first = text.empty() ? 0 : text[0];
  // The layer makes the control characters itself; a printable character it did not ask for
  // would only confuse Control+letter.
  if (first && first < 0x20 && vk) first = 0;
  if (!vk) {
    if (!first) return;  // a key the layer has no name for, typing nothing
    vk = VK_PACKET;
  }
  auto held = g_keyboard.held.find(code);
  if (held != g_keyboard.held.end() && held->second.vk != vk)
    InjectKey(held->second.vk, false, held->second.character);
  g_keyboard.held[code] = stHeldKey_t{vk, first};
  InjectKey(vk, true, first);
  // An input method may commit several characters with one key: the rest as packets.
  for (size_t i = 1; i < text.size(); i++) {
    InjectKey(VK_PACKET, true, text[i]);
    InjectKey(VK_PACKET, false, text[i]);
  }
}

void ReleaseHeldKeys() {
  std::vector<stHeldKey_t> held;
  for (const auto& entry : g_keyboard.held) held.push_back(entry.second);
  g_keyboard.held.clear();
  for (const stHeldKey_t& key : held) InjectKey(key.vk, false, key.character);
}

}  // namespace Plat::X11

#endif
