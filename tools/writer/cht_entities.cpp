#include "writer/cht_entities.h"

#include <charconv>
#include <cstdint>

#include "platform/cp437.h"

namespace zub::writer {
namespace {

struct Entity {
  std::string_view name;
  char32_t codePoint;
};

// The Latin-1 names of HTML 4 (160 to 255, in order) ...
constexpr std::string_view kLatin1[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// ... and the others that texts use.
constexpr Entity kOthers[] = {
    {"quot", 0x22},     {"amp", 0x26},      {"apos", 0x27},     {"lt", 0x3C},
    {"gt", 0x3E},       {"OElig", 0x152},   {"oelig", 0x153},   {"Scaron", 0x160},
    {"scaron", 0x161},  {"Yuml", 0x178},    {"fnof", 0x192},    {"circ", 0x2C6},
    {"tilde", 0x2DC},   {"ensp", 0x2002},   {"emsp", 0x2003},   {"thinsp", 0x2009},
    {"ndash", 0x2013},  {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},
    {"sbquo", 0x201A},  {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bdquo", 0x201E},
    {"dagger", 0x2020}, {"bull", 0x2022},   {"hellip", 0x2026}, {"permil", 0x2030},
    {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"euro", 0x20AC},   {"trade", 0x2122},
    {"larr", 0x2190},   {"uarr", 0x2191},   {"rarr", 0x2192},   {"darr", 0x2193},
    {"alpha", 0x3B1},   {"beta", 0x3B2},    {"mu", 0x3BC},      {"pi", 0x3C0},
    {"infin", 0x221E},  {"le", 0x2264},     {"ge", 0x2265},     {"hearts", 0x2665}};

char32_t Named(std::string_view name) {
  for (size_t k = 0; k < std::size(kLatin1); ++k) {
    if (kLatin1[k] == name) return static_cast<char32_t>(0xA0 + k);
  }
  for (const Entity& e : kOthers) {
    if (e.name == name) return e.codePoint;
  }
  return 0;
}

// "#233" or "#xE9"; 0 for anything else or a code point that is no character.
char32_t Numbered(std::string_view ref) {
  if (ref.size() < 2 || ref[0] != '#') return 0;
  const bool hex = ref[1] == 'x' || ref[1] == 'X';
  std::string_view digits = ref.substr(hex ? 2 : 1);
  uint32_t value = 0;
  auto [end, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return 0;
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return value;
}

constexpr size_t kLongestReference = 10;  // "#x10FFFF" and the longest names

}  // namespace

std::string DecodeHtmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '&') {
      const size_t semicolon = text.find(';', k + 1);
      if (semicolon != std::string_view::npos && semicolon - k - 1 <= kLongestReference) {
        const std::string_view ref = text.substr(k + 1, semicolon - k - 1);
        const char32_t cp = ref.empty() ? 0 : ref[0] == '#' ? Numbered(ref) : Named(ref);
        if (cp != 0) {
          platform::AppendUtf8(out, cp);
          k = semicolon;
          continue;
        }
      }
    }
    out += text[k];
  }
  return out;
}

}  // namespace zub::writer
