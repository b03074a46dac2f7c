/*
 * Checks the timing of blinking: which blinks a screen shows, when the next visible change comes,
 * how long to wait for it, and when two moments look alike. The BlinkUse that BlinkUseOf derives
 * is the kind of value NextBlinkStep and ShownPhasesAt take, and the deadline for WaitMilliseconds
 * may be infinity, as NextBlinkStep gives when nothing blinks. The times are fixed numbers, so no
 * test reads a clock.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/window/vga_picture.h"

namespace zub::platform {
namespace {

// The middle of a VGA frame, away from the rounding at its edges.
double Frame(double frame) { return (frame + 0.5) / kFrameRate; }

TEST(BlinkTiming, WhatThePageShowsBlinks) {
  VirtualScreen screen;
  EXPECT_EQ(BlinkUseOf(screen), (BlinkUse{false, false}));
  screen.cursorVisible = true;
  EXPECT_EQ(BlinkUseOf(screen), (BlinkUse{true, false}));
  screen.cursorRow = screen.rows + 1;  // off the screen: not shown
  EXPECT_EQ(BlinkUseOf(screen), (BlinkUse{false, false}));
  // Bit 7 of the attribute 0x87 makes the text blink.
  screen.At(1, screen.rows, kStandardColumns).attr = 0x87;  // on a page not shown
  EXPECT_EQ(BlinkUseOf(screen), (BlinkUse{false, false}));
  // The cursor still stands below the last row, so only the text counts as blinking.
  screen.visiblePage = 1;
  EXPECT_EQ(BlinkUseOf(screen), (BlinkUse{false, true}));
}

TEST(BlinkTiming, NextStepOfThePhasesShownAndTheWaitUntilIt) {
  const double never = std::numeric_limits<double>::infinity();
  struct Case {
    double now;
    BlinkUse use;
    double step;
  };
  const Case cases[] = {
      {Frame(3), {false, false}, never},          {Frame(3), {true, false}, 8 / kFrameRate},
      {Frame(8), {true, false}, 16 / kFrameRate}, {Frame(3), {false, true}, 16 / kFrameRate},
      {Frame(9), {false, true}, 16 / kFrameRate}, {Frame(16), {false, true}, 32 / kFrameRate},
      {Frame(9), {true, true}, 16 / kFrameRate},
  };
  for (const auto& c : cases) {
    // A step is a moment, not a duration: with the cursor shown, frame 3 steps at 8 and frame 8 at
    // 16.
    EXPECT_DOUBLE_EQ(NextBlinkStep(c.now, c.use), c.step)
        << c.now * kFrameRate << " cursor " << c.use.cursor << " text " << c.use.text;
  }

  struct Wait {
    double now, deadline;
    int timeoutMs, ms;
  };
  // A negative timeout means no limit; otherwise the shorter of timeout and deadline wins. The
  // last case is 1e15 ms, beyond an int, and is held at its maximum.
  const Wait waits[] = {
      {0, never, -1, -1},  // nothing timed: no limit at all
      {0, never, 250, 250},
      {0, 8 / kFrameRate, -1, 115},  // 114.3 ms, rounded up
      {0, 8 / kFrameRate, 50, 50},
      {2, 1, -1, 0},  // already due
      {0, 1e12, -1, std::numeric_limits<int>::max()},
  };
  for (const auto& w : waits) {
    EXPECT_EQ(WaitMilliseconds(w.now, w.deadline, w.timeoutMs), w.ms) << w.deadline;
  }
}

TEST(BlinkTiming, PhasesNotShownDoNotTellMomentsApart) {
  // BlinkUse lists the cursor first, but BlinkPhases lists the text first. A phase that is not
  // shown reads as on, whatever the time.
  const double cursorOff = Frame(8), blinkOff = Frame(16);  // the other phase on
  EXPECT_EQ(ShownPhasesAt(cursorOff, {false, false}), (BlinkPhases{true, true}));
  EXPECT_EQ(ShownPhasesAt(cursorOff, {true, false}), (BlinkPhases{true, false}));
  EXPECT_EQ(ShownPhasesAt(cursorOff, {false, true}), (BlinkPhases{true, true}));
  EXPECT_EQ(ShownPhasesAt(blinkOff, {false, true}), (BlinkPhases{false, true}));
  EXPECT_EQ(ShownPhasesAt(blinkOff, {true, false}), (BlinkPhases{true, true}));
}

}  // namespace
}  // namespace zub::platform
