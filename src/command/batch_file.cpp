/*
 * Reads a batch file whole into memory, so a jump can go back as well as forward, and hands its
 * lines one by one to ExecuteLine. A wish to jump comes back in shell.gotoLabel and is resolved
 * here against the lines. Nesting depth, the lines still allowed, echo and ERRORLEVEL live in
 * ShellState, so nested batch files share them.
 */
#include "command/batch_file.h"

#include <vector>

#include "command/command_line.h"
#include "command/interpreter.h"
#include "platform/ascii_text.h"
#include "platform/files.h"

namespace zub::command {
namespace {

constexpr size_t kMaxLines = 100'000;
constexpr int kMaxNesting = 8;

std::string TrimLeft(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && platform::IsBlankOrTab(s[i])) ++i;
  return s.substr(i);
}

std::string LabelName(const std::string& text) {
  std::string name = TrimLeft(text);
  if (!name.empty() && name[0] == ':') name.erase(0, 1);
  size_t end = 0;
  while (end < name.size() && !platform::IsBlankOrTab(name[end])) ++end;
  return platform::LowerAZ(name.substr(0, end));
}

// The index of the line after ":label", or nothing.
std::optional<size_t> FindLabel(const std::vector<std::string>& lines, const std::string& label) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = TrimLeft(lines[i]);
    // Only the first word counts, in any case: "goto LOOP" finds ":loop again". The first of
    // several equal labels wins.
    if (!line.empty() && line[0] == ':' && LabelName(line) == LabelName(label)) return i + 1;
  }
  return std::nullopt;
}

// The line as the echo shows it: a password switch ("-p" and text) is masked, so
// an extractor line never shows its password.
std::string EchoedLine(const std::string& line) {
  std::string shown;
  for (size_t i = 0; i < line.size(); ++i) {
    bool wordStart = i == 0 || platform::IsBlankOrTab(line[i - 1]);
    if (wordStart && line.compare(i, 2, "-p") == 0 && i + 2 < line.size() &&
        !platform::IsBlankOrTab(line[i + 2])) {
      shown += "-p***";
      // For "-pabc y" this skips to "a", the loop goes on to "c", and the blank is copied as
      // usual. A bare "-p" stays as it is.
      i += 2;
      while (i + 1 < line.size() && !platform::IsBlankOrTab(line[i + 1])) ++i;
      continue;
    }
    shown += line[i];
  }
  return shown;
}

}  // namespace

CommandResult RunBatch(const std::string& path, ShellState& shell) {
  auto file = platform::File::Open(shell.drives, path, platform::OpenMode::ReadText);
  if (!file) {
    shell.screen("Batch file missing\r\n");
    return {1};
  }
  if (shell.batchDepth >= kMaxNesting) {
    shell.screen("Batch files nested too deeply\r\n");
    return {1};
  }
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < kMaxLines && file->ReadLine(line)) lines.push_back(line);
  static_cast<void>(file->Close());  // only read: a close loses nothing

  ++shell.batchDepth;
  size_t next = 0;
  while (next < lines.size()) {
    if (shell.batchLinesLeft == 0) {
      shell.screen("Batch file stopped: it ran too long\r\n");
      break;
    }
    // Blank lines and labels count as well, so a loop of nothing else also ends.
    --shell.batchLinesLeft;
    // next moves on before the line runs, so a jump can simply overwrite it.
    std::string text = TrimLeft(lines[next++]);
    if (text.empty() || text[0] == ':') continue;
    bool hidden = text[0] == '@';
    if (hidden) text.erase(0, 1);
    if (shell.echo && !hidden)
      shell.screen(platform::CurrentDosDirectory(shell.drives) + ">" + EchoedLine(text) + "\r\n");
    CommandResult r = ExecuteLine(text, shell);
    if (r.external) shell.errorLevel = r.code;
    if (shell.gotoLabel) {
      auto target = FindLabel(lines, *shell.gotoLabel);
      if (!target) shell.screen("Label not found\r\n");
      // Cleared before leaving or jumping, or the same jump would be made again after the next
      // line.
      shell.gotoLabel.reset();
      if (!target) break;
      next = *target;
    }
  }
  --shell.batchDepth;
  shell.echo = true;
  return {shell.errorLevel, true};
}

}  // namespace zub::command
