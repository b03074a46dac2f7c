#include "updates/update_installer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/box.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/list_browser.h"
#include "console/message_box.h"
#include "console/resource_texts.h"
#include "location/file_location.h"
#include "modules/external_commands.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "rar/archive_reader.h"
#include "rar/entry_names.h"
#include "screens/system_screen.h"
#include "updates/update_batch.h"

namespace zub::updates {
namespace {

using console::ResourceText;
using platform::Machine;
using state::Cycle;

constexpr int kDrives = 26;
constexpr int kMaxDirectories = 1500;
constexpr const char* kListingFile = "~zub_dir.tmp";
constexpr const char* kBatchFile = "~zub_zbu.bat";

// Entry k: 16 blanks and the root of drive A + k.
std::vector<std::string> DriveList() {
  std::vector<std::string> drives;
  for (int k = 0; k < kDrives; ++k) drives.push_back(std::string(16, ' ') + char('A' + k) + ":\\");
  return drives;
}

// The options both lists share: no toolbar, the screen under the box saved,
// Enter for a left click and Esc for a right one.
console::ListBrowserArgs ListArgs(const Cycle& c, std::vector<std::string>& items,
                                  state::color::Slot rowSlot, state::color::Slot selectedSlot) {
  return {.items = &items,
          .noToolbar = true,
          .wait = 0,
          .first = 0,
          .last = static_cast<int>(items.size()) - 1,
          .normalFg = c.ColorTable[rowSlot].fg,
          .normalBg = c.ColorTable[rowSlot].bg,
          .selectFg = c.ColorTable[selectedSlot].fg,
          .selectBg = c.ColorTable[selectedSlot].bg,
          .leftClickKey = console::key::kEnter,
          .rightClickKey = console::key::kEsc};
}

// The chosen drive root ("C:\"), or "" after Esc.
std::string ChooseDrive(Machine& m, Cycle& c, std::vector<std::string>& drives, int& selected,
                        int& top) {
  screens::SystemScreen(m, c, 7);
  auto args = ListArgs(c, drives, state::color::kCheatList, state::color::kCheatListSelected);
  args.selected = selected;
  args.topEntry = top;
  args.boxLeft = 20;
  args.boxTop = 7;
  args.boxWidth = 41;
  args.boxHeight = 15;
  args.title = ResourceText(c, 60, "Select drive with updates");
  args.footer = ResourceText(c, 61, "Press ESC to abort");
  console::ListBrowser(m, c, args);
  selected = args.selected;
  top = args.topEntry;
  if (args.result < 0) return "";
  return std::string(platform::TrimBlanks(drives[static_cast<size_t>(args.result)]));
}

// Every directory of the drive, sorted, behind a box asking to wait. Entry 0 is
// the root; a listing line that is not a path on the drive (a message of the
// command) stays an empty entry.
std::vector<std::string> DirectoryList(Machine& m, Cycle& c, const std::string& drive) {
  screens::SystemScreen(m, c, 99);
  console::DrawBoxArgs box{.column = 23,
                           .row = 8,
                           .width = 33,
                           .height = 5,
                           .style = 2,
                           .foreground = c.ColorTable[state::color::kDialog].fg,
                           .background = c.ColorTable[state::color::kDialog].bg,
                           .saveSlot = -1};
  console::DrawBox(m, box);
  console::WriteClipped(m, 10, 25, ResourceText(c, 62, "Please wait while loading..."));
  const std::string listing = c.WorkDir + kListingFile;
  modules::RunCommand(m, c,
                      modules::CommandCall{.name = "dir",
                                           .args = {"/-w/-p/s/ad/b", drive},
                                           .redirect = listing,
                                           .sortOutput = true});
  console::RestoreScreen(m, box.saveSlot);

  std::vector<std::string> entries = {drive};
  if (auto file = platform::File::Open(m.drives, listing, platform::OpenMode::ReadText)) {
    std::string line;
    while (entries.size() < kMaxDirectories && file->ReadLine(line)) {
      entries.push_back(platform::EqualAZ(std::string_view(line).substr(0, 3), drive) ? line : "");
    }
  }
  location::DeleteIfExists(m.drives, listing);
  return entries;
}

// Every "%" of a text becomes the drive letter.
std::string WithDriveLetter(std::string text, char letter) {
  for (char& ch : text) ch = ch == '%' ? letter : ch;
  return text;
}

// A drive that no host folder stands for: the box says which variable maps it.
void ShowUnmappedDrive(Machine& m, Cycle& c, char letter) {
  console::MessageBoxArgs box{
      .text = "\r" +
              WithDriveLetter(
                  ResourceText(c, 546, "Drive %: is not mapped to a folder of this computer."),
                  letter) +
              "\r" +
              WithDriveLetter(ResourceText(c, 547,
                                           "Set ZUB98_DRIVE_% to a folder, e.g. "
                                           "ZUB98_DRIVE_%=/media/floppy"),
                              letter) +
              "\r",
      .foreground = c.ColorTable[state::color::kAlert].fg,
      .background = c.ColorTable[state::color::kAlert].bg,
      .title = ResourceText(c, 100, "*** ERROR ***"),
      .footer = ResourceText(c, 1, "Press any key to continue")};
  console::MessageBox(m, c, box);
  c.ColorTable[state::color::kAlert] = {box.foreground, box.background};
}

// A directory name the batch file cannot carry, in an error box.
void RefuseDirectory(Machine& m, Cycle& c, const std::string& directory) {
  console::MessageBoxArgs box{
      .text =
          "\rThis directory name cannot be handed to the extractor safely:\r" + directory + "\r",
      .foreground = c.ColorTable[state::color::kAlert].fg,
      .background = c.ColorTable[state::color::kAlert].bg,
      .title = ResourceText(c, 100, "*** ERROR ***"),
      .footer = ResourceText(c, 1, "Press any key to continue")};
  console::MessageBox(m, c, box);
}

// The directory holding the updates, with its final "\", or "" after Esc. A name
// that would change what the batch file does is refused with a message; blanks
// are quoted.
std::string ChooseDirectory(Machine& m, Cycle& c, std::vector<std::string>& directories) {
  auto args = ListArgs(c, directories, state::color::kList, state::color::kListSelected);
  args.boxLeft = 1;
  args.boxTop = 2;
  args.boxWidth = 80;
  args.place = [&c](console::ListBrowserArgs& list) { list.boxHeight = c.ScreenHeight - 3; };
  args.title = ResourceText(c, 63, "Select the directory which contains the updates");
  args.footer = ResourceText(c, 64, "");
  for (;;) {
    screens::SystemScreen(m, c, 8);
    console::ListBrowser(m, c, args);
    if (args.result < 0) return "";
    const std::string& chosen = directories[static_cast<size_t>(args.result)];
    if (SafeInBatchFile(chosen)) return location::WithBackslash(chosen);
    RefuseDirectory(m, c, chosen);
  }
}

UpdateBatch MakeBatch(Machine& m, Cycle& c, const std::string& directory) {
  const std::string& first = c.SearchPaths[1];
  return {.extractor = modules::ExtractorName(m, c),
          .quote = modules::NameQuote(m, c),
          .directory = directory,
          .target = first.empty() ? "" : modules::PathArgument(location::WithBackslash(first)),
          .failed = ResourceText(c, 65, "An error occured while extracting"),
          .nothingNew = ResourceText(c, 66, "No new updates installed"),
          .installed = ResourceText(c, 67, "Module updates installed")};
}

bool WriteBatch(platform::Machine& m, const std::string& path, const UpdateBatch& batch) {
  auto file = platform::File::Open(m.drives, path, platform::OpenMode::NewScratch);
  if (!file) return false;
  for (const std::string& line : UpdateBatchLines(batch)) file->WriteLine(line);
  // The lines wait in the stream's buffer: often only the close finds them refused.
  return file->Close();
}

// An archive's entry name as one screen line: control characters shown as "?".
std::string ShownName(std::string name) {
  auto control = [](char ch) { return static_cast<unsigned char>(ch) < 32; };
  std::replace_if(name.begin(), name.end(), control, '?');
  return name;
}

// Names every entry of the directory's update archives that the batch file
// leaves in its archive, because it is not a module file.
void ReportSkippedEntries(Machine& m, const std::string& directory) {
  std::vector<std::string> archives;
  for (const platform::DirectoryEntry& e : platform::ListDirectory(m.drives, directory)) {
    if (!e.isDirectory && rar::MatchesMask("*.zbu", e.name)) archives.push_back(e.name);
  }
  std::sort(archives.begin(), archives.end());
  for (const std::string& archive : archives) {
    auto file = platform::File::Open(m.drives, directory + archive, platform::OpenMode::ReadBinary);
    if (!file) continue;
    for (const rar::ArchiveEntry& entry : rar::ReadArchive(*file).entries) {
      if (entry.IsFolder() || rar::MatchesMask(kModuleMask, entry.name)) continue;
      console::WriteLine(m, "Skipped   " + ShownName(entry.name) + "  (not a module file, in " +
                                ShownName(archive) + ")");
    }
  }
}

// The batch file on a cleared screen, its output left there until a key.
void RunBatch(Machine& m, Cycle& c, const UpdateBatch& batch) {
  const int rows = console::UsableRows(m, c.ScreenHeight);
  console::DrawBoxArgs whole{
      .width = 80, .height = rows, .style = 2, .foreground = 0, .background = 0, .saveSlot = -1};
  console::DrawBox(m, whole);
  console::SetColor(m, 7, 0);
  console::ClearScreen(m);
  const std::string path = c.WorkDir + kBatchFile;
  if (WriteBatch(m, path, batch)) {
    ReportSkippedEntries(m, batch.directory);
    modules::RunCommand(m, c, modules::CommandCall{.name = path});
  } else {
    console::WriteLine(m, "Cannot write " + path);
  }
  console::WriteLine(m);
  console::WriteLine(m, ResourceText(c, 24, "Press any key to return to ZUB98-DOS"));
  console::Present(m);
  console::WaitForKey(m);
  console::RestoreScreen(m, whole.saveSlot);
  location::DeleteIfExists(m.drives, path);
}

void MarkRestart(Machine& m, Cycle& c) {
  console::SetColor(m, 7, 0);
  console::ClearScreen(m);
  c.ScreenHeight = -1;
  c.IndexCache.reset();
  c.ResourceFile.reset();
}

}  // namespace

state::UpdateOutcome InstallUpdates(Machine& m, Cycle& c) {
  std::vector<std::string> drives = DriveList();
  int selected = 2;  // drive C
  int top = 0;
  for (;;) {
    const std::string drive = ChooseDrive(m, c, drives, selected, top);
    if (drive.empty()) return state::UpdateOutcome::Left;
    if (!platform::ToHostPath(m.drives, drive)) {
      ShowUnmappedDrive(m, c, drive[0]);
      continue;
    }
    std::vector<std::string> directories = DirectoryList(m, c, drive);
    if (directories.size() == 1) continue;  // nothing listed: back to the drives
    const std::string directory = ChooseDirectory(m, c, directories);
    if (directory.empty()) continue;
    const UpdateBatch batch = MakeBatch(m, c, directory);
    if (auto unsafe = UnsafeBatchValue(batch)) {
      RefuseDirectory(m, c, *unsafe);
      return state::UpdateOutcome::Left;
    }
    RunBatch(m, c, batch);
    MarkRestart(m, c);
    return state::UpdateOutcome::Installed;
  }
}

}  // namespace zub::updates
