#include "database/member_text.h"

#include "database/general_texts.h"
#include "location/file_location.h"
#include "modules/module_file.h"
#include "platform/files.h"

namespace zub::database {
namespace {

struct MemberPlace {
  std::string path;  // of the located module
  int32_t offset = 0;
  int32_t size = 0;
};

// Where the member lies; nothing when the module is found nowhere or lacks it.
std::optional<MemberPlace> FindTextMember(platform::Machine& m, state::Cycle& c,
                                          const std::string& moduleFile, std::string memberName) {
  MemberPlace place;
  place.offset = modules::LookupMember(m, c, moduleFile, memberName, place.size);
  place.path = location::LocateFile(m, c, moduleFile);
  // Position 0 marks a missing member: no member starts at the file's first byte.
  if (place.path.empty() || place.offset <= 0) return std::nullopt;
  return place;
}

std::optional<platform::File> OpenAt(platform::Machine& m, const MemberPlace& place) {
  auto file = platform::File::Open(m.drives, place.path, platform::OpenMode::ReadText);
  if (!file || !file->Seek(place.offset)) return std::nullopt;
  return file;
}

}  // namespace

std::optional<std::string> MemberFirstLine(platform::Machine& m, state::Cycle& c,
                                           const std::string& moduleFile, std::string memberName) {
  const auto place = FindTextMember(m, c, moduleFile, std::move(memberName));
  if (!place) return std::nullopt;
  std::string line;
  // A member with no line gives an empty one.
  if (auto file = OpenAt(m, *place)) static_cast<void>(file->ReadLine(line));
  return line;
}

std::optional<std::vector<std::string>> MemberLines(platform::Machine& m, state::Cycle& c,
                                                    const std::string& moduleFile,
                                                    std::string memberName) {
  const auto place = FindTextMember(m, c, moduleFile, std::move(memberName));
  if (!place) return std::nullopt;
  auto file = OpenAt(m, *place);
  if (!file) return std::nullopt;
  const int64_t end = TextMemberEnd(*file, place->offset, place->size);
  if (!file->Seek(place->offset)) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (file->Tell() < end && file->ReadLine(line)) lines.push_back(line);
  return lines;
}

}  // namespace zub::database
