/*
 * Paths and process groups to clean up sit in fixed arrays of atomics, which a signal handler can
 * read without locking or allocating. Registering claims a free entry and returns its index, which
 * the matching forget call takes back. An ending signal runs the cleanup, then takes its default
 * action.
 */
#include "platform/cleanup_registry.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>

namespace zub::platform::cleanup {
namespace {

enum State : int { kFree, kFilling, kFile, kDirectory };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};

// A handler sees a slot only once its path is complete: the state is set last.
std::array<Slot, 64> g_slots;
std::array<std::atomic<pid_t>, 8> g_groups{};

}  // namespace

int RemoveOnExit(const std::filesystem::path& hostPath, bool isDirectory) {
  const std::string& text = hostPath.native();
  // The terminating NUL must fit too, so the longest path taken has PATH_MAX - 1 bytes.
  if (text.empty() || text.size() >= PATH_MAX) return -1;
  for (size_t i = 0; i < g_slots.size(); ++i) {
    int expected = kFree;
    // Only one caller can win a free slot; RunNow ignores it while it is kFilling.
    if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(g_slots[i].path, text.c_str(), text.size() + 1);
    g_slots[i].state.store(isDirectory ? kDirectory : kFile);
    return static_cast<int>(i);
  }
  return -1;
}

void Forget(int slot) {
  if (slot >= 0 && static_cast<size_t>(slot) < g_slots.size()) g_slots[slot].state.store(kFree);
}

int StopOnExit(pid_t processGroup) {
  for (size_t i = 0; i < g_groups.size(); ++i) {
    pid_t expected = 0;
    // Zero marks a free entry, so a registered group must be positive.
    if (g_groups[i].compare_exchange_strong(expected, processGroup)) return static_cast<int>(i);
  }
  return -1;
}

void ForgetGroup(int slot) {
  if (slot >= 0 && static_cast<size_t>(slot) < g_groups.size()) g_groups[slot].store(0);
}

namespace {

void OnEndingSignal(int sig) {
  RunNow();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnEndingSignal;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::sigaction(sig, &action, nullptr);
}

void RunNow() noexcept {
  // First, so that no child goes on writing into what is removed next.
  for (auto& group : g_groups) {
    // A negative pid addresses a whole group: 500 is killed as -500. Zero would mean this
    // program's own group.
    if (const pid_t g = group.load(); g > 0) ::kill(-g, SIGKILL);
  }
  for (Slot& s : g_slots) {
    if (s.state.load() == kFile) ::unlink(s.path);
  }
  // After the files, because rmdir takes only empty directories; backwards, so that a nested
  // directory in a later slot goes before its parent.
  for (size_t i = g_slots.size(); i-- > 0;) {
    if (g_slots[i].state.load() == kDirectory) ::rmdir(g_slots[i].path);
  }
}

}  // namespace zub::platform::cleanup
