// The keyboard layout (US): which character a key types, and which key types a character.
// Layer-internal; TranslateMessage and the typing of text by tests share it.
#pragma once

#include "platform/base/Types.h"

namespace Plat {

// The character a key-down of vk types with the modifier state in keys (a 256-byte key state:
// 0x80 down, 0x01 toggled), or 0. given is the character a key carries itself (VK_PACKET, or a
// display that knows better), used unless Control makes a control character.
wchar_t CharacterOfKey(UINT vk, wchar_t given, const BYTE* keys);
// The key (and whether Shift is needed) that types c; false when no key of the layout does.
bool KeyOfCharacter(wchar_t c, UINT* vk, bool* shift);

}  // namespace Plat
