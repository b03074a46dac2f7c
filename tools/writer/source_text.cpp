/*
 * Loads source files and converts them from UTF-8 to CP437, one line at a time. ReadSourceLines
 * fetches the whole file, splits it and converts each line under its own number, so a failed
 * conversion points at the line that caused it. All failures leave as SourceError, and the first
 * one ends the reading.
 */
#include "writer/source_text.h"

#include "platform/ascii_text.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "writer/line_reader.h"

namespace zub::writer {
namespace {

// A line of 0 or less leaves the number out: "texts.txt:12: message" becomes "texts.txt: message".
std::string Located(const std::string& file, int line, const std::string& message) {
  if (line > 0) return file + ":" + std::to_string(line) + ": " + message;
  return file + ": " + message;
}

std::string CodePointName(char32_t cp) { return "U+" + platform::HexText(cp, 4); }

}  // namespace

SourceError::SourceError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(Located(file, line, message)), file_(file), line_(line) {}

std::string ReadBinaryFile(const std::string& path) {
  std::string why;
  auto bytes = platform::ReadWholeHostFile(path, &why);
  if (!bytes) throw SourceError(path, 0, "cannot be read: " + why);
  // The string sits inside the optional, so without the move the return would copy the whole file.
  return std::move(*bytes);
}

std::string Utf8ToCp437Strict(const std::string& utf8, const std::string& file, int line) {
  std::string out;
  // Each pass cuts one decoded character off the front of this view; the string itself stays
  // unchanged.
  std::string_view rest(utf8);
  while (!rest.empty()) {
    auto decoded = platform::DecodeUtf8(rest);
    if (!decoded) throw SourceError(file, line, "is not valid UTF-8");
    auto code = platform::UnicodeToCp437(decoded->codePoint);
    if (!code) {
      // Messages are UTF-8, so the character is encoded again to show it beside its code point.
      std::string shown;
      platform::AppendUtf8(shown, decoded->codePoint);
      throw SourceError(file, line,
                        "the character '" + shown + "' (" + CodePointName(decoded->codePoint) +
                            ") does not exist in code page 437");
    }
    if (*code == '\r' || *code == '\n') {
      // CP437 draws these codes as symbols, but in module files they end lines.
      throw SourceError(file, line,
                        "the character of code " + std::to_string(*code) +
                            " cannot be used: it ends lines in module files");
    }
    out.push_back(static_cast<char>(*code));
    rest.remove_prefix(static_cast<size_t>(decoded->length));
  }
  return out;
}

std::vector<SourceLine> ReadSourceLines(const std::string& path) {
  const std::string bytes = ReadBinaryFile(path);
  std::vector<SourceLine> lines;
  LineReader in(bytes);
  for (std::string_view raw; in.Next(raw);)
    lines.push_back({in.number(), Utf8ToCp437Strict(std::string(raw), path, in.number())});
  return lines;
}

}  // namespace zub::writer
