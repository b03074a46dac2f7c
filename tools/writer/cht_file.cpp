/*
 * Reads one cheat file in two stages and returns its cheats with the problems met on the way. Run
 * takes the lines one by one, a quoted value may pull further lines from the same reader, and the
 * raw strings are stored under the cheat's number. After the last line, Finish turns them into
 * CP437 lines and codes, drops empty cheats and compares the count. It has to wait that long
 * because a cheat's keys may stand in any order, and a repeated key replaces the value before it.
 */
#include "writer/cht_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/ascii_text.h"
#include "writer/cht_text.h"
#include "writer/line_reader.h"

namespace zub::writer {
namespace {

// The whole text has to be one decimal number: "", "12x", "+5" and a value too large for long give
// nothing. "-3" does parse, so both callers test the sign themselves.
std::optional<long> ParseNumber(std::string_view text) {
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A cheat's values as the file has them. The line numbers are kept because bytes that are not
// UTF-8 come to light in Finish, long after the line was read.
struct RawCheat {
  std::string desc, code;
  int descLine = 0, codeLine = 0;
  std::map<std::string, std::string> memory;
};

// The memory cheat keys shown in words; "rumble_*" and "enable" are left out.
bool IsMemoryKey(const std::string& field) {
  static const char* const kKeys[] = {
      "address", "value",        "address_bit_position",  "memory_search_size",  "cheat_type",
      "handler", "repeat_count", "repeat_add_to_address", "repeat_add_to_value", "big_endian"};
  for (const char* k : kKeys) {
    if (field == k) return true;
  }
  return false;
}

class Parser {
 public:
  Parser(std::string_view bytes, ChtCodeLayout layout) : lines_(bytes), layout_(layout) {}

  ChtFile Run() {
    std::string_view line;
    while (lines_.Next(line)) Line(line);
    file_.lines = lines_.number();
    Finish();
    return std::move(file_);
  }

 private:
  void Problem(int line, std::string message) {
    file_.problems.push_back({line, std::move(message)});
  }

  // A value in double quotes up to the last quote of its line, or of a later
  // line when the quote is not closed on its own. A quote that no later line
  // closes ends at its own line's end, and reading goes on after that line.
  std::string QuotedValue(std::string_view afterQuote, int startLine) {
    // The last quote closes the value, so quotes inside it stay: "say "hi"" gives say "hi".
    size_t close = afterQuote.rfind('"');
    if (close != std::string_view::npos) return std::string(afterQuote.substr(0, close));
    const LineReader resume = lines_;
    std::string value(afterQuote);
    std::string_view next;
    while (lines_.Next(next)) {
      close = next.rfind('"');
      value += '\n';
      if (close != std::string_view::npos) {
        value += next.substr(0, close);
        return value;
      }
      value += next;
    }
    // The search has used up the rest of the file; going back to the saved reader lets the keys
    // after this line be read as usual.
    lines_ = resume;
    Problem(startLine, "quoted value not closed; taken to the end of its line");
    return std::string(platform::TrimBlanksAndTabs(afterQuote));
  }

  void Line(std::string_view raw) {
    // Taken before QuotedValue can read on, so that problems and stored values carry the line of
    // the key.
    const int number = lines_.number();
    const std::string_view line = platform::TrimBlanksAndTabs(raw);
    if (line.empty() || line[0] == '#') return;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      Problem(number, "not a \"key = value\" line; skipped");
      return;
    }
    const std::string key = platform::LowerAZ(platform::TrimBlanksAndTabs(line.substr(0, equals)));
    std::string_view rest = platform::TrimBlanksAndTabs(line.substr(equals + 1));
    std::string value =
        !rest.empty() && rest[0] == '"' ? QuotedValue(rest.substr(1), number) : std::string(rest);
    Store(key, std::move(value), number);
  }

  void Store(const std::string& key, std::string value, int number) {
    if (key == "cheats") {
      if (auto n = ParseNumber(platform::TrimBlanksAndTabs(value)); n && *n >= 0) {
        declared_ = *n;
        declaredLine_ = number;
      } else {
        Problem(number, "the count \"" + value + "\" is not a number; ignored");
      }
      return;
    }
    if (key.rfind("cheat", 0) != 0) return;  // keys of other tools
    // For "cheat12_desc" the underscore is at 7, so the two characters from 5 on give 12 and the
    // field is "desc". The first underscore splits, which keeps "address_bit_position" whole.
    const size_t underscore = key.find('_', 5);
    if (underscore == std::string::npos) return;
    auto index = ParseNumber(std::string_view(key).substr(5, underscore - 5));
    if (!index || *index < 0) return;
    const std::string field = key.substr(underscore + 1);
    // Made before the field is looked at: a cheat with nothing but "enable" gets an entry too, and
    // Finish reports it as empty.
    RawCheat& cheat = raw_[*index];
    if (field == "desc") {
      cheat.desc = std::move(value);
      cheat.descLine = number;
    } else if (field == "code") {
      cheat.code = std::move(value);
      cheat.codeLine = number;
    } else if (IsMemoryKey(field)) {
      cheat.memory[field] = std::string(platform::TrimBlanksAndTabs(value));
    }
  }

  std::string Cp437(const std::string& text, int line) {
    ChtTextResult r = ChtTextToCp437(text);
    // Reported for the first such text of the file; later ones are converted without a word.
    if (r.badByte >= 0 && !badByteSeen_) {
      badByteSeen_ = true;
      Problem(line, "byte " + platform::HexText(static_cast<uint64_t>(r.badByte), 2) +
                        "h is not UTF-8; read as Windows-1252");
    }
    return r.cp437;
  }

  std::vector<std::string> DescriptionLines(const std::string& desc, int line) {
    std::vector<std::string> lines;
    size_t start = 0;
    // After the last piece `start` is past the size, which ends the loop. "A\n\nB" gives "A" and
    // "B"; an empty description gives no line.
    while (start <= desc.size()) {
      size_t end = desc.find('\n', start);
      if (end == std::string::npos) end = desc.size();
      std::string text = Cp437(desc.substr(start, end - start), line);
      text = platform::TrimBlanks(text);
      if (!text.empty()) lines.push_back(std::move(text));
      start = end + 1;
    }
    return lines;
  }

  void Finish() {
    for (auto& [index, raw] : raw_) {
      ChtCheat cheat;
      cheat.index = index;
      cheat.description = DescriptionLines(raw.desc, raw.descLine);
      cheat.codes = ChtCodeLines(Cp437(raw.code, raw.codeLine), layout_);
      auto address = raw.memory.find("address");
      // Codes win: the memory keys count where no code was found and an address is given.
      if (cheat.codes.empty() && address != raw.memory.end() && !address->second.empty()) {
        for (auto& [k, v] : raw.memory) cheat.memory[k] = platform::TrimBlanks(Cp437(v, 0));
        // An address of control characters alone is none.
        if (cheat.memory["address"].empty()) cheat.memory.clear();
      }
      if (cheat.description.empty() && cheat.codes.empty() && cheat.memory.empty()) {
        Problem(0, "cheat" + std::to_string(index) + " has no description and no code; skipped");
        continue;
      }
      file_.cheats.push_back(std::move(cheat));
    }
    // Skipped cheats are not in this number: "cheats = 3" with one of the three empty finds 2 and
    // is reported. No count and no cheats is no problem.
    const long found = static_cast<long>(file_.cheats.size());
    if (declared_ < 0 && found > 0) {
      Problem(0, "no \"cheats\" count; " + std::to_string(found) + " cheats found");
    } else if (declared_ >= 0 && declared_ != found) {
      Problem(declaredLine_, "\"cheats = " + std::to_string(declared_) + "\" but " +
                                 std::to_string(found) + " cheats found; all found are kept");
    }
  }

  LineReader lines_;
  const ChtCodeLayout layout_;
  ChtFile file_;
  std::map<long, RawCheat> raw_;
  long declared_ = -1;
  int declaredLine_ = 0;
  bool badByteSeen_ = false;
};

}  // namespace

ChtFile ParseChtFile(std::string_view bytes, ChtCodeLayout layout) {
  return Parser(bytes, layout).Run();
}

}  // namespace zub::writer
