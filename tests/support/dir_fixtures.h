// Fixtures of a headless machine and a cycle over fresh directories, one made
// the current directory.
#pragma once

#include "console/console.h"
#include "platform/files.h"
#include "state/cycle.h"
#include "support/test_support.h"

namespace zub::test {

// For code that reads modules from the current directory and writes its scratch
// files into the work directory: a data directory made current, a work directory
// the cycle's WorkDir names (as a DOS path), and a 25-row text screen.
struct DataAndWorkDirs {
  TempDir data;
  TempDir work;
  ScopedCwd cwd{data.path()};
  HeadlessMachine hm;
  state::Cycle c;

  DataAndWorkDirs() {
    c.WorkDir = platform::ToDosPath(HostDrives(), work.path()) + "\\";
    console::SetTextMode(hm.machine, 25);
  }
};

// One directory, made current, that is also the cycle's work directory (as a host
// path); the text screen is left as the machine starts.
struct CurrentWorkDir {
  TempDir dir;
  ScopedCwd cwd{dir.path()};
  HeadlessMachine h;
  platform::Machine& m = h.machine;
  state::Cycle c;

  CurrentWorkDir() { c.WorkDir = dir.path().string() + "/"; }
};

}  // namespace zub::test
