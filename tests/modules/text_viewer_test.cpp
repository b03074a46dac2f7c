#include "modules/text_viewer.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/mouse.h"
#include "console/resource_records.h"
#include "console/screen_cells.h"
#include "location/resource_loading.h"
#include "modules/module_file.h"
#include "state/product_texts.h"
#include "support/key_bytes.h"
#include "support/test_support.h"
#include "writer/module_writer.h"

namespace zub {
namespace {

namespace key = console::key;

// Attributes of the colour slots the viewer uses at their start values.
constexpr uint8_t kTextAttr = 0x17, kMatchAttr = 0x78, kHitRowAttr = 0x0F, kTitleAttr = 0x4E;

std::string Numbered(int count, const std::string& prefix = "line ") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += prefix + std::to_string(i) + "\r\n";
  return text;
}

class TextViewerTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::HeadlessMachine h;
  state::Cycle c;
  std::string path;

  void SetUp() override { console::SetTextMode(h.machine, 25); }

  // Views `text` with the keys scripted so far. Without a closing Esc the
  // script runs out while the viewer waits, and the screen stays as it drew it.
  void View(const std::string& text, bool closes = false, const std::string& exportName = "") {
    path = dir.write("view.txt", text);
    h.machine.slotInUse = {};  // a view left by a used-up script keeps its slot
    if (closes) {
      modules::ViewText(h.machine, c, path, 1, exportName);
    } else {
      EXPECT_THROW(modules::ViewText(h.machine, c, path, 1, exportName), platform::NoMoreInput);
    }
  }
  std::string Row(int row) { return test::Trimmed(h, row); }
  std::string Status() { return Row(25).substr(Row(25).rfind("Line:")); }
  uint8_t Attr(int row, int column) { return console::CellAttribute(h.machine, row, column); }
  void Keys(std::initializer_list<int> codes) {
    for (int code : codes) h.backend.Extended(-code);
  }
};

TEST_F(TextViewerTest, TitleTextAndFooterRows) {
  View(Numbered(40));
  const std::string title = std::string("MVIEW - ZUB98-DOS - ") + state::kMakerNotice;
  const int column = 40 - static_cast<int>(title.size()) / 2;
  EXPECT_EQ(test::Cells(h, 1, column, static_cast<int>(title.size())), title);
  EXPECT_EQ(Attr(1, 1), kTitleAttr);
  EXPECT_EQ(Attr(1, 80), kTitleAttr);
  EXPECT_EQ(Row(2), "line 1");
  EXPECT_EQ(Row(24), "line 23");
  EXPECT_EQ(Attr(2, 1), kTextAttr);
  EXPECT_EQ(Row(25).substr(0, 17), " ESC Exit viewer ");
  EXPECT_EQ(Status(), "Line: 1 Col: 1");
  // The status ends in column 79.
  EXPECT_EQ(test::Cells(h, 25, 64, 16), "│ Line: 1 Col: 1");
  EXPECT_EQ(Attr(25, 80), kTitleAttr);
}

TEST_F(TextViewerTest, TitleInTheInterfaceLanguage) {
  test::ScopedCwd cwd(dir.path());
  writer::ModuleWriter w;
  w.AddText("zub98dos.res", "ZUB98DOS100" +
                                test::ResourceRecord(530,
                                                     "Free software\xF7"
                                                     "Freie Software") +
                                test::kResourceEndMark);
  w.WriteTo(dir.file("zub98dos.zbm"));
  c.WorkDir = dir.path().string() + "/";
  modules::InstallLookupMember(h.machine, c);
  location::LoadResourceTexts(h.machine, c);
  for (const auto& [language, title] : {std::pair{"E", "MVIEW - ZUB98-DOS - Free software"},
                                        std::pair{"G", "MVIEW - ZUB98-DOS - Freie Software"}}) {
    c.SLang = language;
    View("text");
    EXPECT_EQ(Row(1).substr(Row(1).find('M')), title);
  }
}

