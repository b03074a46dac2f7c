/*
 * Builds small module files in a work directory and checks what the loaders make of them.
 * LoadResourceTexts turns the records of the zub98dos.res member into an index and texts in a
 * scratch file; ResourceText then picks a text by number and c.SLang or falls back to the caller's
 * default. SetupScreenFont is run against a module, a search path or a loose file, and the
 * resulting screen state is read. A test has to write its module and queue any key a warning needs
 * before it calls the loader.
 */
#include "console/resource_texts.h"
#include "location/resource_loading.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/resource_records.h"
#include "modules/module_file.h"
#include "support/dir_fixtures.h"
#include "support/test_support.h"
#include "writer/module_writer.h"

namespace zub {
namespace {

using namespace console;
using namespace state;

class ResourceTextsTest : public ::testing::Test, protected test::CurrentWorkDir {
 protected:
  void SetUp() override { modules::InstallLookupMember(m, c); }
  // An empty member or font is left out, so WriteModule("", font) gives a module with a font
  // alone.
  void WriteModule(const std::string& member, const std::string& font = "",
                   const std::string& fontMember = "zub98dos.fnt") {
    writer::ModuleWriter w;
    if (!member.empty()) w.AddText("zub98dos.res", member);
    if (!font.empty()) w.AddText(fontMember, font);
    w.WriteTo(dir.file("zub98dos.zbm"));
  }
  // Sets the language at the lookup and not at the load, so one loaded file can be asked in
  // several languages.
  std::string Text(int number, const std::string& language) {
    c.SLang = language;
    return ResourceText(c, number, "default");
  }
};

TEST_F(ResourceTextsTest, LanguageIsChosenAtEachLookup) {
  // \xF7 parts the English from the German text, and \xFE ends the shown part of either: record 12
  // gives "Eng" or "Ger" without the notes. In record 11 the literal is split after \xF7 because D
  // and e are hex digits and would be read into the escape.
  WriteModule("ZUB98DOS100" + test::ResourceRecord(10, "Same") +
              test::ResourceRecord(11,
                                   "\xF7"
                                   "Deutsch") +
              test::ResourceRecord(12, "Eng\xFEnote\xF7Ger\xFEnote two") +
              test::ResourceRecord(13, "Hello\xF7") + test::ResourceRecord(14, "") +
              test::ResourceRecord(15, "first") + test::ResourceRecord(15, "second") +
              test::kResourceEndMark);
  location::LoadResourceTexts(m, c);
  struct Case {
    int number;
    std::string english, german;
  };
  const std::vector<Case> cases = {
      {10, "Same", "Same"},
      {11,
       "\xF7"
       "Deutsch",
       "Deutsch"},  // no English: the whole text
      {12, "Eng", "Ger"},
      {13, "Hello", "Hello\xF7"},  // no German: the whole text
      {14, "default", "default"},  // length 0
      {15, "second", "second"},    // the later record wins
      {16, "default", "default"},  // never named
      {-1, "default", "default"},
      {550, "default", "default"},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(Text(tc.number, "E"), tc.english) << tc.number;
    EXPECT_EQ(Text(tc.number, "G"), tc.german) << tc.number;
    EXPECT_EQ(Text(tc.number, "B"), tc.english) << tc.number;
  }
}

TEST_F(ResourceTextsTest, ADefaultMayHoldBothVersions) {
  WriteModule("ZUB98DOS100" + test::ResourceRecord(10, "From the file") + test::kResourceEndMark);
  location::LoadResourceTexts(m, c);
  for (const std::string language : {"E", "G"}) {
    c.SLang = language;
    // Text 10 has no \xF7, so it serves both languages; for the absent text 11 the default itself
    // is split.
    EXPECT_EQ(ResourceText(c, 10, "Eng\xF7Ger"), "From the file");
    EXPECT_EQ(ResourceText(c, 11, "Eng\xF7Ger"), language == "E" ? "Eng" : "Ger");
    EXPECT_EQ(ResourceText(c, 11, "Only one"), "Only one");
  }
}

TEST_F(ResourceTextsTest, VersionFiftyAndNumbersOutOfRange) {
  // An entry for 600 would lie at offset 3600, inside the texts.
  const std::string zeros(400, 'z');
  // Version 050 is accepted like 100. Text 0 fills offsets 3301 to 3700 of the scratch file, so an
  // entry written for number 600 at 600 * 6 = 3600 would overwrite some of its z's and fail the
  // comparison below.
  WriteModule("ZUB98DOS050" + test::ResourceRecord(0, zeros) +
              test::ResourceRecord(600, "far out") + test::ResourceRecord(549, "last") +
              test::kResourceEndMark);
  location::LoadResourceTexts(m, c);
  EXPECT_EQ(Text(0, "E"), zeros);
  EXPECT_EQ(Text(549, "E"), "last");
  EXPECT_EQ(Text(50, "E"), "default");
}

TEST_F(ResourceTextsTest, DamagedMembersGiveDefaultsQuietly) {
  const std::vector<std::string> members = {
      "ZUB98DOX100" + test::ResourceRecord(1, "bad name") + test::kResourceEndMark,
      "ZUB98DOS099" + test::ResourceRecord(1, "bad version") + test::kResourceEndMark,
      "ZUB98DO",  // header cut short
  };
  for (const auto& member : members) {
    WriteModule(member);
    c.ResourceFile.reset();
    location::LoadResourceTexts(m, c);  // no message: the empty key script would throw
    EXPECT_EQ(Text(1, "E"), "default") << member;
  }
  WriteModule("", "font");  // module without the member
  location::LoadResourceTexts(m, c);
  EXPECT_EQ(Text(1, "E"), "default");
}

// A record is its number and its length, two bytes each with the low byte first, then the text.
// Record 2 claims 0xFFFF = 65535 bytes but has five, so it is dropped while record 1 stays
// readable.
TEST_F(ResourceTextsTest, ALengthPastTheEndStopsReadingAndKeepsWhatCameBefore) {
  // The length runs past the end of the file; no end mark, so reading would go
  // on into the directory that follows the member.
  WriteModule("ZUB98DOS100" + test::ResourceRecord(1, "kept") +
              "\x02\x00\xFF\xFF"
              "short");
  location::LoadResourceTexts(m, c);
  EXPECT_EQ(Text(1, "E"), "kept");
  EXPECT_EQ(Text(2, "E"), "default");
  // Without an end mark the records run into the directory and the end of the
  // file: whatever is read there, nothing breaks and the real texts stay.
  WriteModule("ZUB98DOS100" + test::ResourceRecord(3, "three"));
  c.ResourceFile.reset();
  location::LoadResourceTexts(m, c);
  EXPECT_EQ(Text(3, "E"), "three");
}

TEST_F(ResourceTextsTest, ScratchFileHoldsTheIndexThenTheTexts) {
  WriteModule("ZUB98DOS100" + test::ResourceRecord(1, "one") + test::kResourceEndMark);
  location::LoadResourceTexts(m, c);
  // The file is read back from disk by its name, so anything still buffered has to be written out
  // first.
  ASSERT_TRUE(c.ResourceFile->Flush());
  const std::string file = dir.read("~zub_res.tmp");
  // 550 entries of 6 bytes make 3300, one spare byte follows, and the texts start at offset 3301;
  // "one" adds 3.
  ASSERT_EQ(file.size(), 3301u + 3);
  EXPECT_EQ(file.substr(0, 6), " " + std::string(5, '\xFF'));                // entry 0: length -1
  // An entry is a four-byte position, counted from 1, and a two-byte length, low byte first:
  // 0x0CE6 = 3302 is offset 3301.
  EXPECT_EQ(file.substr(6, 6), std::string("\xE6\x0C\x00\x00\x03\x00", 6));  // 3301 + 1, 3
  EXPECT_EQ(file.find_first_not_of('\xFF', 12), 3301u);  // the spare byte 3300 too
  EXPECT_EQ(file.substr(3301), "one");
}

TEST_F(ResourceTextsTest, MissingModuleWarnsAndEveryTextIsItsDefault) {
  h.backend.Key("x");
  location::LoadResourceTexts(m, c);
  EXPECT_TRUE(h.backend.ScriptDone());  // the warning waited for the key
  EXPECT_EQ(Text(1, "E"), "default");
  EXPECT_TRUE(platform::FileLength(test::HostDrives(), c.WorkDir + "~zub_res.tmp"));
}

TEST_F(ResourceTextsTest, WithoutTheScratchFileEveryTextIsItsDefault) {
  EXPECT_EQ(ResourceText(c, 5, "English"), "English");
}

class ScreenFontTest : public ResourceTextsTest {
 protected:
  std::string font = [] {
    std::string f(3072, '\0');
    // 7 is odd, so the values run through all 256 bytes before they repeat (byte 37 is 259 - 256 =
    // 3), and a font copied a few bytes off would not compare equal.
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<char>(i * 7);
    return f;
  }();
};

TEST_F(ScreenFontTest, FontMemberGivesThe33RowScreenAndItsPalette) {
  for (const char* member : {"zub98dos.fnt", "fonts.org"}) {
    WriteModule("", font, member);
    location::SetupScreenFont(m, c);
    EXPECT_EQ(c.ScreenHeight, 33) << member;
    EXPECT_EQ(ScreenRows(m), 33);
    EXPECT_EQ(std::string(m.screen.font.begin(), m.screen.font.end()), font);
    EXPECT_EQ(m.screen.palette[13], 11);
    EXPECT_EQ(m.screen.palette[12], 36);
    EXPECT_EQ(m.screen.palette[9], 61);
    EXPECT_EQ(m.screen.palette[6], 56);
    EXPECT_EQ(m.screen.palette[1], 1);  // untouched
  }
}

TEST_F(ScreenFontTest, PaletteOptionSetsTheDacTable) {
  WriteModule("", font);
  c.PaletteFlag = true;
  location::SetupScreenFont(m, c);
  EXPECT_EQ(m.screen.dac[4], (platform::DacColor{32, 0, 20}));
  EXPECT_EQ(m.screen.dac[14], (platform::DacColor{56, 56, 32}));
  // With the option on, colours change in the DAC and the palette maps each index to itself,
  // unlike the remapped entries above.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.screen.palette[i], i);
}

TEST_F(ScreenFontTest, ModuleOnASearchPathGivesItsFont) {
  writer::ModuleWriter w;
  w.AddText("zub98dos.fnt", font);
  std::filesystem::create_directory(dir.path() / "data");
  w.WriteTo(dir.file("data/zub98dos.zbm"));
  // The module lies only in data, so the font can come from nowhere but this third search path.
  c.SearchPaths[2] = platform::ToDosPath(test::HostDrives(), dir.path() / "data") + "\\";
  location::SetupScreenFont(m, c);
  EXPECT_EQ(c.ScreenHeight, 33);
}

TEST_F(ScreenFontTest, FontFileInTheCurrentDirectory) {
  WriteModule("ZUB98DOS100" + test::kResourceEndMark);
  dir.write("fonts.org", font);
  location::SetupScreenFont(m, c);
  EXPECT_EQ(c.ScreenHeight, 33);
}

TEST_F(ScreenFontTest, NoFontWarnsAndGivesThe43RowScreen) {
  h.backend.Key("x");
  location::SetupScreenFont(m, c);
  EXPECT_EQ(c.ScreenHeight, 43);
  EXPECT_EQ(ScreenRows(m), 43);
  EXPECT_TRUE(h.backend.ScriptDone());
  dir.write("zub98dos.fnt", font.substr(0, 100));  // cut short: no use either
  // The first key is spent, so a second warning needs its own.
  h.backend.Key("x");
  location::SetupScreenFont(m, c);
  EXPECT_EQ(c.ScreenHeight, 43);
}

}  // namespace
}  // namespace zub
