#include "console/message_box.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "console/box.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/line_editor.h"
#include "console/mouse.h"
#include "console/resource_texts.h"
#include "console/screen_layer.h"

namespace zub::console {
namespace {

constexpr char kLineEnd = '\r';
constexpr char kFieldMarker = '\x0E';
constexpr size_t kMaxLines = 51;

struct Layout {
  std::vector<std::string> lines;
  int w = 0;  // text width
};

// Cuts one line of at most w characters off the front of rest: up to and
// including the last blank among them, or all w when there is none.
std::string WrapOff(std::string& rest, int w) {
  std::string head = rest.substr(0, static_cast<size_t>(w));
  // The blank stays on the cut line, so head is exactly what gets erased: with w = 10, "hello big
  // world" gives "hello big " and leaves "world".
  auto blank = head.find_last_of(' ');
  if (blank != std::string::npos) head.resize(blank + 1);
  rest.erase(0, head.size());
  return head;
}

// Lines of the message. A fixed width wraps long lines; fit mode (width -1)
// widens the box to its longest line instead.
Layout LayOut(const std::string& text, int width) {
  const bool fit = width == -1;
  Layout out;
  // Below 5 columns no text fits; keep wrapping making progress.
  out.w = fit ? 0 : std::max(width - 4, 1);
  std::string rest = text;
  // Lines past the 51st are dropped. Empty text still gives one empty line, and a CR at the very
  // end adds an empty last line.
  while (out.lines.size() < kMaxLines) {
    const auto cr = rest.find(kLineEnd);
    const int before = static_cast<int>(std::min(cr, rest.size()));
    if (!fit && before > out.w) {
      out.lines.push_back(WrapOff(rest, out.w));
      continue;
    }
    out.lines.push_back(rest.substr(0, static_cast<size_t>(before)));
    if (fit) out.w = std::max(out.w, before);
    if (cr == std::string::npos) break;
    rest.erase(0, cr + 1);
  }
  return out;
}

struct Placement {
  int column = 1, row = 1, width = 4, height = 2;
};

// Centred on the screen: at 80 columns a box starts at column 41 less half its width.
Placement Place(const Layout& layout, int screenRows, int screenColumns) {
  Placement p;
  p.width = layout.w + 4;
  p.height = static_cast<int>(layout.lines.size()) + 2;
  p.column = std::max(screenColumns / 2 + 1 - p.width / 2, 1);
  p.row = std::max(screenRows / 2 - p.height / 2 + 1, 1);
  p.width = std::min(p.width, screenColumns);
  p.height = std::min(p.height, screenRows);
  return p;
}

struct InputField {
  int row = 0, column = 0, markerPos = 0, maxLength = 0;
};

// Writes the lines into the box; returns the field of the first line that holds
// a marker (row 0 when there is none).
InputField WriteLines(platform::Machine& m, const Layout& layout, const Placement& p) {
  InputField field;
  // The frame takes two of the rows. When Place has capped the height, the lines beyond it are not
  // written and a marker in them opens no field.
  for (int k = 0; k <= p.height - 3; ++k) {
    std::string line = layout.lines[static_cast<size_t>(k)];
    const int row = p.row + 1 + k;
    const auto marker = line.find(kFieldMarker);
    if (marker != std::string::npos && field.row == 0) {
      field.row = row;
      // Counted from 1: a marker at index 6 gives 7, and the field starts at p.column + 8, where
      // the marker itself would have stood.
      field.markerPos = static_cast<int>(marker) + 1;
      field.column = p.column + 1 + field.markerPos;
      field.maxLength = marker + 1 < line.size() ? static_cast<unsigned char>(line[marker + 1]) : 0;
    }
    if (marker != std::string::npos) line.resize(marker);
    WriteClipped(m, row, p.column + 2,
                 line.substr(0, static_cast<size_t>(std::max(p.width - 4, 0))));
  }
  return field;
}

// The field starts at the cursor, where the box left it.
void EditField(platform::Machine& m, state::Cycle& c, MessageBoxArgs& args, const InputField& field,
               int w) {
  int exitKey = 0;
  int insertMode = -1;
  EditLine(m, c, args.answer, w - field.markerPos + 1, exitKey, field.maxLength, insertMode);
  if (exitKey == key::kEsc) args.answer.clear();
}

struct Clicks {
  bool left = false, right = false, middle = false;
  bool Any() const { return left || right || middle; }
};

// One turn of the wait: a key (maybe "") and the clicks the mouse reported.
std::string ReadKeyOrClick(platform::Machine& m, const state::Cycle& c, Clicks& clicks) {
  std::string key = ReadKey(m);
  clicks = {};
  if (c.MousePresent == 1) {
    const MousePollResult poll = MousePoll(m, 1);
    clicks = {poll.leftClick, poll.rightClick, poll.middleClick};
  }
  return key;
}

void WaitOneKey(platform::Machine& m, const state::Cycle& c, MessageBoxArgs& args, bool setAnswer) {
  Clicks clicks;
  std::string key;
  do key = ReadKeyOrClick(m, c, clicks);
  while (key.empty() && !clicks.Any());
  if (!setAnswer) return;
  args.result = 1;
  args.answer = key;
  // A click in the same turn replaces the key, and a later test replaces an earlier one, so middle
  // beats right and right beats left.
  if (clicks.left) args.answer = "left";
  if (clicks.right) args.answer = "right";
  if (clicks.middle) args.answer = "middle";
}

void WaitYesNo(platform::Machine& m, const state::Cycle& c, MessageBoxArgs& args) {
  for (;;) {
    Clicks clicks;
    std::string key = ReadKeyOrClick(m, c, clicks);
    if (clicks.left) {
      args.result = 1;
      args.answer = "left";
      return;
    }
    if (clicks.right) {
      args.result = 0;
      args.answer = "right";
      return;
    }
    if (clicks.middle || key.empty()) continue;
    args.answer = key;
    if (key == "y" || key == "Y" || key == "j" || key == "J" || KeyCode(key) == key::kEnter) {
      args.result = 1;
      return;
    }
    if (key == "n" || key == "N" || KeyCode(key) == key::kEsc) {
      args.result = 0;
      return;
    }
  }
}

void ShowAndHidePointer(platform::Machine& m, const state::Cycle& c) {
  if (c.MousePresent != 1) return;
  MouseShowPointer(m, 1);
  MouseShowPointer(m, 0);
}

}  // namespace

void MessageBox(platform::Machine& m, state::Cycle& c, MessageBoxArgs& args) {
  const MessageBoxMode mode = args.mode;
  const Layout layout = LayOut(args.text, args.width);
  // Placed on the screen's rows; drawn again there when they change, leaving the
  // cursor at the input field, where the field goes on.
  auto draw = [&m, &c, &args, &layout, mode](int saveSlot) {
    const Placement p = Place(layout, UsableRows(m, c.ScreenHeight), ScreenColumns(m));
    DrawBoxArgs box{.column = p.column,
                    .row = p.row,
                    .width = p.width,
                    .height = p.height,
                    .style = args.style,
                    .foreground = args.foreground,
                    .background = args.background,
                    .title = args.title,
                    .footer = args.footer,
                    .saveSlot = saveSlot};
    if (mode != MessageBoxMode::DrawOnlyNoBox) DrawBox(m, box);
    const InputField field = WriteLines(m, layout, p);
    if (field.row != 0) Locate(m, field.row, field.column);
    return std::pair(box.saveSlot, field);
  };
  auto [saveSlot, field] = draw(0);
  const ScreenLayer layer(m, [&draw] { draw(-99); });
  if (field.row != 0) EditField(m, c, args, field, layout.w);

  if (mode == MessageBoxMode::DrawOnlyNoBox) return;
  if (mode == MessageBoxMode::DrawOnly) {
    ReleaseSlot(m, saveSlot);
    return;
  }
  if (mode != MessageBoxMode::Nothing && mode != MessageBoxMode::Input) {
    ShowAndHidePointer(m, c);
    if (mode == MessageBoxMode::Confirm) {
      WaitYesNo(m, c, args);
    } else {
      WaitOneKey(m, c, args, mode == MessageBoxMode::OneKey);
    }
  }
  RestoreScreen(m, saveSlot);
}

void ShowNotice(platform::Machine& m, state::Cycle& c, state::color::Slot slot,
                const std::string& title, const std::string& text) {
  const state::ColorSlot colors = c.ColorTable[slot];
  MessageBoxArgs box{.text = text,
                     .foreground = colors.fg,
                     .background = colors.bg,
                     .style = 1,
                     .width = -1,
                     .mode = MessageBoxMode::OneKey,
                     .title = title,
                     .footer = ResourceText(c, 1, "Press any key to continue")};
  MessageBox(m, c, box);
}

}  // namespace zub::console
