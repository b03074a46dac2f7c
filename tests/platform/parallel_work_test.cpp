/*
 * These tests pin down how work is shared among threads. Tasks record where they ran and how
 * often, and the checks run only after the call returns, so they also rely on every task having
 * ended by then. A replacement thread starter that fails on demand shows what happens to tasks
 * without a thread of their own.
 */
#include "platform/parallel_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace zub::platform {
namespace {

// Where each task ran, one slot a task.
struct Ran {
  // The atomics make this type impossible to copy, so the tests pass it with std::ref. Each task
  // writes only its own slot, so the ids need no lock.
  explicit Ran(unsigned tasks) : on(tasks), times(tasks) {}
  void operator()(unsigned k) {
    on[k] = std::this_thread::get_id();
    ++times[k];
  }
  std::vector<std::thread::id> on;
  std::vector<std::atomic<int>> times;
};

// Starts `allowed` threads, then fails as std::thread does when the system has
// no more.
ThreadStarter FailingAfter(int allowed, int& started) {
  // The count is held by reference: the caller's int must outlive the starter.
  return [allowed, &started](std::function<void()> body) {
    if (started == allowed)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    ++started;
    return std::thread(std::move(body));
  };
}

TEST(RunInParallel, RunsEachTaskOnceTheFirstOnTheCallingThread) {
  Ran ran(6);
  RunInParallel(6, std::ref(ran));
  std::set<std::thread::id> threads(ran.on.begin(), ran.on.end());
  EXPECT_EQ(threads.size(), 6u);
  EXPECT_EQ(ran.on[0], std::this_thread::get_id());
  for (unsigned k = 0; k < 6; ++k) EXPECT_EQ(ran.times[k], 1) << k;
}

TEST(RunInParallel, ThreadsThatCannotStartLeaveTheirTasksToTheCaller) {
  for (int allowed : {0, 2}) {
    int started = 0;
    Ran ran(5);
    RunInParallel(5, std::ref(ran), FailingAfter(allowed, started));
    EXPECT_EQ(started, allowed);
    for (unsigned k = 0; k < 5; ++k) {
      EXPECT_EQ(ran.times[k], 1) << allowed << " " << k;
      // With 2 threads allowed, tasks 1 and 2 get them, and 0, 3 and 4 run on the caller.
      const bool onCaller = k == 0 || k > static_cast<unsigned>(allowed);
      EXPECT_EQ(ran.on[k] == std::this_thread::get_id(), onCaller) << allowed << " " << k;
    }
  }
}

TEST(RunInParallel, PassesTheFirstTasksExceptionOnAfterAllHaveRun) {
  for (int allowed : {3, 0}) {
    int started = 0;
    std::atomic<int> finished = 0;
    try {
      RunInParallel(
          4,
          [&](unsigned k) {
            if (k == 1) throw std::runtime_error("one");
            if (k == 3) throw std::logic_error("three");
            ++finished;
          },
          FailingAfter(allowed, started));
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "one");
    }
    // Tasks 0 and 2 finish although 1 and 3 throw, whether on threads or all on the caller.
    EXPECT_EQ(finished, 2) << allowed;
  }
}

// Every index once, with more threads than pieces, fewer, none asked for, or
// no pieces at all.
TEST(ForEachInParallel, TakesEveryIndexOnce) {
  for (auto [count, threads] : {std::pair<size_t, unsigned>{100, 4}, {3, 8}, {10, 0}, {0, 4}}) {
    std::vector<std::atomic<int>> times(count);
    std::mutex m;
    std::set<std::thread::id> on;
    ForEachInParallel(count, threads, [&](size_t i) {
      ++times[i];
      std::lock_guard lock(m);
      on.insert(std::this_thread::get_id());
    });
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(times[i], 1) << count << " " << i;
    // For 3 pieces and 8 threads the bound is 3; for 10 and 0 it is 1, the caller alone.
    EXPECT_LE(on.size(), std::max<size_t>(1, std::min<size_t>(count, threads)));
  }
}

}  // namespace
}  // namespace zub::platform
