/*
 * Carries a ChtCheat between its struct, the viewer's text and the lines of a cheat file.
 * ChtCheatText writes memory settings as labelled lines, and ChtCheatFromText recognises them by
 * the same labels and word tables, so a changed wording no longer matches texts written with the
 * old one. ChtFileText starts from the struct instead and passes descriptions, codes and settings
 * through Quoted, which converts them to UTF-8 and escapes what the import would misread.
 * ChtSafeFileStem stands apart and only cleans a name.
 */
#include "modules/cht_cheat.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

#include "modules/module_file.h"
#include "platform/ascii_text.h"
#include "platform/cp437.h"

namespace zub::modules {
namespace {

// Each label is padded to 13 characters, the width MemoryFromLines cuts off before it reads the
// value. A label of another length would shift that value.
constexpr std::string_view kAddress = "Address:     ";
constexpr std::string_view kValue = "Value:       ";
constexpr std::string_view kSize = "Size:        ";
constexpr std::string_view kBitMask = "Bit mask:    ";
constexpr std::string_view kByteOrder = "Byte order:  ";
constexpr std::string_view kAction = "Action:      ";
constexpr std::string_view kAppliedBy = "Applied by:  ";
constexpr std::string_view kRepeat = "Repeat:      ";
constexpr std::string_view kNoDescription = "(no description)";
// Stands in for the codes when a cheat has neither codes nor settings; ChtCheatFromText takes it
// as such only when it is the sole line after the empty one.
constexpr std::string_view kNoCode = "(no code given)";

// The place in the table is the number stored in "memory_search_size", so the order must stay: 0
// is "1 bit", 3 is "8 bits", 5 is "32 bits".
constexpr std::array<std::string_view, 6> kSizes = {"1 bit",  "2 bits",  "4 bits",
                                                    "8 bits", "16 bits", "32 bits"};
// Indexed by "cheat_type", 0 to 7; the reader turns the words back into that index.
constexpr std::array<std::string_view, 8> kActions = {
    "none (disabled)",
    "set to the value",
    "increase by the value",
    "decrease by the value",
    "run the next cheat if equal to the value",
    "run the next cheat if not equal to the value",
    "run the next cheat if less than the value",
    "run the next cheat if greater than the value"};
constexpr std::array<std::string_view, 2> kHandlers = {"the emulator", "the frontend, in memory"};

// The whole text must be a decimal number that fits a long: "", "12x" and " 12" all give nothing.
std::optional<long> ParseNumber(std::string_view text) {
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Text that is no number, or a negative one, passes through unchanged, so odd settings still show
// as they were written.
std::string Number(const std::string& text) {
  auto n = ParseNumber(text);
  if (!n || *n < 0) return text;
  return text + " (" + platform::HexText(static_cast<uint64_t>(*n)) + "h)";
}

// The number as written from its shown form "49152 (C000h)".
std::string Unnumber(std::string_view shown) {
  const size_t open = shown.rfind(" (");
  if (open != std::string_view::npos) {
    std::string plain(shown.substr(0, open));
    // The bracket is dropped only when Number would write exactly the same form again: "49152
    // (C000h)" becomes "49152", while "49152 (C001h)" stays whole.
    if (Number(plain) == shown) return plain;
  }
  return std::string(shown);
}

// A key with an empty value counts as missing and gives the fallback too.
std::string Field(const std::map<std::string, std::string>& m, const std::string& key,
                  const std::string& fallback = {}) {
  auto it = m.find(key);
  return it == m.end() || it->second.empty() ? fallback : it->second;
}

template <size_t N>
int IndexOf(const std::array<std::string_view, N>& words, std::string_view word) {
  for (size_t k = 0; k < N; ++k) {
    if (words[k] == word) return static_cast<int>(k);
  }
  return -1;
}

void MemoryLines(const std::map<std::string, std::string>& m, std::vector<std::string>& out) {
  auto add = [&out](std::string_view label, std::string_view text) {
    out.push_back(std::string(label) + std::string(text));
  };
  // Address and value come first and are written even when missing, because ChtCheatFromText tells
  // a memory cheat from a list of codes by these two lines.
  add(kAddress, Number(Field(m, "address")));
  add(kValue, Number(Field(m, "value", "0")));
  const std::string sizeText = Field(m, "memory_search_size");
  auto size = ParseNumber(sizeText);
  if (size && *size >= 0 && *size <= 5) {
    add(kSize, kSizes[static_cast<size_t>(*size)]);
    // A bit mask is shown only for sizes below 8 bits (0 to 2), and the byte order further down
    // only for 16 and 32 bits (4 and 5), so a setting outside these sizes does not survive the way
    // through the text.
    if (*size < 3 && !Field(m, "address_bit_position").empty()) {
      add(kBitMask, Number(Field(m, "address_bit_position")));
    }
    if (*size > 3)
      add(kByteOrder, Field(m, "big_endian") == "true" ? "big-endian" : "little-endian");
  } else if (!sizeText.empty()) {
    // A size outside the table is shown as written; the reader finds no such words and keeps the
    // text, so it comes back unchanged.
    add(kSize, sizeText);
  }
  const std::string typeText = Field(m, "cheat_type");
  auto type = ParseNumber(typeText);
  if (type && *type >= 0 && *type <= 7) {
    add(kAction, kActions[static_cast<size_t>(*type)]);
  } else if (!typeText.empty()) {
    // An unknown type 9 is shown as "type 9", and the reader takes the prefix off again.
    add(kAction, "type " + typeText);
  }
  const std::string handler = Field(m, "handler");
  if (handler == "0" || handler == "1") add(kAppliedBy, kHandlers[handler == "1"]);
  auto repeat = ParseNumber(Field(m, "repeat_count"));
  // A count of 0 or 1 means no repetition and gets no line, so the three repeat settings are then
  // absent after reading back.
  if (repeat && *repeat > 1) {
    add(kRepeat, std::to_string(*repeat) + " times, address +" +
                     Field(m, "repeat_add_to_address", "0") + " and value +" +
                     Field(m, "repeat_add_to_value", "0") + " each time");
  }
}

// "N times, address +A and value +V each time" into its three numbers.
void ReadRepeat(std::string_view text, std::map<std::string, std::string>& m) {
  // "4 times, address +16 and value +1 each time" gives the count "4", the address step "16" and
  // the value step "1". When a phrase is missing or out of order, nothing is stored.
  const size_t times = text.find(" times, address +");
  const size_t value = text.find(" and value +");
  const size_t end = text.rfind(" each time");
  if (times == std::string_view::npos || value == std::string_view::npos ||
      end == std::string_view::npos || value < times || end < value) {
    return;
  }
  m["repeat_count"] = std::string(text.substr(0, times));
  const size_t a = times + std::string_view(" times, address +").size();
  m["repeat_add_to_address"] = std::string(text.substr(a, value - a));
  const size_t v = value + std::string_view(" and value +").size();
  m["repeat_add_to_value"] = std::string(text.substr(v, end - v));
}

// The settings of a memory cheat from MemoryLines' words.
std::map<std::string, std::string> MemoryFromLines(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> m;
  for (const std::string& line : lines) {
    // The min keeps substr from throwing on a line shorter than a label.
    const std::string_view text = std::string_view(line).substr(std::min<size_t>(13, line.size()));
    auto is = [&line](std::string_view label) { return line.rfind(label, 0) == 0; };
    if (is(kAddress)) {
      m["address"] = Unnumber(text);
    } else if (is(kValue)) {
      m["value"] = Unnumber(text);
    } else if (is(kSize)) {
      const int k = IndexOf(kSizes, text);
      m["memory_search_size"] = k >= 0 ? std::to_string(k) : std::string(text);
    } else if (is(kBitMask)) {
      m["address_bit_position"] = Unnumber(text);
    } else if (is(kByteOrder)) {
      m["big_endian"] = text == "big-endian" ? "true" : "false";
    } else if (is(kAction)) {
      const int k = IndexOf(kActions, text);
      m["cheat_type"] = k >= 0 ? std::to_string(k)
                               : std::string(text.substr(text.rfind("type ", 0) == 0 ? 5 : 0));
    } else if (is(kAppliedBy)) {
      m["handler"] = std::to_string(IndexOf(kHandlers, text));
    } else if (is(kRepeat)) {
      ReadRepeat(text, m);
    }
  }
  return m;
}

// A CR LF at the very end adds no empty line, but one in the middle does: "a", CR LF, CR LF, "b"
// gives "a", "" and "b".
std::vector<std::string> CrLfLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool IsReferenceChar(char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
         ch == '#';
}

// `rest` is the text after the "&": 1 to 32 letters, digits or "#" and then a ";". "amp;"
// qualifies, " B;" does not.
bool LooksLikeReference(std::string_view rest) {
  size_t k = 0;
  while (k < rest.size() && k < 32 && IsReferenceChar(rest[k])) ++k;
  return k > 0 && k < rest.size() && rest[k] == ';';
}

// CP437 as UTF-8; an "&" the import would read as the start of a character
// reference is written as "&amp;", so it reads back as itself.
std::string FileText(std::string_view cp437) {
  std::string out;
  for (size_t k = 0; k < cp437.size(); ++k) {
    const char ch = cp437[k];
    if (ch == '&' && LooksLikeReference(cp437.substr(k + 1))) {
      out += "&amp;";
    } else if (ch == '\n') {
      // Line feeds stay because Quoted finds the last line by them; the other control characters
      // become blanks.
      out += ch;
    } else if (static_cast<unsigned char>(ch) >= 32) {
      out += platform::Cp437ToUtf8(std::string_view(&cp437[k], 1));
    } else {
      out += ' ';
    }
  }
  return out;
}

std::string Joined(const std::vector<std::string>& lines, std::string_view between) {
  std::string text;
  for (const std::string& line : lines) (text += text.empty() ? "" : between) += line;
  return text;
}

// A value in double quotes. The import ends a value that runs over several lines
// at the last quote of the first line that has one, so a quote before the last
// line is written as the reference "&quot;", which reads back as a quote.
std::string Quoted(std::string_view cp437) {
  std::string text = FileText(cp437);
  size_t lastLine = text.rfind('\n');
  // Only quotes before the last line feed are replaced. Each replacement makes the text 5 bytes
  // longer, so lastLine moves along, and the search resumes 6 bytes on, behind the new reference.
  // A text of one line has no line feed and skips the loop.
  for (size_t at = text.find('"'); at < lastLine && lastLine != std::string::npos;
       at = text.find('"', at + 6)) {
    text.replace(at, 1, "&quot;");
    lastLine += 5;
  }
  return "\"" + text + "\"";
}

}  // namespace

std::vector<std::string> ChtCheatText(const ChtCheat& cheat) {
  std::vector<std::string> lines = cheat.description;
  if (lines.empty()) lines.emplace_back(kNoDescription);
  // The reader splits at the first empty line, which is this one as long as no description line is
  // empty.
  lines.emplace_back();
  // Codes win over memory settings when a cheat has both.
  if (!cheat.codes.empty()) {
    lines.insert(lines.end(), cheat.codes.begin(), cheat.codes.end());
  } else if (!cheat.memory.empty()) {
    MemoryLines(cheat.memory, lines);
  } else {
    lines.emplace_back(kNoCode);
  }
  // A line the viewer would take for a language marker keeps a blank in front.
  for (std::string& line : lines) {
    // With the blank the line is three characters long, and SectionOf accepts exactly two: "~E"
    // becomes " ~E".
    if (SectionOf(line) != TextSection::None) line.insert(0, " ");
  }
  return lines;
}

ChtCheat ChtCheatFromText(std::string_view text, bool hasDescription) {
  std::vector<std::string> lines = CrLfLines(text);
  ChtCheat cheat;
  size_t k = 0;
  for (; k < lines.size() && !lines[k].empty(); ++k) {
    if (hasDescription) cheat.description.push_back(lines[k]);
  }
  // The min covers a text without an empty line, where k + 1 would lie past the end; `rest` is
  // then empty.
  std::vector<std::string> rest(lines.begin() + static_cast<long>(std::min(k + 1, lines.size())),
                                lines.end());
  if (rest.size() == 1 && rest[0] == kNoCode) return cheat;
  // Memory settings always begin with the address and the value.
  if (rest.size() >= 2 && rest[0].rfind(kAddress, 0) == 0 && rest[1].rfind(kValue, 0) == 0) {
    cheat.memory = MemoryFromLines(rest);
  } else {
    cheat.codes = std::move(rest);
  }
  return cheat;
}

std::string ChtFileText(const std::vector<ChtCheat>& cheats) {
  std::string out = "cheats = " + std::to_string(cheats.size()) + "\n";
  for (size_t k = 0; k < cheats.size(); ++k) {
    const ChtCheat& c = cheats[k];
    // Keys are numbered by place in the vector, not by the cheat's own index, so they run from 0
    // without gaps.
    const std::string key = "cheat" + std::to_string(k) + "_";
    out += "\n" + key + "desc = " + Quoted(Joined(c.description, "\n")) + "\n";
    // A cheat with neither codes nor settings still gets an empty code entry; one with only
    // settings gets none.
    if (!c.codes.empty() || c.memory.empty()) {
      out += key + "code = " + Quoted(Joined(c.codes, "+")) + "\n";
    }
    for (const auto& [field, value] : c.memory) {
      out += key + field + " = " + Quoted(value) + "\n";
    }
    out += key + "enable = false\n";
  }
  return out;
}

std::string ChtSafeFileStem(std::string_view name) {
  std::string stem;
  for (char ch : platform::TrimBlanks(name)) {
    const bool refused = static_cast<unsigned char>(ch) < 32 || ch == 127 ||
                         std::string_view("/\\:*?\"<>|").find(ch) != std::string_view::npos;
    stem += refused ? '_' : ch;
  }
  // Runs after the replacement, so an underscore put in for a refused character shields a dot
  // behind it: "/.a" becomes "_.a", but ".a" becomes "a".
  const size_t first = stem.find_first_not_of(". ");
  stem.erase(0, first == std::string::npos ? stem.size() : first);
  // The cut comes before the trailing blanks and dots are removed, since it can leave a new one at
  // the end.
  if (stem.size() > 200) stem.resize(200);
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
  return stem.empty() ? "_" : stem;
}

}  // namespace zub::modules
