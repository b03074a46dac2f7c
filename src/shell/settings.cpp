#include "shell/settings.h"

#include "console/resource_texts.h"
#include "database/platform_list.h"
#include "platform/environment.h"

// Not built yet: the defaults stand, WorkDir is chosen, resource texts and the
// platform list are loaded.
namespace zub::shell {

void ReadSettings(platform::Machine& m, console::Cycle& c, std::string&) {
  std::string temp = platform::GetEnvironment("TEMP");
  if (temp.empty()) temp = platform::GetEnvironment("TMP");
  if (temp.empty()) temp = "C:\\";
  if (temp.back() != '\\') temp += '\\';
  c.WorkDir = temp + "~ZUB_DOS.TMP\\";
  platform::MakeDirectory(c.WorkDir);
  console::LoadResourceTexts(m, c);
  database::LoadPlatformList(m, c);
}

int WriteProbe(platform::Machine&) { return 0; }

}  // namespace zub::shell
