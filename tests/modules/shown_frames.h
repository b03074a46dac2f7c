// A headless backend that keeps what a person would have seen: every frame
// presented (as text), and what watched files held while the frames were shown (a scratch
// file lives only while its text is on the screen).
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/headless_backend.h"
#include "support/test_support.h"

namespace zub::test {

class ShownFramesBackend : public platform::HeadlessBackend {
 public:
  void Watch(const std::string& hostPath) { seen_[hostPath]; }

  void Present(const platform::VirtualScreen& screen) override {
    HeadlessBackend::Present(screen);
    frames.push_back(platform::ScreenText(screen));
    for (auto& [path, content] : seen_) {
      if (auto bytes = platform::ReadWholeFile(test::HostDrives(), path)) content = *bytes;
    }
  }

  // True when some frame showed `utf8` (ScreenText form).
  bool Showed(const std::string& utf8) const {
    return std::any_of(frames.begin(), frames.end(),
                       [&](const std::string& f) { return f.find(utf8) != std::string::npos; });
  }

  // What the watched file held when last seen ("" when never).
  const std::string& Seen(const std::string& hostPath) { return seen_[hostPath]; }

  std::vector<std::string> frames;  // ScreenText of each frame: rows joined by "\n"

 private:
  std::map<std::string, std::string> seen_;
};

}  // namespace zub::test
