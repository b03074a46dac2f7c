// Exporting and printing from the text viewer.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/console.h"
#include "console/key_codes.h"
#include "modules/text_viewer.h"
#include "modules/text_viewer_export.h"
#include "platform/files.h"
#include "support/key_bytes.h"
#include "support/restricted_child.h"
#include "support/test_support.h"

namespace zub {
namespace {

namespace key = console::key;

const std::string kText = "first line\r\nsecond \x84 line\r\n";

TEST(TextViewerExportName, DotlessTargetsGetTxt) {
  struct Case {
    std::string answer, target;
  };
  const std::vector<Case> cases = {
      {"notes", "notes.TXT"},
      {"  notes  ", "notes.TXT"},
      {"c:\\out\\a.b", "c:\\out\\a.b"},
      {"c:\\out.d\\notes", "c:\\out.d\\notes"},  // a dot anywhere counts
      {"   ", ""},
      {"", ""},
  };
  for (const Case& k : cases)
    EXPECT_EQ(modules::ExportTarget(test::HostDrives(), k.answer), k.target) << k.answer;
}

TEST(TextViewerExportName, ProposalStaysAFileInTheOutputDirectory) {
  state::Cycle c;
  c.OutDir = "C:\\OUT\\";
  EXPECT_EQ(modules::ProposedExportName(c, ""), "C:\\OUT\\export.txt");
  EXPECT_EQ(modules::ProposedExportName(c, "Doom 2"), "C:\\OUT\\Doom 2.txt");
  EXPECT_EQ(modules::ProposedExportName(c, "..\\..\\autoexec"), "C:\\OUT\\.._.._autoexec.txt");
  EXPECT_EQ(modules::ProposedExportName(c, "a\"b>c|d:e/f"), "C:\\OUT\\a_b_c_d_e_f.txt");
}

TEST(TextViewerExportName, OnlyNamesThatStayOneWordOfTheCommand) {
  struct Case {
    const char* target;
    bool quoted, usable;
  };
  const std::vector<Case> cases = {
      {"c:\\out\\notes.txt", false, true},
      {"Tips & Tricks.txt", true, true},
      {"Tips & Tricks.txt", false, false},
      {"a b.txt", false, false},
      {"x\" >evil.txt", true, false},
      {"a>b", true, false},
      {"a|b", true, false},
      {"a<b", true, false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(modules::UsableInCopyCommand(k.target, k.quoted), k.usable)
        << k.target << " quoted " << k.quoted;
  }
}

class TextViewerOutputTest : public ::testing::Test {
 protected:
  // The DOS bytes, unless a test asks for the host's character set.
  test::ScopedEnv charset{"ZUB98_CHARSET", "cp437"};
  test::TempDir dir;
  test::HeadlessMachine h;
  state::Cycle c;
  std::string path;
  std::filesystem::path out;

  void SetUp() override {
    console::SetTextMode(h.machine, 25);
    out = dir.path() / "out";
    std::filesystem::create_directory(out);
    // DOS paths, as the program has them: a leading "/" would be a switch of copy.
    c.OutDir = platform::ToDosPath(test::HostDrives(), out) + "\\";
    path = platform::ToDosPath(test::HostDrives(), dir.write("view.txt", kText));
  }
  // Views the text with the keys scripted so far; without a closing Esc the
  // script runs out, leaving the screen as it was then.
  void View(bool closes = false) {
    h.machine.slotInUse = {};
    if (closes) {
      modules::ViewText(h.machine, c, path, 1, "notes");
    } else {
      EXPECT_THROW(modules::ViewText(h.machine, c, path, 1, "notes"), platform::NoMoreInput);
    }
  }
  // F5, a new target typed over the proposal, Enter.
  void ExportAs(const std::string& target) {
    h.backend.Extended(-key::kF5)
        .Key(test::KeyBytes(key::kCtrlBackspace))
        .Keys(target)
        .Key(test::KeyBytes(key::kEnter));
  }
  std::vector<std::string> Exported() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(TextViewerOutputTest, ExportCopiesUnderTheProposedName) {
  h.backend.Extended(-key::kF5).Key(test::KeyBytes(key::kEnter));
  View();
  EXPECT_NE(h.Text().find("Text exported to textfile: " + c.OutDir + "notes.txt"),
            std::string::npos);
  EXPECT_EQ(dir.read("out/notes.txt"), kText);
}

TEST_F(TextViewerOutputTest, TypedNameWithoutDotGetsTxt) {
  ExportAs(c.OutDir + "tips");
  h.backend.Key(" ").Key(test::KeyBytes(key::kEsc));
  View(true);
  EXPECT_EQ(dir.read("out/tips.TXT"), kText);
}

// Exported and printed texts in the host's character set: UTF-8 on a UTF-8
// locale, the DOS bytes when asked for or when the locale is not UTF-8.
TEST_F(TextViewerOutputTest, ExportAndPrintSpeakTheHostsCharacterSet) {
  struct Case {
    std::optional<std::string> charset, lcAll;
    std::string expected;
  };
  const std::string utf8 = "first line\r\nsecond \xC3\xA4 line\r\n";
  const Case cases[] = {
      {std::nullopt, "de_DE.UTF-8", utf8},
      {std::nullopt, "C.utf8", utf8},
      {"cp437", "de_DE.UTF-8", kText},
      {std::nullopt, "C", kText},
      {"UTF-8", "C", utf8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.charset.value_or("-") + " " + k.lcAll.value_or("-"));
    test::ScopedEnv chosen("ZUB98_CHARSET", k.charset);
    test::ScopedEnv locale("LC_ALL", k.lcAll);
    std::filesystem::remove(out / "notes.txt");
    h.backend.Extended(-key::kF5).Key(test::KeyBytes(key::kEnter)).Key(" ");
    const std::string printed = dir.file("printer.prn");
    std::filesystem::remove(printed);
    h.machine.printer.Configure(printed);
    h.backend.Extended(-key::kF6).Key(test::KeyBytes(key::kEsc));
    View(true);
    EXPECT_EQ(dir.read("out/notes.txt"), k.expected);
    EXPECT_EQ(dir.read("printer.prn").substr(0, k.expected.size()), k.expected);
  }
}

// A host path is taken as typed: from the root, or from the home directory.
// A text whose DOS bytes fit but whose host form does not (past a file-size limit,
// as on a full disk) is reported, and no copy in the DOS bytes is left to pass
// for the export.
TEST_F(TextViewerOutputTest, ExportThatCannotBeConvertedLeavesNoFile) {
  test::ScopedEnv chosen("ZUB98_CHARSET", "utf-8");
  path = platform::ToDosPath(test::HostDrives(),
                             dir.write("wide.txt", std::string(1000, '\x84') + "\r\n"));
  const int status = test::RunWithFileSizeLimit(1500, [&] {
    h.backend.Extended(-key::kF5).Key(test::KeyBytes(key::kEnter));
    View();
    return h.Text().find("could not be written") != std::string::npos ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Exported().empty());
}

TEST_F(TextViewerOutputTest, ExportTakesAHostPathToo) {
  test::ScopedEnv home("HOME", dir.path().string());
  ExportAs((out / "rooted.txt").string());
  h.backend.Key(" ").Extended(-key::kHome);  // Home: a second F5 right after one does nothing
  ExportAs("~/out/homed.txt");
  h.backend.Key(" ").Key(test::KeyBytes(key::kEsc));
  View(true);
  EXPECT_EQ(dir.read("out/rooted.txt"), kText);
  EXPECT_EQ(dir.read("out/homed.txt"), kText);
}

TEST_F(TextViewerOutputTest, SecondF5InARowDoesNothingAndAThirdExportsAgain) {
  // The prompt of the first F5 is left with Esc.
  h.backend.Extended(-key::kF5).Key(test::KeyBytes(key::kEsc)).Extended(-key::kF5);
  View();
  EXPECT_EQ(h.Text().find("Export text to file"), std::string::npos);
  h.backend.Extended(-key::kF5)
      .Key(test::KeyBytes(key::kEsc))
      .Extended(-key::kF5)
      .Extended(-key::kF5);
  View();
  EXPECT_NE(h.Text().find("Export text to file"), std::string::npos);
  EXPECT_TRUE(Exported().empty());
}

TEST_F(TextViewerOutputTest, TargetCannotRedirectOrChainTheCopy) {
  for (const std::string& target :
       {c.OutDir + "x\" >" + c.OutDir + "evil.txt", c.OutDir + "a|dir", c.OutDir + "a>b.txt"}) {
    ExportAs(target);
    View();
    EXPECT_NE(h.Text().find("Not a usable file name"), std::string::npos) << target;
  }
  EXPECT_TRUE(Exported().empty());
  // Quoted, "&" and blanks are plain characters of the name.
  ExportAs(c.OutDir + "Tips & Tricks.txt");
  View();
  EXPECT_EQ(Exported(), std::vector<std::string>{"Tips & Tricks.txt"});
  // Without long names nothing can be quoted, so they are refused.
  c.CommandLine = "-nolfn";
  ExportAs(c.OutDir + "a&b.txt");
  View();
  EXPECT_NE(h.Text().find("Not a usable file name"), std::string::npos);
  EXPECT_EQ(Exported().size(), 1u);
}

// The viewed file lies in the work directory, whose name comes from TEMP: a
// quote, a pipe, a redirection, "&", "%" and blanks there are parts of paths.
TEST_F(TextViewerOutputTest, ExportCopiesFromAndIntoDirectoriesWithCommandCharacters) {
  path = platform::ToDosPath(test::HostDrives(), dir.write("w \"|>x&y %z%/~zub_vw.tmp", kText));
  out = dir.path() / "out dir &%p%";
  std::filesystem::create_directory(out);
  c.OutDir = platform::ToDosPath(test::HostDrives(), out) + "\\";
  h.backend.Extended(-key::kF5).Key(test::KeyBytes(key::kEnter));
  View();
  EXPECT_NE(h.Text().find("Text exported to textfile: "), std::string::npos);
  EXPECT_EQ(Exported(), std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(dir.read("out dir &%p%/notes.txt"), kText);
}

TEST_F(TextViewerOutputTest, FailedCopyIsReportedNotConfirmed) {
  ExportAs(c.OutDir + "missing\\notes.txt");
  View();
  EXPECT_NE(h.Text().find("could not be written"), std::string::npos);
  EXPECT_EQ(h.Text().find("Text exported"), std::string::npos);
  EXPECT_TRUE(Exported().empty());
}

TEST_F(TextViewerOutputTest, PrintSendsTheLinesAndTheClosingLines) {
  const std::string printed = dir.file("printer.prn");
  h.machine.printer.Configure(printed);
  h.backend.Extended(-key::kF6).Key(test::KeyBytes(key::kEsc));
  View(true);
  const std::string expected = kText + std::string(76, '\xC4') + "\r\n";
  const std::string got = dir.read("printer.prn");
  EXPECT_EQ(got.substr(0, expected.size()), expected);
  // Two closing lines follow the rule.
  EXPECT_EQ(std::count(got.begin() + static_cast<long>(expected.size()), got.end(), '\n'), 2);
  EXPECT_EQ(c.PrintErrorFlag, 0);
}

TEST_F(TextViewerOutputTest, PrinterFromTheEnvironment) {
  const std::string printed = dir.file("env.prn");
  test::ScopedEnv printer("ZUB98_PRINTER", printed);
  test::HeadlessMachine fresh;
  console::SetTextMode(fresh.machine, 25);
  fresh.backend.Extended(-key::kF6).Key(test::KeyBytes(key::kEsc));
  modules::ViewText(fresh.machine, c, path, 1, "");
  EXPECT_EQ(dir.read("env.prn").substr(0, kText.size()), kText);
}

TEST_F(TextViewerOutputTest, PrinterNotSelectedShowsTheErrorBox) {
  h.machine.printer.Configure("");
  h.backend.Extended(-key::kF6);
  View();
  EXPECT_NE(h.Text().find("*** ERROR ***"), std::string::npos);
  EXPECT_NE(h.Text().find("The printer is not ready."), std::string::npos);
  EXPECT_NE(h.Text().find("set ZUB98_PRINTER to a file or to |lpr"), std::string::npos);
  // A key takes the viewer back.
  h.backend.Extended(-key::kF6).Key("x");
  View();
  EXPECT_EQ(h.Text().find("*** ERROR ***"), std::string::npos);
}

TEST_F(TextViewerOutputTest, ErrorWhilePrintingRunsTheTrapAndStops) {
  h.machine.printer.Configure(dir.file("no/such/dir/printer.prn"));
  h.backend.Extended(-key::kF6).Key("x").Key(test::KeyBytes(key::kEsc));
  View(true);
  EXPECT_EQ(c.PrintErrorFlag, 1);
  // The next job starts with the flag cleared.
  h.machine.printer.Configure(dir.file("printer.prn"));
  h.backend.Extended(-key::kF6).Key(test::KeyBytes(key::kEsc));
  View(true);
  EXPECT_EQ(c.PrintErrorFlag, 0);
  EXPECT_EQ(dir.read("printer.prn").substr(0, kText.size()), kText);
}

}  // namespace
}  // namespace zub
