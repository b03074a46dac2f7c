// RunInParallel: runs several pieces of work at once, on as many threads as can
// be started, and passes the first exception of any of them to the caller.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>

namespace zub::platform {

// Starts a thread that runs `body`; throws (as std::thread does) when it cannot.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

// The threads worth starting for work that keeps each one busy: at least 1.
unsigned HardwareThreads();

// Runs work(0) to work(tasks - 1), each exactly once: work(0) on the calling
// thread, each other on a thread of its own. When a thread cannot be started no
// more are tried, and the tasks left run one after another on the calling
// thread, so tasks must not wait for each other. Every task runs to its end and
// all threads are joined before the call returns; then the exception of the
// lowest-numbered task that threw, if any, is rethrown. `start` starts the
// threads (std::thread when empty).
void RunInParallel(unsigned tasks, const std::function<void(unsigned)>& work,
                   const ThreadStarter& start = {});

// Runs work(0) to work(count - 1), each index exactly once, on up to `threads`
// threads of RunInParallel that take the next index as they are free: for many
// pieces of uneven size.
template <typename Work>
void ForEachInParallel(size_t count, unsigned threads, const Work& work) {
  std::atomic<size_t> next{0};
  const auto used = static_cast<unsigned>(std::min<size_t>(std::max(threads, 1u), count));
  RunInParallel(used, [&](unsigned) {
    for (size_t i; (i = next++) < count;) work(i);
  });
}

}  // namespace zub::platform
