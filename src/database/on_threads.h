// Runs one piece of work on several threads at once; lets go of large things
// on a thread of their own.
#pragma once

#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zub::database {

// Runs work(0) to work(n - 1) on n threads, the calling one among them.
template <typename Work>
void OnThreads(unsigned n, Work&& work) {
  std::vector<std::thread> pool;
  for (unsigned k = 1; k < n; ++k) pool.emplace_back([&work, k] { work(k); });
  work(0);
  for (std::thread& t : pool) t.join();
}

// Destroys `value` on a thread of its own: giving back the memory of a large
// structure (many MiB in many pieces) takes milliseconds the caller need not
// wait for. Without a thread it is destroyed here.
template <typename T>
void ReleaseOnItsOwnThread(T value) {
  try {
    std::thread([held = std::move(value)]() mutable { T gone = std::move(held); }).detach();
  } catch (const std::system_error&) {
  }
}

}  // namespace zub::database
