/*
 * Runs commands inside the process along two paths that meet in ExecuteWords. RunCommandLine takes
 * text, which ExecuteLine parses and runs segment by segment, the text of one buffered as input
 * for the next. RunCommandCall takes ready-made words and skips the parsing. Both open the output
 * before a command runs and close it after the last one, since only closing tells whether the file
 * took everything. Each starts with a new ShellState, which is passed by reference so that nested
 * commands and batch files share it.
 */
#include "command/interpreter.h"

#include <algorithm>
#include <cstdlib>

#include "command/batch_file.h"
#include "command/builtin_commands.h"
#include "command/command_line.h"
#include "command/dir_command.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "rar/extractor.h"

namespace zub::command {
namespace {

// Declared ahead because RunIf and ExecuteSegment call each other: the command after an "if" may
// be another "if".
CommandResult ExecuteSegment(const std::string& segment, const std::string& input,
                             const Writer& out, ShellState& shell);

bool IsNul(const std::string& target) {
  std::string t = platform::LowerAZ(target);
  return t == "nul" || t == "nul:" || t == "\\dev\\nul";
}

// "if [not] errorlevel[==]N command": true when ERRORLEVEL is N or more.
CommandResult RunIf(const std::string& rest, const Writer& out, ShellState& shell) {
  // Matching is done on the lower-case copy, but the command is cut from rest at the same index,
  // so its text keeps its case.
  std::string lower = platform::LowerAZ(rest);
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < lower.size() && (platform::IsBlankOrTab(lower[i]) || lower[i] == '=')) ++i;
  };
  skipBlanks();
  bool negate = lower.compare(i, 4, "not ") == 0;
  if (negate) i += 4, skipBlanks();
  if (lower.compare(i, 10, "errorlevel") != 0) {
    shell.screen("Syntax error\r\n");
    return {1};
  }
  i += 10;
  skipBlanks();
  size_t digits = i;
  while (i < lower.size() && lower[i] >= '0' && lower[i] <= '9') ++i;
  // At most five digits are taken, which keeps the value well inside the range of atoi.
  if (i == digits || i - digits > 5) {
    shell.screen("Syntax error\r\n");
    return {1};
  }
  int level = std::atoi(lower.substr(digits, i - digits).c_str());
  // Equal means the condition failed. With ERRORLEVEL 3, "if errorlevel 2" compares true with
  // false and runs the command; "if not errorlevel 2" compares true with true and returns 0.
  if ((shell.errorLevel >= level) == negate) return {0};
  return ExecuteSegment(rest.substr(i), {}, out, shell);
}

// Expects the name already in lower case.
bool IsExtractor(const std::string& name) {
  return name == "unrar" || name == "unrar32" || name == "unrar.exe" || name == "unrar32.exe";
}

// The batch file a command name stands for: itself when it ends in ".bat", else
// the name with ".bat" when that exists.
std::optional<std::string> BatchFile(const platform::DriveMap& drives, const std::string& name) {
  std::string lower = platform::LowerAZ(name);
  if (lower.size() > 4 && lower.substr(lower.size() - 4) == ".bat") {
    return platform::FileLength(drives, name) ? std::optional(name) : std::nullopt;
  }
  // A name with some other dot in it is not tried with ".bat" added.
  if (lower.find('.') == std::string::npos && platform::FileLength(drives, name + ".bat"))
    return name + ".bat";
  return std::nullopt;
}

CommandResult ExecuteWords(const CommandWords& words, const std::string& input, const Writer& out,
                           ShellState& shell) {
  std::string name = platform::LowerAZ(words.name);
  if (name.empty() || name == "rem") return {0};
  if (name == "dir") return RunDir(words.args, out, shell);
  if (name == "sort") return RunSort(words.args, input, out, shell);
  if (name == "copy") return RunCopy(words.args, out, shell);
  if (name == "md" || name == "mkdir") return RunMakeDirectory(words.args, shell);
  if (name == "echo") return RunEcho(words, out, shell);
  if (name == "if") return RunIf(words.rest, out, shell);
  if (name == "goto") {
    // Only the label is recorded here. Outside a batch file, or without a label, "goto" does
    // nothing and succeeds.
    if (shell.batchDepth > 0 && !words.args.empty()) shell.gotoLabel = words.args[0];
    return {0};
  }
  if (IsExtractor(name)) {
    int code = rar::RunExtractor(
        shell.drives, words.args, [&](std::string_view line) { WriteLine(out, line); },
        shell.entryIndexDirectory);
    // The true marks the code as a program's, so that it may become ERRORLEVEL; the internal
    // commands above leave it false.
    return {code, true};
  }
  // Batch files come last, so a DIR.BAT does not replace "dir"; typing "dir.bat" still reaches it.
  if (auto batch = BatchFile(shell.drives, words.name)) return RunBatch(*batch, shell);
  shell.screen("Bad command or file name\r\n");
  return {1};
}

