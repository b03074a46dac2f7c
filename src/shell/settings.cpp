#include "shell/settings.h"

#include <cerrno>
#include <iterator>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/program_exit.h"
#include "console/resource_texts.h"
#include "database/platform_list.h"
#include "location/file_location.h"
#include "location/resource_loading.h"
#include "platform/ascii_text.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/work_directory.h"
#include "shell/ini_store.h"
#include "shell/main_program.h"
#include "shell/settings_values.h"
#include "state/product_texts.h"

namespace zub::shell {
namespace {

using platform::Machine;
using state::Cycle;

constexpr const char* kSection = "Settings";

// An option counts when its text occurs anywhere in the lower-cased command line.
bool Holds(const std::string& lowerLine, const char* option) {
  return lowerLine.find(option) != std::string::npos;
}

// Whether one of the blank-separated words of the line is `option`.
bool HoldsWord(const std::string& lowerLine, std::string_view option) {
  size_t start = 0;
  while (start <= lowerLine.size()) {
    size_t stop = lowerLine.find(' ', start);
    if (stop == std::string::npos) stop = lowerLine.size();
    if (std::string_view(lowerLine.data() + start, stop - start) == option) return true;
    start = stop + 1;
  }
  return false;
}

// "--help" and "-h", what a user of today types for "?", count only as words of
// their own, so a path such as "C:\ZUB-HOME" does not stand for them.
bool AsksForHelp(const std::string& lowerLine) {
  return HoldsWord(lowerLine, "-h") || HoldsWord(lowerLine, "--help");
}

// The program's own folder in the first non-empty of TEMP and TMP; without
// either, a directory of the user's own (never one fixed name in a directory
// every user may write).
std::string ChooseWorkDir(const platform::DriveMap& drives) {
  if (auto own = platform::DefaultWorkDirectory(drives)) return *own;
  std::string temp = platform::GetEnvironment(drives, "TEMP");
  if (temp.empty()) temp = platform::GetEnvironment(drives, "TMP");
  if (temp.empty()) temp = "C:\\";
  return location::WithBackslash(temp) + "~ZUB_DOS.TMP\\";
}

// Without a work directory of its own nothing can be shown, and a directory
// others may write is one they could plant links or files in: the program says
// which directory is wrong and why, and ends.
[[noreturn]] void RefuseWorkDir(Machine& m, const std::string& workDir,
                                const std::string& problem) {
  console::WriteLine(m, "ZUB98-DOS cannot use the work directory");
  console::WriteLine(m, "  " + workDir);
  console::WriteLine(m, "because it " + problem + ".");
  console::WriteLine(m, "Set TEMP to a directory of your own that you can write, for example:");
  console::WriteLine(m, "  mkdir -m 700 ~/tmp; TEMP=~/tmp zub98dos");
  throw console::ProgramExit{1};
}

// The shared work directory, checked, and this run's own folder in it.
void OpenWorkDir(Machine& m, Cycle& c) {
  c.SharedWorkDir = ChooseWorkDir(m.drives);
  std::string problem;
  auto own = platform::OpenWorkDirectory(
      m.drives, c.SharedWorkDir,
      std::vector<std::string>(std::begin(kWorkFiles), std::end(kWorkFiles)), &problem);
  if (!own) RefuseWorkDir(m, c.SharedWorkDir, problem);
  c.WorkDir = *own;
}

void SetDefaults(Cycle& c) {
  c.OutDir = "ZUB_OUT\\";
  c.ChtDir.clear();
  c.Language = "E";
  c.SLang = "E";
  c.ScreenHeight = 25;
  c.Mouse = 0;
  c.IndexModuleName = "index.zbm";
}

// The first character after upper-casing; `blankWhenEmpty` gives " " for "".
std::string FirstLetter(const std::string& value, bool blankWhenEmpty) {
  if (value.empty()) return blankWhenEmpty ? " " : "";
  return platform::UpperAZ(value.substr(0, 1));
}

// The keys in the order they are read.
void ReadKeys(Machine& m, Cycle& c, const std::string& file) {
  // A value with a control character (a tab, an escape) is one no setting
  // holds: the key counts as missing.
  auto read = [&](const char* key, const char* defaultValue) {
    std::string name = file;
    std::string value = IniRead(m, c, name, kSection, key, defaultValue);
    return platform::HasControlCharacter(value) ? std::string(defaultValue) : value;
  };
  c.Platform = read("Platform", "PC");
  c.Mouse = LeadingNumber(read("Mouse", "0"));
  c.SearchPaths[1] = read("SearchPath1", ".");
  c.SearchPaths[2] = read("SearchPath2", "..");
  c.SearchPaths[3] = read("SearchPath3", ".");
  c.SearchPaths[4] = read("SearchPath4", "");
  c.SearchPaths[5] = read("SearchPath5", "");
  c.Language = FirstLetter(read("Language", "E"), true);
  c.SLang = FirstLetter(read("SLang", "E"), false);
  c.ScreenHeight = LeadingNumber(read("ScreenHeight", "25"));
  c.FixedHeight = LeadingNumber(read("FixedHeight", "0")) == 1 ? 1 : 0;
  c.OutDir = read("OutDir", "ZUB_OUT\\");
  if (!c.OutDir.empty() && c.OutDir.back() == '\\') c.OutDir.pop_back();
  c.ChtDir = read("ChtDir", "");
  c.ViewTyp = LeadingNumber(read("ViewTyp", "0"));
  c.ViewTypSearch = read("ViewTypSearch", "");
  ApplyColorScheme(c.ColorTable, read("ColorScheme", ""));
}

// The option help in the interface language: its lines are resource texts 531
// to 541 and 511, then the window options 526 to 528 (an empty number stands for an
// empty line), the last one the notice.
[[noreturn]] void PrintHelp(Machine& m, Cycle& c) {
  struct Line {
    int number;
    const char* text;
  };
  static constexpr Line kLines[] = {
      {531, "ZUB98-DOS parameters:"},
      {0, ""},
      {532, "  ?      Shows this help"},
      {533, "  -e     Sets language to English"},
      {534, "  -g     Sets language to German"},
      {535, "  -b     Sets language to both (English+German)"},
      {536, "  -ie    Sets interface language to English"},
      {537, "  -ig    Sets interface language to German"},
      {538, "  -cc    Clears cache for current platform"},
      {539, "  -cd    CD-Mode: store ZUB98DOS.INI in temporary directory"},
      {540, "  -pal   Use different colors"},
      {541, "  -nolfn Don't use long filenames"},
      {511, "  -33    Keeps the 33-row screen in a terminal of any size"},
      {526, "  --window      Shows the program in a window of its own"},
      {527, "  --scale n     Each pixel of the window n by n (1 to 16)"},
      {528, "  --fullscreen  Starts the window full-screen"},
      {0, ""},
      {530, state::kMakerNotice},
  };
  console::ClearScreen(m);
  for (const Line& line : kLines) {
    console::WriteLine(m, line.number ? console::ResourceText(c, line.number, line.text) : "");
  }
  throw console::ProgramExit{0};
}

// The resource texts are rebuilt at every start, so the scratch file starts
// empty rather than growing with each start.
void OpenResourceTexts(Machine& m, Cycle& c) {
  c.ResourceFile = platform::BufferedFile::Open(m.drives, c.WorkDir + "~zub_res.tmp",
                                                platform::OpenMode::NewScratch);
  location::LoadResourceTexts(m, c);
}

// The options in a fixed order, so the later of two contradicting ones wins
// wherever they stand on the line. Returns whether the cache is to be cleared.
bool ApplyOptions(Cycle& c, const std::string& line) {
  if (Holds(line, "-ie")) c.SLang = "E";
  if (Holds(line, "-ig")) c.SLang = "G";
  if (Holds(line, "-e")) c.Language = "E";
  if (Holds(line, "-g")) c.Language = "G";
  if (Holds(line, "-b")) c.Language = "B";
  bool clearCache = Holds(line, "-cc");
  if (Holds(line, "-pal")) c.PaletteFlag = true;
  // A word of its own, so a path or a number of another option is never taken.
  if (HoldsWord(line, "-33")) c.FixedHeight = 1;
  return clearCache;
}

// The cache of the index module named by IndexModuleName (still the default
// "index.zbm" here): its name with "tmp" for the last three characters.
void ClearIndexCache(Machine& m, Cycle& c) {
  const std::string& module = c.IndexModuleName;
  std::string cache =
      c.SharedWorkDir + module.substr(0, module.size() >= 3 ? module.size() - 3 : 0) + "tmp";
  location::DeleteIfExists(m.drives, location::LocateFile(m, c, cache));
}

}  // namespace

void ReadSettings(Machine& m, Cycle& c, std::string& settingsFileName) {
  OpenWorkDir(m, c);
  SetDefaults(c);

  std::string line = platform::LowerAZ(c.CommandLine);
  bool cdMode = Holds(line, "-cd");
  if (cdMode || !location::FileExists(m.drives, settingsFileName)) {
    if (cdMode || WriteProbe(m) == 1) settingsFileName = c.SharedWorkDir + settingsFileName;
  }
  RemoveIniScratch(m, c, settingsFileName);
  // Values a save could not write count as well when there is no file.
  if (location::FileExists(m.drives, settingsFileName) || !m.unsavedSettings.empty()) {
    ReadKeys(m, c, settingsFileName);
  }

  if (Holds(line, "?") || AsksForHelp(line)) {
    // The help speaks the interface language (-ig counts), from the resource
    // module when there is one; without it, quietly in English.
    ApplyOptions(c, line);
    if (!location::LocateFile(m, c, location::kResourceModule).empty()) OpenResourceTexts(m, c);
    PrintHelp(m, c);
  }
  if (ApplyOptions(c, line)) ClearIndexCache(m, c);

  // Usually there already; a file written into one that cannot be made says so.
  static_cast<void>(platform::MakeDirectory(m.drives, c.OutDir));
  c.OutDir = location::WithBackslash(c.OutDir);

  OpenResourceTexts(m, c);
  if (c.Platform.empty()) c.Platform = "PC";
  database::LoadPlatformList(m, c);
}

// Creating a file is the test DOS itself answers; only a refusal of access says
// the directory cannot be written (a name the host rejects does not). The probe
// is made fresh and exclusively: whatever has its name (a link, a FIFO) is put
// aside first and never opened, so nothing is written through it and start-up
// never waits on it; a name that cannot be put aside is a directory that cannot
// be written.
int WriteProbe(Machine& m) {
  const std::string probe = "test\xFF.zub";
  errno = 0;
  auto file = platform::File::Open(m.drives, probe, platform::OpenMode::NewScratch);
  bool refused = !file && (errno == EACCES || errno == EROFS || errno == EPERM || errno == EEXIST);
  if (!file) return refused ? 1 : 0;
  static_cast<void>(file->Close());  // nothing was written to lose
  static_cast<void>(platform::RemoveFile(m.drives, probe));
  return 0;
}

}  // namespace zub::shell
