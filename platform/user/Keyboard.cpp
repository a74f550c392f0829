// The US keyboard layout as tables.
#include "platform/user/Keyboard.h"

#include "platform/user/Input.h"

namespace Plat {
namespace {

// The characters of the punctuation keys, unshifted and shifted.
struct stKeyChars_t {
  UINT vk;
  wchar_t plain;
  wchar_t shifted;
};
const stKeyChars_t kPunctuation[] = {
    {VK_OEM_1, L';', L':'},     {VK_OEM_PLUS, L'=', L'+'},   {VK_OEM_COMMA, L',', L'<'},
    {VK_OEM_MINUS, L'-', L'_'}, {VK_OEM_PERIOD, L'.', L'>'}, {VK_OEM_2, L'/', L'?'},
    {VK_OEM_3, L'`', L'~'},     {VK_OEM_4, L'[', L'{'},      {VK_OEM_5, L'\\', L'|'},
    {VK_OEM_6, L']', L'}'},     {VK_OEM_7, L'\'', L'"'},     {VK_SPACE, L' ', L' '},
};
// Keys of the number pad, which type the same with or without Shift.
const stKeyChars_t kNumberPad[] = {
    {VK_MULTIPLY, L'*', L'*'}, {VK_ADD, L'+', L'+'},    {VK_SUBTRACT, L'-', L'-'},
    {VK_DECIMAL, L'.', L'.'},  {VK_DIVIDE, L'/', L'/'},
};
// Keys whose character does not depend on Shift.
const stKeyChars_t kControlKeys[] = {
    {VK_RETURN, 13, 13},
    {VK_TAB, 9, 9},
    {VK_ESCAPE, 27, 27},
    {VK_BACK, 8, 8},
};
// Control with these keys types a control character (0: none for that Shift state).
const stKeyChars_t kControlChars[] = {
    {VK_OEM_4, 27, 27},  {VK_OEM_5, 28, 28},     {VK_OEM_6, 29, 29}, {VK_BACK, 127, 127},
    {VK_RETURN, 10, 10}, {VK_SPACE, L' ', L' '}, {'6', 0, 30},       {VK_OEM_MINUS, 0, 31},
};
const wchar_t kShiftedDigits[] = L")!@#$%^&*(";

}  // namespace

wchar_t CharacterOfKey(UINT vk, wchar_t given, const BYTE* keys) {
  bool shift = keys[VK_SHIFT] & 0x80;
  bool control = keys[VK_CONTROL] & 0x80;
  bool alt = keys[VK_MENU] & 0x80;
  bool caps = keys[VK_CAPITAL] & 0x01;
  if (control && !alt) {
    if (vk >= 'A' && vk <= 'Z') return (wchar_t)(vk - 'A' + 1);
    for (const auto& k : kControlChars)
      if (k.vk == vk) return shift ? k.shifted : k.plain;
    return 0;
  }
  if (given) return given;
  if (vk >= 'A' && vk <= 'Z') return (wchar_t)((shift != caps) ? vk : vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : (wchar_t)vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return (wchar_t)('0' + vk - VK_NUMPAD0);
  for (const auto& k : kPunctuation)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  for (const auto& k : kControlKeys)
    if (k.vk == vk) return k.plain;
  for (const auto& k : kNumberPad)
    if (k.vk == vk) return k.plain;
  return 0;
}

bool KeyOfCharacter(wchar_t c, UINT* vk, bool* shift) {
  *shift = false;
  if (c >= L'a' && c <= L'z') return *vk = (UINT)(c - L'a' + 'A'), true;
  if (c >= L'A' && c <= L'Z') return *vk = (UINT)c, *shift = true, true;
  if (c >= L'0' && c <= L'9') return *vk = (UINT)c, true;
  for (int d = 0; d < 10; d++)
    if (kShiftedDigits[d] == c) return *vk = (UINT)('0' + d), *shift = true, true;
  if (c == L'\n') c = L'\r';
  for (const auto& k : kControlKeys)
    if (k.plain == c) return *vk = k.vk, true;
  for (const auto& k : kPunctuation) {
    if (k.plain == c) return *vk = k.vk, true;
    if (k.shifted == c) return *vk = k.vk, *shift = true, true;
  }
  return false;
}

}  // namespace Plat
