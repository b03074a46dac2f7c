/*
 * Reads source lines into a BlockFile and gives checked access to the header keys of one part.
 * ParseBlockFile goes through the lines once, and its state is the current block and whether a
 * text body is open: header lines go to the file until a first block starts, then to that block.
 * HeaderFields is built afterwards from one such list of headers and rejects unknown or repeated
 * keys at once, so its lookups can rely on each key being there once at most. Errors are thrown as
 * SourceError with the path and a line number.
 */
#include "writer/block_file.h"

#include <algorithm>

#include "platform/ascii_text.h"

namespace zub::writer {
namespace {

bool IsKeyChar(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-';
}

HeaderLine ParseHeaderLine(const std::string& path, const SourceLine& line) {
  const std::string_view text = line.text;
  size_t colon = text.find(':');
  // The first colon splits the line, so "title: A: B" has the value "A: B". Without a colon the
  // key comes out empty and the line is rejected below.
  std::string key(
      platform::TrimBlanksAndTabs(text.substr(0, colon == std::string::npos ? 0 : colon)));
  if (colon == std::string::npos || key.empty() ||
      !std::all_of(key.begin(), key.end(), IsKeyChar)) {
    throw SourceError(path, line.number,
                      "expected 'key: value' (lower-case key), found '" + line.text + "'");
  }
  std::string value(platform::TrimBlanksAndTabs(text.substr(colon + 1)));
  // Trimming came first, so blanks inside the quotes survive. The size test leaves a value that is
  // a lone quote as it is.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return {line.number, key, value};
}

bool IsSkipped(const std::string& text) {
  std::string_view t = platform::TrimBlanksAndTabs(text);
  return t.empty() || t.front() == '#';
}

// "\===" stands for a body line "===", "\\===" for "\===", and so on.
std::string UnescapeBodyLine(const std::string& text) {
  // A line that is empty or all backslashes has no such position and is returned unchanged.
  size_t slashes = text.find_first_not_of('\\');
  if (slashes != std::string::npos && slashes > 0 && text.compare(slashes, 3, "===") == 0) {
    return text.substr(1);
  }
  return text;
}

// Blank lines between text lines stay. A body of nothing but blank lines ends up empty, while the
// block's hasBody remains true.
void TrimEmptyEnds(std::vector<std::string>& body) {
  auto blank = [](const std::string& s) { return platform::TrimBlanksAndTabs(s).empty(); };
  while (!body.empty() && blank(body.back())) body.pop_back();
  auto first = std::find_if_not(body.begin(), body.end(), blank);
  body.erase(body.begin(), first);
}

}  // namespace

BlockFile ParseBlockFile(const std::string& path, const std::vector<SourceLine>& lines,
                         bool allowBodies) {
  BlockFile file{path, {}, {}};
  SourceBlock* block = nullptr;
  bool inBody = false;
  for (const SourceLine& line : lines) {
    // Tested before anything else, so it ends an open body too; a body line that begins this way
    // has to be written with a backslash. The line is not trimmed, so the mark counts only at its
    // very start.
    if (line.text.starts_with("===")) {
      const std::string name(platform::TrimBlanksAndTabs(std::string_view(line.text).substr(3)));
      file.blocks.push_back({line.number, name, {}, false, 0, {}});
      // push_back may move the blocks in memory, so the pointer is taken anew after each one.
      block = &file.blocks.back();
      inBody = false;
    } else if (inBody) {
      // Coming before the tests for "---" and "#", this keeps such lines in a body as plain text.
      block->body.push_back(UnescapeBodyLine(line.text));
    } else if (platform::TrimBlanksAndTabs(line.text) == "---") {
      if (!allowBodies) throw SourceError(path, line.number, "this file has no text bodies");
      if (block == nullptr) {
        throw SourceError(path, line.number, "a text body ('---') belongs inside a '===' block");
      }
      block->hasBody = true;
      block->bodyLine = line.number;
      inBody = true;
    } else if (!IsSkipped(line.text)) {
      HeaderLine h = ParseHeaderLine(path, line);
      (block ? block->headers : file.headers).push_back(h);
    }
  }
  for (SourceBlock& b : file.blocks) TrimEmptyEnds(b.body);
  return file;
}

BlockFile ReadBlockFile(const std::string& path, bool allowBodies) {
  return ParseBlockFile(path, ReadSourceLines(path), allowBodies);
}

HeaderFields::HeaderFields(const std::string& path, const std::vector<HeaderLine>& lines,
                           const std::vector<std::string>& known, int partLine)
    : path_(path), lines_(lines), partLine_(partLine) {
  // Comparing each line with those before it reports the second use of a key and can name the line
  // of the first.
  for (size_t i = 0; i < lines_.size(); ++i) {
    const HeaderLine& h = lines_[i];
    if (std::find(known.begin(), known.end(), h.key) == known.end()) {
      std::string list;
      for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
      throw SourceError(path_, h.line, "unknown key '" + h.key + "' (known here: " + list + ")");
    }
    for (size_t j = 0; j < i; ++j) {
      if (lines_[j].key == h.key) {
        throw SourceError(path_, h.line,
                          "key '" + h.key + "' given twice (first at line " +
                              std::to_string(lines_[j].line) + ")");
      }
    }
  }
}

// The pointer refers into lines_, this object's own copy, and is valid no longer than the object.
const HeaderLine* HeaderFields::Find(const std::string& key) const {
  for (const HeaderLine& h : lines_) {
    if (h.key == key) return &h;
  }
  return nullptr;
}

// A key written without a value yields an empty string, not nullopt; GetOr therefore uses its
// fallback only when the key is absent.
std::optional<std::string> HeaderFields::Get(const std::string& key) const {
  const HeaderLine* h = Find(key);
  if (!h) return std::nullopt;
  return h->value;
}

std::string HeaderFields::Require(const std::string& key) const {
  const HeaderLine* h = Find(key);
  if (!h) throw SourceError(path_, partLine_, "missing key '" + key + "'");
  return h->value;
}

std::string HeaderFields::GetOr(const std::string& key, const std::string& fallback) const {
  return Get(key).value_or(fallback);
}

int HeaderFields::LineOf(const std::string& key) const {
  const HeaderLine* h = Find(key);
  return h ? h->line : partLine_;
}

void HeaderFields::Fail(const std::string& key, const std::string& message) const {
  throw SourceError(path_, LineOf(key), message);
}

}  // namespace zub::writer
