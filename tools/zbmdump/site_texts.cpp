/*
 * Serves text members out of module files and cuts texts into the lines of one language. A lookup
 * goes from the cached module of a path to its directory, whose entry decides the source: the file
 * itself, the archive part, or the extractor for what the archive part cannot give directly. The
 * archive walk and the extractor are set up only when a member first needs them, then kept with
 * the module for later calls.
 */
#include "zbmdump/site_texts.h"

#include <algorithm>
#include <atomic>

#include "database/text_index/packed_texts.h"
#include "modules/archive_password.h"
#include "modules/module_file.h"
#include "modules/packed_member.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "zbmdump/member_bytes.h"

namespace zub::zbmdump::site {

// Section marks only switch visibility and are not output themselves. With 'E', a German mark
// gives false == true, so its lines are dropped until the next mark; a language other than 'E'
// selects the German sections.
std::vector<std::string> SectionLines(const state::Cycle& c, std::string_view text, char language) {
  std::vector<std::string> lines;
  bool visible = true;
  size_t at = 0;
  for (std::string_view line; modules::NextLine(text, at, line);) {
    const modules::TextSection section = modules::SectionOf(line);
    if (section == modules::TextSection::English || section == modules::TextSection::German) {
      visible = (section == modules::TextSection::English) == (language == 'E');
    } else if (section == modules::TextSection::Both) {
      visible = true;
    } else if (visible) {
      std::string translated(line);
      modules::TranslateText(c, translated);
      lines.push_back(std::move(translated));
    }
  }
  return lines;
}

// A failed open is cached as well: file stays empty, and later lookups of that path report it
// without another try.
struct ModuleTexts::Module {
  explicit Module(std::string modulePath) : path(std::move(modulePath)) {
    file = platform::File::Open(platform::DriveMap(), path, platform::OpenMode::ReadBinary);
    if (file) {
      directory = modules::MemberDirectory::Read(*file);
      size = file->Size();
    }
  }
  std::string path;
  std::optional<platform::File> file;
  modules::MemberDirectory directory;
  int64_t size = 0;
  std::unique_ptr<database::text_index::PackedTexts> packed;  // walked when first needed
  std::unique_ptr<ModuleMembers> members;  // the extractor, for the rest, made when first needed
};

ModuleTexts::ModuleTexts() : password_(modules::ArchivePassword()) {}

ModuleTexts::~ModuleTexts() { std::fill(password_.begin(), password_.end(), '\0'); }

ModuleTexts::Module& ModuleTexts::At(const std::string& path) {
  // The map holds pointers, so a returned reference stays valid when other modules are added.
  auto& module = modules_[path];
  if (!module) module = std::make_unique<Module>(path);
  return *module;
}

std::optional<std::string> ModuleTexts::Text(const std::string& path, std::string_view name,
                                             std::string& why) {
  Module& module = At(path);
  const std::string lower = platform::LowerAZ(platform::TrimBlanks(name));
  const auto entry = module.file ? module.directory.Find(lower) : std::nullopt;
  if (!entry) {
    why = module.file ? "no member " + std::string(name) : "the module cannot be opened";
    return std::nullopt;
  }
  if (entry->position >= 1) {
    // Clamped so that the length cannot go negative and become huge as a size_t: position 500 with
    // an end of 480 gives 0 bytes.
    const int64_t end =
        std::max<int64_t>(module.directory.StoredTextEnd(entry->position), entry->position);
    std::string bytes(static_cast<size_t>(end - entry->position), '\0');
    bytes.resize(module.file->ReadAt(entry->position, bytes.data(), bytes.size()));
    // With nothing but NULs, npos + 1 wraps to 0 and the text becomes empty.
    bytes.erase(bytes.find_last_not_of('\0') + 1);  // the padding before the directory
    return bytes;
  }
  // For a packed member, size holds the number of its archive entry, not a length.
  if (entry->position != modules::kPackedMember || entry->size < 0) {
    why = "member " + std::string(name) + " has no text";
    return std::nullopt;
  }
  if (!module.packed) {
    static const std::atomic<bool> kGoOn{false};
    module.packed = std::make_unique<database::text_index::PackedTexts>(*module.file, kGoOn);
  }
  if (auto archived = module.packed->Find(entry->size)) {
    std::string text;
    using database::text_index::StoredRead;
    switch (database::text_index::ReadStoredEntry(*module.file, module.size, *archived, password_,
                                                  text)) {
      case StoredRead::Read: return text;
      case StoredRead::Failed:
        why = "archive entry " + std::to_string(entry->size) + " is damaged";
        return std::nullopt;
      // Falls through to the extractor, as does an entry that Find does not know.
      case StoredRead::NotStored: break;
    }
  }
  if (!module.members) module.members = std::make_unique<ModuleMembers>(module.path);
  return module.members->Bytes(std::string(name), why);
}

std::optional<std::string> ModuleTexts::FirstLine(const std::string& path, std::string_view name) {
  std::string why;
  auto text = Text(path, name, why);
  if (!text) return std::nullopt;
  size_t at = 0;
  std::string_view line;
  // An empty member gives an empty string, a missing one gives nothing.
  return modules::NextLine(*text, at, line) ? std::string(line) : std::string();
}

}  // namespace zub::zbmdump::site
