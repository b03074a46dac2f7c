/*
 * Supplies the defaults of a Backend without a terminal: input that never comes, the host's local
 * clock and a real sleep. NullBackend shares one such object among its callers.
 */
#include "platform/backend.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace zub::platform {

bool Backend::Poll(std::deque<std::string>&, std::deque<MouseEvent>&, int) { return false; }

double Backend::SecondsSinceMidnight() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_sec holds whole seconds only, so the part below a second comes from the epoch time.
  double fraction = duration<double>(now.time_since_epoch()).count();
  fraction -= static_cast<double>(static_cast<long long>(fraction));
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

void Backend::Sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Backend& NullBackend() {
  static Backend backend;
  return backend;
}

}  // namespace zub::platform
