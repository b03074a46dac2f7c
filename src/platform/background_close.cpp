/*
 * Descriptors gather in one mutex-guarded vector that a single worker thread, started by the first
 * close, empties batch by batch. The worker swaps the vector out and closes with the lock
 * released, so callers can queue more meanwhile.
 */
#include "platform/background_close.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zub::platform {
namespace {

class BackgroundCloser {
 public:
  // The worker returns only when stopping with an empty queue, so descriptors still queued here
  // are closed before the join ends.
  ~BackgroundCloser() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  void Close(int fd) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!Started()) {
      // Released first, so that a slow close on this thread does not hold up other callers.
      hold.unlock();
      ::close(fd);
      return;
    }
    pending_.push_back(fd);
    hold.unlock();
    wake_.notify_all();
  }

  void Wait() {
    std::unique_lock<std::mutex> hold(lock_);
    done_.wait(hold, [this] { return pending_.empty() && !closing_; });
  }

 private:
  // Called with the lock held.
  bool Started() {
    if (worker_.joinable()) return true;
    if (failed_) return false;
    try {
      worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // Remembered, so that no later call tries to start the thread again.
      failed_ = true;
    }
    return !failed_;
  }

  void Run() {
    std::unique_lock<std::mutex> hold(lock_);
    while (true) {
      wake_.wait(hold, [this] { return stop_ || !pending_.empty(); });
      if (pending_.empty()) return;  // stopping, nothing left
      std::vector<int> fds;
      fds.swap(pending_);
      // Set before unlocking: pending_ is already empty, and Wait would otherwise return with this
      // batch still open.
      closing_ = true;
      hold.unlock();
      for (int fd : fds) ::close(fd);
      hold.lock();
      closing_ = false;
      done_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_, done_;
  std::vector<int> pending_;
  bool stop_ = false, failed_ = false, closing_ = false;
  std::thread worker_;
};

BackgroundCloser& Closer() {
  static BackgroundCloser closer;
  return closer;
}

}  // namespace

void CloseInBackground(int fd) { Closer().Close(fd); }

void WaitForBackgroundCloses() { Closer().Wait(); }

}  // namespace zub::platform
