/*
 * Turns a database folder into cheat files, with a folder per platform and a file per game. The
 * platform list is loaded once; for each platform whose module file exists, a short-lived exporter
 * walks the index records in order, gathers the cheats of neighbouring records of one game, and
 * writes them when the next game starts or the records end. The machine, the state and the totals
 * are shared by the exporters, which run one after another. A file that cannot be written is
 * counted and the rest go on.
 */
#include "zbmdump/export_cht.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "database/cht_export.h"
#include "database/platform_list.h"
#include "modules/module_file.h"
#include "platform/atomic_replace.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "state/index_record.h"
#include "zbmdump/database_folder.h"
#include "zbmdump/member_bytes.h"

namespace zub::zbmdump {
namespace {

namespace fs = std::filesystem;

// `textsWithoutCodes` is a part of `texts`, not an addition to it. `failed` counts cheat files
// that could not be written, and one such file is enough to turn the export's result to 1.
struct Totals {
  int platforms = 0, games = 0, cheats = 0, texts = 0, textsWithoutCodes = 0, failed = 0;
};

// Writes the games of one platform's index module into `folder`.
class PlatformExport {
 public:
  PlatformExport(platform::Machine& m, state::Cycle& c, fs::path module, fs::path folder,
                 std::string key, bool imported, Totals& totals, std::ostream& err)
      : m_(m),
        c_(c),
        module_(std::move(module)),
        folder_(std::move(folder)),
        key_(std::move(key)),
        imported_(imported),
        totals_(totals),
        err_(err) {}

  void Run() {
    auto file = platform::File::Open(m_.drives, module_.string(), platform::OpenMode::ReadBinary);
    std::string member = "index";
    int32_t count = 0;
    const int32_t first = modules::LookupMember(m_, c_, module_.string(), member, count);
    if (!file || first <= 0) {
      err_ << "zbmdump: " << module_.string() << ": no index member; platform left out\n";
      return;
    }
    for (int32_t k = 0; k < count; ++k) {
      state::IndexRecordBytes r{};
      // A short read ends the walk without a message; what was gathered up to there is still
      // written after the loop.
      if (file->ReadAt(int64_t{state::kIndexRecordSize} * (first + k), r.data(), r.size()) !=
          r.size())
        break;
      if (r[state::record::kInUse] == 0) continue;  // a deleted entry
      const database::GamePart part = database::SplitGamePart(state::RecordName(r));
      // A record continues the current game while the name stays the same and its part number is
      // not 1. Two neighbouring records of the same name that are both part 1 therefore become two
      // files.
      if (part.part == 1 || part.game != game_) {
        Flush();
        game_ = part.game;
      }
      AddEntry(r);
    }
    // The last game has no successor whose start would write it.
    Flush();
  }

 private:
  void AddEntry(const state::IndexRecordBytes& r) {
    int cheats = state::RecordInt16(r, state::record::kCount);
    // Each call reads into the same shared cheat table, so the rows of one record have to be used
    // up before the next record is read.
    modules::ReadCheatList(m_, c_, module_.string(),
                           state::RecordInt32(r, state::record::kPosition), cheats);
    for (int k = 0; k < cheats; ++k) {
      const state::CheatRow row = c_.CheatTable[static_cast<size_t>(k)];
      if (!database::IsExportedTextCheat(row)) continue;
      std::string why;
      auto text = CheatText(row, why);
      if (!text) {
        err_ << "zbmdump: " << module_.string() << ": cheat \"" << row.dataName << "\" of \""
             << game_ << "\" left out: " << why << "\n";
        continue;
      }
      database::AddTextCheat(cheats_, row, *text, imported_, key_);
    }
  }

  std::optional<std::string> CheatText(const state::CheatRow& row, std::string& why) {
    const std::string path =
        row.module.empty() ? module_.string() : ModuleInFolder(module_.parent_path(), row.module);
    if (path.empty()) {
      why = "its module " + row.module + " is not in the database";
      return std::nullopt;
    }
    // A module is opened on first use and kept for the platform's whole run, since cheats of many
    // games may take their data from the same one.
    auto& members = members_[path];
    if (!members) members = std::make_unique<ModuleMembers>(path);
    return members->Bytes(row.dataName, why);
  }

