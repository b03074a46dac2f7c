// The command lines the program writes, run on real files on a mapped drive D:.
#include "command/interpreter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "command/directory_walk.h"
#include "platform/files.h"
#include "support/restricted_child.h"
#include "support/test_support.h"
#include "writer/rar_writer.h"

namespace zub::command {
namespace {

namespace fs = std::filesystem;

// The current directory and drive D: are one temporary folder, so a file made through either path
// turns up in dir. cwd_ is declared last because members are built in order and destroyed in
// reverse: dir must exist before it is entered, and cwd_ goes away before dir does.
class InterpreterTest : public ::testing::Test {
 protected:
  InterpreterTest() : cwd_(dir.path()) { drives.Map('D', dir.path()); }

  // Gives back the exit code, while the text goes to screen. Nothing empties screen between calls,
  // so a test that compares it exactly must clear what earlier lines left there.
  int Run(const std::string& line) {
    return RunCommandLine(drives, line, [this](std::string_view text) { screen.append(text); });
  }
  int Run(const CommandCall& call) {
    return RunCommandCall(drives, call, [this](std::string_view text) { screen.append(text); });
  }

  test::TempDir dir;
  platform::DriveMap drives;
  std::string screen;

 private:
  test::ScopedCwd cwd_;
};

TEST_F(InterpreterTest, DirBareAppendsMatchingNamesAndNothingElse) {
  dir.write("mods/user1.zbm", "1");
  dir.write("mods/USER2.ZBM", "2");
  dir.write("mods/other.zbm", "3");
  dir.write("mods/zub98dos.zbm", "4");
  // Its name ends in .d and so fails the mask user*.zbm, although it contains .zbm.
  fs::create_directory(dir.file("mods/user3.zbm.d"));
  EXPECT_EQ(Run("dir /b/-w/-p D:\\mods\\user*.zbm>>D:\\list.tmp"), 0);
  EXPECT_EQ(Run("dir /b/-w/-p D:\\mods\\zub98dos.zbm>>D:\\list.tmp"), 0);
  EXPECT_EQ(Run("dir /b/-w/-p D:\\empty\\user*.zbm>>D:\\list.tmp"), 1);  // no such folder
  EXPECT_EQ(Run("dir /b/-w/-p D:\\mods\\nothing*.zbm>>D:\\list.tmp"), 1);
  // Matching ignores case, but the order is by byte: 'U' is 0x55 and 'u' is 0x75, so USER2 comes
  // before user1. The two failing lines add nothing to the file, as their message goes to the
  // screen.
  EXPECT_EQ(dir.read("list.tmp"), "USER2.ZBM\r\nuser1.zbm\r\nzub98dos.zbm\r\n");
  EXPECT_NE(screen.find("File Not Found"), std::string::npos);
}

TEST_F(InterpreterTest, DirOfAllDirectoriesSortedIntoAFile) {
  for (const char* d : {"b", "a/z", "a/y", "C", ".hidden/inner"})
    fs::create_directories(dir.file(d));
  dir.write("a/file.txt", "not a directory");
  fs::create_directories(dir.file("outside/deep"));
  // A link to a directory is neither listed nor entered. Otherwise D:\b\link and its deep folder
  // would show up in the result, next to the real D:\outside.
  fs::create_directory_symlink(dir.file("outside"), dir.file("b/link"));
  fs::create_directory(dir.file("tmp"));
  EXPECT_EQ(Run("dir/-w/-p/s/ad/b D:\\ |sort>D:\\tmp\\~zub_dir.tmp"), 0);
  // Here the sort ignores case, as b comes before C. The hidden folder and a\file.txt are absent,
  // and tmp is listed because it existed before the walk.
  EXPECT_EQ(dir.read("tmp/~zub_dir.tmp"),
            "D:\\a\r\nD:\\a\\y\r\nD:\\a\\z\r\nD:\\b\r\nD:\\C\r\nD:\\outside\r\n"
            "D:\\outside\\deep\r\nD:\\tmp\r\n");
  EXPECT_EQ(screen, "");
}

TEST(DirectoryWalk, SkipsPseudoFileSystemsAndStopsAtItsBounds) {
  std::vector<std::string> seen;
  auto visit = [&](const std::string& dos, const std::vector<WalkEntry>&) { seen.push_back(dos); };
  // This walks the real root of the host, which is why the depth is held to 1: the folders
  // directly below the root are visited, but nothing deeper.
  WalkDirectories("/", "C:\\", true, WalkLimits{.maxDepth = 1}, visit);
  for (const char* pseudo : {"C:\\proc", "C:\\sys", "C:\\dev", "C:\\run"}) {
    EXPECT_EQ(std::count(seen.begin(), seen.end(), pseudo), 0) << pseudo;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "C:\\usr"), 1);

