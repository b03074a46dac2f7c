// The general texts: menu sections by language, the member's end, and the patch
// list's columns, progress box and Esc.
#include "database/general_texts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.h"
#include "platform/files.h"
#include "support/dir_fixtures.h"
#include "support/key_bytes.h"
#include "support/test_support.h"
#include "writer/module_writer.h"

namespace zub::database {
namespace {

// Markers come with blanks around them and in lower case, and one item stands before the first
// marker. The line without a bar and the empty line must not become items.
const std::vector<std::string> kMenu = {"Before any marker|intro",
                                        "  ~E  ",
                                        "English text|english",
                                        "no bar, never an item",
                                        "",
                                        "~g",
                                        "Deutscher Text|deutsch",
                                        "~M",
                                        "  Both  |both-of-them-with-a-long-name",
                                        "~B",
                                        "Also both|also"};

// Joins text and member with "=", so that one comparison covers both and blanks kept in the text
// show up in a failure.
std::vector<std::string> Texts(const std::vector<MenuItem>& items) {
  std::vector<std::string> out;
  for (const MenuItem& item : items) out.push_back(item.text + "=" + item.member);
  return out;
}

// The menu as a member followed by another text member, which is never read.
std::vector<MenuItem> ReadMenu(const std::vector<std::string>& lines, const std::string& language) {
  test::TempDir dir;
  writer::ModuleWriter w;
  const int32_t position = w.AddLines("menuindex", lines);
  // The distance to the next free offset is the member's size, taken before the second member is
  // added.
  const auto size = static_cast<int32_t>(w.NextOffset() - position);
  // The "~M" section is listed for every language tested here, so reading past the menu's end
  // would add this item to each result.
  w.AddLines("other", {"~M", "Not in the menu|other"});
  w.WriteTo(dir.file("news.zbm"));
  auto file =
      platform::File::Open(test::HostDrives(), dir.file("news.zbm"), platform::OpenMode::ReadText);
  const int64_t end = TextMemberEnd(*file, position, size);
  EXPECT_TRUE(file->Seek(position));
  auto items = ReadMenuItems(*file, end, language);
  // The end must come from the member and not from the file, or the check against the second
  // member would prove nothing.
  EXPECT_LT(end, file->Size());
  return items;
}

TEST(ReadMenuItems, SectionsListedByLanguage) {
  const std::string before = "Before any marker=intro";
  // Leading blanks of the text are dropped and trailing ones stay: "  Both  " becomes "Both  ".
  const std::string both = "Both  =both-of-them-with-a-lon";  // 23 characters of the name
  const std::string also = "Also both=also";
  const struct {
    std::string language;
    std::vector<std::string> items;
  } cases[] = {
      {"E", {before, "English text=english", both, also}},
      {"G", {before, "Deutscher Text=deutsch", both, also}},
      {"B", {before, "English text=english", "Deutscher Text=deutsch", both, also}},
  };
  // "E" and "G" each leave out the other's section, while "B" takes both in file order. The item
  // before any marker and the "~M" and "~B" sections appear in all three.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.language);
    EXPECT_EQ(Texts(ReadMenu(kMenu, k.language)), k.items);
  }
}

TEST(ReadMenuItems, AMenuHoldsAtMost301Items) {
  std::vector<std::string> lines;
  // 305 lines are four more than fit. Items 0 to 300 make 301, so the last one kept is "Item 300"
  // and the rest are dropped without an error.
  for (int k = 0; k < 305; ++k) lines.push_back("Item " + std::to_string(k) + "|m");
  const auto items = ReadMenu(lines, "E");
  ASSERT_EQ(items.size(), kMaxMenuItems);
  EXPECT_EQ(items.back().text, "Item 300");
}

TEST(TextMemberEnd, SizeFieldInsideTheDataElseTheDirectory) {
  test::TempDir dir;
  writer::ModuleWriter w;
  const int32_t position = w.AddLines("menuindex", {"a|b"});
  // The expectations take off another 32 bytes, so the fallback end lies 96 bytes before the end
  // of the file.
  const int64_t directory = w.Build().size() - 64;  // magic and closing entry after the data
  w.WriteTo(dir.file("m.zbm"));
  auto file =
      platform::File::Open(test::HostDrives(), dir.file("m.zbm"), platform::OpenMode::ReadBinary);
  // A size of 5 stays inside the data and is used as given. Zero and 1 << 30, which reaches far
  // past this small file, are both replaced by the place where the data ends.
  EXPECT_EQ(TextMemberEnd(*file, position, 5), position + 5);
  EXPECT_EQ(TextMemberEnd(*file, position, 0), directory - 32);
  EXPECT_EQ(TextMemberEnd(*file, position, 1 << 30), directory - 32);
}

// The input order is name, file, version, date; the output puts the name last. File, version and
// date are cut or padded to 14, 7 and 10 characters, so "1.2345678" becomes "1.23456". The name is
// not cut, a fifth field is dropped, and missing fields leave blank columns. An empty line still
// gives a row, with two blanks for the name.
TEST(PatchListLine, FieldsInTheirColumns) {
  const struct {
    std::string line, table;
  } cases[] = {
      {"Doom - fix|DOOM11.EXE|1.1|10.01.1994",
       "DOOM11.EXE    \xB3 1.1    \xB3 10.01.1994\xB3 Doom - fix"},
      {"A game whose name is never cut at all|AVERYLONGFILENAME.EXE|1.2345678|2026-12-24xx|more",
       "AVERYLONGFILEN\xB3 1.23456\xB3 2026-12-24\xB3 A game whose name is never cut at all"},
      {"Game|FILE.EXE", "FILE.EXE      \xB3        \xB3           \xB3 Game"},
      {"OnlyGame", std::string(14, ' ') + "\xB3        \xB3           \xB3 OnlyGame"},
      {"", std::string(14, ' ') + "\xB3        \xB3           \xB3   "},
  };
  for (const auto& k : cases) EXPECT_EQ(PatchListLine(k.line), k.table) << k.line;
}

class PatchListTest : public ::testing::Test, protected test::DataAndWorkDirs {
 protected:
  void WriteList(const std::vector<std::string>& lines) {
    writer::ModuleWriter w;
    w.AddLines("\xE1index", lines);
    // This line has the form of a patch entry, so reading beyond the list's end would put an extra
    // row into the view file.
    w.AddLines("\xE1other", {"Not|a|patch|line"});
    w.WriteTo(data.file("patchlst.zbm"));
  }
  std::string ViewFile() { return work.read("~zub_vw.tmp"); }
};

TEST_F(PatchListTest, FormatsTheMemberIntoTheViewFileAndShowsIt) {
  WriteList({"Patches 12/98", "Doom - fix|DOOM11.EXE|1.1|10.01.1994", "OnlyGame"});
  // The viewer waits for a key the script does not have.
  EXPECT_THROW(ShowPatchList(hm.machine, c, "patchlst.zbm"), platform::NoMoreInput);
  const std::string column(14, ' ');
  // The view file is complete before the viewer asks for a key, so it can be checked after the
  // exception. The first line of the list is a heading, copied as it is and followed by three
  // empty lines; one more empty line closes the table.
  EXPECT_EQ(ViewFile(),
            "Patches 12/98\r\n\r\n\r\n\r\n"
            "DOOM11.EXE    \xB3 1.1    \xB3 10.01.1994\xB3 Doom - fix\r\n" +
                column + "\xB3        \xB3           \xB3 OnlyGame\r\n\r\n");
  EXPECT_NE(hm.Text().find("DOOM11.EXE"), std::string::npos) << hm.Text();
}

TEST_F(PatchListTest, EscStopsAtOnceAndPutsTheScreenBack) {
  WriteList({"Patches", "A|B|C|D", "E|F|G|H"});
  // Taken before the call, so that the comparison at the end shows the progress box was removed
  // and what it covered restored.
  const std::string before = hm.Text();
  hm.backend.Key(test::KeyBytes(console::key::kEsc));
  ShowPatchList(hm.machine, c, "patchlst.zbm");
  // Esc is seen before the first row is formatted, so the file holds just the heading and its
  // three empty lines. ShowPatchList returns without NoMoreInput, which means the viewer was not
  // opened.
  EXPECT_EQ(ViewFile(), "Patches\r\n\r\n\r\n\r\n");
  EXPECT_EQ(hm.Text(), before);
}

TEST_F(PatchListTest, KeysBeforeEveryLineAreDroppedUntilEsc) {
  std::vector<std::string> lines = {"Heading"};
  // One key is used up per row: the 237 "x" keys let 237 rows through, and Esc meets row 238
  // before it is written.
  for (int k = 0; k < 238; ++k) lines.push_back("Game|F|1|D");
  WriteList(lines);
  // Every line looks at the keyboard first: a key dropped there is not Esc.
  for (int k = 0; k < 237; ++k) hm.backend.Key("x");
  hm.backend.Key(test::KeyBytes(console::key::kEsc));
  ShowPatchList(hm.machine, c, "patchlst.zbm");
  // Stopped before the last line, with the box gone.
  EXPECT_EQ(hm.Text().find("Loading"), std::string::npos);
  const std::string written = ViewFile();
  // Four line ends belong to the heading and its empty lines, 237 to the rows. The closing empty
  // line is missing because the list was stopped.
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 4 + 237);
}

TEST(ShowPatchList, AMissingModuleOrListShowsNothing) {
  test::TempDir data;
  test::ScopedCwd cwd(data.path());
  writer::ModuleWriter w;
  w.AddLines("menuindex", {"a|b"});
  w.WriteTo(data.file("nolist.zbm"));
  test::HeadlessMachine hm;
  state::Cycle c;
  // WorkDir is the data directory here, so a view file written by mistake would turn up where the
  // loop looks for it.
  c.WorkDir = platform::ToDosPath(test::HostDrives(), data.path()) + "\\";
  // The first name has no file at all; the second is a proper module that lacks the list member.
  for (const char* module : {"patchlst.zbm", "nolist.zbm"}) {
    ShowPatchList(hm.machine, c, module);
    EXPECT_FALSE(platform::FileLength(test::HostDrives(), data.file("~zub_vw.tmp")).has_value())
        << module;
  }
}

}  // namespace
}  // namespace zub::database
