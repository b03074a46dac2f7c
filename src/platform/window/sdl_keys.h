// SDL's keyboard events as the DOS keys of ReadKey, the same as the terminal
// backend gives: one CP437 character, or NUL and the scan code of an extended
// key (with Shift, Ctrl and Alt as the BIOS of an enhanced keyboard reports
// them). Characters are taken from the typed text (so every keyboard layout and
// dead key works); key presses give the keys that type no text, and Ctrl and
// Alt combinations. The left Alt key is Alt; the right one is left to the
// layout, where it types characters as AltGr.
#pragma once

#include <SDL_keyboard.h>

#include <string>
#include <string_view>

namespace zub::platform {

// The DOS key of a key press, or "" when it gives none by itself (a key that
// types a character: that comes as text).
std::string DosKeyOfPress(SDL_Keycode key, uint16_t modifiers);

// True when text typed with these modifiers held is no character of its own
// (Ctrl or Alt were held: the press gave the key).
bool TextIsSwallowed(uint16_t modifiers);

// Typed text (UTF-8) as DOS keys: each character CP437 has, control codes left out.
std::string DosKeysOfText(std::string_view utf8);

}  // namespace zub::platform
