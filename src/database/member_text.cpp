#include "database/member_text.h"

#include "database/general_texts.h"
#include "location/file_location.h"
#include "modules/module_file.h"
#include "platform/files.h"

namespace zub::database {

std::optional<std::string> MemberFirstLine(platform::Machine& m, state::Cycle& c,
                                           const std::string& moduleFile, std::string memberName) {
  int32_t size = 0;
  int32_t offset = modules::LookupMember(m, c, moduleFile, memberName, size);
  std::string path = location::LocateFile(m, c, moduleFile);
  // Position 0 marks a missing member: no member starts at the file's first byte.
  if (path.empty() || offset <= 0) return std::nullopt;
  auto file = platform::File::Open(m.drives, path, platform::OpenMode::ReadText);
  std::string line;
  // A member with no line gives an empty one.
  if (file && file->Seek(offset)) static_cast<void>(file->ReadLine(line));
  return line;
}

std::optional<std::vector<std::string>> MemberLines(platform::Machine& m, state::Cycle& c,
                                                    const std::string& moduleFile,
                                                    std::string memberName) {
  int32_t size = 0;
  const int32_t offset = modules::LookupMember(m, c, moduleFile, memberName, size);
  const std::string path = location::LocateFile(m, c, moduleFile);
  if (path.empty() || offset <= 0) return std::nullopt;
  auto file = platform::File::Open(m.drives, path, platform::OpenMode::ReadText);
  if (!file) return std::nullopt;
  const int64_t end = TextMemberEnd(*file, offset, size);
  if (!file->Seek(offset)) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (file->Tell() < end && file->ReadLine(line)) lines.push_back(line);
  return lines;
}

}  // namespace zub::database
