#include "modules/text_viewer_print.h"

#include <algorithm>

#include "console/console.h"
#include "console/message_box.h"
#include "console/resource_texts.h"
#include "modules/text_viewer_lines.h"
#include "platform/files.h"

namespace zub::modules {
namespace {

constexpr int kRuleLength = 76;
constexpr char kRuleChar = '\xC4';  // "─"

// Status port bits that stop printing: not selected (bit 4 clear), out of paper
// (bit 5 set), busy (bit 7 clear).
int PrinterErrorBits(int status) {
  int bits = 0;
  if ((status & 0x10) == 0) bits |= 0x10;
  if ((status & 0x20) != 0) bits |= 0x20;
  if ((status & 0x80) == 0) bits |= 0x80;
  return bits;
}

// The printer error box; it stays on the screen until the viewer draws again.
void ShowPrinterError(platform::Machine& m, state::Cycle& c) {
  static constexpr const char* kDefaults[] = {
      "The printer is not ready.", "Please check that it is switched on,",
      "online (selected) and has paper,", "and that the cable is plugged in.",
      "Then try printing again with F6."};
  std::string text = "\r";
  for (int k = 0; k < 5; ++k) text += console::ResourceText(c, 140 + k, kDefaults[k]) + "\r";
  // A printer file that was refused says why; the box would not tell it.
  if (!m.printer.Refusal().empty()) {
    text += "\r" + m.printer.Destination() + "\r" + m.printer.Refusal() + ": nothing printed.\r";
  }
  // A printer that is not selected is one the host was never told of.
  if ((console::PrinterStatus(m) & 0x10) == 0) {
    text += "\r" +
            console::ResourceText(c, 545, "To print, set ZUB98_PRINTER to a file or to |lpr.") +
            "\r";
  }
  const auto colors = c.ColorTable[state::color::kAlert];
  console::MessageBoxArgs box{.text = text,
                              .foreground = colors.fg,
                              .background = colors.bg,
                              .style = 1,
                              .width = -1,
                              .mode = console::MessageBoxMode::DrawOnly,
                              .title = console::ResourceText(c, 100, "*** ERROR ***"),
                              .footer = console::ResourceText(c, 1, "Press any key to continue")};
  console::MessageBox(m, c, box);
  console::WaitForKey(m);
}

// One printed line; a failure runs the print trap: the box, a key, the flag.
void PrintLine(platform::Machine& m, state::Cycle& c, std::string_view line) {
  if (c.PrintErrorFlag != 0 || console::PrinterWrite(m, line)) return;
  ShowPrinterError(m, c);
  c.PrintErrorFlag = 1;
}

}  // namespace

void PrintText(platform::Machine& m, state::Cycle& c, const std::string& file,
               int64_t startPosition) {
  c.PrintErrorFlag = 0;
  auto text = platform::File::Open(m.drives, file, platform::OpenMode::ReadBinary);
  if (!text) return;
  if (PrinterErrorBits(console::PrinterStatus(m)) != 0) {
    ShowPrinterError(m, c);
    return;
  }
  TextLineReader reader(*text, std::max<int64_t>(startPosition, 1) - 1);
  std::string line;
  int endBytes = 0;
  while (c.PrintErrorFlag == 0 && reader.Next(line, endBytes)) PrintLine(m, c, line);
  PrintLine(m, c, std::string(kRuleLength, kRuleChar));
  PrintLine(m, c,
            console::ResourceText(c, 503,
                                  "Printed with ZUB98-DOS v1.1 - free software by the "
                                  "ZUB98-DOS team"));
  PrintLine(m, c,
            console::ResourceText(c, 504, "Cheats and texts: the authors of the cheat modules"));
  // A spooler starts the job once it has all of it. A failed line was reported
  // as it was sent.
  static_cast<void>(m.printer.Close());
}

}  // namespace zub::modules