TEST_F(TextViewerTest, VerticalMovement) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string firstRow;
  };
  // 40 lines on 23 text rows; a page moves 22 lines.
  const std::vector<Case> cases = {
      {"down", {key::kDown, key::kDown}, "line 3"},
      {"up stops at 1", {key::kDown, key::kUp, key::kUp}, "line 1"},
      {"page down", {key::kPgDn}, "line 23"},
      {"page down stops at the last line", {key::kPgDn, key::kPgDn, key::kPgDn}, "line 40"},
      {"page up stops at 1", {key::kPgDn, key::kDown, key::kPgUp, key::kPgUp}, "line 1"},
      {"end puts the last line alone at the top", {key::kEnd}, "line 40"},
      {"down stops at the last line", {key::kEnd, key::kDown, key::kDown}, "line 40"},
      {"home", {key::kEnd, key::kHome}, "line 1"},
  };
  for (const Case& k : cases) {
    for (int code : k.keys) h.backend.Extended(-code);
    View(Numbered(40));
    EXPECT_EQ(Row(2), k.firstRow) << k.name;
  }
  Keys({key::kEnd});
  View(Numbered(40));
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(Status(), "Line: 40 Col: 1");
}

TEST_F(TextViewerTest, RightStopsOnceLeftReachesTheLastColumn) {
  struct Case {
    int longest;
    std::vector<std::string> columns;  // the status column after each Right
  };
  const std::vector<Case> cases = {
      {101, {"6", "11", "16", "21", "26", "26"}},
      {102, {"6", "11", "16", "21", "26", "31", "31"}},
      {80, {"1"}},
  };
  for (const Case& k : cases) {
    for (size_t presses = 1; presses <= k.columns.size(); ++presses) {
      for (size_t i = 0; i < presses; ++i) h.backend.Extended(-key::kRight);
      View("short\r\n" + std::string(static_cast<size_t>(k.longest), 'x') + "\r\n");
      EXPECT_EQ(Status(), "Line: 1 Col: " + k.columns[presses - 1])
          << k.longest << " after " << presses;
    }
  }
  Keys({key::kRight, key::kRight, key::kLeft});
  View(Numbered(1) + "0123456789" + std::string(100, 'x') + "\r\n");
  EXPECT_EQ(Status(), "Line: 1 Col: 6");
  EXPECT_EQ(test::Cells(h, 3, 1, 5), "56789");
  EXPECT_EQ(Row(2), "1");
}

TEST_F(TextViewerTest, MoreMarkWhenALineGoesOnPastTheScreen) {
  View(std::string(81, 'a') + "\r\n" + std::string(80, 'b') + "\r\n");
  EXPECT_EQ(test::Cells(h, 2, 79, 2), "a»");
  EXPECT_EQ(Attr(2, 80), 0x1E);  // yellow on the text background
  EXPECT_EQ(test::Cells(h, 3, 79, 2), "bb");
  Keys({key::kRight});
  View(std::string(85, 'a') + "\r\n");
  EXPECT_EQ(test::Cells(h, 2, 80, 1), "a");
}

TEST_F(TextViewerTest, WrapShowsLongLinesInPartsAndFreezesTheColumn) {
  Keys({key::kRight, key::kF2, key::kRight, key::kLeft});
  View(std::string(200, 'x') + "\r\nafter\r\n");
  EXPECT_EQ(Row(2), std::string(80, 'x'));
  EXPECT_EQ(Row(3), std::string(80, 'x'));
  EXPECT_EQ(Row(4), std::string(40, 'x'));
  EXPECT_EQ(Row(5), "after");
  EXPECT_EQ(Status(), "Line: 1 Col: 1");
  EXPECT_NE(test::Cells(h, 2, 80, 1), "»");
  // F2 again unwraps: one display line each.
  Keys({key::kF2, key::kF2, key::kDown});
  View(std::string(200, 'x') + "\r\nafter\r\n");
  EXPECT_EQ(Row(2), "after");
}

TEST_F(TextViewerTest, EmptyFileShowsLineZeroAndBlankRows) {
  Keys({key::kDown, key::kPgDn, key::kEnd, key::kPgUp, key::kHome});
  View("");
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(Row(row), "") << row;
  EXPECT_EQ(Status(), "Line: 0 Col: 1");
}

