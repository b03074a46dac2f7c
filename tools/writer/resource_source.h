// The interface texts of the resource module: texts.txt, one "=== NUMBER" block
// per text with "en", "de" and "note", and the member they become:
//   "ZUB98DOS" "100", then records (number u16, length u16, text), closed by the
//   end mark "****" so that readers stop there and not at the end of the file.
// A text is the English version, optionally code 254 and the note, then, when
// there is a German version, code 247 and the German version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "writer/source_model.h"

namespace zub::writer {

constexpr int kLastResourceNumber = 549;

std::vector<ResourceEntry> ReadResourceTexts(const std::string& path);
std::string EncodeResourceTexts(const std::vector<ResourceEntry>& entries);
// One record as the member stores it, whatever the number and text.
std::string ResourceRecord(int number, std::string_view text);

}  // namespace zub::writer
