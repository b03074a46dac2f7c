/*
 * Cuts a command line in two stages. ParseLine splits the whole line at pipes and lifts out
 * redirections, then SplitCommand divides one segment into name, raw text and words. Quotes stay
 * in the segments after the first stage, because SplitWords still needs them to keep blanks inside
 * a word. A quote left open runs to the end of the text and is no error.
 */
#include "command/command_line.h"

#include "platform/ascii_text.h"

namespace zub::command {
namespace {

// The word at text[i...] for a redirection target; i moves past it.
std::string TakeTarget(const std::string& text, size_t& i) {
  while (i < text.size() && platform::IsBlankOrTab(text[i])) ++i;
  std::string word;
  bool quoted = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (platform::IsBlankOrTab(c) || c == '|' || c == '>' || c == '<')) {
      break;
    } else {
      word += c;
    }
  }
  return word;
}

}  // namespace

std::optional<ParsedLine> ParseLine(const std::string& line, std::string& error) {
  ParsedLine parsed;
  std::string current;
  bool quoted = false;
  for (size_t i = 0; i < line.size();) {
    char c = line[i];
    if (c == '"') quoted = !quoted;
    if (quoted || (c != '|' && c != '>')) {
      current += c;
      ++i;
      continue;
    }
    // The quote test above has already taken quoted characters, so "a|b" in quotes stays in its
    // segment.
    if (c == '|') {
      parsed.segments.push_back(current);
      current.clear();
      ++i;
      continue;
    }
    bool append = i + 1 < line.size() && line[i + 1] == '>';
    i += append ? 2 : 1;
    std::string target = TakeTarget(line, i);
    if (target.empty()) {
      error = "The syntax of the command is incorrect.";
      return std::nullopt;
    }
    // A later redirection replaces an earlier one. Text after the target still belongs to the
    // segment: `echo a >x b` gives the segment `echo a  b` and the target `x`.
    parsed.output = Redirection{target, append};
  }
  parsed.segments.push_back(current);
  // A blank segment is an error only beside a pipe; a blank line alone passes as one segment.
  for (const std::string& s : parsed.segments) {
    if (s.find_first_not_of(" \t") == std::string::npos && parsed.segments.size() > 1) {
      error = "The syntax of the command is incorrect.";
      return std::nullopt;
    }
  }
  return parsed;
}

CommandWords SplitCommand(const std::string& segment) {
  CommandWords words;
  size_t i = 0;
  while (i < segment.size() && platform::IsBlankOrTab(segment[i])) ++i;
  size_t start = i;
  while (i < segment.size() && !platform::IsBlankOrTab(segment[i]) && segment[i] != '/' &&
         segment[i] != '"') {
    // The dot ends the name only after "echo", so "unrar.exe" stays whole.
    if (segment[i] == '.' && platform::LowerAZ(segment.substr(start, i - start)) == "echo") break;
    ++i;
  }
  words.name = segment.substr(start, i - start);
  // One separating blank belongs to the name; the rest is the command's text.
  if (i < segment.size() && platform::IsBlankOrTab(segment[i])) ++i;
  words.rest = segment.substr(i);
  words.args = SplitWords(words.rest);
  return words;
}

std::vector<std::string> SplitWords(const std::string& text, bool splitSwitches) {
  std::vector<std::string> words;
  std::string word;
  // inWord is kept apart from word so that "" in quotes yields an empty argument instead of
  // vanishing.
  bool inWord = false, quoted = false;
  auto finish = [&] {
    if (inWord) words.push_back(word);
    word.clear();
    inWord = false;
  };
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && platform::IsBlankOrTab(c)) {
      finish();
    } else {
      if (!quoted && splitSwitches && c == '/' && inWord) finish();
      word += c;
      inWord = true;
    }
  }
  finish();
  return words;
}

}  // namespace zub::command