TEST_F(TextViewerTest, SearchHighlightsEveryMatchAndTheHitRow) {
  h.backend.Extended(-key::kF4).Keys("FOO").Key(test::KeyBytes(key::kEnter));
  View("foo in the top line\r\nnone\r\nsay fOo and foo\r\n" + Numbered(10));
  // The search starts after the top line: line 3 is the first hit.
  EXPECT_EQ(Row(4), "say fOo and foo");
  EXPECT_EQ(Status(), "Line: 1 Col: 1");  // max(3 - 6, 1)
  for (int column : {5, 6, 7, 13, 14, 15}) EXPECT_EQ(Attr(4, column), kMatchAttr) << column;
  EXPECT_EQ(Attr(4, 4), kHitRowAttr);
  EXPECT_EQ(Attr(4, 80), kHitRowAttr);
  EXPECT_EQ(Attr(2, 1), kMatchAttr);  // a match outside the hit row
  EXPECT_EQ(Attr(2, 4), kTextAttr);
  EXPECT_EQ(Attr(3, 1), kTextAttr);
  // F3 goes round to the top line, found last.
  h.backend.Extended(-key::kF4).Keys("FOO").Key(test::KeyBytes(key::kEnter)).Extended(-key::kF3);
  View("foo in the top line\r\nnone\r\nsay fOo and foo\r\n");
  EXPECT_EQ(Attr(2, 5), kHitRowAttr);
  EXPECT_EQ(Attr(4, 5), kMatchAttr);
}

TEST_F(TextViewerTest, SearchPutsTheHitInTheSeventhRowAndOverlapsMatches) {
  // F3 without a text asks for one.
  h.backend.Extended(-key::kF3).Keys("aa").Key(test::KeyBytes(key::kEnter));
  View(Numbered(20) + "xaaay\r\n" + Numbered(20));
  EXPECT_EQ(Row(8), "xaaay");
  EXPECT_EQ(Status(), "Line: 15 Col: 1");
  EXPECT_EQ(Attr(8, 1), kHitRowAttr);
  for (int column : {2, 3, 4}) EXPECT_EQ(Attr(8, column), kMatchAttr) << column;
  // A match partly left of the shown columns is marked where it shows. (A new
  // search indexes the file again, which goes back to column 1.)
  h.backend.Extended(-key::kF4)
      .Keys("abcdefg")
      .Key(test::KeyBytes(key::kEnter))
      .Extended(-key::kRight);
  View(Numbered(1) + "xxxabcdefg" + std::string(90, '.') + "\r\n");
  EXPECT_EQ(test::Cells(h, 3, 1, 6), "cdefg.");
  EXPECT_EQ(Attr(3, 1), kMatchAttr);
  EXPECT_EQ(Attr(3, 5), kMatchAttr);
  EXPECT_EQ(Attr(3, 6), kHitRowAttr);
}

TEST_F(TextViewerTest, SearchWithoutHitOrTextKeepsTheView) {
  Keys({key::kPgDn});
  h.backend.Extended(-key::kF4).Keys("absent").Key(test::KeyBytes(key::kEnter));
  View(Numbered(40));
  EXPECT_EQ(Row(2), "line 23");
  EXPECT_EQ(Attr(2, 1), kTextAttr);
  // Esc in the prompt clears the search text: no highlight afterwards.
  h.backend.Extended(-key::kF4)
      .Keys("line")
      .Key(test::KeyBytes(key::kEnter))
      .Extended(-key::kF4)
      .Key(test::KeyBytes(key::kEsc));
  View(Numbered(40));
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(Attr(row, 1), kTextAttr) << row;
}

