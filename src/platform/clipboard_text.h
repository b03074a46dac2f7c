// The text a backend puts on the host's clipboard: CP437 lines as UTF-8, joined
// by LF, the line end of the hosts the program runs on.
#pragma once

#include <string>
#include <vector>

namespace zub::platform {

std::string ClipboardText(const std::vector<std::string>& cp437Lines);

}  // namespace zub::platform
