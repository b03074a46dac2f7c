/*
 * Keeps marks as 1-based display line numbers and, for a copy, reads each chosen line's bytes back
 * from the file, since the line index holds positions and no text.
 */
#include "modules/text_viewer_copy.h"

#include "console/number_text.h"
#include "console/resource_texts.h"

namespace zub::modules {

bool ToggleMark(ViewerState& s) {
  if (s.n < 1) return false;
  // erase gives 0 for a line that was not marked, and only then is it inserted.
  if (!s.marked.erase(s.top)) s.marked.insert(s.top);
  if (s.top < s.n) ++s.top;
  return true;
}

std::vector<std::string> LinesToCopy(platform::File& file, const ViewerState& s) {
  std::vector<std::string> lines;
  auto add = [&](int i) {
    const DisplayLine& d = s.index.lines[static_cast<size_t>(i - 1)];
    // Starts count from 1, file offsets from 0.
    lines.push_back(ReadLinePiece(file, d.start - 1, d.length));
  };
  if (s.marked.empty() && s.top >= 1 && s.top <= s.n) add(s.top);
  for (int i : s.marked) add(i);
  return lines;
}

bool CopyLines(platform::Machine& m, state::Cycle& c, platform::File* file, ViewerState& s) {
  if (file == nullptr || s.n < 1) return false;
  const std::vector<std::string> lines = LinesToCopy(*file, s);
  if (m.backend->CopyToClipboard(lines)) {
    s.notice =
        console::ResourceText(
            c, 509, " Lines copied to the clipboard:\xF7 In die Zwischenablage kopierte Zeilen:") +
        console::NumberText(static_cast<int64_t>(lines.size()));
  } else {
    s.notice = console::ResourceText(
        c, 510, " No clipboard to copy to\xF7 Keine Zwischenablage zum Kopieren");
  }
  // True after a failure too, so the viewer redraws and the footer shows the notice.
  return true;
}

}  // namespace zub::modules
