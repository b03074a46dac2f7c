#include "database/totals_table.h"

#include <algorithm>
#include <numeric>

#include "console/number_text.h"
#include "console/resource_texts.h"
#include "platform/ascii_text.h"

namespace zub::database {
namespace {

using console::ResourceText;

constexpr char kRule = '\xC4';  // "─"
constexpr int kScreenColumns = 80;
constexpr int kInstalledColumn = 15;
constexpr int kCounters = 8;
using Columns = std::array<int, kCounters>;
// Where the counters 1 to 8 of a line start when their numbers fit.
constexpr Columns kCounterColumns = {21, 30, 39, 47, 54, 61, 68, 75};

struct Heading {
  std::string lead;                 // up to the end of its second word
  std::vector<std::string> labels;  // the words over the counters; empty: not eight
};

Heading SplitHeading(const std::string& text) {
  Heading h;
  std::vector<std::string> words;
  size_t leadEnd = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const size_t end = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, end - start));
    if (words.size() == 2) leadEnd = end;
    at = end;
  }
  h.lead = text.substr(0, leadEnd);
  if (words.size() == 2 + kCounters) h.labels.assign(words.begin() + 2, words.end());
  return h;
}

// When a number does not fit its column, each counter column becomes as wide as
// its widest number (with its leading blank) and its heading word need, from the
// fixed widths on; the room the widened columns take is given back by the
// columns, from the left, that have more than they need.
Columns LayOut(const Columns& need, const Columns& labelNeed) {
  Columns width{};
  bool fits = true;
  for (int k = 0; k < kCounters; ++k) {
    const int next = k + 1 < kCounters ? kCounterColumns[k + 1] : kScreenColumns + 1;
    width[k] = next - kCounterColumns[k];
    fits = fits && need[k] <= width[k];
  }
  if (fits) return kCounterColumns;
  int excess = 0;
  for (int k = 0; k < kCounters; ++k) {
    const int wider = std::max({width[k], need[k], labelNeed[k]});
    excess += wider - width[k];
    width[k] = wider;
  }
  for (int k = 0; k < kCounters && excess > 0; ++k) {
    const int spare = width[k] - std::max(need[k], labelNeed[k]);
    const int take = std::clamp(spare, 0, excess);
    width[k] -= take;
    excess -= take;
  }
  Columns columns{};
  columns[0] = kCounterColumns[0];
  for (int k = 1; k < kCounters; ++k) columns[k] = columns[k - 1] + width[k - 1];
  return columns;
}

std::string Padded(std::string text, int column) {
  const auto before = static_cast<size_t>(column - 1);
  if (text.size() < before) text.append(before - text.size(), ' ');
  return text;
}

std::string HeadingLine(const std::string& text, const Heading& h, const Columns& columns) {
  if (columns == kCounterColumns || h.labels.empty()) return text;
  std::string line = h.lead;
  for (int k = 0; k < kCounters; ++k) {
    line = Padded(std::move(line), columns[k]);
    if (line.back() != ' ') line += ' ';  // a word too long for its column
    line += h.labels[static_cast<size_t>(k)];
  }
  return line;
}

// One table line; BASIC's TAB rule: a column the line has passed starts a new
// line. The numbers go without their trailing blank, so the last one ends the
// line and the viewer shows it whole in column 80.
std::string TotalsLine(state::Cycle& c, const TotalsRow& row, const Columns& columns) {
  std::string out = " " + row.name;
  size_t lineStart = 0;
  auto moveTo = [&](int column) {
    auto at = static_cast<int>(out.size() - lineStart) + 1;
    if (at > column) {
      out += "\r\n";
      lineStart = out.size();
      at = 1;
    }
    out.append(static_cast<size_t>(column - at), ' ');
  };
  moveTo(kInstalledColumn);
  const int64_t installed = row.counters[kInstalled];
  out += installed == 0   ? ResourceText(c, 4, "No")
         : installed == 1 ? ResourceText(c, 3, "Yes")
                          : "-";
  for (int k = 0; k < kCounters; ++k) {
    moveTo(columns[k]);
    out +=
        platform::TrimTrailingBlanks(console::NumberText(row.counters[static_cast<size_t>(k + 1)]));
  }
  return out;
}

}  // namespace

std::vector<std::string> TotalsTableLines(state::Cycle& c, const std::vector<TotalsRow>& rows) {
  std::vector<size_t> order(rows.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // By character code, letter case counting; equal names keep their order.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return rows[a].name < rows[b].name; });
  TotalsRow available{.name = ResourceText(c, 72, "Available")};
  TotalsRow total{.name = ResourceText(c, 73, "Total")};
  available.counters[kInstalled] = total.counters[kInstalled] = 2;
  for (const TotalsRow& row : rows) {
    for (size_t k = 1; k <= kCounters; ++k) {
      total.counters[k] += row.counters[k];
      available.counters[k] += row.counters[k] * row.counters[kInstalled];
    }
  }

  const std::string headingText = ResourceText(
      c, 75, " Filename    Inst'd German  English Total   Updated Texts   Archive HTML  Links");
  const Heading heading = SplitHeading(headingText);
  Columns need{}, labelNeed{};
  for (int k = 0; k < kCounters; ++k) {
    // The sums hold the largest numbers; every count is 0 or more.
    need[k] = static_cast<int>(
        platform::TrimTrailingBlanks(console::NumberText(total.counters[k + 1])).size());
    // A heading word is followed by a blank, but for the last.
    if (!heading.labels.empty())
      labelNeed[k] = static_cast<int>(heading.labels[static_cast<size_t>(k)].size()) +
                     (k + 1 < kCounters ? 1 : 0);
  }
  const Columns columns = LayOut(need, labelNeed);
  const int lastEnd = columns[kCounters - 1] + need[kCounters - 1] - 1;
  const std::string rule(static_cast<size_t>(std::max(kScreenColumns, lastEnd)), kRule);

  std::vector<std::string> lines = {HeadingLine(headingText, heading, columns), rule};
  for (size_t index : order) lines.push_back(TotalsLine(c, rows[index], columns));
  lines.push_back(rule);
  lines.push_back(TotalsLine(c, available, columns));
  lines.push_back(TotalsLine(c, total, columns));
  return lines;
}

}  // namespace zub::database
