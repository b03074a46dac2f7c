/*
 * Gets the bytes of a module member, choosing the way by the entry's position field: the value for
 * packed members leads to the extractor, with the size field as archive entry number, and other
 * values to a read from the module file. A function serves single members and makes a scratch
 * folder for each packed one. A class serves many and keeps the open file, the directory and one
 * scratch folder between calls. Failures come back as an empty result with the reason in an error
 * string.
 */
#include "zbmdump/member_bytes.h"

#include <algorithm>
#include <filesystem>

#include "modules/archive_password.h"
#include "modules/packed_member.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "rar/extractor.h"
#include "rar/host_tool.h"

namespace zub::zbmdump {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> StoredBytes(platform::File& module, const modules::DirectoryEntry& entry,
                                       std::string& error) {
  const int64_t size = module.Size();
  if (entry.position <= 0 || entry.position >= size) {
    error = "the member's position " + std::to_string(entry.position) + " lies outside the file";
    return std::nullopt;
  }
  // Without a usable size the member runs to the directory: position 200, size 0 and a directory
  // at 900 give 700 bytes. Taking the larger of the two keeps the length from going negative for
  // an entry that lies behind the directory.
  int64_t end = std::max<int64_t>(modules::DirectoryOffset(module), entry.position);
  // The sum is made in 64 bits, so a huge size field cannot wrap around and seem to fit.
  if (entry.size > 0 && entry.position + int64_t{entry.size} <= size) {
    end = entry.position + int64_t{entry.size};
  }
  std::string bytes(static_cast<size_t>(end - entry.position), '\0');
  // After a short read the string is cut to the bytes that came, so no filler zeros follow them.
  bytes.resize(module.ReadAt(entry.position, bytes.data(), bytes.size()));
  return bytes;
}

// Runs the extractor on archive entry `name` of the module's archive part into
// `folder`, through the entry index kept in `entryIndexDirectory` when given.
bool Unpack(const std::string& modulePath, const std::string& name, const std::string& folder,
            std::string& error, const std::string& entryIndexDirectory = {}) {
  std::string report;
  std::string password = modules::ArchivePassword();
  // The password argument has to stay last, because it is overwritten below through args.back().
  std::vector<std::string> args = {"e",          modulePath, name,           "-o+",
                                   folder + "/", "-kb",      "-p" + password};
  const int code = rar::RunExtractor(
      platform::DriveMap(), args, [&report](std::string_view line) { (report += line) += '\n'; },
      entryIndexDirectory);
  std::fill(password.begin(), password.end(), '\0');
  std::fill(args.back().begin(), args.back().end(), '\0');
  if (code == rar::kExitExtracted) return true;
  error = "archive entry " + name + " of the archive part could not be unpacked (extractor exit " +
          std::to_string(code) + ")" + (report.empty() ? "" : ":\n" + report);
  return false;
}

std::optional<std::string> PackedBytes(const std::string& modulePath, int32_t number,
                                       std::string& error) {
  rar::PrivateTempDir scratch;
  if (scratch.path().empty()) {
    error = "no private scratch folder could be made for unpacking";
    return std::nullopt;
  }
  const std::string name = std::to_string(number);
  // The file is read while `scratch` still exists, since the folder goes with that object.
  auto bytes = Unpack(modulePath, name, scratch.path().string(), error)
                   ? platform::ReadWholeHostFile(fs::path(scratch.path()) / name)
                   : std::nullopt;
  // Gives a reason when the extractor reported success but left no readable file; a reason set by
  // Unpack is kept. This counts on `error` being empty at the call.
  if (!bytes && error.empty()) error = "archive entry " + name + " was not unpacked";
  return bytes;
}

}  // namespace

std::optional<std::string> MemberBytes(platform::File& module, const std::string& modulePath,
                                       const modules::DirectoryEntry& entry, std::string& error) {
  if (entry.position == modules::kPackedMember) {
    if (entry.size < 0) {
      error = "a packed member with the entry number " + std::to_string(entry.size);
      return std::nullopt;
    }
    return PackedBytes(modulePath, entry.size, error);
  }
  return StoredBytes(module, entry, error);
}

class ModuleMembers::Scratch : public rar::PrivateTempDir {};

// A module that cannot be opened causes no failure here; each later call of Bytes reports it.
ModuleMembers::ModuleMembers(std::string modulePath) : modulePath_(std::move(modulePath)) {
  module_ = platform::File::Open(platform::DriveMap(), modulePath_, platform::OpenMode::ReadBinary);
  if (module_) directory_ = modules::MemberDirectory::Read(*module_);
}

// Defined here, where Scratch is a complete type, because the unique_ptr has to be able to delete
// it.
ModuleMembers::~ModuleMembers() = default;

std::optional<std::string> ModuleMembers::Bytes(const std::string& name, std::string& error) {
  const auto found = directory_.Find(platform::LowerAZ(platform::TrimBlanks(name)));
  if (!module_ || !found) {
    error = module_ ? "no such member" : "the module cannot be opened";
    return std::nullopt;
  }
  const modules::DirectoryEntry& entry = *found;
  // A packed entry with a negative number goes this way too, so that MemberBytes words the
  // refusal.
  if (entry.position != modules::kPackedMember || entry.size < 0) {
    return MemberBytes(*module_, modulePath_, entry, error);
  }
  // Made for the first packed member, so a module read only for stored members needs no folder.
  if (!scratch_) scratch_ = std::make_unique<Scratch>();
  if (scratch_->path().empty()) {
    error = "no private scratch folder could be made for unpacking";
    return std::nullopt;
  }
  // One entry at a time, found through the archive's entry index kept in the
  // scratch folder; the file is removed once read, so the folder stays small.
  const std::string number = std::to_string(entry.size);
  const std::string indexFolder = platform::ToDosPath(platform::DriveMap(), scratch_->path());
  if (!Unpack(modulePath_, number, scratch_->path().string(), error, indexFolder))
    return std::nullopt;
  const fs::path file = fs::path(scratch_->path()) / number;
  auto bytes = platform::ReadWholeHostFile(file);
  std::error_code ec;
  fs::remove(file, ec);
  if (!bytes) error = "archive entry " + number + " was not unpacked";
  return bytes;
}

}  // namespace zub::zbmdump
