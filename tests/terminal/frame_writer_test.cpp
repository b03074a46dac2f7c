#include "platform/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/cp437.h"
#include "platform/terminal/terminal_colors.h"

namespace zub::platform {
namespace {

TEST(TerminalColors, DepthFollowsColortermTermAndDescription) {
  struct Case {
    const char* colorterm;
    const char* term;
    int colors;
    ColorDepth depth;
  } cases[] = {
      {"truecolor", "xterm", 8, ColorDepth::TrueColor},
      {"24bit", "tmux-256color", 256, ColorDepth::TrueColor},
      {"", "xterm-256color", 256, ColorDepth::Indexed256},
      {"", "screen-256color", 0, ColorDepth::Indexed256},
      {"", "xterm", 8, ColorDepth::Sixteen},
      {"", "screen", 8, ColorDepth::Sixteen},
      {"", "linux", 8, ColorDepth::Eight},
      {"", "vt100", -1, ColorDepth::Eight},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseColorDepth(c.colorterm, c.term, c.colors), c.depth) << c.term;
  }
}

TEST(TerminalColors, StandardColoursMapToTheirOwnSlots) {
  VirtualScreen screen;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Nearest16(ShownColor(screen, i)), i) << i;
  struct Case {
    int color;
    bool background;
    ColorDepth depth;
    std::string sgr;
  } cases[] = {
      // Bright yellow stays a colour of its own, never bold of brown.
      {14, false, ColorDepth::Sixteen, "93"},
      {6, false, ColorDepth::Sixteen, "33"},
      {1, true, ColorDepth::Sixteen, "44"},
      {12, true, ColorDepth::Sixteen, "101"},
      {14, false, ColorDepth::Eight, "1;33"},
      {4, true, ColorDepth::Eight, "41"},
      {14, false, ColorDepth::TrueColor, "38;2;255;255;85"},
      {6, true, ColorDepth::TrueColor, "48;2;170;85;0"},
      {15, false, ColorDepth::Indexed256, "38;5;231"},
      {0, true, ColorDepth::Indexed256, "48;5;16"},
      {8, false, ColorDepth::Indexed256, "38;5;240"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SgrColor(ShownColor(screen, c.color), c.background, c.depth), c.sgr) << c.color;
  }
}

TEST(TerminalColors, PaletteAndDacChangeWhatIsShown) {
  Machine m;
  console::SetPaletteRegister(m, 1, 12);  // colour 1 shows DAC register 12
  console::SetDacColor(m, 12, 63, 32, 0);
  EXPECT_EQ(SgrColor(ShownColor(m.screen, 1), false, ColorDepth::TrueColor), "38;2;255;130;0");
  EXPECT_EQ(SgrColor(ShownColor(m.screen, 1), false, ColorDepth::Indexed256), "38;5;208");
  EXPECT_EQ(Nearest16(ShownColor(m.screen, 1)), 6);  // brown is the nearest of sixteen
}

void ScreenWith(Machine& m, std::string_view text, int fg, int bg) {
  console::SetTextMode(m, 25);
  console::SetColor(m, fg, bg);
  console::Write(m, text);
}

TEST(FrameWriter, FirstFrameRedrawsAllAndUnchangedFrameSendsNothing) {
  Machine m;
  ScreenWith(m, "A", 7, 0);
  Frame frame = BuildFrame(m.screen);
  std::string all = DrawFrameChanges(Frame{}, frame, ColorDepth::Sixteen);
  EXPECT_EQ(all.rfind("\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;37;40mA ", 0), 0u);
  EXPECT_EQ(DrawFrameChanges(frame, frame, ColorDepth::Sixteen), "");
}

TEST(FrameWriter, SendsOnlyChangedCellsAndColourChanges) {
  Machine m;
  ScreenWith(m, "", 7, 0);
  Frame before = BuildFrame(m.screen);
  console::Locate(m, 3, 10);
  console::SetColor(m, 14, 1);
  console::Write(m, "\xc9\xcd");  // box corner and line
  console::SetColor(m, 30, 4);     // blinking yellow on red
  console::Write(m, "!");
  console::Locate(m, 25, 80);
  console::Write(m, "z");
  std::string out = DrawFrameChanges(before, BuildFrame(m.screen), ColorDepth::Sixteen);
  EXPECT_EQ(out,
            "\x1b[3;10H\x1b[0;93;44m\xe2\x95\x94\xe2\x95\x90"
            "\x1b[0;93;41;5m!"
            "\x1b[25;80Hz\x1b[0m");  // same colours: no new SGR
}

TEST(FrameWriter, ShowsTheVisiblePageWithAllCp437Glyphs) {
  Machine m;
  console::SetTextMode(m, 25);
  m.screen.At(0, 1, 1).ch = 'X';
  console::SetPages(m, 0, 1);
  for (int i = 0; i < 256; ++i) m.screen.At(1, 1 + i / 80, 1 + i % 80).ch = static_cast<uint8_t>(i);
  Frame frame = BuildFrame(m.screen);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(frame.At(1 + i / 80, 1 + i % 80).glyph, Cp437ToUnicode(static_cast<uint8_t>(i)));
  }
  EXPECT_EQ(frame.At(1, 1).glyph, U' ');  // code 0 of page 1, not page 0's X
  EXPECT_EQ(frame.At(3, 60).glyph, U'\u2588');  // code 219, the full block
}

}  // namespace
}  // namespace zub::platform