  test::TempDir tree;
  // Ten folders with one child each make 21 directories with the root, far above the limit of 4.
  // The walk must stop after exactly four visits and return the reason as text.
  for (int i = 0; i < 10; ++i) fs::create_directories(tree.path() / std::to_string(i) / "x");
  seen.clear();
  std::string stopped =
      WalkDirectories(tree.path(), "D:\\", true, WalkLimits{.maxDirectories = 4}, visit);
  EXPECT_EQ(stopped, "too many directories");
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(InterpreterTest, CopyAndMakeDirectory) {
  // The explicit length keeps the string from ending at the NUL after "binary". 15 is the 14
  // characters written plus the literal's own closing NUL. 0x1A is the DOS end-of-file mark, so a
  // copy in text mode could stop there.
  std::string bytes("binary\0\x1A\r\ndata", 15);
  dir.write("cheat.txt", bytes);
  EXPECT_EQ(Run("copy D:\\cheat.txt D:\\~zub_vw.tmp>nul"), 0);
  EXPECT_EQ(dir.read("~zub_vw.tmp"), bytes);
  EXPECT_EQ(screen, "");

  EXPECT_EQ(Run("md D:\\out\\game\\"), 0);  // the missing folders above are made too
  EXPECT_TRUE(fs::is_directory(dir.file("out/game")));
  // When the target is an existing folder, the copy goes into it under the source's own name.
  EXPECT_EQ(Run("copy D:\\cheat.txt \"D:\\out\\game\""), 0);
  EXPECT_EQ(dir.read("out/game/cheat.txt"), bytes);
  EXPECT_NE(screen.find("1 file(s) copied"), std::string::npos);

  screen.clear();
  EXPECT_EQ(Run("md D:\\out\\game"), 1);
  EXPECT_NE(screen.find("already exists"), std::string::npos);
  // Sending the output to nul hides the success message only; the error text still reaches the
  // screen.
  EXPECT_EQ(Run("copy D:\\missing.txt D:\\x.txt>nul"), 1);
  EXPECT_NE(screen.find("File not found - D:\\missing.txt"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.file("x.txt")));
  screen.clear();
  EXPECT_EQ(Run("copy D:\\cheat.txt \"\""), 1);  // an empty target names nothing
  EXPECT_EQ(screen, "The syntax of the command is incorrect.\r\n");
}

// A copy the disk cannot take whole leaves the old target as it was, or no file;
// a target that is a link is refused. Redirected output that does not fit fails
// the command.
TEST_F(InterpreterTest, CopyIsWholeOrNothing) {
  const std::string big(200000, 'b');
  dir.write("big.txt", big);
  dir.write("old.txt", "old text");
  // Each step must fail, because 200000 bytes do not fit under a limit of 100000. The lambda
  // returns a different number for each step that wrongly succeeds, so a status of 2, for example,
  // points to the copy onto the new file.
  const int status = test::RunWithFileSizeLimit(100000, [&] {
    if (Run("copy D:\\big.txt D:\\old.txt>nul") != 1) return 1;
    if (Run("copy D:\\big.txt D:\\new.txt>nul") != 1) return 2;
    // Redirected output the file does not take is a failure too, of a line or
    // of a call.
    if (Run("echo " + big + ">D:\\echo.txt") != 1) return 3;
    return Run(CommandCall{.name = "echo", .args = {big}, .redirect = "D:\\call.txt"}) == 1 ? 0 : 4;
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(dir.read("old.txt"), "old text");
  EXPECT_FALSE(fs::exists(dir.file("new.txt")));
  // Neither failed copy may leave a partly written file under another name beside its target.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
  }

  dir.write("outside.txt", "outside");
  fs::create_symlink(dir.path() / "outside.txt", dir.path() / "link.txt");
  // Two things could go wrong here: the link could be replaced by a plain file, or the text could
  // be written through it into outside.txt. The next two checks tell these apart.
  EXPECT_EQ(Run("copy D:\\old.txt D:\\link.txt>nul"), 1);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
  EXPECT_EQ(dir.read("outside.txt"), "outside");
}

TEST_F(InterpreterTest, RedirectionCreatesAppendsAndDiscards) {
  EXPECT_EQ(Run("echo first>D:\\f.txt"), 0);
  EXPECT_EQ(Run("echo second >> D:\\f.txt"), 0);
  EXPECT_EQ(Run("echo.>>D:\\f.txt"), 0);
  EXPECT_EQ(Run("echo hidden>nul"), 0);
  // The blank before >> belongs to the echoed text, hence "second " with its space. "echo." gives
  // the empty last line.
  EXPECT_EQ(dir.read("f.txt"), "first\r\nsecond \r\n\r\n");
  EXPECT_EQ(Run("echo shown"), 0);
  EXPECT_EQ(screen, "shown\r\n");
}

TEST_F(InterpreterTest, UnknownCommandsNeverReachTheHost) {
  // del is a real DOS command but is refused like the others, as this interpreter does not know
  // it. A host shell given the $(touch pwned) line would create the file in the current directory,
  // which is dir, so the check after the loop would find it.
  for (const char* line :
       {"ls", "rm -rf D:\\", "sh -c 'touch D:\\pwned'", "$(touch pwned)", "del D:\\x"}) {
    SCOPED_TRACE(line);
    screen.clear();
    EXPECT_EQ(Run(line), 1);
    EXPECT_EQ(screen, "Bad command or file name\r\n");
  }
  EXPECT_FALSE(fs::exists(dir.file("pwned")));
  EXPECT_TRUE(fs::exists(dir.path()));
}

TEST_F(InterpreterTest, ExtractorWithQuotedNamesAndTheOutputOnTheScreen) {
  // The word "members" is put after the end of the archive, so the extractor has to cope with
  // bytes that follow it. The mask game\*.* then picks a.txt and leaves out b.txt, and x keeps the
  // folder game in the extracted path.
  dir.write("my mods/m.zbm", writer::WriteRarArchive({{.name = "game\\a.txt", .data = "A"},
                                                      {.name = "other\\b.txt", .data = "B"}}) +
                                 "members");
  fs::create_directories(dir.file("out dir/game"));
  EXPECT_EQ(Run("unrar32 x \"D:\\my mods\\m.zbm\" game\\*.* \"D:\\out dir\" -o+ -u"), 0);
  EXPECT_EQ(dir.read("out dir/game/a.txt"), "A");
  EXPECT_FALSE(fs::exists(dir.file("out dir/other")));
  EXPECT_NE(screen.find("D:\\out dir\\game\\a.txt"), std::string::npos) << screen;
}

// The update batch file: exactly one message for each outcome of the extractor.
// Every character a command line gives a meaning, in the values of a call: each
// stays part of its path, and nothing else is made, run or written.
TEST_F(InterpreterTest, CallsTakeEveryValueAsItIs) {
  // A command line would read the quote, the pipe, the redirection sign and the ampersand as
  // syntax. In a call, the redirection, appending and sorting are separate fields, so the
  // arguments need no quoting and are not parsed again.
  const std::string odd = "a \"b|c >d&e %f%";
  const std::string folder = "D:\\" + odd;
  EXPECT_EQ(Run({.name = "md", .args = {folder}}), 0);
  EXPECT_TRUE(fs::is_directory(dir.file(odd)));
  dir.write("src.txt", "text");
  EXPECT_EQ(Run({.name = "copy", .args = {"D:\\src.txt", folder + "\\x y.txt"}, .redirect = "nul"}),
            0);
  EXPECT_EQ(dir.read(odd + "/x y.txt"), "text");
  dir.write(odd + "/user1.zbm", "1");
  const std::string list = folder + "\\list >x.tmp";
  // The second run has to add to the file rather than replace it, which is why user1.zbm is
  // expected twice.
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(Run({.name = "dir",
                   .args = {"/b/-w/-p", folder + "\\user*.zbm"},
                   .redirect = list,
                   .append = true}),
              0);
  }
  EXPECT_EQ(dir.read(odd + "/list >x.tmp"), "user1.zbm\r\nuser1.zbm\r\n");
  // z is made before y, so the expected order y, z comes from sortOutput and not from the order of
  // creation.
  for (const char* d : {"z", "y"}) fs::create_directories(dir.file(odd + "/" + d));
  EXPECT_EQ(Run({.name = "dir",
                 .args = {"/-w/-p/s/ad/b", folder},
                 .redirect = folder + "\\s.tmp",
                 .sortOutput = true}),
            0);
  EXPECT_EQ(dir.read(odd + "/s.tmp"), folder + "\\y\r\n" + folder + "\\z\r\n");
  EXPECT_EQ(screen, "");

  // The password is a word of its own: a destination that would end a quote and
  // start a pipe cannot carry it into a name the extractor prints or makes.
  dir.write("m.rar",
            writer::WriteRarArchive({{.name = "5", .data = "member"}}, "pw-of-16-chars!!"));
  // This folder does not exist yet; the extractor has to create it under exactly this name, quote
  // and pipe included.
  const std::string dest = "D:\\t\"|x\\";
  const CommandCall extract{
      .name = "unrar32", .args = {"e", "D:\\m.rar", "5", "-o+", dest, "-kb", "-ppw-of-16-chars!!"}};
  EXPECT_EQ(Run(extract), 0);
  EXPECT_EQ(dir.read("t\"|x/5"), "member");
  // Searching for the first letters alone also catches a password that was cut short.
  EXPECT_EQ(screen.find("pw-of"), std::string::npos) << screen;
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().string().find("pw-of"), std::string::npos) << e.path();
  }
}

