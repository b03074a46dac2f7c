/*
 * Checks how SDL keyboard input becomes the key bytes a DOS program reads. It arrives by two
 * paths: key presses give codes for control, cursor and function keys, while typed text gives
 * characters converted from UTF-8 to CP437. For each key one path must stay silent, or a single
 * stroke would count twice.
 */
#include "platform/window/sdl_keys.h"

#include <gtest/gtest.h>

#include "support/key_bytes.h"

namespace zub::platform {
namespace {

namespace key = console::key;
using test::KeyBytes;

struct PressCase {
  SDL_Keycode key;
  uint16_t modifiers;
  // The expected key bytes, empty when the press itself gives nothing.
  std::string dos;
};

// The same codes the terminal's key parser gives for these keys.
TEST(SdlKeys, KeyPressesGiveTheDosCodesOfTheTerminalBackend) {
  // Ctrl with a letter gives its place in the alphabet, 1 for A up to 26 (0x1a) for Z. Left Alt
  // makes a DOS code but right Alt does not, since AltGr is used to type characters. The keypad
  // acts as cursor keys until Num Lock is on, and then its digits come as text.
  const PressCase cases[] = {
      {SDLK_RETURN, KMOD_NONE, KeyBytes(key::kEnter)},
      {SDLK_KP_ENTER, KMOD_NONE, KeyBytes(key::kEnter)},
      {SDLK_ESCAPE, KMOD_NONE, KeyBytes(key::kEsc)},
      {SDLK_BACKSPACE, KMOD_NONE, KeyBytes(key::kBackspace)},
      {SDLK_BACKSPACE, KMOD_LCTRL, KeyBytes(key::kCtrlBackspace)},
      {SDLK_TAB, KMOD_NONE, KeyBytes(key::kTab)},
      {SDLK_TAB, KMOD_LSHIFT, KeyBytes(key::kShiftTab)},
      {SDLK_UP, KMOD_NONE, KeyBytes(key::kUp)},
      {SDLK_DOWN, KMOD_NONE, KeyBytes(key::kDown)},
      {SDLK_LEFT, KMOD_LCTRL, KeyBytes(key::kCtrlLeft)},
      {SDLK_RIGHT, KMOD_RCTRL, KeyBytes(key::kCtrlRight)},
      {SDLK_HOME, KMOD_NONE, KeyBytes(key::kHome)},
      {SDLK_END, KMOD_LCTRL, KeyBytes(key::kCtrlEnd)},
      {SDLK_PAGEUP, KMOD_NONE, KeyBytes(key::kPgUp)},
      {SDLK_PAGEDOWN, KMOD_LALT, KeyBytes(key::kAltPgDn)},
      {SDLK_INSERT, KMOD_NONE, KeyBytes(key::kIns)},
      {SDLK_DELETE, KMOD_NONE, KeyBytes(key::kDel)},
      {SDLK_F1, KMOD_NONE, KeyBytes(key::kF1)},
      {SDLK_F10, KMOD_NONE, KeyBytes(key::kF10)},
      {SDLK_F1, KMOD_LSHIFT, KeyBytes(key::kShiftF1)},
      {SDLK_F2, KMOD_LCTRL, KeyBytes(key::kCtrlF2)},
      {SDLK_F3, KMOD_LALT, KeyBytes(key::kAltF3)},
      {SDLK_F11, KMOD_NONE, KeyBytes(key::kF11)},
      {SDLK_F12, KMOD_LSHIFT, KeyBytes(key::kShiftF12)},
      {SDLK_a, KMOD_LCTRL, "\x01"},
      {SDLK_z, KMOD_RCTRL, "\x1a"},
      {SDLK_q, KMOD_LALT, KeyBytes(key::kAltQ)},
      {SDLK_m, KMOD_LALT | KMOD_LSHIFT, KeyBytes(key::kAltM)},
      {SDLK_1, KMOD_LALT, KeyBytes(key::kAlt1)},
      {SDLK_0, KMOD_LALT, KeyBytes(key::kAlt0)},
      {SDLK_KP_8, KMOD_NONE, KeyBytes(key::kUp)},
      {SDLK_KP_3, KMOD_NONE, KeyBytes(key::kPgDn)},
      {SDLK_KP_PERIOD, KMOD_NONE, KeyBytes(key::kDel)},
      // Keys that type text give nothing themselves: the character comes as text.
      {SDLK_a, KMOD_NONE, ""},
      {SDLK_a, KMOD_LSHIFT, ""},
      {SDLK_q, KMOD_RALT, ""},
      {SDLK_KP_8, KMOD_NUM, ""},
      {SDLK_SPACE, KMOD_NONE, ""},
      {SDLK_LSHIFT, KMOD_LSHIFT, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosKeyOfPress(c.key, c.modifiers), c.dos)
        << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
  }
}

TEST(SdlKeys, TypedTextBecomesCp437AndLosesWhatCp437Lacks) {
  EXPECT_EQ(DosKeysOfText("aZ 9~"), "aZ 9~");
  EXPECT_EQ(DosKeysOfText("\xC3\xA4\xC3\x9F\xC3\x9C"), "\x84\xE1\x9A");  // ä ß Ü
  // CP437 draws pictures for the codes below 32, but as key input those codes are control keys, so
  // such a character must not be converted.
  EXPECT_EQ(DosKeysOfText("\xE2\x98\xBA"), "");  // a smiley is Ctrl+A in CP437: not typed
  EXPECT_EQ(DosKeysOfText("\xE2\x82\xAC"
                          "x"),
            "x");  // the euro sign CP437 lacks
  // Control characters, DEL among them, are dropped from text, as their keys are reported by the
  // press.
  EXPECT_EQ(DosKeysOfText("\x7f\x01"), "");
}

// Ctrl+A and left Alt+Q already gave their codes as presses, so text that comes with those
// modifiers is to be ignored.
TEST(SdlKeys, TextTypedWithCtrlOrTheLeftAltIsNoCharacter) {
  EXPECT_TRUE(TextIsSwallowed(KMOD_LCTRL));
  EXPECT_TRUE(TextIsSwallowed(KMOD_LALT));
  EXPECT_FALSE(TextIsSwallowed(KMOD_RALT));  // AltGr types characters
  EXPECT_FALSE(TextIsSwallowed(KMOD_LSHIFT));
}

}  // namespace
}  // namespace zub::platform
