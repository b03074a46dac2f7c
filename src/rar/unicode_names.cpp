#include "rar/unicode_names.h"

#include <vector>

#include "platform/byte_codec.h"
#include "platform/cp437.h"

namespace zub::rar {
namespace {

// The encoded form: a byte giving the high byte of most characters, then groups
// of four operations, each two bits of a flag byte (highest first):
//   0: one byte, the character below 0x100;  1: one byte, with the high byte;
//   2: two bytes, the character little-endian;
//   3: a length byte L: L & 0x7F + 2 characters copied from the plain name at
//      the same positions; with L & 0x80 a correction byte follows, added to
//      each copied byte, and the high byte is put in front.
std::optional<std::u16string> DecodeUnits(std::string_view plain, std::string_view enc) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(enc[i]); };
  std::u16string out;
  size_t at = 0;
  const char16_t high = static_cast<char16_t>(byte(at++) << 8);
  unsigned flags = 0;
  int flagBits = 0;
  while (at < enc.size()) {
    if (flagBits == 0) {
      flags = byte(at++);
      flagBits = 8;
      if (at >= enc.size()) break;
    }
    flagBits -= 2;
    switch ((flags >> flagBits) & 3) {
      case 0: out.push_back(byte(at++)); break;
      case 1: out.push_back(static_cast<char16_t>(high | byte(at++))); break;
      case 2:
        if (at + 2 > enc.size()) return std::nullopt;
        out.push_back(platform::bytes::Load16(platform::bytes::Data(enc) + at));
        at += 2;
        break;
      case 3: {
        const unsigned length = byte(at++);
        const bool corrected = (length & 0x80) != 0;
        if (corrected && at >= enc.size()) return std::nullopt;
        const uint8_t correction = corrected ? byte(at++) : 0;
        for (unsigned n = 0; n < (length & 0x7F) + 2; ++n) {
          if (out.size() >= plain.size()) return std::nullopt;
          const uint8_t p = static_cast<uint8_t>(plain[out.size()]);
          out.push_back(
              corrected ? static_cast<char16_t>(high | static_cast<uint8_t>(p + correction)) : p);
        }
        break;
      }
    }
  }
  return out;
}

std::optional<std::string> Utf16ToUtf8(const std::u16string& units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c == 0) break;  // the name ends at a zero character
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      return std::nullopt;
    }
    platform::AppendUtf8(out, c);
  }
  return out;
}

bool ValidUtf8(std::string_view s) {
  while (!s.empty()) {
    auto ch = platform::DecodeUtf8(s);
    if (!ch || ch->codePoint == 0 || (ch->codePoint >= 0xD800 && ch->codePoint < 0xE000))
      return false;
    s.remove_prefix(static_cast<size_t>(ch->length));
  }
  return true;
}

// The base letters of U+00C0-U+017F, for the letters CP437 lacks ('*' where the
// likeness is longer than one letter: see kLongLikeness).
constexpr std::string_view kLatinBase =
    "AAAAAA*CEEEEIIIIDNOOOOOxOUUUUY*s"
    "aaaaaa*ceeeeiiiidnooooo/ouuuuy*y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIiIi**JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOo**RrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

struct Likeness {
  char32_t codePoint;
  const char* text;
};
constexpr Likeness kLongLikeness[] = {
    {0x00C6, "AE"}, {0x00DE, "TH"},  {0x00E6, "ae"},  {0x00FE, "th"}, {0x0132, "IJ"},
    {0x0133, "ij"}, {0x0152, "OE"},  {0x0153, "oe"},  {0x2018, "'"},  {0x2019, "'"},
    {0x201A, ","},  {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""}, {0x2013, "-"},
    {0x2014, "-"},  {0x2026, "..."}, {0x20AC, "EUR"}, {0x2122, "TM"}, {0x00A9, "(C)"},
    {0x00AE, "(R)"}};

// One character CP437 lacks: a Latin letter as its base letter ("Ł" as "L"), a
// few signs as their usual likeness, anything else as "?".
std::string Transliterated(char32_t c) {
  for (const Likeness& l : kLongLikeness) {
    if (l.codePoint == c) return l.text;
  }
  if (c >= 0xC0 && c < 0xC0 + kLatinBase.size() && kLatinBase[c - 0xC0] != '*') {
    return std::string(1, kLatinBase[c - 0xC0]);
  }
  return "?";
}

}  // namespace

std::optional<std::string> DecodeEntryName(std::string_view field, bool unicodeFlag,
                                           bool unixHost) {
  const size_t zero = field.find('\0');
  const std::string_view plain = field.substr(0, zero);
  if (!unicodeFlag)
    return unixHost && ValidUtf8(plain) ? std::string(plain) : platform::Cp437ToUtf8(plain);
  if (zero == std::string_view::npos) {
    if (!ValidUtf8(field)) return std::nullopt;
    return std::string(field);
  }
  const std::string_view encoded = field.substr(zero + 1);
  if (encoded.size() <= 1) return platform::Cp437ToUtf8(plain);  // no Unicode form after all
  auto units = DecodeUnits(plain, encoded);
  if (!units) return std::nullopt;
  return Utf16ToUtf8(*units);
}

std::string Utf8ToCp437Shown(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    auto ch = platform::DecodeUtf8(utf8);
    const size_t length = ch ? static_cast<size_t>(ch->length) : 1;
    if (!ch) {
      out += '?';
    } else if (ch->codePoint < 0x80) {
      out += static_cast<char>(ch->codePoint);
    } else if (auto code = platform::UnicodeToCp437(ch->codePoint)) {
      out += static_cast<char>(*code);
    } else {
      out += Transliterated(ch->codePoint);
    }
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace zub::rar
