// Any bytes as a cheat file (*.cht) of the import. Every problem names a line of
// the file (or 0, the file as a whole); the cheats come in the order of their
// numbers, once each, each with a description, a code or a memory setting; no
// line of what the viewer is given breaks into two, and none of them is taken
// for a language marker. The input's length chooses the platform's code layout.
// Each cheat's text gives the cheat back, and that cheat written as a cheat
// file reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "modules/cht_cheat.h"
#include "writer/cht_codes.h"
#include "writer/cht_file.h"

namespace {

using namespace zub;

bool OneLine(const std::string& text) { return text.find('\n') == std::string::npos; }

bool IsLanguageMarker(const std::string& line) {
  return line.size() == 2 && line[0] == '~' &&
         std::string("EGMBegmb").find(line[1]) != std::string::npos;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void CheckRoundTrip(const writer::ChtCheat& cheat, writer::ChtCodeLayout layout) {
  const std::string text = Joined(writer::ChtCheatText(cheat));
  const modules::ChtCheat back = modules::ChtCheatFromText(text, !cheat.description.empty());
  if (Joined(writer::ChtCheatText(back)) != text) std::abort();
  const writer::ChtFile again = writer::ParseChtFile(modules::ChtFileText({back}), layout);
  if (again.cheats.size() != 1 || Joined(writer::ChtCheatText(again.cheats[0])) != text) {
    std::abort();
  }
}

void CheckCheat(const writer::ChtCheat& cheat) {
  if (cheat.description.empty() && cheat.codes.empty() && cheat.memory.empty()) std::abort();
  for (const std::string& line : cheat.description) {
    if (line.empty() || !OneLine(line)) std::abort();
  }
  for (const std::string& code : cheat.codes) {
    if (code.empty() || !OneLine(code)) std::abort();
  }
  const std::vector<std::string> text = writer::ChtCheatText(cheat);
  if (text.size() < 3) std::abort();  // a description, the empty line, a code
  for (const std::string& line : text) {
    if (!OneLine(line) || IsLanguageMarker(line)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  // The input's length picks the code layout, so every layout gets inputs.
  const auto layout = static_cast<writer::ChtCodeLayout>(
      size % (static_cast<size_t>(writer::ChtCodeLayout::CwCheatLines) + 1));
  const writer::ChtFile file = writer::ParseChtFile(bytes, layout);
  int64_t lineEnds = 0;
  for (char b : bytes) lineEnds += b == '\n';
  if (file.lines < 0 || file.lines > lineEnds + 1) std::abort();
  for (const writer::ChtProblem& p : file.problems) {
    if (p.line < 0 || p.line > file.lines || p.message.empty()) std::abort();
  }
  long previous = -1;
  for (const writer::ChtCheat& cheat : file.cheats) {
    if (cheat.index <= previous) std::abort();
    previous = cheat.index;
    CheckCheat(cheat);
    CheckRoundTrip(cheat, layout);
  }
  return 0;
}
