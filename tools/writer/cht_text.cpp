/*
 * Converts raw text of uncertain encoding to CP437 and shortens text to a given width.
 * ChtTextToCp437 resolves HTML entities first, then reads the result as ASCII, as UTF-8 or, where
 * that fails, as single Windows-1252 bytes. AppendCodePoint picks the form of a code point, trying
 * one table after another and ending with '?'. CutText counts bytes as characters, so it belongs
 * after the conversion.
 */
#include "writer/cht_text.h"

#include <array>
#include <optional>

#include "platform/cp437.h"
#include "writer/cht_entities.h"

namespace zub::writer {
namespace {

// Codes that the program replaces when it shows a text (the first of each in a
// line) or that end lines: never written, their characters get another form.
bool ShownAsOther(uint8_t code) {
  // A code refused here sends AppendCodePoint on to its later tables: U+00C6 has code 146 in
  // CP437, so it comes out as "AE".
  switch (code) {
    case 7:
    case 10:
    case 12:
    case 13:
    case 146:
    case 228:
    case 239:
    case 246:
    case 252:
    case 255: return true;
    default: return false;
  }
}

// Plain letters for U+00C0 to U+017F; '*' marks the few that need two letters.
constexpr std::string_view kLatinBase =
    "AAAAAA*CEEEEIIIIDNOOOOOxOUUUUY**aaaaaa*ceeeeiiiidnooooo/ouuuuy*y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOo**RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// Every '*' in kLatinBase needs a case here, or its letter becomes '?'.
std::string_view TwoLetters(char32_t cp) {
  switch (cp) {
    case 0xC6: return "AE";
    case 0xDE: return "Th";
    case 0xDF: return "ss";
    case 0xE6: return "ae";
    case 0xFE: return "th";
    case 0x132: return "IJ";
    case 0x133: return "ij";
    case 0x152: return "OE";
    case 0x153: return "oe";
    default: return "?";
  }
}

std::optional<std::string_view> Punctuation(char32_t cp) {
  switch (cp) {
    case 0x09:
    case 0xA0:
    case 0x2002:
    case 0x2003:
    case 0x2009:
    case 0x3000: return " ";
    case 0x2018:
    case 0x2019:
    case 0x201B:
    case 0x2032:
    case 0xB4:
    case 0x2BC: return "'";
    case 0x201A: return ",";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033: return "\"";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212: return "-";
    case 0x2026: return "...";
    case 0x2022:
    case 0x30FB: return "*";
    case 0x2122: return "(TM)";
    case 0xAE: return "(R)";
    case 0xA9: return "(C)";
    case 0x20AC: return "EUR";
    case 0x2039: return "<";
    case 0x203A: return ">";
    case 0x2020: return "+";
    case 0x2C6: return "^";
    case 0x2DC: return "~";
    case 0x2030: return "%";
    case 0x3001: return ",";
    case 0x3002: return ".";
    case 0x300C:
    case 0x300D:
    case 0x300E:
    case 0x300F: return "\"";
    default: return std::nullopt;
  }
}

// Windows-1252 for the bytes 80h to 9Fh (0 where it has none); the rest is Latin-1.
constexpr std::array<char16_t, 32> kWindows1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) {
    out += ' ';
    return;
  }
  if (auto p = Punctuation(cp)) {
    out += *p;
    return;
  }
  if (cp >= 0xFF01 && cp <= 0xFF5E) {  // full-width forms of ASCII
    out += static_cast<char>(cp - 0xFF01 + 0x21);
    return;
  }
  // Codes below 20h have pictures in CP437 but also act as control codes, so they are refused. A
  // character without a usable code falls through to the Latin table, as "ã" does, giving "a".
  if (auto code = platform::UnicodeToCp437(cp); code && !ShownAsOther(*code) && *code >= 0x20) {
    out += static_cast<char>(*code);
    return;
  }
  if (cp >= 0xC0 && cp < 0xC0 + kLatinBase.size()) {
    char base = kLatinBase[cp - 0xC0];
    if (base == '*') {
      out += TwoLetters(cp);
    } else {
      out += base;
    }
    return;
  }
  out += '?';
}

// A sequence longer than its code point needs, or a code point UTF-8 forbids.
bool Overlong(const platform::Utf8Char& ch) {
  // Indexed by sequence length: C0h AFh would spend two bytes on 2Fh, which is below 80h, and is
  // refused.
  constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
  return ch.codePoint < kLeast[static_cast<size_t>(ch.length)] || ch.codePoint > 0x10FFFF ||
         (ch.codePoint >= 0xD800 && ch.codePoint <= 0xDFFF);
}

}  // namespace

ChtTextResult ChtTextToCp437(std::string_view raw) {
  const std::string decoded = DecodeHtmlEntities(raw);
  std::string_view text = decoded;
  ChtTextResult r;
  r.cp437.reserve(text.size());
  while (!text.empty()) {
    auto b = static_cast<uint8_t>(text[0]);
    if (b < 0x80) {
      AppendCodePoint(r.cp437, b);
      text.remove_prefix(1);
      continue;
    }
    if (auto ch = platform::DecodeUtf8(text); ch && !Overlong(*ch)) {
      AppendCodePoint(r.cp437, ch->codePoint);
      text.remove_prefix(static_cast<size_t>(ch->length));
      continue;
    }
    // Only the first such byte is kept for the caller. One byte is consumed at a time, so valid
    // UTF-8 after it is still recognized. A lone 93h picks entry 19, U+201C, and becomes a plain
    // quotation mark.
    if (r.badByte < 0) r.badByte = b;
    char32_t cp = b >= 0xA0 ? b : kWindows1252[b - 0x80];
    if (cp == 0) {
      // Passing 0 on would give a blank, as for a control character.
      r.cp437 += '?';
    } else {
      AppendCodePoint(r.cp437, cp);
    }
    text.remove_prefix(1);
  }
  return r;
}

std::string CutText(const std::string& text, size_t width) {
  std::string cut = text;
  if (cut.size() > width) {
    cut.resize(width);
    // A blank right after the cut means that a word ended there. Otherwise the cut moves back to a
    // blank, but only within about the last third: "Super Mario World" gives "Super Mario" at
    // width 14, but "Super Mari" at width 10, where the blank at 5 lies before 7.
    if (text[width] != ' ') {
      size_t blank = cut.find_last_of(' ');
      if (blank != std::string::npos && blank >= width - width / 3) cut.resize(blank);
    }
  }
  // For empty or all-blank text the search gives npos, and npos + 1 is 0, so everything is erased.
  cut.erase(cut.find_last_not_of(' ') + 1);
  return cut;
}

}  // namespace zub::writer