CommandResult ExecuteSegment(const std::string& segment, const std::string& input,
                             const Writer& out, ShellState& shell) {
  CommandWords words = SplitCommand(segment);
  // "@echo off" first splits into the name "@echo", so the segment is split again after the "@".
  // This also handles "@ echo off", where the name is "@" alone.
  if (!words.name.empty() && words.name[0] == '@')
    words = SplitCommand(segment.substr(segment.find('@') + 1));
  return ExecuteWords(words, input, out, shell);
}

// Where the output of a line or call goes: the screen, nowhere, or the file
// `target` (opened into `file`). Nothing when the file cannot be opened, which
// is said on the screen.
std::optional<Writer> OutputWriter(const std::optional<Redirection>& output,
                                   std::optional<platform::File>& file, ShellState& shell) {
  // The file writer made below refers to the caller's `file`, so that variable must outlive the
  // writer and stay in place.
  if (!output) return shell.screen;
  if (IsNul(output->target)) return Writer([](std::string_view) {});
  file = platform::File::Open(
      shell.drives, output->target,
      output->append ? platform::OpenMode::AppendText : platform::OpenMode::WriteText);
  if (!file) {
    shell.screen("Cannot write to " + output->target + "\r\n");
    return std::nullopt;
  }
  // A refused write is remembered by the file; CloseOutput reports it.
  return Writer([&file](std::string_view text) { file->Write(text); });
}

// Closes the output file of OutputWriter. Output the file did not take (a full
// disk) is an error, not a shorter listing: code becomes at least 1.
int CloseOutput(std::optional<platform::File>& file, const std::optional<Redirection>& output,
                ShellState& shell, int code) {
  // For the screen and "nul" no file was opened, and the code passes through unchanged.
  if (!file || file->Close()) return code;
  shell.screen("Cannot write to " + output->target + "\r\n");
  return std::max(code, 1);
}

}  // namespace

CommandResult ExecuteLine(const std::string& line, ShellState& shell) {
  std::string error;
  auto parsed = ParseLine(line, error);
  if (!parsed) {
    shell.screen(error + "\r\n");
    return {1};
  }
  std::optional<platform::File> file;
  // The output is opened before the first segment runs, so when it cannot be opened no command is
  // carried out.
  auto final = OutputWriter(parsed->output, file, shell);
  if (!final) return {1};
  CommandResult result;
  std::string piped;
  for (size_t i = 0; i < parsed->segments.size(); ++i) {
    bool last = i + 1 == parsed->segments.size();
    std::string produced;
    // Segments run one after another, not side by side. In "dir /b|sort >x.txt", the whole listing
    // collects in produced, moves to piped, and only then does "sort" start and write to the file.
    Writer toNext = [&produced](std::string_view text) { produced.append(text); };
    result = ExecuteSegment(parsed->segments[i], piped, last ? *final : toNext, shell);
    piped = std::move(produced);
  }
  // Only the last segment's result survives the loop; a failure further left in the pipe shows in
  // its messages, not in the code.
  result.code = CloseOutput(file, parsed->output, shell, result.code);
  return result;
}

int RunCommandLine(const platform::DriveMap& drives, const std::string& line,
                   const OutputSink& screen) {
  // ERRORLEVEL starts at 0 for each call, and nothing carries over to the next one.
  ShellState shell(drives, screen);
  return ExecuteLine(line, shell).code;
}

int RunCommandCall(const platform::DriveMap& drives, const CommandCall& call,
                   const OutputSink& screen) {
  ShellState shell(drives, screen);
  shell.entryIndexDirectory = call.entryIndexDirectory;
  std::optional<Redirection> output;
  if (!call.redirect.empty()) output = Redirection{call.redirect, call.append};
  std::optional<platform::File> file;
  auto final = OutputWriter(output, file, shell);
  if (!final) return 1;
  // The text after the name, for "echo"; the extractor's words, which carry the
  // password, are joined nowhere.
  std::string rest;
  if (!IsExtractor(platform::LowerAZ(call.name))) {
    for (const std::string& arg : call.args) rest += (rest.empty() ? "" : " ") + arg;
  }
  CommandWords words{call.name, std::move(rest), call.args};
  int code = 0;
  // As in a pipe, the sort's exit code replaces that of the command whose output it sorts.
  if (!call.sortOutput) {
    code = ExecuteWords(words, {}, *final, shell).code;
  } else {
    std::string produced;
    ExecuteWords(
        words, {}, [&produced](std::string_view text) { produced.append(text); }, shell);
    code = RunSort({}, produced, *final, shell).code;
  }
  // Overwrites this function's own copy of the arguments, which may hold the password. It has to
  // come after the command has used them; call.args is const and stays as the caller passed it.
  for (std::string& arg : words.args) std::fill(arg.begin(), arg.end(), '\0');
  return CloseOutput(file, output, shell, code);
}

}  // namespace zub::command
