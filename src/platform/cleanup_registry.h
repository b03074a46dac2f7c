// Files and folders to remove however the program ends, a fatal signal included.
// Their host paths are copied into fixed slots when they are named, so the
// signal handlers that restore the terminal can remove them with unlink() and
// rmdir() alone: nothing is allocated, nothing is locked.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace zub::platform::cleanup {

// Names a file (or, with `isDirectory`, an empty-once-its-files-are-gone folder)
// to remove. Returns its slot for Forget, or -1 when no slot is free or the path
// is too long for one.
int RemoveOnExit(const std::filesystem::path& hostPath, bool isDirectory = false);

// The slot's path is no longer to be removed (the program removed it itself).
void Forget(int slot);

// Names the process group of a child the program waits for (a host tool), to
// be killed when the program ends first. Returns its slot for ForgetGroup, or
// -1 when none is free.
int StopOnExit(pid_t processGroup);
void ForgetGroup(int slot);

// Kills the process groups named, then removes what the slots name: files
// first, then folders, the last named first. Async-signal-safe.
void RunNow() noexcept;

// SIGINT, SIGTERM, SIGHUP and SIGQUIT run RunNow and then end the program as
// they would have. For when no terminal backend is active; its own handlers,
// which restore the terminal, run RunNow as well.
void InstallSignalHandlers();

}  // namespace zub::platform::cleanup
