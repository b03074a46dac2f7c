/*
 * Drives the mouse through register-style calls, with ax choosing the driver function and the
 * answers coming back in the same variables. Polling turns button levels into clicks by comparing
 * them with m.mouseHeld, and reports changes against m.mouseLast, so both must persist between
 * polls. Positions are cells counted from 1 when textUnits is 1, and otherwise pass through as
 * driver units.
 */
#include "console/mouse.h"

#include "console/console.h"

namespace zub::console {
namespace {

constexpr int kCell = 8;  // a text cell is 8 x 8 driver units

// Column 80 becomes 79 * 8 = 632; MousePoll maps 632 to 639 back to 80.
int ToDriver(int v, int textUnits) { return textUnits == 1 ? (v - 1) * kCell : v; }

// A click is the release of a held button: reported once, by the first poll
// that sees the button up again.
int ClickOf(int& held, bool down) {
  // Same level as at the last poll: neither a press nor a release, so a button held down gives no
  // repeated clicks.
  if (down == (held != 0)) return 0;
  held = down ? 1 : 0;
  return down ? 0 : 1;
}

}  // namespace

void MouseDetect(platform::Machine& m, state::Cycle& c) {
  int ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(m, ax, bx, cx, dx);
  // bx went in as 0, so a nonzero value must come from the driver.
  if (bx != 0) {
    c.MousePresent = 1;
    return;
  }
  WriteLine(m, "No mouse (driver) has been found!");
  WriteLine(m, "You will not be able to use a mouse.");
  WriteLine(m, "Press any key to continue");
  WaitForKey(m);
  c.MousePresent = 0;
}

void MouseShowPointer(platform::Machine& m, int on) {
  int ax = on == 1 ? 1 : 2, bx = 0, cx = 0, dx = 0;
  MouseCall(m, ax, bx, cx, dx);
}

MousePollResult MousePoll(platform::Machine& m, int textUnits) {
  int ax = 3, bx = 0, cx = 0, dx = 0;
  MouseCall(m, ax, bx, cx, dx);
  const platform::MouseLastState now{.column = textUnits == 1 ? cx / kCell + 1 : cx,
                                     .row = textUnits == 1 ? dx / kCell + 1 : dx,
                                     .left = ClickOf(m.mouseHeld[0], (bx & 1) != 0),
                                     .right = ClickOf(m.mouseHeld[1], (bx & 2) != 0),
                                     .middle = ClickOf(m.mouseHeld[2], (bx & 4) != 0)};
  auto& last = m.mouseLast;
  // A click counts as a change twice: when reported, and at the next poll, when its flag drops
  // back to 0.
  const bool changed = now.column != last.column || now.row != last.row || now.left != last.left ||
                       now.right != last.right || now.middle != last.middle;
  if (changed) last = now;
  return {.column = now.column,
          .row = now.row,
          .leftClick = now.left != 0,
          .rightClick = now.right != 0,
          .middleClick = now.middle != 0,
          .changed = changed};
}

void MouseSetPosition(platform::Machine& m, int column, int row, int textUnits) {
  int ax = 4, bx = 0, cx = ToDriver(column, textUnits), dx = ToDriver(row, textUnits);
  MouseCall(m, ax, bx, cx, dx);
}

void MouseSetRange(platform::Machine& m, int columnFrom, int columnTo, int rowFrom, int rowTo,
                   int textUnits) {
  int ax = 7, bx = 0, cx = ToDriver(columnFrom, textUnits), dx = ToDriver(columnTo, textUnits);
  MouseCall(m, ax, bx, cx, dx);
  // ax is loaded again because the previous call may have overwritten it.
  ax = 8;
  cx = ToDriver(rowFrom, textUnits);
  dx = ToDriver(rowTo, textUnits);
  MouseCall(m, ax, bx, cx, dx);
}

}  // namespace zub::console
