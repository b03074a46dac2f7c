/*
 * Checks detection, polling, positions and pointer display of the text-mode mouse functions
 * against a scripted driver. Each poll compares the mouse with the state the previous one left, so
 * the number and order of PollOnce calls matter: one call takes in one scripted event.
 */
#include "console/mouse.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "support/test_support.h"

namespace zub {
namespace {

using namespace console;
using namespace state;

class MouseTest : public ::testing::Test {
 protected:
  test::HeadlessMachine h;
  platform::Machine& m = h.machine;
  Cycle c;

  using Poll = MousePollResult;
  Poll PollOnce(int textUnits = 1) {
    ReadKeyNoWait(m);  // lets the backend deliver the next scripted event
    return MousePoll(m, textUnits);
  }
  void SetUp() override {
    h.backend.SetMouseAvailable(true);
    MouseDetect(m, c);
  }
};

TEST_F(MouseTest, DetectFindsTheDriver) {
  EXPECT_EQ(c.MousePresent, 1);
  EXPECT_EQ(h.backend.TeletypeText(), "");
}

TEST_F(MouseTest, NoDriverTellsTheUserAndWaitsForAKey) {
  test::HeadlessMachine none;
  none.backend.Key("x");
  Cycle quiet;
  // The flag starts at 1 so that the test sees detection clear it. A machine of its own is needed
  // because SetUp has given the fixture's one a driver.
  quiet.MousePresent = 1;
  MouseDetect(none.machine, quiet);
  EXPECT_EQ(quiet.MousePresent, 0);
  EXPECT_EQ(none.backend.TeletypeText(),
            "No mouse (driver) has been found!\nYou will not be able to use a mouse.\n"
            "Press any key to continue\n");
  EXPECT_TRUE(none.backend.ScriptDone());
}

TEST_F(MouseTest, ClickIsReportedOnceOnRelease) {
  // The three values are the movement in x and y and the button bits.
  h.backend.Mouse({0, 0, 1}).Mouse({0, 0, 1}).Mouse({0, 0, 0});
  EXPECT_FALSE(PollOnce().leftClick);  // pressed
  EXPECT_FALSE(PollOnce().leftClick);  // held
  Poll released = PollOnce();
  EXPECT_TRUE(released.leftClick);
  EXPECT_TRUE(released.changed);
  Poll after = PollOnce();  // clicks back to 0: also a change
  EXPECT_FALSE(after.leftClick);
  EXPECT_TRUE(after.changed);
  EXPECT_FALSE(PollOnce().changed);
}

TEST_F(MouseTest, TwoButtonsReleasedTogetherBothClick) {
  // Bits 2 and 4 together hold the right and middle buttons down.
  h.backend.Mouse({0, 0, 6}).Mouse({0, 0, 0});
  PollOnce();
  Poll p = PollOnce();
  EXPECT_FALSE(p.leftClick);
  EXPECT_TRUE(p.rightClick);
  EXPECT_TRUE(p.middleClick);
}

TEST_F(MouseTest, TextCellsAndDriverUnits) {
  // A text cell is eight driver units and cells count from 1, so column 10 is (10 - 1) * 8 = 72
  // and row 20 is 19 * 8 = 152. The last argument chooses cells; polling with 0 returns the raw
  // units.
  MouseSetRange(m, 1, 80, 1, 25, 1);
  MouseSetPosition(m, 10, 3, 1);
  EXPECT_EQ(m.mouse.x, 72);
  EXPECT_EQ(m.mouse.y, 16);
  Poll p = PollOnce();
  EXPECT_EQ(p.column, 10);
  EXPECT_EQ(p.row, 3);
  Poll raw = PollOnce(0);
  EXPECT_EQ(raw.column, 72);
  EXPECT_EQ(raw.row, 16);

  MouseSetPosition(m, 1, 10, 1);
  EXPECT_EQ(m.mouse.x, 0);
  EXPECT_EQ(m.mouse.y, 72);
  MouseSetRange(m, 1, 1, 1, 20, 1);
  EXPECT_EQ(m.mouse.xMin, 0);
  EXPECT_EQ(m.mouse.xMax, 0);
  EXPECT_EQ(m.mouse.yMin, 0);
  EXPECT_EQ(m.mouse.yMax, 152);
}

TEST_F(MouseTest, ShowAndHideLeaveThePointerHidden) {
  // The pointer is visible while the count is 0 or more, and hidden below that.
  MouseShowPointer(m, 1);
  EXPECT_GE(m.mouse.showCount, 0);
  MouseShowPointer(m, 0);
  EXPECT_LT(m.mouse.showCount, 0);
}

}  // namespace
}  // namespace zub
