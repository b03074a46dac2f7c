#include "platform/window/sdl_keys.h"

#include <gtest/gtest.h>

namespace zub::platform {
namespace {

std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

struct PressCase {
  SDL_Keycode key;
  uint16_t modifiers;
  std::string dos;
};

// The same codes the terminal's key parser gives for these keys.
TEST(SdlKeys, KeyPressesGiveTheDosCodesOfTheTerminalBackend) {
  const PressCase cases[] = {
      {SDLK_RETURN, KMOD_NONE, "\r"},         {SDLK_KP_ENTER, KMOD_NONE, "\r"},
      {SDLK_ESCAPE, KMOD_NONE, "\x1b"},       {SDLK_BACKSPACE, KMOD_NONE, "\b"},
      {SDLK_BACKSPACE, KMOD_LCTRL, "\x7f"},   {SDLK_TAB, KMOD_NONE, "\t"},
      {SDLK_TAB, KMOD_LSHIFT, Ext(15)},       {SDLK_UP, KMOD_NONE, Ext(72)},
      {SDLK_DOWN, KMOD_NONE, Ext(80)},        {SDLK_LEFT, KMOD_LCTRL, Ext(115)},
      {SDLK_RIGHT, KMOD_RCTRL, Ext(116)},     {SDLK_HOME, KMOD_NONE, Ext(71)},
      {SDLK_END, KMOD_LCTRL, Ext(117)},       {SDLK_PAGEUP, KMOD_NONE, Ext(73)},
      {SDLK_PAGEDOWN, KMOD_LALT, Ext(161)},   {SDLK_INSERT, KMOD_NONE, Ext(82)},
      {SDLK_DELETE, KMOD_NONE, Ext(83)},      {SDLK_F1, KMOD_NONE, Ext(59)},
      {SDLK_F10, KMOD_NONE, Ext(68)},         {SDLK_F1, KMOD_LSHIFT, Ext(84)},
      {SDLK_F2, KMOD_LCTRL, Ext(95)},         {SDLK_F3, KMOD_LALT, Ext(106)},
      {SDLK_F11, KMOD_NONE, Ext(133)},        {SDLK_F12, KMOD_LSHIFT, Ext(136)},
      {SDLK_a, KMOD_LCTRL, "\x01"},           {SDLK_z, KMOD_RCTRL, "\x1a"},
      {SDLK_q, KMOD_LALT, Ext(16)},           {SDLK_m, KMOD_LALT | KMOD_LSHIFT, Ext(50)},
      {SDLK_1, KMOD_LALT, Ext(120)},          {SDLK_0, KMOD_LALT, Ext(129)},
      {SDLK_KP_8, KMOD_NONE, Ext(72)},        {SDLK_KP_3, KMOD_NONE, Ext(81)},
      {SDLK_KP_PERIOD, KMOD_NONE, Ext(83)},
      // Keys that type text give nothing themselves: the character comes as text.
      {SDLK_a, KMOD_NONE, ""},                {SDLK_a, KMOD_LSHIFT, ""},
      {SDLK_q, KMOD_RALT, ""},                {SDLK_KP_8, KMOD_NUM, ""},
      {SDLK_SPACE, KMOD_NONE, ""},            {SDLK_LSHIFT, KMOD_LSHIFT, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosKeyOfPress(c.key, c.modifiers), c.dos)
        << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
  }
}

TEST(SdlKeys, TypedTextBecomesCp437AndLosesWhatCp437Lacks) {
  EXPECT_EQ(DosKeysOfText("aZ 9~"), "aZ 9~");
  EXPECT_EQ(DosKeysOfText("\xC3\xA4\xC3\x9F\xC3\x9C"), "\x84\xE1\x9A");  // ä ß Ü
  EXPECT_EQ(DosKeysOfText("\xE2\x98\xBA"), "");      // a smiley is Ctrl+A in CP437: not typed
  EXPECT_EQ(DosKeysOfText("\xE2\x82\xAC" "x"), "x");  // the euro sign CP437 lacks
  EXPECT_EQ(DosKeysOfText("\x7f\x01"), "");
}

TEST(SdlKeys, TextTypedWithCtrlOrTheLeftAltIsNoCharacter) {
  EXPECT_TRUE(TextIsSwallowed(KMOD_LCTRL));
  EXPECT_TRUE(TextIsSwallowed(KMOD_LALT));
  EXPECT_FALSE(TextIsSwallowed(KMOD_RALT));  // AltGr types characters
  EXPECT_FALSE(TextIsSwallowed(KMOD_LSHIFT));
}

}  // namespace
}  // namespace zub::platform
