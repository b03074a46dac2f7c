/*
 * Turns the interface texts of the resource module from their source file into the bytes of its
 * member. ReadResourceTexts checks each block and keeps the entries in file order, and
 * EncodeResourceTexts then joins them into records without checking anything again. A text that
 * holds a separator character must therefore be refused while reading, as it could not be told
 * from a real separator afterwards.
 */
#include "writer/resource_source.h"

#include <charconv>

#include "platform/byte_codec.h"
#include "writer/block_file.h"

namespace zub::writer {
namespace {

int ParseTextNumber(const std::string& path, const SourceBlock& b) {
  int n = -1;
  const std::string& s = b.label;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // from_chars accepts a minus sign and stops quietly at the first character that is no digit, so
  // "-5" is caught by the range and "12x" by the end pointer. Leading zeros pass: "007" is text 7.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || n < 0 ||
      n > kLastResourceNumber) {
    throw SourceError(path, b.line,
                      "'=== NUMBER' needs a text number from 0 to " +
                          std::to_string(kLastResourceNumber) + ", found '" + s + "'");
  }
  return n;
}

}  // namespace

std::vector<ResourceEntry> ReadResourceTexts(const std::string& path) {
  BlockFile file = ReadBlockFile(path, false);
  if (!file.headers.empty()) {
    throw SourceError(path, file.headers[0].line, "every text belongs to a '=== NUMBER' block");
  }
  std::vector<ResourceEntry> entries;
  // One slot per number from 0 to 549, holding the line that first gave it; 0 means not seen yet.
  std::vector<int> firstLine(kLastResourceNumber + 1, 0);
  for (const SourceBlock& b : file.blocks) {
    int number = ParseTextNumber(path, b);
    if (firstLine[static_cast<size_t>(number)] != 0) {
      throw SourceError(path, b.line,
                        "text " + std::to_string(number) + " is already given at line " +
                            std::to_string(firstLine[static_cast<size_t>(number)]));
    }
    firstLine[static_cast<size_t>(number)] = b.line;
    HeaderFields f(path, b.headers, {"en", "de", "note"}, b.line);
    ResourceEntry e{b.line, number, f.Require("en"), f.GetOr("de", ""), f.GetOr("note", "")};
    std::string all = e.english + e.german + e.note;
    if (all.find('\xF7') != std::string::npos || all.find('\xFE') != std::string::npos) {
      throw SourceError(path, b.line, "the characters '≈' and '■' separate the parts of a text");
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string EncodeResourceTexts(const std::vector<ResourceEntry>& entries) {
  std::string out = "ZUB98DOS100";
  for (const ResourceEntry& e : entries) {
    std::string text = e.english;
    if (!e.note.empty()) text += '\xFE' + e.note;
    if (!e.german.empty()) text += '\xF7' + e.german;
    out += ResourceRecord(e.number, text);
  }
  return out + "****";
}

// The length counts bytes of the joined text, separators and note included: "Yes", code 247 and
// "Ja" give 6.
std::string ResourceRecord(int number, std::string_view text) {
  std::string r;
  platform::bytes::Append16(r, static_cast<uint16_t>(number));
  platform::bytes::Append16(r, static_cast<uint16_t>(text.size()));
  return r.append(text);
}

}  // namespace zub::writer
