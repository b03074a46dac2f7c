// The window's pictures of known screens, drawn through SDL's offscreen driver
// and read back from the renderer, compared pixel for pixel with the PNG files
// in golden/. After an intended change, tests/window/update-goldens.sh writes
// them anew (ZUB_UPDATE_GOLDENS=1); the main screen's file is also the
// picture the README shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "console/console.h"
#include "console/message_box.h"
#include "platform/window/png_file.h"
#include "platform/window/window_backend.h"
#include "shell/main_program.h"
#include "state/cycle.h"
#include "support/test_support.h"

namespace zub {
namespace {

namespace fs = std::filesystem;
using platform::Picture;

const fs::path kGoldenDir = fs::path(ZUB_SOURCE_DIR) / "tests/window/golden";

// Seconds at which both blink phases are on, and at which text blink is off
// (frame 16) while the cursor is on again.
constexpr double kPhasesOn = 0.001;
constexpr double kTextBlinkOff = 16.5 / 70.0;

class GoldenPicture : public ::testing::Test {
 protected:
  // The window of `screen` at scale 1, as the renderer holds it.
  Picture Render(const platform::VirtualScreen& screen, double seconds) {
    std::string error;
    auto window = platform::WindowBackend::Create(
        {.scale = 1, .clock = [seconds] { return seconds; }}, error);
    if (!window) {
      ADD_FAILURE() << "no offscreen window: " << error;
      return {};
    }
    window->Present(screen);
    Picture picture = window->ReadWindow();
    ExpectPictureInWindow(window->Shown(), picture);
    window->Shutdown(screen);
    return picture;
  }

  // The picture (what F12 saves) is the window's content without the black bars.
  static void ExpectPictureInWindow(const Picture& shown, const Picture& window) {
    ASSERT_EQ(shown.width, window.width);
    const int top = (window.height - shown.height) / 2;
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        if (shown.pixels[static_cast<size_t>(y * shown.width + x)] !=
            window.pixels[static_cast<size_t>((y + top) * window.width + x)]) {
          FAIL() << "the picture and the window differ at " << x << ", " << y;
        }
      }
    }
  }

  void ExpectGolden(const platform::VirtualScreen& screen, double seconds,
                    const std::string& name) {
    const Picture picture = Render(screen, seconds);
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 400);
    const std::string path = (kGoldenDir / (name + ".png")).string();
    if (std::getenv("ZUB_UPDATE_GOLDENS")) {
      ASSERT_TRUE(platform::WritePngFile(path, picture)) << path;
      return;
    }
    auto golden = platform::ReadPngFile(path);
    ASSERT_TRUE(golden) << "no golden picture " << path;
    if (*golden == picture) return;
    const std::string actual = (fs::temp_directory_path() / ("window-" + name + ".png")).string();
    EXPECT_TRUE(platform::WritePngFile(actual, picture)) << actual;
    size_t first = 0;
    while (first < picture.pixels.size() && first < golden->pixels.size() &&
           picture.pixels[first] == golden->pixels[first]) {
      ++first;
    }
    ADD_FAILURE() << name << " differs from " << path << " first at x " << first % 640 << ", y "
                  << first / 640 << "; the window drew " << actual;
  }

  test::ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
  test::HeadlessMachine h;
};

// The program on the sample database up to its first wait for a key.
void RunSampleUntilKey(platform::Machine& m, const std::string& commandLine) {
  const fs::path sample = fs::path(ZUB_BINARY_DIR) / "sample";
  if (!fs::exists(sample / "zub98dos.zbm")) GTEST_SKIP() << "no sample database in " << sample;
  test::TempDir copy, temp;
  fs::copy(sample, copy.path(), fs::copy_options::recursive);
  test::ScopedCwd cwd{copy.path()};
  test::ScopedEnv tempVar{"TEMP", temp.path().string()};
  EXPECT_THROW(shell::RunProgram(m, commandLine), platform::NoMoreInput);
}

TEST_F(GoldenPicture, TheMainScreenOfTheSampleInItsOwnFontAndColours) {
  RunSampleUntilKey(h.machine, "");
  if (IsSkipped()) return;
  ASSERT_EQ(h.machine.screen.rows, 33);
  ExpectGolden(h.machine.screen, kPhasesOn, "main_screen");
}

TEST_F(GoldenPicture, TheDacPaletteOfThePaletteOption) {
  RunSampleUntilKey(h.machine, "-pal");
  if (IsSkipped()) return;
  ExpectGolden(h.machine.screen, kPhasesOn, "palette_option");
}

