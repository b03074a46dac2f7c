// zub98dos: the cheat database browser.
#include <unistd.h>

#include <cstdio>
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
#include "shell/main_program.h"

int main(int argc, char** argv) {
  using namespace zub;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && arguments[0] == "--version") {
    std::printf("zub98dos %s\n", ZUB_VERSION);
    return 0;
  }
  platform::cleanup::InstallSignalHandlers();  // scratch files go on a fatal signal

  std::unique_ptr<platform::Backend> backend;
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) backend = platform::CreateTerminalBackend();
  if (!backend) backend = std::make_unique<platform::PlainBackend>();

  platform::Machine machine(*backend);
  int code = 0;
  try {
    code = shell::RunProgram(machine, platform::CommandLineText(arguments));
  } catch (const console::ProgramExit& exit) {
    code = exit.code;
  } catch (const platform::NoMoreInput&) {
    backend->Shutdown(machine.screen);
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
  backend->Shutdown(machine.screen);
  return code;
}
