#include "database/index_cache.h"

#include <optional>

#include "database/user_modules.h"
#include "location/file_location.h"
#include "modules/crc32.h"
#include "platform/ascii_text.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "state/index_record.h"

namespace zub::database {
namespace {

namespace rec = state::record;
constexpr int kTrailerViewTyp = 68;
constexpr int kTrailerLanguage = 69;
constexpr int kTrailerModuleCount = 70;
constexpr int kMaxModuleRecords = 101;

uint8_t LanguageLetter(const state::Cycle& c) {
  return c.Language.empty() ? ' ' : static_cast<uint8_t>(c.Language[0]);
}

// A refusal stays on the cache file, whose Flush after the build reports it.
void WriteRecord(state::Cycle& c, int64_t number) {
  c.IndexCache->WriteAt(number * state::kIndexRecordSize, c.RecordBuffer.data(),
                        c.RecordBuffer.size());
}

std::string TrimmedRight(std::string text) {
  // For text that is all blanks the search gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The trailer's counts must describe the file exactly (entries, module records,
// the index record, the trailer); a cache cut short, grown or overwritten fails
// here instead of sending readers past its end, and so does a cache of the
// layout without the index record.
bool TrailerFitsFile(const state::Cycle& c, int64_t size) {
  int64_t moduleRecords = state::RecordInt16(c.RecordBuffer, kTrailerModuleCount) + 1;
  return size % state::kIndexRecordSize == 0 && c.LastEntry >= -1 && moduleRecords >= 0 &&
         moduleRecords <= kMaxModuleRecords &&
         int64_t{c.LastEntry} + 1 + moduleRecords + 2 == size / state::kIndexRecordSize;
}

// Both searches, of the names (3) and of the cheats (4), are made anew each start.
bool IsSearchView(int viewTyp) { return viewTyp == 3 || viewTyp == 4; }

// The index module (ModuleList[-1]) as open for reading; nothing without one.
std::optional<platform::File> OpenIndexModule(platform::Machine& m, const state::Cycle& c) {
  const std::string& path = c.ModuleList[-1];
  if (path.empty()) return std::nullopt;
  return platform::File::Open(m.drives, path, platform::OpenMode::ReadBinary);
}

// The identity of the index module now; all zeros without one.
platform::FileIdentity IndexModuleIdentity(platform::Machine& m, const state::Cycle& c) {
  auto module = OpenIndexModule(m, c);
  const auto identity = module ? platform::IdentityOf(*module) : std::nullopt;
  return identity.value_or(platform::FileIdentity{});
}

void WriteIndexRecord(state::Cycle& c, int64_t number, const platform::FileIdentity& identity) {
  const std::string text = platform::IdentityText(identity);
  auto& r = c.RecordBuffer;
  r.fill(0);
  r[0] = static_cast<uint8_t>(std::min<size_t>(text.size(), rec::kNameLength));
  state::SetRecordName(r, text);
  WriteRecord(c, number);
}

// Whether the index record at `number` names the index module as it is now
// (file_identity.h has the rule). The same bytes at another time or place are
// recorded anew, so that the next start need not read them again.
bool IndexModuleUnchanged(platform::Machine& m, state::Cycle& c, int64_t number) {
  const auto recorded =
      platform::ParseIdentityText(TrimmedRight(state::EntryName(c, static_cast<int>(number))));
  if (!recorded) return false;
  auto module = OpenIndexModule(m, c);
  if (!module) return *recorded == platform::FileIdentity{};
  const platform::IdentityCheck check = platform::CheckIdentity(*module, *recorded);
  if (check.match == platform::IdentityMatch::SameBytes) {
    WriteIndexRecord(c, number, check.now);
    // Best effort: a cache that keeps the old record costs the next start a read.
    static_cast<void>(c.IndexCache->Flush());
  }
  return check.match != platform::IdentityMatch::Changed;
}

std::optional<std::string> ModuleRecordReason(platform::Machine& m, state::Cycle& c, int k) {
  // A name "A.ZBM?0012ABCD" splits into the module "A.ZBM" and the checksum "0012ABCD". A record
  // without "?" gives an empty checksum, which never equals the eight digits computed below.
  std::string text = state::EntryName(c, c.LastEntry + 1 + k);
  auto mark = text.find('?');
  c.ModuleList[k] = text.substr(0, mark);
  std::string crc = mark == std::string::npos ? "" : text.substr(mark + 1);
  std::string path = location::LocateFile(m, c, c.ModuleList[k]);
  if (c.ModuleList[k].empty() || path.empty())
    return "Out of date (USER.ZBM file no longer available)";
  if (ModuleCrcText(m, path) != crc) return "Out of date (USER.ZBM file changed)";
  return std::nullopt;
}

}  // namespace

std::string CacheSignature(const state::Cycle& c) {
  std::string joined = c.IssueTexts[0] + "&" + c.IssueTexts[1] + "&" + c.IssueTexts[2];
  return joined.substr(0, rec::kNameLength);
}

std::string ModuleCrcText(platform::Machine& m, const std::string& path) {
  uint32_t crc = path.empty() ? 0 : modules::FileCrc32(m, path, 1, -1, 0xFFFFFFFFu, 0);
  return platform::HexText(crc, 8);
}

void WriteModuleRecordsAndTrailer(platform::Machine& m, state::Cycle& c, int first,
                                  const std::string& signature) {
  auto& r = c.RecordBuffer;
  int k = 0;
  for (; k < kMaxModuleRecords && !c.ModuleList[k].empty(); ++k) {
    const std::string& name = c.ModuleList[k];
    r[0] = static_cast<uint8_t>(std::min<size_t>(name.size(), 255));
    state::SetRecordName(r, name + "?" + ModuleCrcText(m, location::LocateFile(m, c, name)));
    WriteRecord(c, first + k);
  }
  // A search's cache is made anew each start and its records never checked, so
  // the index module is not read for its identity there.
  WriteIndexRecord(c, first + k,
                   IsSearchView(c.ViewTyp) ? platform::FileIdentity{} : IndexModuleIdentity(m, c));
  r.fill(0);
  r[0] = ' ';
  state::SetRecordName(r, signature);
  state::SetRecordInt32(r, rec::kPosition, c.LastEntry);
  r[kTrailerViewTyp] = static_cast<uint8_t>(c.ViewTyp);
  r[kTrailerLanguage] = LanguageLetter(c);
  state::SetRecordInt16(r, kTrailerModuleCount, static_cast<int16_t>(k - 1));
  WriteRecord(c, first + k + 1);
  // A refusal is reported by the Flush after the sort, which ends the build.
  static_cast<void>(c.IndexCache->Flush());
}

std::optional<std::string> CacheOutOfDateReason(platform::Machine& m, state::Cycle& c,
                                                const std::string& signature) {
  int64_t size = c.IndexCache->Size();
  c.RecordBuffer.fill(0);
  state::EntryName(c, static_cast<int>(size / state::kIndexRecordSize - 1));
  const auto& r = c.RecordBuffer;
  c.LastEntry = state::RecordInt32(r, rec::kPosition);
  int moduleCount = state::RecordInt16(r, kTrailerModuleCount);
  if (IsSearchView(r[kTrailerViewTyp])) return "Search mode: Not cached";
  if (TrimmedRight(state::RecordName(r)) != TrimmedRight(signature) ||
      r[kTrailerLanguage] != LanguageLetter(c) || r[kTrailerViewTyp] != c.ViewTyp ||
      !TrailerFitsFile(c, size))
    return "Out of date (settings changed or Index.zbm changed)";
  if (!IndexModuleUnchanged(m, c, int64_t{c.LastEntry} + 1 + moduleCount + 1))
    return "Out of date (settings changed or Index.zbm changed)";
  int found = -1;
  ScanUserModules(m, c, found);
  if (found != moduleCount) return "Out of date (New USER.ZBM files added)";
  for (int k = 0; k <= moduleCount; ++k) {
    if (auto reason = ModuleRecordReason(m, c, k)) return reason;
  }
  return std::nullopt;
}

}  // namespace zub::database