  // Writes the game gathered so far, when it has cheats.
  void Flush() {
    // The texts are counted before the reset, and also for a game that ends up with no cheats and
    // so gets no file.
    totals_.texts += cheats_.texts;
    totals_.textsWithoutCodes += cheats_.textsWithoutCodes;
    if (!cheats_.cheats.empty()) Write();
    cheats_ = {};
  }

  void Write() {
    std::string stem = platform::Cp437ToUtf8(modules::ChtSafeFileStem(game_));
    // The insert fails while a stem is taken, and the name is then tried with a number: a third
    // game "Foo" tries "Foo", "Foo (2)" and "Foo (3)". The set belongs to one platform, so equal
    // names on two platforms do not disturb each other.
    for (int n = 2; !names_.insert(stem).second; ++n) {
      stem =
          platform::Cp437ToUtf8(modules::ChtSafeFileStem(game_ + " (" + std::to_string(n) + ")"));
    }
    std::error_code ec;
    // The folder is made only when there is a file to put in it, so a platform without cheats
    // leaves none. The error code is not looked at, as the write below fails and reports if the
    // folder is missing.
    fs::create_directories(folder_, ec);
    const fs::path target = folder_ / (stem + ".cht");
    std::string why;
    if (!platform::ReplaceHostFile(target, modules::ChtFileText(cheats_.cheats), &why)) {
      err_ << "zbmdump: " << target.string() << " could not be written: " << why << "\n";
      ++totals_.failed;
      return;
    }
    ++totals_.games;
    totals_.cheats += static_cast<int>(cheats_.cheats.size());
  }

  platform::Machine& m_;
  state::Cycle& c_;
  const fs::path module_, folder_;
  const std::string key_;
  const bool imported_;
  Totals& totals_;
  std::ostream& err_;
  std::string game_;
  database::ChtExport cheats_;
  std::set<std::string> names_;
  std::map<std::string, std::unique_ptr<ModuleMembers>> members_;  // by module path
};

// The system folder of a platform: the import's own name for it, else its
// English name made a safe folder name.
std::string SystemFolder(const std::string& record, const std::array<std::string, 4>& row) {
  std::string folder = database::ImportedSystemFolder(record, row[0]);
  if (!folder.empty()) return folder;
  return platform::Cp437ToUtf8(modules::ChtSafeFileStem(row[2].empty() ? row[0] : row[2]));
}

// Writes the cheat files of database folder `db`, the current directory,
// below `target` (`outDir` as given, for the summary).
int ExportDatabase(const fs::path& db, const fs::path& target, const std::string& outDir,
                   std::ostream& out, std::ostream& err) {
  std::error_code ec;
  platform::Machine machine;
  state::Cycle cycle;
  database::LoadPlatformList(machine, cycle);
  // The existence of the record decides, not its content: an empty one still marks the database as
  // imported.
  const bool imported = fs::exists(db / database::kChtImportRecordName, ec);
  const std::string record =
      platform::ReadWholeHostFile(db / database::kChtImportRecordName).value_or("");
  Totals totals;
  for (int p = 0; p < cycle.PlatformCount; ++p) {
    const auto& row = cycle.PlatformTable[static_cast<size_t>(p)];
    // The list adds the configured platform when it lists it not; it has no module.
    if (!fs::is_regular_file(db / row[3], ec)) continue;
    PlatformExport(machine, cycle, db / row[3], target / SystemFolder(record, row), row[0],
                   imported, totals, err)
        .Run();
    ++totals.platforms;
  }
  out << totals.games << " games with " << totals.cheats << " cheats of " << totals.platforms
      << " platforms written to " << outDir << "\n";
  if (!imported) {
    out << totals.texts - totals.textsWithoutCodes << " of " << totals.texts
        << " text cheats held device codes; " << totals.textsWithoutCodes << " had none\n";
  }
  return totals.failed == 0 ? 0 : 1;
}

}  // namespace

int ExportCheatFiles(const std::string& database, const std::string& outDir, std::ostream& out,
                     std::ostream& err) {
  std::error_code ec;
  // The path is made absolute first, because the export runs with the database folder as the
  // current directory, where a relative path would lead somewhere else.
  const fs::path target = fs::absolute(outDir, ec);
  return InDatabaseFolder(database, err, [&](const fs::path& db) {
    return ExportDatabase(db, target, outDir, out, err);
  });
}

}  // namespace zub::zbmdump
