/*
 * Draws the system screen on a headless machine and reads the characters and colours back from its
 * text cells. The tests share a fixture holding the machine and the program state; UseRows has to
 * come before the drawing, because the layout depends on the number of rows. Toolbar 1 draws
 * title, panel, information line and legend, while the other toolbar numbers tried here leave the
 * rows between title and information line alone. Most tests run without resource texts and so see
 * built-in or empty ones; the last one loads a module of texts and switches the interface
 * language.
 */
#include "screens/system_screen.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/resource_records.h"
#include "console/resource_texts.h"
#include "console/screen_cells.h"
#include "location/resource_loading.h"
#include "modules/module_file.h"
#include "support/test_support.h"
#include "writer/module_writer.h"

namespace zub {
namespace {

using namespace console;
using namespace state;

// One screen cell, but three bytes of UTF-8, so string lengths and column counts part wherever a
// block stands.
const std::string kBlock = "█";

class SystemScreenTest : public ::testing::Test {
 protected:
  test::HeadlessMachine h;
  platform::Machine& m = h.machine;
  Cycle c;

  // Text mode and c.ScreenHeight must agree, so both are set here. The status line shows the
  // second issue text followed by the first in brackets.
  void UseRows(int rows) {
    SetTextMode(m, rows);
    c.ScreenHeight = rows;
    c.IssueTexts = {"2026-12-01", "Dec. issue", "Dec"};
  }
  // The panel's part of a row, columns 43 to 80.
  std::string Panel(int row) { return test::Cells(h, row, 43, 38); }
};

TEST_F(SystemScreenTest, On33RowsThePanelShowsLogosAndStatusLines) {
  UseRows(33);
  c.Platform = "PC";
  c.Language = "B";
  screens::SystemScreen(m, c, 1);
  EXPECT_EQ(test::Cells(h, 1, 1, 80),
            std::string(32, ' ') + "ZUB98-DOS v1.1" + std::string(34, ' '));
  // Logo rows of 34 and 20 columns, centred in the panel.
  for (int row = 3; row <= 7; ++row) {
    // The panel is 38 columns wide: a logo of 34 leaves 2 blank on each side (columns 45 to 78),
    // one of 20 leaves 9 (columns 52 to 71).
    EXPECT_EQ(test::Cells(h, row, 43, 2), "  ") << row;
    EXPECT_NE(test::Cells(h, row, 45, 34).find(kBlock), std::string::npos) << row;
    EXPECT_EQ(test::Cells(h, row, 79, 2), "  ") << row;
  }
  EXPECT_EQ(test::Cells(h, 9, 43, 9), std::string(9, ' '));
  EXPECT_EQ(test::Cells(h, 9, 52, 1), kBlock);
  EXPECT_EQ(test::Cells(h, 9, 72, 9), std::string(9, ' '));
  EXPECT_EQ(Panel(27), " System:   PC" + std::string(25, ' '));
  EXPECT_EQ(Panel(28), " Language: Both" + std::string(23, ' '));
  EXPECT_EQ(Panel(29), " Issue:    Dec. issue (2026-12-01)    ");
  // The name of the view is a resource text, and none is loaded here.
  EXPECT_EQ(Panel(30), " Show:     " + std::string(27, ' '));
  EXPECT_EQ(Panel(31), std::string(38, ' '));                           // line 30 is empty
  EXPECT_EQ(test::Trimmed(h, 32).substr(0, 10), std::string(10, ' '));  // information line
  EXPECT_NE(test::Trimmed(h, 32), "");
  // The high digit is the background, the low one the foreground: 0x4E is 14 on 4.
  EXPECT_EQ(CellAttribute(m, 27, 50), 0x07);  // slot 4
  EXPECT_EQ(CellAttribute(m, 1, 1), 0x4E);    // slot 5
  EXPECT_EQ(CellAttribute(m, 32, 1), 0x4E);
  EXPECT_EQ(CellAttribute(m, 33, 1), 0x70);                   // slot 6
  EXPECT_EQ(test::Cells(h, 2, 1, 42), std::string(42, ' '));  // left for the list
}

TEST_F(SystemScreenTest, On25RowsTheStatusLinesDoNotAppear) {
  UseRows(25);
  Locate(m, 24, 1);
  SetColor(m, 7, 0);
  screens::SystemScreen(m, c, 1);
  EXPECT_NE(Panel(3).find(kBlock), std::string::npos);
  // The panel ends two rows above the bottom of the screen, at row 23 of 25, so the status lines
  // from row 27 on have no place.
  EXPECT_EQ(Panel(23), std::string(38, ' '));  // panel line 22, the last shown
  EXPECT_NE(test::Trimmed(h, 24), "");         // information line
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(test::Cells(h, row, 44, 8).find("System"), std::string::npos);
  }
}

TEST_F(SystemScreenTest, StatusLinesAreCutOrFilledTo35) {
  UseRows(33);
  c.Platform = std::string(40, 'P');
  c.Language = "X";
  c.ViewTyp = 3;
  c.ViewTypSearch = "zelda";
  const auto lines = screens::PanelLines(c);
  // The label takes 10 of the 35 columns, which leaves 25 of the 40 letters.
  EXPECT_EQ(lines[26], "System:   " + std::string(25, 'P'));
  EXPECT_EQ(lines[27], "Language: " + std::string(25, ' '));
  // Only the closing quote is added by the code; the opening one belongs to the resource text in
  // front, which is empty here.
  EXPECT_EQ(lines[29], "Show:     zelda'" + std::string(19, ' '));
  c.ViewTyp = 4;  // the search through the cheats names its words the same way
  EXPECT_EQ(screens::PanelLines(c)[29], "Show:     zelda'" + std::string(19, ' '));
  for (int k : {0, 1, 7, 13, 25, 30, 60}) EXPECT_EQ(lines[k], "") << k;
}

TEST_F(SystemScreenTest, OtherToolbarsKeepThePanelAndShowTheirLegend) {
  UseRows(33);
  for (int row = 1; row <= 33; ++row) {
    Locate(m, row, 1);
    Write(m, std::string(80, '.'));
  }
  screens::SystemScreen(m, c, 3);
  for (int row = 2; row <= 31; ++row) EXPECT_EQ(test::Cells(h, row, 1, 80), std::string(80, '.'));
  EXPECT_EQ(test::Trimmed(h, 33), "(news/support toolbar)");
  struct Case {
    int toolbar;
    std::string legend;
  };
  // The last two have no legend. They follow toolbars that do, so the empty row also shows that
  // the old legend is wiped.
  for (const auto& tc : std::vector<Case>{{6, "(color toolbar)"},
                                          {7, "(drive toolbar"},
                                          {8, "(update toolbar"},
                                          {9, "(platform toolbar"},
                                          {5, ""},
                                          {99, ""}}) {
    screens::SystemScreen(m, c, tc.toolbar);
    EXPECT_EQ(test::Trimmed(h, 33), tc.legend) << tc.toolbar;
  }
}

TEST_F(SystemScreenTest, TextsComeFromTheResourceModuleInTheInterfaceLanguage) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  writer::ModuleWriter w;
  // The byte F7 parts the English text from the German one. The literal is split after it where
  // the German begins with a hex digit, as in "Frei", because the escape would otherwise swallow
  // that letter.
  w.AddText("zub98dos.res", "ZUB98DOS100" +
                                test::ResourceRecord(11,
                                                     "F1 Help  F2 Setup\xF7"
                                                     "F1 Hilfe") +
                                test::ResourceRecord(460, "Welcome") +
                                test::ResourceRecord(401, "Language: \xF7Sprache:  ") +
                                test::ResourceRecord(213,
                                                     "All\xF7"
                                                     "Alle") +
                                test::ResourceRecord(530,
                                                     "Free\xF7"
                                                     "Frei") +
                                test::ResourceRecord(529, "see README.md\xF7siehe README.md") +
                                test::kResourceEndMark);
  w.WriteTo(dir.file("zub98dos.zbm"));
  c.WorkDir = dir.path().string() + "/";
  modules::InstallLookupMember(m, c);
  location::LoadResourceTexts(m, c);
  UseRows(33);
  // Language selects the cheats and appears on the panel as a value; SLang, set further down,
  // selects the interface texts. The legend therefore stays English here.
  c.Language = "G";
  screens::SystemScreen(m, c, 1);
  EXPECT_EQ(test::Trimmed(h, 33), "F1 Help  F2 Setup");
  EXPECT_EQ(Panel(15), std::string(15, ' ') + "Welcome" + std::string(16, ' '));
  EXPECT_EQ(Panel(30).substr(0, 16), " Show:     All  ");
  EXPECT_EQ(test::Trimmed(h, 32), std::string(29, ' ') + "Free - see README.md");
  // No second loading: both languages are in memory, and the choice is made on drawing.
  c.SLang = "G";
  screens::SystemScreen(m, c, 1);
  EXPECT_EQ(test::Trimmed(h, 33), "F1 Hilfe");
  EXPECT_EQ(test::Trimmed(h, 32), std::string(28, ' ') + "Frei - siehe README.md");
  EXPECT_EQ(Panel(28).substr(0, 19), " Sprache:  Deutsch ");
}

}  // namespace
}  // namespace zub
