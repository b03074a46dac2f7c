// The built-in text viewer: a text file on the whole screen with a title row and
// a footer, scrolled by line, page and column, optionally wrapped, searched with
// every match highlighted, printed and exported as a copy into the output
// directory; marked lines, or the top line, are copied to the clipboard. The
// file is never changed.
#pragma once

#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::modules {

// Shows `file` (CR LF text lines) from the byte at startPosition (1-based) until
// Esc, then puts the screen back. exportName is the base name proposed for an
// export ("export" when empty). A search text given starts the viewer on its
// first hit, as though it had been entered.
void ViewText(platform::Machine& m, state::Cycle& c, const std::string& file, int startPosition,
              const std::string& exportName, const std::string& searchText = "");

}  // namespace zub::modules