TEST_F(InterpreterTest, BatchFileTakesEachErrorlevelBranch) {
  // An errorlevel test holds for its number and anything above it, so the batch file asks from 2
  // downwards and leaves after the first match. With code 3 the test for 2 holds; without the
  // goto, the messages for 1 and 0 would follow.
  dir.write("tmp/~zub_zbu.bat",
            "@echo off\r\n"
            "unrar32 e \"D:\\upd\\*.zbu\" \"D:\\mods\" -o+ -u\r\n"
            "if errorlevel==2 echo An error occured while extracting\r\n"
            "if errorlevel==2 goto end\r\n"
            "if errorlevel==1 echo No new updates installed\r\n"
            "if errorlevel==1 goto end\r\n"
            "if errorlevel==0 echo Module updates installed\r\n"
            "if errorlevel==0 goto end\r\n"
            ":end\r\n");
  fs::create_directory(dir.file("mods"));
  std::string update = writer::WriteRarArchive({{.name = "new.zbm", .data = "module"}});
  dir.write("upd/a.zbu", update);
  const char* messages[] = {"Module updates installed", "No new updates installed",
                            "An error occured while extracting"};
  // The messages are compared by pointer, so the argument must be an element of messages; an equal
  // literal passed directly might not match. The expected code is the extractor's own, which the
  // echo and goto after it must leave unchanged.
  auto outcome = [&](int expectedCode, const char* message) {
    screen.clear();
    EXPECT_EQ(Run("D:\\tmp\\~zub_zbu.bat"), expectedCode);
    for (const char* m : messages) {
      EXPECT_EQ(screen.find(m) != std::string::npos, m == message) << m << "\n" << screen;
    }
    EXPECT_EQ(screen.find("D:\\>"), std::string::npos);  // echo is off
  };
  outcome(0, messages[0]);
  EXPECT_EQ(dir.read("mods/new.zbm"), "module");
  outcome(1, messages[1]);  // nothing newer the second time
  std::string damaged = update;
  // Flips one bit of the member's data, turning 'm' (0x6D) into 'M' (0x4D), so its CRC no longer
  // fits. This relies on the writer storing the data uncompressed, or find would not locate it.
  damaged[damaged.find("module")] ^= 0x20;
  // With the installed module still there, -u would find nothing newer and the damaged data might
  // never be unpacked.
  fs::remove(dir.file("mods/new.zbm"));
  dir.write("upd/a.zbu", damaged);
  outcome(3, messages[2]);  // a CRC error is 3: "2 or more"
  EXPECT_FALSE(fs::exists(dir.file("mods/new.zbm")));
}

