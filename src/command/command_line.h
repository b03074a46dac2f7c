// Splitting a DOS command line: the pipe "|", output redirection ">", ">>"
// (">nul" discards) and double-quoted words, as COMMAND.COM reads them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zub::command {

struct Redirection {
  std::string target;  // quotes removed
  bool append = false;
};

struct ParsedLine {
  std::vector<std::string> segments;  // the commands of the pipe, without redirections
  std::optional<Redirection> output;  // the last ">" or ">>" of the line
};

// Nothing when a ">" or "|" lacks its target, with the reason in error.
std::optional<ParsedLine> ParseLine(const std::string& line, std::string& error);

struct CommandWords {
  std::string name;               // the command, as typed
  std::string rest;               // the raw text after the name (echo prints it)
  std::vector<std::string> args;  // the words of rest, quotes removed
};

// The name ends at a blank, a "/" (as in "dir/b") or a quote; "echo." is echo
// with the text ".".
CommandWords SplitCommand(const std::string& segment);

// Words separated by blanks; a double-quoted stretch belongs to its word, without
// the quotes. A "/" starts a new word outside quotes, so "/-w/-p" gives "/-w",
// "/-p" only when splitSwitches.
std::vector<std::string> SplitWords(const std::string& text, bool splitSwitches = false);

}  // namespace zub::command
