// Work done on a background thread that the caller need not wait for: closing
// the descriptor of a large replaced file (a game list cache, an extracted file
// cheat), whose last close gives back its blocks, or freeing what a given-up
// build gathered. The work runs in the order given; the thread is joined when
// the program ends. Where it cannot be started, the work is done at once.
#pragma once

#include <functional>

namespace zub::platform {

// Runs `work` soon, on the background thread.
void RunInBackground(std::function<void()> work);

// Closes `fd` on the background thread.
void CloseInBackground(int fd);

// Waits until all work handed over so far is done.
void WaitForBackgroundWork();

}  // namespace zub::platform
