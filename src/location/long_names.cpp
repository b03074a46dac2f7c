/*
 * Asks the multiplex interrupt 2Fh which Windows is running and decides from the major version
 * whether long file names may be used. Detection falls through from one probe to the next until
 * one answers.
 */
#include "location/long_names.h"

#include "console/console.h"
#include "platform/ascii_text.h"
#include "platform/environment.h"

namespace zub::location {
namespace {

uint8_t Low(uint16_t v) { return static_cast<uint8_t>(v & 0xFF); }
uint8_t High(uint16_t v) { return static_cast<uint8_t>(v >> 8); }

console::Registers Multiplex(platform::Machine& m, uint16_t ax) {
  console::Registers r;
  r.ax = ax;
  console::CallInterrupt(m, 0x2F, r);
  return r;
}

// Windows 3.x in real or standard mode answers neither 160Ah nor 1600h, but its
// task switcher (4680h) and its switcher API (4B02h) tell it apart from plain DOS.
int DetectRealOrStandardMode(platform::Machine& m, int& major, int& minor, int& mode) {
  if (Multiplex(m, 0x4680).ax != 0) return 0;
  console::Registers r;
  r.ax = 0x4B02;
  console::CallInterrupt(m, 0x2F, r);
  if (r.es != 0 || r.di != 0) return 0;
  major = 3;
  minor = 0;
  mode = 2;
  return 1;
}

}  // namespace

int DetectWindows(platform::Machine& m, int& major, int& minor, int& mode) {
  major = minor = mode = 0;
  // DOS returns the 2Fh vector in ES:BX; with a null one there is no handler to call, so the
  // probes must wait for this test.
  console::Registers vector;
  vector.ax = 0x352F;
  console::CallInterrupt(m, 0x21, vector);
  if (vector.es == 0 && vector.bx == 0) return 0;

  if (console::Registers r = Multiplex(m, 0x160A); r.ax == 0) {
    // BX 030Ah gives major 3, minor 10.
    major = High(r.bx);
    minor = Low(r.bx);
    mode = r.cx;
    return 1;
  }
  console::Registers r = Multiplex(m, 0x1600);
  uint8_t al = Low(r.ax);
  major = al;
  minor = High(r.ax);
  if (al == 0x01 || al == 0xFF) {
    major = 2;
    minor = 1;
    mode = 3;
    return 1;
  }
  // When this returns 0, major and minor still hold the raw answer (AL 80h leaves major 128), so
  // callers must test the result first.
  if (al == 0x00 || al == 0x80) return DetectRealOrStandardMode(m, major, minor, mode);
  mode = 3;
  return 1;
}

int LongNamesAvailable(platform::Machine& m, const state::Cycle& c) {
  if (platform::LowerAZ(c.CommandLine).find("-nolfn") != std::string::npos) return 0;
  int major = 0, minor = 0, mode = 0;
  if (DetectWindows(m, major, minor, mode) == 0) {
    // Without a detected version, a non-empty windir variable is enough to allow long names.
    return platform::GetEnvironment(m.drives, "windir").empty() ? 0 : 1;
  }
  return major >= 4 ? 1 : 0;
}

}  // namespace zub::location
