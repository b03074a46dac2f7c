#include "shell/ini_store.h"

// Not built yet: every value is its default and nothing is written.
namespace zub::shell {

std::string IniRead(platform::Machine&, console::Cycle&, std::string&, const std::string&,
                    const std::string&, const std::string& defaultValue) {
  return defaultValue;
}

void IniWrite(platform::Machine&, console::Cycle&, const std::string&, const std::string&,
              const std::string&, const std::string&) {}

}  // namespace zub::shell
