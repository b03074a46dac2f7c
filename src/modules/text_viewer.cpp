#include "modules/text_viewer.h"

namespace zub::modules {

// Not built yet.
void ViewText(platform::Machine&, console::Cycle&, const std::string&, int, const std::string&) {}

}  // namespace zub::modules
