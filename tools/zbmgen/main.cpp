// zbmgen: writes a synthetic database (platform list, index module, user modules)
// for benchmarks and trials.
//   zbmgen DIR [--entries N] [--user-modules K] [--user-entries M] [--text-cheats T]
//              [--seed S]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "writer/synthetic_database.h"

namespace {

// Returns the status for a wrong command line, 2, apart from the 1 that main gives when writing
// fails.
int Usage() {
  std::fprintf(stderr,
               "usage: zbmgen DIR [--entries N] [--user-modules K] [--user-entries M] "
               "[--text-cheats T] [--seed S]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The folder comes first, so a leading dash there means an option was given without it.
  if (argc < 2 || argv[1][0] == '-') return Usage();
  zub::writer::SyntheticDatabaseOptions options;
  // Options come in name and value pairs from argument 2 on; a name left without a value is not
  // reached here.
  for (int k = 2; k + 1 < argc; k += 2) {
    std::string option = argv[k];
    long value = std::strtol(argv[k + 1], nullptr, 10);
    if (value < 0) return Usage();
    if (option == "--entries") options.entries = static_cast<int>(value);
    else if (option == "--user-modules") options.userModules = static_cast<int>(value);
    else if (option == "--user-entries") options.entriesPerUserModule = static_cast<int>(value);
    else if (option == "--text-cheats") options.textCheatsPerEntry = static_cast<int>(value);
    else if (option == "--seed") options.seed = static_cast<uint32_t>(value);
    else return Usage();
  }
  // The program name, the folder and whole pairs make an even count, so an odd one means a last
  // option lacks its value. This is tested before anything is created.
  if (argc % 2 != 0) return Usage();
  try {
    std::filesystem::create_directories(argv[1]);
    auto db = zub::writer::WriteSyntheticDatabase(argv[1], options);
    std::printf("%s: %d index entries, %zu user modules\n", argv[1], options.entries,
                db.userModulePaths.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zbmgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
