// Watching the keyboard for Esc while the index of the cheat texts is built and
// written: a thread of its own looks every 20 ms, so Esc is answered however
// long the step the build is in; the build's loops read `stop`.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "console/console.h"
#include "console/key_codes.h"
#include "platform/machine.h"

namespace zub::database::text_index {

class CheatTextEscWatch {
 public:
  // The machine is used under `machine` alone, by the watch and by the build.
  // An Esc typed before the build began stops it at once.
  explicit CheatTextEscWatch(platform::Machine& m) : m_(m) {
    Look();
    thread_ = std::thread([this] { Watch(); });
  }
  ~CheatTextEscWatch() {
    {
      std::lock_guard<std::mutex> lock(doneMutex_);
      done_ = true;
    }
    doneSignal_.notify_all();
    thread_.join();
  }
  CheatTextEscWatch(const CheatTextEscWatch&) = delete;
  CheatTextEscWatch& operator=(const CheatTextEscWatch&) = delete;

  std::mutex machine;
  std::atomic<bool> stop{false};  // Esc was pressed (or the build gave up)

 private:
  void Look() {
    std::lock_guard<std::mutex> lock(machine);
    if (console::KeyCode(console::ReadKeyNoWait(m_)) == console::key::kEsc) stop = true;
  }
  void Watch() {
    std::unique_lock<std::mutex> wait(doneMutex_);
    while (!stop &&
           !doneSignal_.wait_for(wait, std::chrono::milliseconds(20), [this] { return done_; }))
      Look();
  }

  platform::Machine& m_;
  std::mutex doneMutex_;
  std::condition_variable doneSignal_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace zub::database::text_index
