// Marking lines of the viewed text and copying them to the host's clipboard
// through the backend.
#pragma once

#include <string>
#include <vector>

#include "modules/text_viewer_screen.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::modules {

// Ins: marks the top line, or unmarks it when it is marked, and moves down one
// line. False when there is no line.
bool ToggleMark(ViewerState& s);

// What a copy takes: the marked display lines in order, or the top line when
// none is marked; each as the file holds it, without its line end.
std::vector<std::string> LinesToCopy(platform::File& file, const ViewerState& s);

// Copies those lines and says on the footer row how many went, or that the
// clipboard could not be reached. False when there is no line.
bool CopyLines(platform::Machine& m, state::Cycle& c, platform::File* file, ViewerState& s);

}  // namespace zub::modules
