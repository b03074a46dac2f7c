#include "modules/text_viewer.h"

#include <algorithm>
#include <optional>

#include "console/box.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/message_box.h"
#include "console/mouse.h"
#include "console/screen_layer.h"
#include "modules/text_viewer_copy.h"
#include "modules/text_viewer_export.h"
#include "modules/text_viewer_index.h"
#include "modules/text_viewer_print.h"
#include "modules/text_viewer_screen.h"
#include "platform/ascii_text.h"
#include "platform/files.h"

namespace zub::modules {
namespace {

namespace key = console::key;

constexpr int kColumnStep = 5;
constexpr int kHitRow = 7;  // a hit is shown in this text row
constexpr int kMouseRestRow = 10;
constexpr int kMouseLastRow = 20;
constexpr char kFieldMarker = '\x0E';
constexpr int kSearchMaxLength = 80;

struct Viewer {
  platform::Machine& m;
  state::Cycle& c;
  const std::string& path;
  int64_t startPosition;
  const std::string& exportName;
  std::optional<platform::File> file;
  ViewerState s;
  // The file, or nullptr when it could not be opened.
  platform::File* OpenFile() { return file ? &*file : nullptr; }
};

// Indexes the file again for the current wrap and search text.
void Rebuild(Viewer& v) {
  ViewerState& s = v.s;
  s.index = {};
  if (v.file) {
    s.index = BuildLineIndex(*v.file, v.startPosition, s.wrap, s.search,
                             [&v](int n) { ShowIndexProgress(v.m, v.c, n); });
  }
  s.n = static_cast<int>(s.index.lines.size());
  s.maxLeft = s.index.longest > kWrapWidth ? s.index.longest - 75 : 1;
  s.top = std::min(s.top, s.n);
  s.left = 1;
}

// Looks for the next display line with a hit after the search position, going
// round to line 1 once; the hit is shown in the seventh text row.
void SearchAgain(ViewerState& s) {
  if (s.search.empty()) return;
  for (int k = 1; k <= s.n; ++k) {
    const int i = (s.searchPosition + k - 1) % s.n + 1;
    if (s.index.lines[static_cast<size_t>(i - 1)].hit) {
      s.searchPosition = i;
      s.top = std::max(i - (kHitRow - 1), 1);
      return;
    }
  }
  s.searchPosition = 0;
}

void NewSearch(Viewer& v) {
  const auto colors = v.c.ColorTable[state::color::kDialog];
  console::MessageBoxArgs ask{.text = std::string("\rSearch for: ") + kFieldMarker +
                                      static_cast<char>(kSearchMaxLength) + "\r",
                              .foreground = colors.fg,
                              .background = colors.bg,
                              .style = 1,
                              .width = 60,
                              .mode = console::MessageBoxMode::Input,
                              .answer = v.s.search,
                              .title = "Enter search parameter",
                              .footer = "Press ESC to abort"};
  console::MessageBox(v.m, v.c, ask);
  if (v.c.ScreenHeight == -1) return;  // a restart was asked from the field
  if (platform::TrimBlanks(ask.answer).empty()) {
    v.s.search.clear();
    v.s.searchPosition = 0;
  } else {
    v.s.search = platform::LowerAZ(ask.answer);
    v.s.searchPosition = v.s.top;
  }
  Rebuild(v);
  SearchAgain(v.s);
}

// The mouse as keys: the hidden pointer moved up or down stands for Up or Down
// and goes back to the middle row; a middle click is Page Up, a right click Esc.
std::optional<int> MouseCode(platform::Machine& m) {
  const console::MousePollResult poll = console::MousePoll(m, 1);
  bool changed = poll.changed;
  int code = 0;
  if (poll.row != kMouseRestRow) {
    code = poll.row < kMouseRestRow ? key::kUp : key::kDown;
    console::MouseSetPosition(m, 1, kMouseRestRow, 1);
    changed = true;
  }
  if (poll.middleClick) code = key::kPgUp;
  if (poll.rightClick) code = key::kEsc;
  if (!changed) return std::nullopt;
  return code;
}

int NextCode(platform::Machine& m, const state::Cycle& c) {
  for (;;) {
    const std::string key = console::ReadKey(m);
    if (!key.empty()) return console::KeyCode(key);
    if (c.MousePresent != 1) continue;
    if (auto code = MouseCode(m)) return *code;
  }
}

// Carries out one key; false when it changes nothing on the screen.
bool Act(Viewer& v, int code) {
  ViewerState& s = v.s;
  const int page = s.rows - 3;
  switch (code) {
    case key::kUp:
      if (s.top > 1) --s.top;
      break;
    case key::kDown:
      if (s.top < s.n) ++s.top;
      break;
    case key::kLeft:
      if (!s.wrap) s.left = std::max(s.left - kColumnStep, 1);
      break;
    case key::kRight:
      if (!s.wrap && s.left < s.maxLeft) s.left += kColumnStep;
      break;
    case key::kPgUp: s.top = std::max(s.top - page, 1); break;
    case key::kPgDn: s.top = std::min(s.top + page, s.n); break;
    case key::kHome: s.top = 1; break;
    case key::kEnd: s.top = s.n; break;
    case key::kF2:
      s.wrap = !s.wrap;
      // The display lines are cut anew, so a mark would land on another line.
      s.marked.clear();
      Rebuild(v);
      break;
    case key::kF3:
      if (s.search.empty()) {
        NewSearch(v);
      } else {
        SearchAgain(s);
      }
      break;
    case key::kF4: NewSearch(v); break;
    case key::kF5: ExportText(v.m, v.c, v.path, v.exportName); break;
    case key::kF6: PrintText(v.m, v.c, v.path, v.startPosition); break;
    case key::kIns: return ToggleMark(s);
    case 'c':
    case 'C':
    case key::kCtrlIns: return CopyLines(v.m, v.c, v.OpenFile(), s);
    default: return false;
  }
  // An empty file has no line 1 to stand at.
  s.top = std::min(s.top, s.n);
  return true;
}

void ConfineMouse(platform::Machine& m, const state::Cycle& c) {
  if (c.MousePresent != 1) return;
  console::MouseSetRange(m, 1, 1, kMouseRestRow, kMouseRestRow, 1);
  console::MouseSetRange(m, 1, 1, 1, kMouseLastRow, 1);
}

}  // namespace

void ViewText(platform::Machine& m, state::Cycle& c, const std::string& file, int startPosition,
              const std::string& exportName, const std::string& searchText) {
  Viewer v{m, c, file, std::max(startPosition, 1), exportName, {}, {}};
  v.s.rows = console::UsableRows(m, c.ScreenHeight);
  const auto colors = c.ColorTable[state::color::kViewerText];
  console::DrawBoxArgs save{.width = console::ScreenColumns(m),
                            .height = v.s.rows,
                            .style = 0,
                            .foreground = colors.fg,
                            .background = colors.bg,
                            .saveSlot = 0};
  console::DrawBox(m, save);
  v.file = platform::File::Open(m.drives, file, platform::OpenMode::ReadBinary);
  if (!platform::TrimBlanks(searchText).empty()) v.s.search = platform::LowerAZ(searchText);
  Rebuild(v);
  SearchAgain(v.s);
  ConfineMouse(m, c);
  // The same place in the text on the screen's new rows when they change.
  const console::ScreenLayer layer(m, [&v] {
    v.s.rows = console::UsableRows(v.m, v.c.ScreenHeight);
    DrawViewer(v.m, v.c, v.OpenFile(), v.s);
  });

  bool redraw = true;
  int previous = 0;
  for (;;) {
    if (redraw) DrawViewer(m, c, v.OpenFile(), v.s);
    int code = NextCode(m, c);
    // A second F5 straight after an export does not export again.
    if (code == key::kF5 && previous == key::kF5) code = 0;
    previous = code;
    if (code == key::kEsc) break;
    // What the footer row said goes with the next key.
    const bool noticeShown = !v.s.notice.empty();
    v.s.notice.clear();
    redraw = Act(v, code) || noticeShown;
    // A restart asked from a field of the viewer: leave without drawing more,
    // the next start-up draws every screen anew.
    if (c.ScreenHeight == -1) {
      console::ReleaseSlot(m, save.saveSlot);
      return;
    }
  }
  console::RestoreScreen(m, save.saveSlot);
}

}  // namespace zub::modules
