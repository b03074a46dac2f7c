/*
 * Turns the viewer's state into a screen: DrawViewer redraws the title, the text rows and the
 * footer in full on each call. For a text row, BuildViewRow looks up the display line in the
 * index, reads just the needed piece of the file and returns characters, match mask and flags;
 * DrawTextRow then paints these in layers. Nothing read is kept between draws, and the viewer
 * state is only read here. Colours are set on the machine before each write and stay in force, so
 * the order of colour calls and writes matters.
 */
#include "modules/text_viewer_screen.h"

#include <algorithm>

#include "console/box.h"
#include "console/console.h"
#include "console/number_text.h"
#include "console/resource_texts.h"
#include "console/slot_colors.h"
#include "platform/ascii_text.h"
#include "state/product_texts.h"

namespace zub::modules {
namespace {

constexpr int kColumns = 80;
constexpr char kMoreMark = '\xAF';  // "»"
constexpr int kYellow = 14;

// The caller keeps p + lowerNeedle.size() within the text, as no bound is checked here. Only the
// text is folded, so a capital A to Z in the needle would never match.
bool MatchesAt(std::string_view text, size_t p, std::string_view lowerNeedle) {
  for (size_t k = 0; k < lowerNeedle.size(); ++k) {
    if (platform::FoldAZ(static_cast<uint8_t>(text[p + k])) !=
        static_cast<uint8_t>(lowerNeedle[k])) {
      return false;
    }
  }
  return true;
}

// Marks in row.mask every shown character of every match in `window`, which
// starts `shift` characters before the first shown column. Matches may overlap.
void MarkMatches(ViewRow& row, std::string_view window, int64_t shift, int64_t shown,
                 std::string_view lowerNeedle) {
  if (window.size() < lowerNeedle.size()) return;
  // Stepping by one character finds overlapping matches: "aa" in "aaa" matches at 0 and 1, and all
  // three characters are marked.
  for (size_t p = 0; p + lowerNeedle.size() <= window.size(); ++p) {
    if (!MatchesAt(window, p, lowerNeedle)) continue;
    for (size_t k = p; k < p + lowerNeedle.size(); ++k) {
      const int64_t column = static_cast<int64_t>(k) - shift;
      if (column >= 0 && column < shown) row.mask[static_cast<size_t>(column)] = '*';
    }
  }
}

// The viewer keeps its 80 columns on a wider screen; the rest of each row is
// blank in the row's colours, so nothing of the screen below shows beside it.
void BlankBeyondTheViewer(platform::Machine& m, int row) {
  const int beyond = console::ScreenColumns(m) - kColumns;
  if (beyond > 0)
    console::WriteClipped(m, row, kColumns + 1, std::string(static_cast<size_t>(beyond), ' '));
}

std::string WithLeadingBlank(int64_t n) {
  return std::string(platform::TrimTrailingBlanks(console::NumberText(n)));
}

void DrawTitle(platform::Machine& m, state::Cycle& c) {
  const std::string title =
      "MVIEW - ZUB98-DOS - " + console::ResourceText(c, 530, state::kMakerNotice);
  // A title of 30 characters starts at column 25, after 24 blanks. The lower limit of 1 keeps the
  // blank count from going negative for a title of 80 or more.
  const int column = std::max(40 - static_cast<int>(title.size()) / 2, 1);
  console::UseSlotColors(m, c, state::color::kTitleBar);
  console::WriteClipped(
      m, 1, 1,
      console::PadOrCut(std::string(static_cast<size_t>(column - 1), ' ') + title, kColumns));
  BlankBeyondTheViewer(m, 1);
}

void DrawTextRow(platform::Machine& m, const state::Cycle& c, const ViewerState& s,
                 const ViewRow& row, int screenRow) {
  console::UseSlotColors(m, c, state::color::kViewerText);
  console::WriteClipped(m, screenRow, 1, row.text);
  // Done before the hit colours are set, so the part beyond column 80 keeps the plain text colours
  // on a hit row too.
  BlankBeyondTheViewer(m, screenRow);
  // A marked row shows as the row of the current hit does.
  if (row.marked || (row.currentHit && !s.search.empty())) {
    console::UseSlotColors(m, c, state::color::kViewerHit);
    console::WriteClipped(m, screenRow, 1, row.text);
  }
  if (!s.search.empty()) {
    console::UseSlotColors(m, c, state::color::kViewerMatch);
    for (size_t k = 0; k < row.mask.size(); ++k) {
      if (row.mask[k] == '*')
        console::WriteClipped(m, screenRow, static_cast<int>(k) + 1, row.text.substr(k, 1));
    }
  }
  // Drawn last because it takes the place of the 80th character, whatever layer put that there.
  if (row.moreToTheRight) {
    console::SetColor(m, kYellow, c.ColorTable[state::color::kViewerText].bg);
    console::WriteClipped(m, screenRow, kColumns, std::string(1, kMoreMark));
  }
}

void DrawFooter(platform::Machine& m, state::Cycle& c, const ViewerState& s) {
  console::UseSlotColors(m, c, state::color::kTitleBar);
  const std::string footer =
      !s.notice.empty()
          ? s.notice
          : console::ResourceText(
                c, 500, " ESC Exit viewer \xB3 F2 Wrap lines \xB3 F3 Print \xB3 F5 Export TXT ");
  console::WriteClipped(m, s.rows, 1, console::PadOrCut(footer, kColumns));
  BlankBeyondTheViewer(m, s.rows);
  const std::string status = console::ResourceText(c, 501, "\xB3 Line:") + WithLeadingBlank(s.top) +
                             console::ResourceText(c, 502, " Col:") + WithLeadingBlank(s.left);
  // Written over the right end of the footer: a status of 16 characters starts at column 64 and
  // ends at 79.
  console::WriteClipped(m, s.rows, std::max(kColumns - static_cast<int>(status.size()), 1), status);
}

}  // namespace

ViewRow BuildViewRow(platform::File* file, const ViewerState& s, int i) {
  ViewRow row{std::string(kColumns, ' '), std::string(kColumns, ' '), i == s.searchPosition};
  if (file == nullptr || i < 1 || i > s.n) return row;
  row.marked = s.marked.contains(i);
  // Display lines count from 1, the vector from 0; s.n must not exceed the size of s.index.lines.
  const DisplayLine& d = s.index.lines[static_cast<size_t>(i - 1)];
  const int64_t from = s.wrap ? 0 : s.left - 1;
  const int64_t shown = std::clamp<int64_t>(d.length - from, 0, kColumns);
  // A match that begins before the first shown column or ends after the last
  // still marks the characters of it that are shown.
  const bool marking = !s.search.empty() && d.hit;
  // One character less than the search text is the most a match can stick out while still touching
  // a shown column. With left 11, a line of 200 and "door", from is 10, reach 3, and the window
  // covers 7 up to 93 with shift 3. A match at 8 then marks columns 0 and 1 of the mask.
  const int64_t reach = marking ? static_cast<int64_t>(s.search.size()) - 1 : 0;
  const int64_t windowStart = std::max<int64_t>(from - reach, 0);
  int64_t windowEnd = from + shown + reach;
  // While wrapping, the window may run past this part, so a match continuing in the next part can
  // still mark its beginning here.
  if (!s.wrap) windowEnd = std::min(windowEnd, d.length);
  const std::string window =
      ReadLinePiece(*file, d.start - 1 + windowStart, windowEnd - windowStart);
  const int64_t shift = from - windowStart;
  // substr throws when it starts past the end, so a short or empty read leaves the row blank.
  if (static_cast<int64_t>(window.size()) > shift) {
    const std::string visible =
        window.substr(static_cast<size_t>(shift), static_cast<size_t>(shown));
    row.text.replace(0, visible.size(), visible);
  }
  row.moreToTheRight = !s.wrap && d.length - from > kColumns;
  if (marking) MarkMatches(row, window, shift, shown, s.search);
  return row;
}

void DrawViewer(platform::Machine& m, state::Cycle& c, platform::File* file, const ViewerState& s) {
  DrawTitle(m, c);
  // With 25 rows, r runs from 0 to 22 and fills screen rows 2 to 24, between title and footer.
  for (int r = 0; r < s.rows - 2; ++r)
    DrawTextRow(m, c, s, BuildViewRow(file, s, s.top + r), r + 2);
  DrawFooter(m, c, s);
}

void ShowIndexProgress(platform::Machine& m, state::Cycle& c, int count) {
  console::UseSlotColors(m, c, state::color::kDialog);
  console::WriteClipped(m, 1, 60, console::NumberText(count));
}

}  // namespace zub::modules
