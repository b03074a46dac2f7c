#include "shell/color_editor.h"

#include <string>

#include "console/box.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/line_editor.h"
#include "console/resource_texts.h"
#include "console/screen_layer.h"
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
constexpr int kTextColumn = 12;
constexpr int kExampleEnd = 63;   // the list's examples end in this column
constexpr int kEditExample = 57;  // the example beside the colour rows
constexpr char kFullBlock = '\xDB';

// Rows of the box: from row 2 down to row 25; on a screen of fewer rows the blank
// row above the slot list gives way, so the colour rows stay on the screen.
struct Rows {
  int boxHeight = 24;
  int firstSlot = 4;
  int fore = 23;
  int back = 24;
};

Rows RowsFor(const Machine& m) {
  const int lift = console::ScreenRows(m) < kBoxRow + 23 ? 1 : 0;
  return {24 - lift, 4 - lift, 23 - lift, 24 - lift};
}

// What the editor is doing, so that a new layout draws it as it was.
struct EditorState {
  std::string field;  // the slot number being typed
  int slot = -1;      // the slot whose colours the arrow keys change, or -1
  int fg = 0, bg = 0;
  bool foreActive = true;
};

console::DrawBoxArgs Box(Machine& m, Cycle& c, int saveSlot) {
  return {.column = kBoxColumn,
          .row = kBoxRow,
          .width = kBoxWidth,
          .height = RowsFor(m).boxHeight,
          .style = 2,
          .foreground = c.ColorTable[state::color::kChoiceList].fg,
          .background = c.ColorTable[state::color::kChoiceList].bg,
          .title = ResourceText(c, 225, "Colors"),
          .footer = ResourceText(c, 226, ""),
          .saveSlot = saveSlot};
}

// The blank rows of the prompt and every slot with its name and its example.
void DrawSlotList(Machine& m, Cycle& c) {
  const Rows rows = RowsFor(m);
  console::UseSlotColors(m, c, state::color::kChoiceList);
  console::WriteClipped(m, rows.fore, kTextColumn, std::string(56, ' '));
  console::WriteClipped(m, rows.back, kTextColumn, std::string(56, ' '));
  const std::string example = ResourceText(c, 227, "Example");
  for (int s = 0; s < kEditableSlots; ++s) {
    console::UseSlotColors(m, c, state::color::kChoiceList);
    console::WriteClipped(
        m, rows.firstSlot + s, kTextColumn,
        std::to_string(s) + ". " + console::PadOrCut(ResourceText(c, 235 + s, ""), 47));
    console::UseSlotColors(m, c, static_cast<state::color::Slot>(s));
    console::WriteClipped(m, rows.firstSlot + s, kExampleEnd - static_cast<int>(example.size()) + 1,
                          example);
  }
}

// The prompt; the cursor stays after it, where the field starts.
void DrawPrompt(Machine& m, Cycle& c) {
  console::UseSlotColors(m, c, state::color::kChoiceList);
  console::WriteClipped(m, RowsFor(m).fore, kTextColumn, ResourceText(c, 230, "Change #?"));
}

// The slot number typed after the prompt, or -1 when the editor is to close:
// Esc, an empty or blank field, or a number outside 0-17. Text that is no number
// counts as 0.
int AskSlotNumber(Machine& m, Cycle& c, EditorState& e) {
  DrawPrompt(m, c);
  e.field.clear();
  int exitKey = 0;
  int insertMode = 0;
  console::EditLine(m, c, e.field, 5, exitKey, 3, insertMode);
  if (exitKey == console::key::kEsc || platform::TrimBlanks(e.field).empty()) return -1;
  const int slot = LeadingNumber(e.field);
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

void DrawColorRows(Machine& m, Cycle& c, const EditorState& e) {
  const Rows rows = RowsFor(m);
  DrawColorRow(m, c, rows.fore, ResourceText(c, 228, "Fore color: "), 16, e.fg, e.foreActive);
  DrawColorRow(m, c, rows.back, ResourceText(c, 229, "Back color: "), 8, e.bg, !e.foreActive);
  console::SetColor(m, e.fg, e.bg);
  console::WriteClipped(m, rows.fore, kEditExample, ResourceText(c, 227, "Example"));
}

// The arrow keys change slot s until Enter or Esc, which both keep the change.
void EditSlot(Machine& m, Cycle& c, EditorState& e, int s) {
  e.fg = c.ColorTable[s].fg;
  e.bg = c.ColorTable[s].bg;
  e.foreActive = true;
  e.slot = s;
  for (;;) {
    DrawColorRows(m, c, e);
    const int code = console::KeyCode(console::WaitForKey(m));
    int& value = e.foreActive ? e.fg : e.bg;
    const int highest = e.foreActive ? 15 : 7;
    if (code == console::key::kEnter || code == console::key::kEsc) break;
    if (code == console::key::kUp || code == console::key::kDown) e.foreActive = !e.foreActive;
    if (code == console::key::kRight && value < highest) ++value;
    if (code == console::key::kLeft && value > 0) --value;
  }
  c.ColorTable[s] = {e.fg, e.bg};
  e.slot = -1;
}

}  // namespace

void ColorEditor(Machine& m, Cycle& c) {
  screens::SystemScreen(m, c, 6);
  console::DrawBoxArgs box = Box(m, c, -1);
  console::DrawBox(m, box);
  EditorState e;
  const console::ScreenLayer layer(m, [&m, &c, &e] {
    screens::SystemScreen(m, c, 6);
    console::DrawBoxArgs again = Box(m, c, -99);
    console::DrawBox(m, again);
    DrawSlotList(m, c);
    if (e.slot >= 0) DrawColorRows(m, c, e);
    else DrawPrompt(m, c);
  });
  for (;;) {
    DrawSlotList(m, c);
    const int slot = AskSlotNumber(m, c, e);
    if (slot < 0) break;
    EditSlot(m, c, e, slot);
  }
  console::RestoreScreen(m, box.saveSlot);
}

}  // namespace zub::shell
