#include "database/index_loader.h"

#include "console/console.h"

// Not built yet: the game list is empty.
namespace zub::database {

void LoadIndex(platform::Machine& m, console::Cycle& c, const std::string&) {
  console::WriteLine(m, "Index loading is not built yet.");
  c.LastEntry = -1;
}

std::string IssueText(platform::Machine&, console::Cycle&, int) { return ""; }

}  // namespace zub::database
