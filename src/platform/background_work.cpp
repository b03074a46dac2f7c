/*
 * Callables queue under one mutex and run in order on a single worker thread, which the first
 * request starts. Each round takes the whole queue and runs it unlocked, so work added meanwhile,
 * even by a running callable, forms the next round.
 */
#include "platform/background_work.h"

#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zub::platform {
namespace {

class BackgroundWorker {
 public:
  ~BackgroundWorker() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  void Add(std::function<void()> work) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!Started()) {
      hold.unlock();
      // Runs on the caller's thread with the lock released; work that itself calls Add would
      // otherwise deadlock.
      work();
      return;
    }
    pending_.push_back(std::move(work));
    hold.unlock();
    wake_.notify_all();
  }

  void Wait() {
    std::unique_lock<std::mutex> hold(lock_);
    done_.wait(hold, [this] { return pending_.empty() && !busy_; });
  }

 private:
  // Called with the lock held.
  bool Started() {
    if (worker_.joinable()) return true;
    if (failed_) return false;
    try {
      worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      failed_ = true;
    }
    return !failed_;
  }

  // An exception leaving a callable here would end the program, and a callable that calls Wait
  // would never return, since busy_ stays true until its own batch ends.
  void Run() {
    std::unique_lock<std::mutex> hold(lock_);
    while (true) {
      wake_.wait(hold, [this] { return stop_ || !pending_.empty(); });
      if (pending_.empty()) return;  // stopping, nothing left
      std::vector<std::function<void()>> work;
      work.swap(pending_);
      // Stays true until the batch is also destroyed, so Wait covers the destructors of what the
      // callables captured.
      busy_ = true;
      hold.unlock();
      for (auto& w : work) w();
      work.clear();  // what the work held is let go here too
      hold.lock();
      busy_ = false;
      done_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_, done_;
  std::vector<std::function<void()>> pending_;
  bool stop_ = false, failed_ = false, busy_ = false;
  std::thread worker_;
};

BackgroundWorker& Worker() {
  static BackgroundWorker worker;
  return worker;
}

}  // namespace

void RunInBackground(std::function<void()> work) { Worker().Add(std::move(work)); }

void CloseInBackground(int fd) {
  RunInBackground([fd] { ::close(fd); });
}

void WaitForBackgroundWork() { Worker().Wait(); }

}  // namespace zub::platform
