#include "platform/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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
  console::SetColor(m, 30, 4);    // blinking yellow on red
  console::Write(m, "!");
  console::Locate(m, 25, 80);
  console::Write(m, "z");
  std::string out = DrawFrameChanges(before, BuildFrame(m.screen), ColorDepth::Sixteen);
  EXPECT_EQ(out,
            "\x1b[3;10H\x1b[0;93;44m\xe2\x95\x94\xe2\x95\x90"
            "\x1b[0;93;41;5m!"
            "\x1b[25;80Hz\x1b[0m");  // same colours: no new SGR
}

// A small terminal for the frame writer's output: cursor moves, SGR (kept as
// the sequence in force for each cell), clearing, scroll regions with index and
// reverse index, and UTF-8 text with autowrap off.
class TinyTerminal {
 public:
  explicit TinyTerminal(int rows)
      : rows_(rows), cells_(static_cast<size_t>(rows) * kStandardColumns) {}

  void Feed(const std::string& out) {
    for (size_t i = 0; i < out.size();) {
      if (out.compare(i, 2, "\x1bM") == 0) {
        if (row_ == top_) ScrollDown();
        else --row_;
        i += 2;
      } else if (out.compare(i, 2, "\x1b[") == 0) {
        const size_t end = out.find_first_of("HmJrlh", i + 2);
        Csi(out[end], out.substr(i + 2, end - i - 2), out.substr(i, end - i + 1));
        i = end + 1;
      } else if (out[i] == '\n') {
        if (row_ == bottom_) ScrollUp();
        else ++row_;
        ++i;
      } else {
        size_t n = 1;
        while (i + n < out.size() && (static_cast<uint8_t>(out[i + n]) & 0xC0) == 0x80) ++n;
        At(row_, column_) = {out.substr(i, n), pen_};
        column_ = std::min(column_ + 1, kStandardColumns);
        i += n;
      }
    }
  }
  bool operator==(const TinyTerminal& o) const { return cells_ == o.cells_; }

 private:
  struct Cell {
    std::string glyph = " ", pen = "\x1b[0m";
    bool operator==(const Cell&) const = default;
  };
  Cell& At(int row, int column) {
    return cells_[static_cast<size_t>((row - 1) * kStandardColumns + column - 1)];
  }
  void Csi(char final, const std::string& params, const std::string& whole) {
    int a = 0, b = 0;
    std::sscanf(params.c_str(), "%d;%d", &a, &b);
    if (final == 'H') {
      row_ = std::max(a, 1);
      column_ = std::max(b, 1);
    } else if (final == 'm') {
      pen_ = whole;
    } else if (final == 'J') {
      for (auto& c : cells_) c = {" ", pen_};
    } else if (final == 'r') {
      top_ = params.empty() ? 1 : a;
      bottom_ = params.empty() ? rows_ : b;
      row_ = column_ = 1;
    }
  }
  // A line that comes in blank has the colours in force, which the frame does not know.
  void ScrollUp() {
    for (int r = top_; r < bottom_; ++r)
      for (int c = 1; c <= kStandardColumns; ++c) At(r, c) = At(r + 1, c);
    for (int c = 1; c <= kStandardColumns; ++c) At(bottom_, c) = {"?", pen_};
  }
  void ScrollDown() {
    for (int r = bottom_; r > top_; --r)
      for (int c = 1; c <= kStandardColumns; ++c) At(r, c) = At(r - 1, c);
    for (int c = 1; c <= kStandardColumns; ++c) At(top_, c) = {"?", pen_};
  }

  int rows_, row_ = 1, column_ = 1, top_ = 1, bottom_;
  std::vector<Cell> cells_;
  std::string pen_ = "\x1b[0m";
};

// A list box beside a panel that stays put: its rows move up or down by one and
// a new row comes in, as the game list scrolls. The terminal fed the changes
// from the last frame shows what a full drawing of the new frame shows, and
// scrolling sends fewer bytes than redrawing the rows.
TEST(FrameWriter, ScrolledRegionEndsAsTheFullDrawing) {
  Machine m;
  console::SetTextMode(m, 33);
  static const std::string kWords[] = {"Dragon", "quest", "Star", "racer", "Legend", "of", "Zed"};
  auto drawList = [&](int top) {
    for (int r = 0; r < 28; ++r) {
      console::Locate(m, 3 + r, 2);
      console::SetColor(m, r + top == 40 ? 15 : 7, r + top == 40 ? 1 : 0);
      const unsigned n = static_cast<unsigned>(r + top) * 2654435761u;
      std::string name = kWords[n % 7] + " " + kWords[(n >> 8) % 7] + " " + std::to_string(n % 977);
      name.resize(40, ' ');
      console::Write(m, name);
    }
  };
  for (int r = 1; r <= 33; ++r) {
    console::Locate(m, r, 50);
    console::SetColor(m, 14, 1);
    console::Write(m, "panel line " + std::to_string(r));
  }
  for (int by : {1, -1, 1, 1}) {
    static int top = 30;
    drawList(top);
    const Frame before = BuildFrame(m.screen);
    top += by;
    drawList(top);
    const Frame after = BuildFrame(m.screen);
    TinyTerminal shown(33), full(33);
    shown.Feed(DrawFrameChanges(Frame{}, before, ColorDepth::Sixteen));
    const std::string scrolled = DrawFrameChanges(before, after, ColorDepth::Sixteen, {}, true);
    shown.Feed(scrolled);
    full.Feed(DrawFrameChanges(Frame{}, after, ColorDepth::Sixteen));
    EXPECT_TRUE(shown == full) << by;
    EXPECT_NE(scrolled.find("\x1b[r"), std::string::npos);
    // The panel moved with the region and is drawn again, the list rows are not.
    EXPECT_LT(scrolled.size() * 3, DrawFrameChanges(before, after, ColorDepth::Sixteen).size() * 2);
  }
  // A change that is no move keeps to the cells.
  const Frame before = BuildFrame(m.screen);
  console::Locate(m, 5, 5);
  console::Write(m, "x");
  EXPECT_EQ(DrawFrameChanges(before, BuildFrame(m.screen), ColorDepth::Sixteen, {}, true),
            DrawFrameChanges(before, BuildFrame(m.screen), ColorDepth::Sixteen));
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
  EXPECT_EQ(frame.At(1, 1).glyph, U' ');        // code 0 of page 1, not page 0's X
  EXPECT_EQ(frame.At(3, 60).glyph, U'\u2588');  // code 219, the full block
}

}  // namespace
}  // namespace zub::platform