TEST_F(TextViewerTest, InsMarksLinesAndCopyTakesThemOrTheTopLine) {
  // Without a line nothing is marked or copied, and the footer stays.
  Keys({key::kIns});
  h.backend.Key("c");
  View("");
  EXPECT_TRUE(h.backend.ClipboardLines().empty());
  EXPECT_EQ(Row(25).substr(0, 17), " ESC Exit viewer ");

  struct Case {
    const char* name;
    std::vector<int> keys;  // key codes; letters as themselves
    std::vector<std::string> copied;
  };
  const std::vector<Case> cases = {
      {"two marked, in the file's order",
       {key::kDown, key::kDown, key::kIns, key::kUp, key::kUp, key::kUp, key::kIns, 'c'},
       {"line 1", "line 3"}},
      {"none marked: the top line", {key::kDown, key::kDown, 'C'}, {"line 3"}},
      {"Ins on a marked line unmarks it",
       {key::kIns, key::kUp, key::kIns, key::kCtrlIns},
       {"line 2"}},
      {"the last line is marked where it stays",
       {key::kEnd, key::kUp, key::kIns, key::kIns, 'c'},
       {"line 9", "line 10"}},
      {"a new wrap drops the marks", {key::kIns, key::kF2, 'c'}, {"line 2"}},
  };
  for (const Case& k : cases) {
    for (int code : k.keys) h.backend.Key(test::KeyBytes(code));
    View(Numbered(10));
    EXPECT_EQ(h.backend.ClipboardLines(), k.copied) << k.name;
  }
  // A wrapped line is copied by its display lines, each as the file holds it.
  h.backend.Extended(-key::kF2).Extended(-key::kDown).Key("c");
  View(std::string(79, 'x') + " tail \r\nnext\r\n");
  EXPECT_EQ(h.backend.ClipboardLines(), std::vector<std::string>{"tail "});
}

TEST_F(TextViewerTest, MarkedRowsShowInTheHitColoursAndTheFooterCountsTheCopy) {
  Keys({key::kIns, key::kDown, key::kIns, key::kHome});
  h.backend.Key("c");
  View(Numbered(10));
  EXPECT_EQ(Attr(2, 1), kHitRowAttr);
  EXPECT_EQ(Attr(2, 80), kHitRowAttr);
  EXPECT_EQ(Attr(3, 1), kTextAttr);
  EXPECT_EQ(Attr(4, 1), kHitRowAttr);
  EXPECT_EQ(Row(25).substr(0, 33), " Lines copied to the clipboard: 2");
  EXPECT_EQ(Status(), "Line: 1 Col: 1");
  // The next key, even one that does nothing, brings the keys back.
  h.backend.Key("c").Key("x");
  View(Numbered(10));
  EXPECT_EQ(Row(25).substr(0, 17), " ESC Exit viewer ");

  // A backend without a clipboard: the footer says so instead of a count.
  struct NoClipboard : platform::HeadlessBackend {
    bool CopyToClipboard(const std::vector<std::string>&) override { return false; }
  } backend;
  platform::Machine machine{backend};
  console::SetTextMode(machine, 25);
  backend.Key("c");
  EXPECT_THROW(modules::ViewText(machine, c, path, 1, ""), platform::NoMoreInput);
  EXPECT_EQ(platform::ScreenRowText(machine.screen, 25).substr(0, 24), " No clipboard to copy to");
}

TEST_F(TextViewerTest, EscRestoresTheScreenBelow) {
  console::Locate(h.machine, 5, 3);
  console::Write(h.machine, "underneath");
  const std::string before = h.Text();
  h.backend.Extended(-key::kDown).Key(test::KeyBytes(key::kEsc));
  View(Numbered(30), true);
  EXPECT_EQ(h.Text(), before);
}

TEST_F(TextViewerTest, MouseMovesAndClicksStandForKeys) {
  h.backend.SetMouseAvailable(true);
  console::MouseDetect(h.machine, c);
  ASSERT_EQ(c.MousePresent, 1);
  // Three moves down and one up; the pointer goes back to its row after each.
  h.backend.Mouse({0, 8, 0}).Mouse({0, 8, 0}).Mouse({0, 8, 0}).Mouse({0, -8, 0});
  View(Numbered(40));
  EXPECT_EQ(Row(2), "line 3");
  // The middle button is Page Up, the right one Esc; the left one does nothing.
  h.backend.Extended(-key::kPgDn).Extended(-key::kPgDn).Click(4).Click(1);
  View(Numbered(60));
  EXPECT_EQ(Row(2), "line 23");
  h.backend.Click(2);
  View(Numbered(5), true);
}

}  // namespace
}  // namespace zub
