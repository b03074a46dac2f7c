/*
 * Turns key presses and typed text into DOS key strings by two paths. DosKeyOfPress answers for
 * keys that type nothing and for Ctrl and Alt combinations, and gives "" for plain characters,
 * which DosKeysOfText takes from the text instead. TextIsSwallowed tells which text to drop, so
 * that one keystroke does not count twice.
 */
#include "platform/window/sdl_keys.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/dos_keys.h"

namespace zub::platform {
namespace {

std::optional<ScanCodes> ExtendedScanCodes(SDL_Keycode key, bool numLock) {
  using N = NavigationKey;
  switch (key) {
    case SDLK_UP: return NavigationScanCodes(N::Up);
    case SDLK_DOWN: return NavigationScanCodes(N::Down);
    case SDLK_LEFT: return NavigationScanCodes(N::Left);
    case SDLK_RIGHT: return NavigationScanCodes(N::Right);
    case SDLK_HOME: return NavigationScanCodes(N::Home);
    case SDLK_END: return NavigationScanCodes(N::End);
    case SDLK_PAGEUP: return NavigationScanCodes(N::PgUp);
    case SDLK_PAGEDOWN: return NavigationScanCodes(N::PgDn);
    case SDLK_INSERT: return NavigationScanCodes(N::Ins);
    case SDLK_DELETE: return NavigationScanCodes(N::Del);
    default: break;
  }
  // The F-key codes run in sequence, so F3 gives 2 + 1 = 3.
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return FunctionKeyScanCodes(static_cast<int>(key - SDLK_F1) + 1);
  if (numLock) return std::nullopt;  // the keypad types digits
  switch (key) {
    case SDLK_KP_8: return NavigationScanCodes(N::Up);
    case SDLK_KP_2: return NavigationScanCodes(N::Down);
    case SDLK_KP_4: return NavigationScanCodes(N::Left);
    case SDLK_KP_6: return NavigationScanCodes(N::Right);
    case SDLK_KP_7: return NavigationScanCodes(N::Home);
    case SDLK_KP_1: return NavigationScanCodes(N::End);
    case SDLK_KP_9: return NavigationScanCodes(N::PgUp);
    case SDLK_KP_3: return NavigationScanCodes(N::PgDn);
    case SDLK_KP_0: return NavigationScanCodes(N::Ins);
    case SDLK_KP_PERIOD: return NavigationScanCodes(N::Del);
    default: return std::nullopt;
  }
}

std::string Char(int code) { return std::string(1, static_cast<char>(code)); }

}  // namespace

std::string DosKeyOfPress(SDL_Keycode key, uint16_t modifiers) {
  const bool shift = modifiers & KMOD_SHIFT, ctrl = modifiers & KMOD_CTRL;
  const bool alt = modifiers & KMOD_LALT;
  // Extended keys come first, with all three modifiers left to ModifiedKey; the switch below sees
  // only the other keys.
  if (auto codes = ExtendedScanCodes(key, modifiers & KMOD_NUM)) {
    return ModifiedKey(*codes, shift, ctrl, alt);
  }
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Char(ctrl ? 10 : 13);
    case SDLK_ESCAPE: return Char(27);
    case SDLK_BACKSPACE: return Char(ctrl ? 127 : 8);
    case SDLK_TAB: return shift ? ExtendedKey(15) : Char(9);
    default: break;
  }
  if (key >= SDLK_a && key <= SDLK_z) {
    // Alt is tested before Ctrl, so both together give the Alt key. The result is dereferenced
    // untested: AltScanCode must have a code for every letter, and for the digits below.
    if (alt) return ExtendedKey(*AltScanCode(static_cast<char>(key)));
    // Letters count from 1, so Ctrl+C gives 2 + 1 = 3.
    if (ctrl) return Char(static_cast<int>(key - SDLK_a) + 1);
  }
  if (key >= SDLK_0 && key <= SDLK_9 && alt)
    return ExtendedKey(*AltScanCode(static_cast<char>(key)));
  if (ctrl && !alt) {
    switch (key) {
      case SDLK_LEFTBRACKET: return Char(27);
      case SDLK_BACKSLASH: return Char(28);
      case SDLK_RIGHTBRACKET: return Char(29);
      default: break;
    }
  }
  return "";
}

// The right Alt is not in the mask, so characters typed with AltGr pass.
bool TextIsSwallowed(uint16_t modifiers) { return modifiers & (KMOD_CTRL | KMOD_LALT); }

std::string DosKeysOfText(std::string_view utf8) {
  std::string keys;
  while (!utf8.empty()) {
    auto decoded = DecodeUtf8(utf8);
    if (!decoded) {
      // A malformed sequence loses one byte and decoding resumes at the next, so the text after it
      // survives.
      utf8.remove_prefix(1);
      continue;
    }
    utf8.remove_prefix(static_cast<size_t>(decoded->length));
    char32_t cp = decoded->codePoint;
    if (cp >= 0x20 && cp < 0x7F) {
      keys += static_cast<char>(cp);
    } else if (auto code = UnicodeToCp437(cp); code && *code >= 0x80) {
      // Only characters CP437 shows; a code point that maps onto a control code
      // (a smiley for Ctrl+A) must not act as one.
      keys += static_cast<char>(*code);
    }
  }
  return keys;
}

}  // namespace zub::platform