TEST_F(GoldenPicture, AMessageBoxInTheBuiltInFontOf25Rows) {
  state::Cycle c;
  console::MessageBoxArgs args{
      .text = std::string("Delete the file?") + '\r' + "It cannot be undone.",
      .mode = console::MessageBoxMode::DrawOnly,
      .title = "ZUB98-DOS - Question",
      .footer = "Y/N"};
  console::MessageBox(h.machine, c, args);
  ExpectGolden(h.machine.screen, kPhasesOn, "message_box");
}

// Blinking text on every background, and its characters gone in the off phase.
TEST_F(GoldenPicture, BlinkingTextInBothPhases) {
  console::SetTextMode(h.machine, 25);
  for (int bg = 0; bg < 8; ++bg) {
    console::Locate(h.machine, 2 + bg, 3);
    console::SetColor(h.machine, 16 + 15 - bg, bg);
    console::Write(h.machine,
                   "Blinking \x01\x02 text \xDB\xB1 on background " + std::to_string(bg));
  }
  console::SetColor(h.machine, 7, 0);
  console::Locate(h.machine, 12, 3);
  console::Write(h.machine, "Steady text");
  ExpectGolden(h.machine.screen, kPhasesOn, "blink_on");
  ExpectGolden(h.machine.screen, kTextBlinkOff, "blink_off");
}

// The cursor's scan lines: the BIOS's 6-7 scaled to the 16-line cell, a block
// in the 8-line font of 50 rows, and every character of the font beside it.
TEST_F(GoldenPicture, TheCursorAndTheBuiltInFonts) {
  for (int rows : {25, 50}) {
    console::SetTextMode(h.machine, rows);
    for (int code = 0; code < 256; ++code) {
      console::Locate(h.machine, 2 + code / 32, 3 + 2 * (code % 32));
      console::SetColor(h.machine, 1 + code % 15, 0);
      console::Write(h.machine, std::string(1, code == 7 || code == 9 || code == 10 || code == 13
                                                   ? ' '
                                                   : static_cast<char>(code)));
    }
    console::ShowCursor(h.machine, true);
    if (rows == 50) console::SetCursorShape(h.machine, 0, 7);
    console::Locate(h.machine, 12, 10);
    console::SetColor(h.machine, 14, 1);
    console::Write(h.machine, "Cursor:");
    ExpectGolden(h.machine.screen, kPhasesOn, "cursor_" + std::to_string(rows));
  }
}

// At scale 2 each pixel is a 2 x 2 block; after a change the window holds
// what a whole new drawing would, though only the changed cells were sent.
TEST_F(GoldenPicture, ChangesAtScale2LeaveTheWindowAsAWholeDrawing) {
  console::SetTextMode(h.machine, 25);
  console::SetColor(h.machine, 14, 1);
  console::Locate(h.machine, 5, 10);
  console::Write(h.machine, "Before");
  std::string error;
  auto window =
      platform::WindowBackend::Create({.scale = 2, .clock = [] { return kPhasesOn; }}, error);
  ASSERT_TRUE(window) << error;
  window->Present(h.machine.screen);
  console::Locate(h.machine, 20, 70);
  console::Write(h.machine, "After");
  window->Present(h.machine.screen);
  const Picture changed = window->ReadWindow();
  const Picture scale1 = window->Shown();
  window.reset();

  auto fresh =
      platform::WindowBackend::Create({.scale = 2, .clock = [] { return kPhasesOn; }}, error);
  ASSERT_TRUE(fresh) << error;
  fresh->Present(h.machine.screen);
  EXPECT_TRUE(fresh->ReadWindow() == changed);
  ASSERT_EQ(changed.width, 1280);
  ASSERT_EQ(changed.height, 800);
  for (int y = 0; y < 800; ++y) {
    for (int x = 0; x < 1280; ++x) {
      ASSERT_EQ(changed.pixels[static_cast<size_t>(y * 1280 + x)],
                scale1.pixels[static_cast<size_t>(y / 2 * 640 + x / 2)])
          << x << ", " << y;
    }
  }
}

// The row scan moves the picture up by pixel lines, as the scrolling text uses it.
TEST_F(GoldenPicture, ARowScanOffsetOfFiveLines) {
  console::SetTextMode(h.machine, 25);
  for (int row = 1; row <= 25; ++row) {
    console::Locate(h.machine, row, 1 + row);
    console::SetColor(h.machine, 1 + row % 15, row % 8 == (1 + row % 15) % 8 ? 0 : row % 8);
    console::Write(h.machine, "Row " + std::to_string(row) + " of the scrolling text");
  }
  console::SetRowScan(h.machine, 5);
  ExpectGolden(h.machine.screen, kPhasesOn, "row_scan");
}

}  // namespace
}  // namespace zub
