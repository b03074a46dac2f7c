// The window's copy goes to SDL's clipboard as UTF-8 lines (SDL keeps its own
// clipboard under the offscreen driver, the window system's under X11).
#include <SDL.h>

#include <gtest/gtest.h>

#include "platform/window/window_backend.h"
#include "support/test_support.h"

namespace zub {
namespace {

TEST(WindowClipboard, CopyPutsTheLinesOnSdlsClipboardAsUtf8) {
  test::ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
  std::string error;
  auto window = platform::WindowBackend::Create({.scale = 1, .clock = [] { return 0.0; }}, error);
  ASSERT_TRUE(window) << error;
  ASSERT_TRUE(window->CopyToClipboard({"Caf\x82 level", "D00B2000 0100"}));
  char* text = SDL_GetClipboardText();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Caf\xC3\xA9 level\nD00B2000 0100");
  SDL_free(text);
}

}  // namespace
}  // namespace zub
