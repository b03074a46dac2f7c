// Binary and HTML cheats: the files of one folder of the module's archive part,
// listed for confirmation and then extracted with their folder into OutDir, the
// extractor's report left on the screen until a key.
#include <algorithm>
#include <vector>

#include "console/box.h"
#include "console/console.h"
#include "console/resource_texts.h"
#include "location/file_location.h"
#include "modules/archive_listing.h"
#include "modules/external_commands.h"
#include "modules/open_cheat_parts.h"
#include "platform/free_space.h"
#include "rar/declared_size.h"

namespace zub::modules::open_cheat {
namespace {

constexpr char kLineBreak = '\r';
// Lines of the confirmation besides the listing: the frame (2), the introduction
// wrapped to two lines, the target, a one-line description, the column heading
// and rule, and four blank lines. A longer description only cuts the last blank.
constexpr int kBoxLinesBesideListing = 12;

std::string ListingHeading() {
  return " Filename             \xB3      Size \xB3    Packed \xB3 Date       \xB3 Time";
}

std::string ListingRule() {
  auto run = [](int n) { return std::string(static_cast<size_t>(n), '\xC4'); };
  return run(22) + "\xC5" + run(11) + "\xC5" + run(11) + "\xC5" + run(12) + "\xC5" + run(10);
}

// The listing as it fits the screen: a folder with more files than rows ends in
// a line that counts the rest.
std::vector<std::string> FittedListing(std::vector<std::string> lines, int screenRows) {
  const size_t room = static_cast<size_t>(std::max(screenRows - kBoxLinesBesideListing, 2));
  if (lines.size() <= room) return lines;
  const size_t rest = lines.size() - (room - 1);
  lines.resize(room - 1);
  lines.push_back(" ... " + std::to_string(rest) + " more");
  return lines;
}

std::string ConfirmationText(platform::Machine& m, state::Cycle& c, const std::string& modulePath,
                             const std::string& folder, const std::string& description) {
  using console::ResourceText;
  const std::string out = location::WithBackslash(c.OutDir);
  std::string text = kLineBreak +
                     ResourceText(c, 20,
                                  "This cheat is a binary or HTML file. Press Enter to extract it "
                                  "to the specified directory.") +
                     kLineBreak + kLineBreak + ResourceText(c, 21, "Target dir:  ") + out + folder;
  if (!description.empty()) text += kLineBreak + ResourceText(c, 22, "Description: ") + description;
  text += std::string{kLineBreak, kLineBreak} + ListingHeading() + kLineBreak + ListingRule() +
          kLineBreak;
  const auto listing = FittedListing(ListArchiveFolder(m, c, modulePath, folder),
                                     console::UsableRows(m, c.ScreenHeight));
  for (const std::string& line : listing) text += line + kLineBreak;
  return text;
}

bool Confirmed(platform::Machine& m, state::Cycle& c, const std::string& modulePath,
               const std::string& folder, const std::string& title, const std::string& description,
               const std::optional<std::string>& game) {
  return ShowCheatBox(m, c, ConfirmationText(m, c, modulePath, folder, description),
                      console::MessageBoxMode::Confirm, CheatHeading(game, title),
                      console::ResourceText(c, 23, "Press Enter to extract or Esc to abort")) == 1;
}

// The folder is a plain name (checked by the caller), so the two calls do only
// their one job: make OUT\folder, and extract folder\*.* below OUT. OUT goes to
// the extractor with its final "\", so it is the destination even when it could
// not be made, and never a name to extract.
void RunExtraction(platform::Machine& m, state::Cycle& c, const std::string& modulePath,
                   const std::string& folder) {
  const std::string out = location::WithBackslash(c.OutDir);
  RunCommand(m, c, CommandCall{.name = "md", .args = {PathArgument(out + folder)}});
  RunCommand(m, c,
             CommandCall{.name = ExtractorName(m, c),
                         .args = {"x", PathArgument(modulePath), folder + "\\*.*",
                                  PathArgument(out), "-o+", "-u"}});
}

// The files of the folder fit in the output directory by their declared sizes;
// otherwise a box says so and nothing is extracted. The extractor writes no
// file past its declared size, so the check holds for what it writes.
bool RoomForFolder(platform::Machine& m, state::Cycle& c, const std::string& modulePath,
                   const std::string& folder) {
  const auto needed = rar::DeclaredUnpackedSize(m.drives, modulePath, {folder + "\\*.*"});
  const auto free = platform::FreeSpace(m.drives, location::WithBackslash(c.OutDir));
  if (!needed || !free || *needed <= *free) return true;
  ShowNoRoom(m, c, *needed, *free);
  return false;
}

}  // namespace

void ExtractCheatFolder(platform::Machine& m, state::Cycle& c, const std::string& modulePath,
                        const std::string& folder, const std::string& title,
                        const std::string& description, const std::optional<std::string>& game) {
  if (!Confirmed(m, c, modulePath, folder, title, description, game)) return;
  if (!RoomForFolder(m, c, modulePath, folder)) return;
  console::DrawBoxArgs save{.column = 1,
                            .row = 1,
                            .width = 80,
                            .height = console::ScreenRows(m),
                            .style = 0,
                            .foreground = 7,
                            .background = 0,
                            .saveSlot = -1};
  console::DrawBox(m, save);
  console::SetColor(m, 7, 0);
  console::ClearScreen(m);
  RunExtraction(m, c, modulePath, folder);
  console::WriteLine(m);
  console::Write(m, console::ResourceText(c, 24, "Press any key to return to ZUB98-DOS"));
  console::WaitForKey(m);
  console::RestoreScreen(m, save.saveSlot);
}

}  // namespace zub::modules::open_cheat
