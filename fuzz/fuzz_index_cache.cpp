// Any bytes as an index member copied into the game list cache, or as a cache
// left by an earlier run. The first byte picks the Language and ViewTyp
// settings, the status override and which of the two is tested; the second the
// byte position and the record count of the copy.
//
// A copy writes exactly the records it counts, each in use and passing the
// language filter. A cache passed as usable must describe itself exactly: its
// trailer's counts fit its size, its settings are the current ones, every
// module record names a user module that is there, and the index record names
// the index module (here none).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "database/index_cache.h"
#include "database/index_loader.h"
#include "fuzz_drives.h"
#include "platform/machine.h"
#include "state/cycle.h"
#include "state/index_record.h"

namespace {

namespace fs = std::filesystem;
using namespace zub;
namespace rec = state::record;

// The user module a cache's module record can name (its seeds carry its CRC).
constexpr std::string_view kUserModule = "user module\r\n";

struct Place {
  fuzz::ScratchDrives drives{"fuzz_index"};
  void Reset() {
    drives.Reset();
    fuzz::WriteFileOrAbort(drives.C() / "cur" / "user1.zbm", kUserModule);
  }
};

const char* const kLanguages[] = {"E", "G", "B", "E"};
constexpr int64_t kRecord = state::kIndexRecordSize;

void SetUp(const platform::DriveMap& drives, state::Cycle& c, uint8_t choice) {
  c.Language = kLanguages[choice & 3];
  c.ViewTyp = (choice >> 2) & 3;
  c.ViewTypSearch = "ga";
  c.WorkDir = "C:\\TEMP\\";
  c.IssueTexts = {"Issue", "Short", "Date"};
  c.IndexCacheName = c.WorkDir + "index.tmp";
  c.IndexCache = platform::BufferedFile::Open(drives, c.IndexCacheName, true);
  if (!c.IndexCache) std::abort();
}

void CheckCopy(state::Cycle& c, platform::Machine& m, uint8_t choice, uint8_t where,
               int64_t moduleSize) {
  auto module = platform::File::Open(m.drives, "C:\\CUR\\IN.ZBM", platform::OpenMode::ReadBinary);
  if (!module) std::abort();
  int statusOverride = (choice & 0x20) ? 100 + (choice >> 6) : 0;
  int64_t position = where % 80;
  int64_t count = moduleSize / kRecord + (where >> 6) - 1;
  int entryCount = 0;
  database::CopyIndexEntries(m, c, position, entryCount, *module, statusOverride, count);
  if (entryCount < 0 || entryCount > moduleSize / kRecord) std::abort();
  if (c.IndexCache->Size() != entryCount * kRecord) std::abort();
  for (int k = 0; k < entryCount; ++k) {
    state::IndexRecordBytes r{};
    if (c.IndexCache->ReadAt(k * kRecord, r.data(), r.size()) != r.size()) std::abort();
    if (r[rec::kInUse] == 0) std::abort();
    if ((c.Language == "E" && r[rec::kLanguage] == 1) ||
        (c.Language == "G" && r[rec::kLanguage] == 2)) {
      std::abort();
    }
    if (statusOverride > 0 && r[rec::kStatus] != statusOverride) std::abort();
  }
}

void CheckValidation(state::Cycle& c, platform::Machine& m, std::string_view cache) {
  if (!c.IndexCache->WriteAt(0, cache.data(), cache.size())) std::abort();
  const std::string signature = database::CacheSignature(c);
  auto reason = database::CacheOutOfDateReason(m, c, signature);
  if (reason) {
    if (reason->empty()) std::abort();
    return;
  }
  int64_t records = c.IndexCache->Size() / kRecord;
  if (c.IndexCache->Size() % kRecord != 0 || c.LastEntry < -1 || c.LastEntry + 3 > records) {
    std::abort();
  }
  for (int k = 0; k < records - c.LastEntry - 3; ++k) {
    if (c.ModuleList[k].empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  if (size < 2) return 0;
  place.Reset();
  const uint8_t choice = data[0], where = data[1];
  std::string_view rest = fuzz::Bytes(data + 2, size - 2);
  platform::Machine m;
  m.drives = place.drives.Drives();
  state::Cycle c;
  SetUp(m.drives, c, choice);
  if (choice & 0x10) {
    CheckValidation(c, m, rest);
  } else {
    fuzz::WriteFileOrAbort(place.drives.C() / "cur" / "IN.ZBM", rest);
    CheckCopy(c, m, choice, where, static_cast<int64_t>(rest.size()));
  }
  c.IndexCache.reset();
  place.drives.CheckOutsideUntouched();
  return 0;
}
