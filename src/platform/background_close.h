// Closing file descriptors on a background thread. Giving back the blocks of
// a large replaced file (a game list cache, an extracted file cheat) takes
// milliseconds that the caller need not wait for: the last close of a file
// whose last name is gone frees them. The thread is joined when the program
// ends; where it cannot be started, a descriptor is closed at once.
#pragma once

namespace zub::platform {

// Closes `fd` soon, on the background thread.
void CloseInBackground(int fd);

// Waits until every descriptor handed over so far is closed.
void WaitForBackgroundCloses();

}  // namespace zub::platform