TEST_F(InterpreterTest, BatchEchoGotoAndEndlessLoops) {
  dir.write("b.bat",
            "echo one\r\ngoto skip\r\necho never\r\n:skip\r\n@echo two\r\ngoto missing\r\necho "
            "after\r\n");
  EXPECT_EQ(Run("D:\\b.bat"), 0);
  std::string prompt = platform::CurrentDosDirectory(drives) + ">";
  // A line is echoed after the prompt before it runs, except for labels and lines starting with @.
  // A goto without its label ends the file, so "after" is not printed, yet the exit code stays 0.
  EXPECT_EQ(screen, prompt + "echo one\r\none\r\n" + prompt + "goto skip\r\ntwo\r\n" + prompt +
                        "goto missing\r\nLabel not found\r\n");
  screen.clear();
  dir.write("x.bat", "unrar e D:\\none.rar 5 -o+ D:\\ -kb -psecret-word\r\n");
  // The archive does not exist, so the extractor fails with 2. What matters is the echoed line,
  // where the password must already be masked.
  EXPECT_EQ(Run("D:\\x.bat"), 2);
  EXPECT_NE(screen.find("-kb -p***\r\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("secret"), std::string::npos) << screen;
  screen.clear();
  dir.write("loop.bat", "@echo off\r\n:top\r\ngoto top\r\n");
  // The name is given without .bat and still finds loop.bat. Being stopped for running too long
  // counts as 0, so only the message tells it from a normal end.
  EXPECT_EQ(Run("D:\\loop"), 0);
  EXPECT_NE(screen.find("stopped"), std::string::npos);
}

// A batch file that loops and runs itself on every turn: the nested files share
// one allowance of lines, so the whole run ends after it.
TEST_F(InterpreterTest, NestedLoopingBatchFilesShareOneBound) {
  dir.write("self.bat", "@echo off\r\n:top\r\nself\r\ngoto top\r\n");
  const OutputSink toScreen = [this](std::string_view text) { screen.append(text); };
  // The shell state is built by hand because Run gives no access to the line allowance. Were the
  // allowance counted per file, each nested self would start afresh and the nesting would have no
  // end.
  ShellState shell(drives, toScreen);
  shell.batchLinesLeft = 2000;
  ExecuteLine("D:\\self", shell);
  EXPECT_EQ(shell.batchLinesLeft, 0u);
  EXPECT_NE(screen.find("Batch file stopped: it ran too long"), std::string::npos);
}

}  // namespace
}  // namespace zub::command
