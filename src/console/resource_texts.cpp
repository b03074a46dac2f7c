/*
 * Finds a text in two steps: the index entry for the number gives offset and length, then the text
 * is read and cut to one language without its note. A number out of range, a closed file, a short
 * or unused entry or an empty read all end in the caller's default, which goes through the same
 * cut.
 */
#include "console/resource_texts.h"

#include <cstdint>

#include "platform/byte_codec.h"

namespace zub::console {
namespace {

constexpr char kGermanMark = '\xF7';
constexpr char kNoteMark = '\xFE';

std::string VersionFor(const std::string& text, const std::string& language) {
  const auto mark = text.find(kGermanMark);
  std::string version;
  if (language == "G" || language == "g") {
    version = mark == std::string::npos ? text : text.substr(mark + 1);
  } else {
    version = text.substr(0, mark);
  }
  if (version.empty()) version = text;
  return version.substr(0, version.find(kNoteMark));
}

}  // namespace

std::string ResourceText(state::Cycle& c, int number, std::string_view defaultText) {
  // A default may carry both versions as a text of the file does.
  const auto fallback = [&] { return VersionFor(std::string(defaultText), c.SLang); };
  if (number < 0 || number > kLastResourceNumber || !c.ResourceFile || !c.ResourceFile->IsOpen()) {
    return fallback();
  }
  std::string entry(kResourceEntrySize, '\0');
  if (c.ResourceFile->ReadAt(number * kResourceEntrySize, entry.data(), entry.size()) !=
      entry.size()) {
    return fallback();
  }
  const uint8_t* fields = platform::bytes::Data(entry);
  const int32_t offset = platform::bytes::LoadSigned32(fields);
  const int16_t length = platform::bytes::LoadSigned16(fields + 4);
  // Stored offset 3302 means byte 3301, so 1 is the lowest valid value. A length of -1 must stop
  // here, before the cast to size_t makes it huge.
  if (length <= 0 || offset < 1) return fallback();
  std::string text(static_cast<size_t>(length), '\0');
  text.resize(c.ResourceFile->ReadAt(offset - 1, text.data(), text.size()));
  if (text.empty()) return fallback();
  return VersionFor(text, c.SLang);
}

}  // namespace zub::console
