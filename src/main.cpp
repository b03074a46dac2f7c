// zub98dos: the cheat database browser.
#include <sysexits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "console/program_exit.h"
#include "platform/cleanup_registry.h"
#include "platform/environment.h"
#include "platform/machine.h"
#include "platform/plain_backend.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/window/display_choice.h"
#include "platform/window/window_backend.h"
#include "platform/write_faults.h"
#include "shell/main_program.h"

namespace {

// A variable that is set to an empty string counts as not set, so DISPLAY="" does not make a
// display present.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zub;
  platform::IgnoreWriteFaultSignals();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Answered only when it is the sole argument, and before any display is chosen. Together with
  // other arguments it is passed on like the rest.
  if (arguments.size() == 1 && arguments[0] == "--version") {
    std::printf("zub98dos %s\n", ZUB_VERSION);
    return 0;
  }
  platform::cleanup::InstallSignalHandlers();  // scratch files go on a fatal signal

  // getenv gives null for an unset variable, and a string must not be built from null, so ""
  // stands for unset below.
  const char* variable = std::getenv("ZUB98_DISPLAY");
  const platform::DisplaySetting setting{
      .variable = variable ? variable : "",
      .inputTerminal = isatty(STDIN_FILENO) == 1,
      .outputTerminal = isatty(STDOUT_FILENO) == 1,
      .displayPresent = Set("DISPLAY") || Set("WAYLAND_DISPLAY")};
  const platform::DisplayChoice display = platform::ChooseDisplay(arguments, setting);
  if (!display.error.empty()) {
    std::fprintf(stderr, "zub98dos: %s\n", display.error.c_str());
    return EX_USAGE;
  }

  std::unique_ptr<platform::Backend> backend;
  bool inWindow = false;
  if (display.window) {
    std::string error;
    backend = platform::WindowBackend::Create({.scale = display.scale,
                                               .fullscreen = display.fullscreen,
                                               .stats = Set("ZUB98_WINDOW_STATS")},
                                              error);
    inWindow = backend != nullptr;
    // Only a window that was asked for makes the failure final. One picked by ChooseDisplay on its
    // own falls through to the terminal or plain backend.
    if (!backend && display.asked) {
      std::fprintf(stderr, "zub98dos: cannot open the window: %s\n", error.c_str());
      return 1;
    }
  }
  // Both ends must be terminals: with the output sent to a file or the input piped, PlainBackend
  // serves instead.
  if (!backend && setting.inputTerminal && setting.outputTerminal) {
    backend = platform::CreateTerminalBackend();
  }
  if (!backend) backend = std::make_unique<platform::PlainBackend>();

  // The machine works through this backend, which is declared earlier and therefore destroyed
  // later.
  platform::Machine machine(*backend);
  machine.drives = platform::DriveMap::FromEnvironment();
  int code = 0;
  try {
    code = shell::RunProgram(machine, platform::CommandLineText(arguments));
  } catch (const console::ProgramExit& exit) {
    code = exit.code;
  } catch (const platform::NoMoreInput&) {
    backend->Shutdown(machine.screen);
    // The same exception has two causes: with a window it means the window was closed, otherwise
    // that no terminal can supply keys. Both give exit code 2.
    if (inWindow) {
      std::fprintf(stderr, "zub98dos: the window was closed.\n");
      return 2;
    }
    std::fprintf(stderr,
                 "zub98dos: waiting for a key, but there is no terminal to read keys from.\n"
                 "Run it in a terminal, or use 'zub98dos ?' for the option help.\n");
    return 2;
  } catch (const std::exception& error) {
    // The terminal is given back first, so the message is readable.
    backend->Shutdown(machine.screen);
    std::fprintf(stderr, "zub98dos: internal error: %s\n", error.what());
    return 1;
  }
  // Reached after a normal return and after ProgramExit; the other handlers have already shut the
  // backend down and returned.
  backend->Shutdown(machine.screen);
  return code;
}
