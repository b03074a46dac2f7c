// The scrolling display on the headless console: what each row shows, how long
// each row takes by the clock, "+" and "-", and the screen given back whole.
#include "modules/scroll_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "console/console.h"
#include "shown_frames.h"
#include "support/key_bytes.h"
#include "support/test_support.h"

namespace zub::modules {
namespace {

constexpr double kRetrace = 1.0 / 70.0;

// Seconds one text row takes with each step at `delay`: sixteen steps and the
// retrace after the row.
double RowSeconds(double delay) { return 16 * (delay + kRetrace) + kRetrace; }

std::string Row(const std::string& frame, int row) {
  std::istringstream lines(frame);
  std::string line;
  for (int r = 1; r <= row && std::getline(lines, line); ++r) {
  }
  return line;
}

class ScrollTextTest : public ::testing::Test {
 protected:
  ScrollTextTest() {
    // The program's 33-row screen with its own font, and something on it.
    console::LoadTextFont(machine, std::vector<uint8_t>(3072, 0x5A));
    console::SetColor(machine, 14, 2);
    console::Write(machine, "the cheat list");
    before = machine.screen;
  }

  double Scroll(const std::string& text) {
    const double start = backend.SecondsSinceMidnight();
    ScrollText(machine, c, dir.write("scroll.txt", text));
    return backend.SecondsSinceMidnight() - start;
  }

  void ExpectScreenAsBefore() {
    EXPECT_EQ(machine.screen.rows, 33);
    EXPECT_EQ(machine.screen.font, before.font);
    EXPECT_EQ(machine.screen.pages[0], before.pages[0]);
    EXPECT_EQ(machine.screen.attr, before.attr);
    EXPECT_EQ(machine.screen.rowScan, 0);
  }

  test::TempDir dir;
  test::ShownFramesBackend backend;
  platform::Machine machine{backend};
  state::Cycle c;
  platform::VirtualScreen before;
};

TEST_F(ScrollTextTest, LinesRiseCentredUntilTheTextHasScrolledOff) {
  const double seconds = Scroll("a\r\nlonger line\r\n" + std::string(100, 'w') + "\r\n");
  // Three lines, then blank lines until the last one has left the 24 text rows.
  EXPECT_NEAR(seconds, (3 + 24) * RowSeconds(0.03), 1e-3);
  ExpectScreenAsBefore();

  auto shows = [&](const std::vector<std::pair<int, std::string>>& rows) {
    for (const std::string& f : backend.frames) {
      bool all = true;
      for (const auto& [row, text] : rows) all = all && Row(f, row) == text;
      if (all) return true;
    }
    return false;
  };
  const std::string a = std::string(39, ' ') + "a";
  const std::string longer = std::string(34, ' ') + "longer line";
  EXPECT_TRUE(shows({{23, a}, {24, ""}}));
  EXPECT_TRUE(shows({{22, a}, {23, longer}, {24, ""}}));
  EXPECT_TRUE(shows({{21, a}, {22, longer}, {23, std::string(78, 'w')}}));  // cut to 78
  EXPECT_TRUE(shows({{1, a}}));
}

TEST_F(ScrollTextTest, PlusAndMinusChangeEveryStepAndOtherKeysEnd) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<double> delays;  // of each row shown
  };
  const std::string enter = test::KeyBytes(console::key::kEnter);
  const std::string esc = test::KeyBytes(console::key::kEsc);
  const Case cases[] = {
      {{"x"}, {0.03}},
      {{"-", "x"}, {0.03, 0.04}},
      {{"-", "-", enter}, {0.03, 0.04, 0.05}},
      {{"+", "+", "+", "+", esc}, {0.03, 0.02, 0.01, 0.0, 0.0}},  // never below 0
      {{"", "+", "-", "q"}, {0.03, 0.03, 0.02, 0.03}},            // no key: no change
  };
  for (const Case& k : cases) {
    for (const std::string& key : k.keys) {
      if (key.empty()) {
        backend.Wait(0);
      } else {
        backend.Key(key);
      }
    }
    double expected = 0;
    for (double d : k.delays) expected += RowSeconds(d);
    EXPECT_NEAR(Scroll(std::string(200, 'x') + "\r\n"), expected, 1e-3) << k.keys.size();
    EXPECT_TRUE(backend.ScriptDone());
    ExpectScreenAsBefore();
  }
}

TEST_F(ScrollTextTest, MissingFileShowsNothing) {
  ScrollText(machine, c, dir.file("missing.txt"));
  EXPECT_TRUE(backend.frames.empty());
  ExpectScreenAsBefore();
}

}  // namespace
}  // namespace zub::modules
