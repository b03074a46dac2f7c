#include "modules/scroll_text.h"

#include <algorithm>
#include <deque>

#include "console/box.h"
#include "console/console.h"
#include "console/screen_layer.h"
#include "platform/files.h"

namespace zub::modules {
namespace {

constexpr int kScrollRows = 25;
constexpr int kSteps = 16;            // pixel lines of a text row
constexpr int kTextRows = 23;         // the newest line shows on row 23, row 24 stays blank
constexpr int kBlankLinesToEnd = 25;  // after the text: blank lines until it has left
constexpr int kLineWidth = 78;
constexpr int kShownPage = 0;
constexpr int kDrawPage = 7;
constexpr double kClockSlack = 1e-6;  // the clock's rounding, so no wait can stall

// The delay in hundredths of a second, so that "+" and "-" never drift.
struct Speed {
  int hundredths = static_cast<int>(kScrollStepDelay * 100 + 0.5);
  double Seconds() const { return hundredths * kScrollDelayChange; }
};

// Waits until `delay` seconds have passed since `start` by the time-of-day clock,
// or the clock went back (midnight), sleeping in between rather than spinning.
void WaitSince(platform::Machine& m, double start, double delay) {
  for (;;) {
    const double now = console::Timer(m);
    if (now < start || now - start >= delay - kClockSlack) return;
    m.backend->Sleep(std::min(delay - (now - start), 0.01));
  }
}

// The shown page moves up by one text row in sixteen steps of the row scan.
void SmoothStep(platform::Machine& m, const Speed& speed) {
  for (int s = 0; s < kSteps; ++s) {
    const double start = console::Timer(m);
    console::SetRowScan(m, s);
    WaitSince(m, start, speed.Seconds());
    console::WaitRetrace(m);
  }
}

// The hidden page as the shown one will look one row higher: the lines so far,
// the newest on the last text row, each centred.
void DrawLines(platform::Machine& m, const std::deque<std::string>& lines) {
  const int firstRow = kTextRows + 1 - static_cast<int>(lines.size());
  for (int row = 1; row <= kTextRows + 1; ++row) {
    console::WriteClipped(m, row, 1, std::string(80, ' '));
    const int k = row - firstRow;
    if (k < 0 || k >= static_cast<int>(lines.size())) continue;
    const std::string& line = lines[static_cast<size_t>(k)];
    console::WriteClipped(m, row, 40 - static_cast<int>(line.size()) / 2, line);
  }
}

// False when a key other than "+" and "-" asks to stop.
bool AdjustSpeed(platform::Machine& m, Speed& speed) {
  const std::string key = console::ReadKeyNoWait(m);
  if (key.empty()) return true;
  if (key == "+") {
    if (speed.hundredths > 0) --speed.hundredths;
    return true;
  }
  if (key == "-") {
    ++speed.hundredths;
    return true;
  }
  return false;
}

void Scroll(platform::Machine& m, platform::File& in) {
  Speed speed;
  std::deque<std::string> lines;
  int blank = 0;
  for (;;) {
    std::string line;
    if (!in.ReadLine(line)) {
      line.clear();
      if (++blank >= kBlankLinesToEnd) return;
    }
    SmoothStep(m, speed);
    lines.push_back(line.substr(0, kLineWidth));
    if (static_cast<int>(lines.size()) > kTextRows) lines.pop_front();
    DrawLines(m, lines);
    console::SetRowScan(m, 0);
    console::WaitRetrace(m);
    console::CopyPage(m, kDrawPage, kShownPage);
    if (!AdjustSpeed(m, speed)) return;
  }
}

}  // namespace

void ScrollText(platform::Machine& m, state::Cycle&, const std::string& file) {
  auto in = platform::File::Open(m.drives, file, platform::OpenMode::ReadText);
  if (!in) return;
  // Setting the 25-row mode clears every display page, the save slots among
  // them, so the screen is kept whole, with its height and font, and put back.
  const platform::VirtualScreen before = m.screen;
  const bool following = m.rowsFollowHost;
  m.rowsFollowHost = false;  // 25 rows, whatever the window's size
  console::SetTextMode(m, kScrollRows);
  console::SetColor(m, 7, 0);
  console::ClearScreen(m);
  console::SetPages(m, kDrawPage, kShownPage);
  Scroll(m, *in);
  console::SetColor(m, 7, 0);
  console::SetPages(m, 0, 0);
  const uint64_t version = m.screen.version;
  m.screen = before;
  m.screen.version = version + 1;
  // Back to the window's rows, should they have changed meanwhile.
  m.rowsFollowHost = following;
  console::TakeHostSize(m);
  console::Present(m);
}

}  // namespace zub::modules
