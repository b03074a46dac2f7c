#include "platform/parallel_work.h"

#include <exception>
#include <utility>
#include <vector>

namespace zub::platform {

unsigned HardwareThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

void RunInParallel(unsigned tasks, const std::function<void(unsigned)>& work,
                   const ThreadStarter& start) {
  std::vector<std::exception_ptr> failures(tasks);
  auto run = [&](unsigned k) {
    try {
      work(k);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(tasks);
  unsigned next = 1;
  for (; next < tasks; ++next) {
    std::function<void()> body = [&run, k = next] { run(k); };
    try {
      std::thread t = start ? start(std::move(body)) : std::thread(std::move(body));
      if (!t.joinable()) break;
      threads.push_back(std::move(t));
    } catch (...) {
      break;  // the tasks left run here
    }
  }
  if (tasks > 0) run(0);
  for (; next < tasks; ++next) run(next);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace zub::platform
