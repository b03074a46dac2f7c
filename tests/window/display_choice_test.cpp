/*
 * Checks the choice between terminal and window, made from the command line, the ZUB98_DISPLAY
 * variable and what the program is attached to. Any of the window options picks the window even on
 * a terminal. Without them the variable decides, and when that is empty the window needs a display
 * and neither input nor output on a terminal.
 */
#include "platform/window/display_choice.h"

#include <gtest/gtest.h>

namespace zub::platform {
namespace {

struct ChoiceCase {
  std::vector<std::string> arguments;
  DisplaySetting setting;
  bool window;
  // 0 when no scale was asked for.
  int scale;
  bool fullscreen;
  // What ChooseDisplay leaves in the vector: its own options are taken out, the others stay for
  // the program.
  std::vector<std::string> rest;
};

// After the variable come: input is a terminal, output is a terminal, a display is there.
constexpr DisplaySetting kTerminal{"", true, true, true};
constexpr DisplaySetting kDesktop{"", false, false, true};

TEST(DisplayChoice, OptionsVariableAndTheDesktopRule) {
  const ChoiceCase cases[] = {
      {{}, kTerminal, false, 0, false, {}},
      {{"--window", "-e"}, kTerminal, true, 0, false, {"-e"}},
      {{"--scale", "3"}, kTerminal, true, 3, false, {}},
      {{"--scale=2", "?"}, kTerminal, true, 2, false, {"?"}},
      {{"--fullscreen"}, kTerminal, true, 0, true, {}},
      {{}, {"window", true, true, true}, true, 0, false, {}},
      // From a desktop menu: neither input nor output a terminal, a display there.
      {{}, kDesktop, true, 0, false, {}},
      {{}, {"terminal", false, false, true}, false, 0, false, {}},
      {{}, {"", false, false, false}, false, 0, false, {}},
      // Piped: `zub98dos ? | cat` keeps the plain output.
      {{"?"}, {"", true, false, true}, false, 0, false, {"?"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    DisplayChoice choice = ChooseDisplay(arguments, c.setting);
    SCOPED_TRACE(testing::PrintToString(c.arguments) +
                 " ZUB98_DISPLAY=" + std::string(c.setting.variable));
    EXPECT_TRUE(choice.error.empty());
    EXPECT_EQ(choice.window, c.window);
    EXPECT_EQ(choice.scale, c.scale);
    EXPECT_EQ(choice.fullscreen, c.fullscreen);
    EXPECT_EQ(arguments, c.rest);
  }
}

TEST(DisplayChoice, ABadScaleIsAnError) {
  // Value missing, too small, too large, and followed by a letter. The first entry spells out its
  // type so that the list's element type can be deduced.
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"--scale"}, {"--scale", "0"}, {"--scale=17"}, {"--scale", "2x"}}) {
    EXPECT_FALSE(ChooseDisplay(arguments, kTerminal).error.empty()) << arguments.size();
  }
}

}  // namespace
}  // namespace zub::platform
