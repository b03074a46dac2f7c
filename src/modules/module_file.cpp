#include "modules/module_file.h"

// Not built yet: no module has any member.
namespace zub::modules {

int32_t LookupMember(platform::Machine&, console::Cycle&, const std::string&,
                     std::string& memberName, int32_t&) {
  auto first = memberName.find_first_not_of(' ');
  memberName = first == std::string::npos ? "" : memberName.substr(first);
  memberName.erase(memberName.find_last_not_of(' ') + 1);
  return 0;
}

void TranslateText(const console::Cycle&, std::string&) {}

void ReadCheatList(platform::Machine&, console::Cycle&, const std::string&, int32_t, int&) {}

}  // namespace zub::modules
