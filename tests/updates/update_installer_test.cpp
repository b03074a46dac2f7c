/*
 * Drives the update installer from scripted keys to the files it leaves on disk. A test fills a
 * folder that stands for drive X with archives, queues the keys for the drive list and the
 * directory list, and then calls the installer, which writes a batch file, runs it and shows its
 * messages. All keys must be queued before that call, since the installer reads them while it
 * runs. Results are judged by the outcome, the text shown and the contents of the target and work
 * directories. The last two tests check the batch file's lines and its value checks without
 * running anything.
 */
#include "updates/update_installer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "console/console.h"
#include "console/key_codes.h"
#include "platform/files.h"
#include "support/key_bytes.h"
#include "support/restricted_child.h"
#include "support/test_support.h"
#include "updates/update_batch.h"
#include "writer/module_writer.h"
#include "writer/rar_writer.h"

namespace zub {
namespace {

namespace key = console::key;

namespace fs = std::filesystem;
using state::Cycle;

// From drive C, End and two steps up select X.
void ChooseDriveX(platform::HeadlessBackend& backend) {
  // These calls only queue keys; nothing is chosen until the installer reads them. Extended keys
  // are negative constants, hence the minus signs.
  backend.Extended(-key::kEnd)
      .Extended(-key::kUp)
      .Extended(-key::kUp)
      .Key(test::KeyBytes(key::kEnter));
}
// Directory entry `n` of the sorted listing (0 is the drive root).
void ChooseDirectory(platform::HeadlessBackend& backend, int n) {
  // The list opens on entry 0, so n steps down reach entry n.
  for (int k = 0; k < n; ++k) backend.Extended(-key::kDown);
  backend.Key(test::KeyBytes(key::kEnter));
}

// Built in memory, so that a test can pack the bytes into an archive and later compare the
// installed file with them.
std::string ModuleBytes(const std::string& text) {
  writer::ModuleWriter w;
  w.AddText("news", text);
  return w.Build();
}

// The update disk is drive X; the first search directory and the work directory
// lie elsewhere, so anything written outside the first is seen.
class UpdateInstallerTest : public ::testing::Test {
 protected:
  test::TempDir disk;
  test::TempDir home;
  // Has to come after home, whose path it takes, just as m has to come after h. Members are
  // destroyed in reverse order, so cwd goes before the folder is removed.
  test::ScopedCwd cwd{home.path()};
  test::HeadlessMachine h;
  platform::Machine& m = h.machine;
  Cycle c;
  std::optional<state::UpdateOutcome> outcome;  // none until an installer returns

  void SetUp() override {
    m.drives.Map('X', disk.path());
    console::SetTextMode(m, 25);
    // A known starting height: an installer that ran the batch file leaves -1 here, one that was
    // left early keeps 25.
    c.ScreenHeight = 25;
    fs::create_directories(home.path() / "work");
    fs::create_directories(home.path() / "zbm");
    // As the program holds them: DOS paths, ending in a backslash.
    c.WorkDir = platform::ToDosPath(m.drives, home.path() / "work") + "\\";
    c.SearchPaths[1] = platform::ToDosPath(m.drives, home.path() / "zbm") + "\\";
  }

