// Runs one piece of work on several threads at once.
#pragma once

#include <thread>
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

}  // namespace zub::database
