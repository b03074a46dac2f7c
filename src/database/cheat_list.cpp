#include "database/cheat_list.h"

// Not built yet: choosing a game shows nothing.
namespace zub::database {

void ShowCheatList(platform::Machine&, console::Cycle&, int, int) {}

}  // namespace zub::database