  // Call this after the keys for the drive and the directory are queued, because the blank added
  // here must be the last key. The final check fails if the installer left a queued key unread.
  void Install() {
    h.backend.Key(" ");  // the key that returns after the batch file ran
    outcome = updates::InstallUpdates(m, c);
    EXPECT_TRUE(h.backend.ScriptDone());
  }
  // What the batch file prints arrives as teletype output, whereas the lists and message boxes are
  // read from the screen with h.Text().
  std::string Shown() const { return h.backend.TeletypeText(); }
  // The directory listing and the batch file are both temporary; neither may remain, however the
  // installer ends.
  bool WorkFilesGone() const {
    return !fs::exists(home.path() / "work" / "~zub_dir.tmp") &&
           !fs::exists(home.path() / "work" / "~zub_zbu.bat");
  }
};

TEST_F(UpdateInstallerTest, InstallsTheChosenDirectorysArchivesIntoTheFirstSearchDirectory) {
  const std::string module = ModuleBytes("fresh news");
  disk.write("EMPTY/readme.txt", "");
  // Only this archive lies in the chosen directory itself; the next one, a level deeper, is there
  // to show that it is left alone.
  disk.write("UPDATES/upd1.zbu", writer::WriteRarArchive({{.name = "new.zbm", .data = module}}));
  disk.write("UPDATES/SUB/deeper.zbu",
             writer::WriteRarArchive({{.name = "deeper.zbm", .data = module}}));
  // Opened beforehand so that the test can see the installer close it.
  c.ResourceFile = platform::BufferedFile::Open(m.drives, home.file("work/~zub_res.tmp"));
  ChooseDriveX(h.backend);
  ChooseDirectory(h.backend, 2);  // X:\, X:\EMPTY, X:\UPDATES, X:\UPDATES\SUB
  Install();

  EXPECT_EQ(outcome, state::UpdateOutcome::Installed);
  EXPECT_EQ(home.read("zbm/new.zbm"), module);
  EXPECT_FALSE(fs::exists(home.path() / "zbm" / "deeper.zbm"));  // subdirectories are not read
  EXPECT_NE(Shown().find("Module updates installed"), std::string::npos);
  EXPECT_NE(Shown().find("Press any key to return to ZUB98-DOS"), std::string::npos);
  EXPECT_TRUE(WorkFilesGone());
  EXPECT_EQ(c.ScreenHeight, -1);
  EXPECT_FALSE(c.ResourceFile.has_value());
  // The screen is blank again at the end; the messages checked above are in the teletype text
  // only.
  EXPECT_EQ(h.Text().find_first_not_of('\n'), std::string::npos);
}

// The batch file's lines wait in the stream until it is closed; a file the
// close finds refused (here past a size limit the directory listing still
// fits under) is named, and no part of it runs.
TEST_F(UpdateInstallerTest, ABatchFileTheDiskRefusesIsNamedAndNotRun) {
  disk.write("A/upd.zbu", writer::WriteRarArchive({{.name = "a.zbm", .data = ModuleBytes("a")}}));
  // The archive is written before the limit of 100 bytes applies. The lambda returns a different
  // number for each check that fails, so the status alone tells which one it was: 3, for example,
  // means that a.zbm was installed after all.
  const int status = test::RunWithFileSizeLimit(100, [&] {
    ChooseDriveX(h.backend);
    ChooseDirectory(h.backend, 1);
    Install();
    if (Shown().find("Cannot write " + c.WorkDir + "~zub_zbu.bat") == std::string::npos) return 1;
    if (Shown().find("Module updates installed") != std::string::npos) return 2;
    if (fs::exists(home.path() / "zbm" / "a.zbm")) return 3;
    return WorkFilesGone() ? 0 : 4;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(UpdateInstallerTest, TheBatchFileReportsNothingNewAndFailures) {
  disk.write("A/upd.zbu", writer::WriteRarArchive({{.name = "a.zbm", .data = ModuleBytes("a")}}));
  // Begins like an archive but holds no valid blocks, so the extraction itself has to fail.
  disk.write("B/broken.zbu", "Rar!\x1A\x07 this is no archive");
  struct Case {
    int directory;
    const char* message;
  };
  // The order matters. The first case installs a.zbm, and the second finds it already there only
  // because nothing is cleaned up in between.
  const Case cases[] = {{1, "Module updates installed"},
                        {1, "No new updates installed"},  // only newer files are taken
                        {2, "An error occured while extracting"}};
  for (const Case& k : cases) {
    // A new machine for each case keeps the teletype text of one run out of the next; the drives
    // are copied so that X still leads to the disk folder.
    test::HeadlessMachine fresh;
    platform::Machine& mm = fresh.machine;
    mm.drives = m.drives;
    console::SetTextMode(mm, 25);
    Cycle cycle;
    cycle.ScreenHeight = 25;
    cycle.WorkDir = c.WorkDir;
    cycle.SearchPaths = c.SearchPaths;
    ChooseDriveX(fresh.backend);
    ChooseDirectory(fresh.backend, k.directory);
    fresh.backend.Key(" ");
    outcome = updates::InstallUpdates(mm, cycle);
    const std::string shown = fresh.backend.TeletypeText();
    EXPECT_NE(shown.find(k.message), std::string::npos) << k.message << "\n" << shown;
    // The batch file has to stop after its first message, so the other two must not appear.
    for (const char* other : {"Module updates installed", "No new updates installed",
                              "An error occured while extracting"}) {
      if (std::string(other) != k.message) {
        EXPECT_EQ(shown.find(other), std::string::npos) << other;
      }
    }
    // Installed means that the batch file ran. It is the outcome even when nothing was new or an
    // archive could not be read.
    EXPECT_EQ(outcome, state::UpdateOutcome::Installed);
    EXPECT_EQ(cycle.ScreenHeight, -1);
  }
  EXPECT_TRUE(WorkFilesGone());
}

TEST_F(UpdateInstallerTest, ArchiveEntriesCannotLeaveTheFirstSearchDirectory) {
  // One entry tries to climb out of the target, the other names a subfolder. The second arrives as
  // zbm/kept.zbm, which shows that the folder part of a name is dropped.
  disk.write("UPD/evil.zbu", writer::WriteRarArchive({{.name = "..\\..\\escaped.zbm", .data = "x"},
                                                      {.name = "folder\\kept.zbm", .data = "y"}}));
  ChooseDriveX(h.backend);
  ChooseDirectory(h.backend, 1);
  Install();
  EXPECT_EQ(outcome, state::UpdateOutcome::Installed);
  for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
    const fs::path relative = fs::relative(entry.path(), home.path());
    // The first part of each relative path has to be one of the two directories made by the
    // fixture, so a file placed directly in home fails here.
    EXPECT_TRUE(*relative.begin() == "work" || *relative.begin() == "zbm") << relative;
  }
  EXPECT_EQ(home.read("zbm/kept.zbm"), "y");
}

// The keys walk back one list at a time, and no blank is queued because no batch file runs. An
// unchanged height of 25 shows that the screen was not touched for a run.
TEST_F(UpdateInstallerTest, EscInEitherListGoesBackAndLeavesNothingChanged) {
  disk.write("UPD/u.zbu", writer::WriteRarArchive({{.name = "u.zbm", .data = "u"}}));
  ChooseDriveX(h.backend);
  h.backend.Key(test::KeyBytes(key::kEsc));  // the directory list: back to the drives
  h.backend.Key(test::KeyBytes(key::kEsc));  // the drive list: nothing installed
  outcome = updates::InstallUpdates(m, c);
  EXPECT_EQ(outcome, state::UpdateOutcome::Left);
  EXPECT_EQ(c.ScreenHeight, 25);
  EXPECT_TRUE(fs::is_empty(home.path() / "zbm"));
  EXPECT_TRUE(WorkFilesGone());
}

TEST_F(UpdateInstallerTest, AnUnmappedDriveSaysWhichVariableMapsItAndLeadsBack) {
  // The test depends on Q having no folder, so it checks that before anything else.
  ASSERT_FALSE(m.drives.Root('Q'));
  h.backend.Extended(-key::kEnd);
  for (int k = 0; k < 25 - 16; ++k) h.backend.Extended(-key::kUp);  // Z to Q
  h.backend.Key(test::KeyBytes(key::kEnter));
  // After the message the installer asks for another key and the script has none left, which
  // raises this exception. It stops the test at the very point where the screen can be examined;
  // outcome is not assigned.
  EXPECT_THROW(outcome = updates::InstallUpdates(m, c), platform::NoMoreInput);
  EXPECT_NE(h.Text().find("Drive Q: is not mapped to a folder of this computer."),
            std::string::npos);
  EXPECT_NE(h.Text().find("Set ZUB98_DRIVE_Q to a folder"), std::string::npos);
  EXPECT_TRUE(WorkFilesGone());
}

// Unlike the case before, the drive is mapped but its folder is empty, so there is nothing to
// list. The drive list has to be on the screen again when the keys run out.
TEST_F(UpdateInstallerTest, ADriveWithoutDirectoriesLeadsBackToTheDriveList) {
  test::TempDir empty;
  m.drives.Map('Q', empty.path());
  h.backend.Extended(-key::kEnd);
  for (int k = 0; k < 25 - 16; ++k) h.backend.Extended(-key::kUp);  // Z to Q
  h.backend.Key(test::KeyBytes(key::kEnter));
  EXPECT_THROW(outcome = updates::InstallUpdates(m, c), platform::NoMoreInput);
  EXPECT_NE(h.Text().find("Select drive with updates"), std::string::npos);
  EXPECT_TRUE(WorkFilesGone());
}

TEST_F(UpdateInstallerTest, DirectoryNamesTheCommandLineCannotCarryAreRefused) {
  // Each name would end the quoted archive name, redirect, chain a command or
  // expand a variable in the batch file.
  for (const std::string name : {"A\"B>C", "UP&DATES", "P|Q", "X%PATH%", "R<S"}) {
    test::TempDir other;
    other.write(name + "/u.zbu", writer::WriteRarArchive({{.name = "u.zbm", .data = "u"}}));
    // Shared by the two runs below, so that both reach the refused directory with the same keys.
    auto script = [&other](test::HeadlessMachine& hm) {
      hm.machine.drives.Map('X', other.path());
      console::SetTextMode(hm.machine, 25);
      ChooseDriveX(hm.backend);
      ChooseDirectory(hm.backend, 1);  // the bad directory
    };
    // The first run gets no more keys and so stops while the error is on the screen; the second
    // goes on from there to show that the installer can still be left normally.
    test::HeadlessMachine shown;
    script(shown);
    EXPECT_THROW(outcome = updates::InstallUpdates(shown.machine, c), platform::NoMoreInput);
    EXPECT_NE(shown.Text().find("*** ERROR ***"), std::string::npos) << name;

    test::HeadlessMachine run;
    script(run);
    run.backend.Key(" ");                        // the message: back to the directory list
    run.backend.Key(test::KeyBytes(key::kEsc));  // to the drives
    run.backend.Key(test::KeyBytes(key::kEsc));
    outcome = updates::InstallUpdates(run.machine, c);
    EXPECT_TRUE(run.backend.ScriptDone()) << name;
    EXPECT_EQ(outcome, state::UpdateOutcome::Left) << name;
    EXPECT_TRUE(fs::is_empty(home.path() / "zbm")) << name;
    // The only entry is the directory itself; a name taken as a redirection would have left a
    // second one.
    EXPECT_EQ(std::distance(fs::directory_iterator(other.path()), fs::directory_iterator()), 1)
        << name;
    EXPECT_TRUE(WorkFilesGone());
  }
}

TEST_F(UpdateInstallerTest, TakesOnlyModuleFilesAndNamesEveryOtherEntry) {
  const std::string module = ModuleBytes("new");
  // Only new.zbm has the right kind of name. The others show that an entry is refused by its name,
  // whether it is a settings file, a batch file or a text in a subfolder.
  disk.write("UPD/hostile.zbu",
             writer::WriteRarArchive({{.name = "ZUB98DOS.INI", .data = "[Settings]\r\nOutDir=\r\n"},
                                      {.name = "autorun.bat", .data = "echo planted"},
                                      {.name = "docs\\readme.txt", .data = "text"},
                                      {.name = "new.zbm", .data = module}}));
  ChooseDriveX(h.backend);
  ChooseDirectory(h.backend, 1);
  Install();
  EXPECT_EQ(outcome, state::UpdateOutcome::Installed);
  EXPECT_EQ(home.read("zbm/new.zbm"), module);
  // Counts the files as well, so that an entry that was reported as skipped but written all the
  // same is noticed.
  EXPECT_EQ(std::distance(fs::directory_iterator(home.path() / "zbm"), fs::directory_iterator()),
            1);
  for (const char* skipped :
       {"Skipped   ZUB98DOS.INI", "Skipped   autorun.bat", "Skipped   docs\\readme.txt"}) {
    EXPECT_NE(Shown().find(skipped), std::string::npos) << skipped << "\n" << Shown();
  }
  EXPECT_NE(Shown().find("Module updates installed"), std::string::npos);
  EXPECT_TRUE(WorkFilesGone());
}

TEST_F(UpdateInstallerTest, BlanksInTheDirectoryAndTheTargetWorkWithAndWithoutLongNames) {
  // Without long names the batch file uses another quoting, so the blanks in both paths are tried
  // each way.
  for (const char* options : {"", "-nolfn"}) {
    test::TempDir other;
    other.write("MY UPDATES/u.zbu", writer::WriteRarArchive({{.name = "u.zbm", .data = "u"}}));
    fs::create_directories(home.path() / "my zbm");
    test::HeadlessMachine hm;
    hm.machine.drives.Map('X', other.path());
    console::SetTextMode(hm.machine, 25);
    Cycle cycle;
    cycle.ScreenHeight = 25;
    cycle.CommandLine = options;
    cycle.WorkDir = c.WorkDir;
    // Given without the closing backslash that the fixture adds, so this form of the path is
    // covered too.
    cycle.SearchPaths[1] = platform::ToDosPath(m.drives, home.path() / "my zbm");
    ChooseDriveX(hm.backend);
    ChooseDirectory(hm.backend, 1);
    hm.backend.Key(" ");
    outcome = updates::InstallUpdates(hm.machine, cycle);
    EXPECT_EQ(outcome, state::UpdateOutcome::Installed) << options;
    EXPECT_EQ(home.read("my zbm/u.zbm"), "u") << options << "\n" << hm.backend.TeletypeText();
    // If the target were cut at its blank, the extractor would see "my" as the directory or leave
    // the file in home.
    EXPECT_FALSE(fs::exists(home.path() / "my")) << options;
    EXPECT_FALSE(fs::exists(home.path() / "u.zbm")) << options;
    // Without this the second round would find u.zbm already in place and could pass on the first
    // round's file.
    fs::remove_all(home.path() / "my zbm");
  }
}

// Here the target is at fault, not the directory chosen from the list. Choosing again would not
// help, so the installer ends with Left after one key, where a refused source directory leads back
// to the list.
TEST_F(UpdateInstallerTest, AFirstSearchDirectoryTheBatchFileCannotCarryIsRefused) {
  disk.write("UPD/u.zbu", writer::WriteRarArchive({{.name = "u.zbm", .data = "u"}}));
  for (const char* name : {"zbm\" >x", "a&b", "p|q", "100%"}) {
    test::HeadlessMachine hm;
    hm.machine.drives = m.drives;
    console::SetTextMode(hm.machine, 25);
    Cycle cycle;
    cycle.ScreenHeight = 25;
    cycle.WorkDir = c.WorkDir;
    // The directories are never created; the name alone has to be enough for the refusal.
    cycle.SearchPaths[1] = platform::ToDosPath(m.drives, home.path()) + "\\" + name + "\\";
    ChooseDriveX(hm.backend);
    ChooseDirectory(hm.backend, 1);
    hm.backend.Key(" ");
    outcome = updates::InstallUpdates(hm.machine, cycle);
    EXPECT_TRUE(hm.backend.ScriptDone()) << name;
    EXPECT_EQ(outcome, state::UpdateOutcome::Left) << name;
    EXPECT_EQ(cycle.ScreenHeight, 25) << name;
    EXPECT_NE(hm.backend.TeletypeText().find("cannot be handed to the extractor safely"),
              std::string::npos)
        << name << "\n"
        << hm.backend.TeletypeText();
    // Nothing beside the two directories the fixture made.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), 2)
        << name;
    EXPECT_TRUE(fs::is_empty(home.path() / "zbm")) << name;
    EXPECT_TRUE(WorkFilesGone());
  }
}

// Each command character or line break in a message becomes one blank. In "Done\r\nformat" the CR
// and LF give two blanks, and "%x%" becomes " x ", so the text stays one echo. The levels are
// tested from 2 down to 0, each followed by a jump to the end, because in DOS a test for a level
// also holds for higher ones.
TEST(UpdateBatch, NineLinesWithTheMessagesKeptToOneEchoEach) {
  updates::UpdateBatch b{.extractor = "unrar32",
                         .quote = "\"",
                         .directory = "A:\\NEW\\",
                         .target = "C:\\ZUB\\",
                         .failed = "Failed",
                         .nothingNew = "Nothing>C:\\AUTOEXEC.BAT",
                         .installed = "Done\r\nformat c: & del %x%"};
  const std::vector<std::string> expected = {
      "@echo off",
      "unrar32 e \"A:\\NEW\\*.zbu\" *.zbm \"C:\\ZUB\\\" -o+ -u",
      "if errorlevel==2 echo Failed",
      "if errorlevel==2 goto end",
      "if errorlevel==1 echo Nothing C:\\AUTOEXEC.BAT",
      "if errorlevel==1 goto end",
      "if errorlevel==0 echo Done  format c:   del  x ",
      "if errorlevel==0 goto end",
      ":end"};
  EXPECT_EQ(updates::UpdateBatchLines(b), expected);
  b.quote = "";
  b.extractor = "unrar";
  EXPECT_EQ(updates::UpdateBatchLines(b)[1], "unrar e A:\\NEW\\*.zbu *.zbm C:\\ZUB\\ -o+ -u");
  // Without long names a blank still needs its quotes to stay inside the word.
  b.directory = "A:\\MY NEW\\";
  // An empty target gets no quotes and leaves two blanks before -o+.
  b.target = "";
  EXPECT_EQ(updates::UpdateBatchLines(b)[1], "unrar e \"A:\\MY NEW\\*.zbu\" *.zbm  -o+ -u");
}

TEST(UpdateBatch, ValuesAreSafeUnlessTheyHoldCommandCharacters) {
  struct Case {
    std::string value;
    bool safe;
  };
  // Blanks and an empty value are accepted, because quoting takes care of them; quotes,
  // redirections, pipes, &, % and control characters are not. The literal with \x81 is split
  // because the B and E that follow are hex digits too.
  const std::vector<Case> cases = {
      {"X:\\UPDATES", true},
      {"X:\\MY UPDATES", true},
      {"X:\\\x81"
       "BER",
       true},
      {"", true},
      {"X:\\A\"B", false},
      {"X:\\A>B", false},
      {"X:\\A<B", false},
      {"X:\\A|B", false},
      {"X:\\A&B", false},
      {"X:\\100%", false},
      {"X:\\TAB\tX", false},
      {"X:\\CR\rX", false},
  };
  for (const Case& k : cases) EXPECT_EQ(updates::SafeInBatchFile(k.value), k.safe) << k.value;
  updates::UpdateBatch b{.directory = "X:\\OK DIR\\", .target = "C:\\A|B\\"};
  // The offending value itself is returned, so that a message can name it; with both values
  // acceptable the result is empty.
  EXPECT_EQ(updates::UnsafeBatchValue(b), "C:\\A|B\\");
  b.target = "C:\\MY MODULES\\";
  EXPECT_EQ(updates::UnsafeBatchValue(b), std::nullopt);
}

}  // namespace
}  // namespace zub
