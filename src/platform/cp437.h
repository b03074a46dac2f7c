// Code page 437, the character set of every text the program holds, and its
// mapping to Unicode. Program text stays CP437 bytes; only the terminal and the
// host file names are converted, at the edge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zub::platform {

// `text` for a search that ignores case and accents: A to Z in lower case, and
// the accented Latin letters of CP437 (80h to A5h: "Pok\x82mon") as their plain
// lower-case letters ("pokemon"). Every other byte stays.
std::string SearchFoldCp437(std::string_view text);

// The Unicode code point shown for a CP437 code (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t code);

// The CP437 code of a code point, or nothing when CP437 has no such character.
// Both the graphic forms of 1-31 and 127 and the ASCII controls map back.
std::optional<uint8_t> UnicodeToCp437(char32_t codePoint);

// UTF-8 encoding helpers.
void AppendUtf8(std::string& out, char32_t codePoint);
std::string Cp437ToUtf8(std::string_view cp437);

// Decodes UTF-8 into CP437; characters CP437 lacks become '?'. Malformed bytes are
// taken as CP437 codes themselves, so nothing is lost silently.
std::string Utf8ToCp437(std::string_view utf8);

// Decodes one UTF-8 sequence at the start of `in`; returns the code point and the
// number of bytes used, or nothing when the bytes are incomplete or malformed.
struct Utf8Char {
  char32_t codePoint;
  int length;
};
std::optional<Utf8Char> DecodeUtf8(std::string_view in);

}  // namespace zub::platform
