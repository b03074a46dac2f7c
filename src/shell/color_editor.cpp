#include "shell/color_editor.h"

#include <string>

#include "console/box.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/line_editor.h"
#include "console/resource_texts.h"
#include "console/slot_colors.h"
#include "platform/ascii_text.h"
#include "screens/system_screen.h"
#include "shell/settings_values.h"

namespace zub::shell {
namespace {

using console::ResourceText;
using platform::Machine;
using state::Cycle;

constexpr int kBoxColumn = 10;
constexpr int kBoxRow = 2;
constexpr int kBoxWidth = 60;
constexpr int kBoxHeight = 24;
constexpr int kTextColumn = 12;
constexpr int kForeRow = 23;
constexpr int kBackRow = 24;
constexpr int kExampleEnd = 63;   // the list's examples end in this column
constexpr int kEditExample = 57;  // the example beside the colour rows
constexpr char kFullBlock = '\xDB';

// The blank rows of the prompt and every slot with its name and its example.
void DrawSlotList(Machine& m, Cycle& c) {
  console::UseSlotColors(m, c, state::color::kChoiceList);
  console::WriteClipped(m, kForeRow, kTextColumn, std::string(56, ' '));
  console::WriteClipped(m, kBackRow, kTextColumn, std::string(56, ' '));
  const std::string example = ResourceText(c, 227, "Example");
  for (int s = 0; s < kEditableSlots; ++s) {
    console::UseSlotColors(m, c, state::color::kChoiceList);
    console::WriteClipped(
        m, 4 + s, kTextColumn,
        std::to_string(s) + ". " + console::PadOrCut(ResourceText(c, 235 + s, ""), 47));
    console::UseSlotColors(m, c, static_cast<state::color::Slot>(s));
    console::WriteClipped(m, 4 + s, kExampleEnd - static_cast<int>(example.size()) + 1, example);
  }
}

// The slot number typed after the prompt, or -1 when the editor is to close:
// Esc, an empty or blank field, or a number outside 0-17. Text that is no number
// counts as 0.
int AskSlotNumber(Machine& m, Cycle& c) {
  console::UseSlotColors(m, c, state::color::kChoiceList);
  console::WriteClipped(m, kForeRow, kTextColumn, ResourceText(c, 230, "Change #?"));
  std::string field;
  int exitKey = 0;
  int insertMode = 0;
  console::EditLine(m, c, field, 5, exitKey, 3, insertMode);
  if (exitKey == console::key::kEsc || platform::TrimBlanks(field).empty()) return -1;
  const int slot = LeadingNumber(field);
  return slot >= 0 && slot < kEditableSlots ? slot : -1;
}

// One row of colour cells: a full block in each colour, an "X" on black (on
// light grey for black itself) at the current one, blinking while the row is
// the active one.
void DrawColorRow(Machine& m, Cycle& c, int row, const std::string& label, int colors, int current,
                  bool active) {
  console::UseSlotColors(m, c, state::color::kChoiceList);
  console::WriteClipped(m, row, kTextColumn, label);
  const int boxBackground = c.ColorTable[state::color::kChoiceList].bg;
  for (int colour = 0; colour < colors; ++colour) {
    if (colour == current) {
      console::SetColor(m, colour + (active ? 16 : 0), colour == 0 ? 7 : 0);
      console::Write(m, "X");
    } else {
      console::SetColor(m, colour, boxBackground);
      console::Write(m, std::string(1, kFullBlock));
    }
  }
}

// The arrow keys change slot s until Enter or Esc, which both keep the change.
void EditSlot(Machine& m, Cycle& c, int s) {
  int fg = c.ColorTable[s].fg;
  int bg = c.ColorTable[s].bg;
  bool foreActive = true;
  for (;;) {
    DrawColorRow(m, c, kForeRow, ResourceText(c, 228, "Fore color: "), 16, fg, foreActive);
    DrawColorRow(m, c, kBackRow, ResourceText(c, 229, "Back color: "), 8, bg, !foreActive);
    console::SetColor(m, fg, bg);
    console::WriteClipped(m, kForeRow, kEditExample, ResourceText(c, 227, "Example"));
    const int code = console::KeyCode(console::WaitForKey(m));
    int& value = foreActive ? fg : bg;
    const int highest = foreActive ? 15 : 7;
    if (code == console::key::kEnter || code == console::key::kEsc) break;
    if (code == console::key::kUp || code == console::key::kDown) foreActive = !foreActive;
    if (code == console::key::kRight && value < highest) ++value;
    if (code == console::key::kLeft && value > 0) --value;
  }
  c.ColorTable[s] = {fg, bg};
}

}  // namespace

void ColorEditor(Machine& m, Cycle& c) {
  screens::SystemScreen(m, c, 6);
  console::DrawBoxArgs box{.column = kBoxColumn,
                           .row = kBoxRow,
                           .width = kBoxWidth,
                           .height = kBoxHeight,
                           .style = 2,
                           .foreground = c.ColorTable[state::color::kChoiceList].fg,
                           .background = c.ColorTable[state::color::kChoiceList].bg,
                           .title = ResourceText(c, 225, "Colors"),
                           .footer = ResourceText(c, 226, ""),
                           .saveSlot = -1};
  console::DrawBox(m, box);
  for (;;) {
    DrawSlotList(m, c);
    const int slot = AskSlotNumber(m, c);
    if (slot < 0) break;
    EditSlot(m, c, slot);
  }
  console::RestoreScreen(m, box.saveSlot);
}

}  // namespace zub::shell
