// UpwardHook: a call from a lower layer into one above it, which the main program
// installs on every start. A hook that was never installed is a fault in the
// program, not a feature switched off: calling it throws MissingHook, naming it.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace zub::state {

struct MissingHook : std::logic_error {
  explicit MissingHook(const std::string& name)
      : std::logic_error("the " + name + " hook was called but never installed") {}
};

template <class Signature>
class UpwardHook;

template <class Result, class... Args>
class UpwardHook<Result(Args...)> {
 public:
  explicit UpwardHook(const char* name) : name_(name) {}

  UpwardHook& operator=(std::function<Result(Args...)> call) {
    call_ = std::move(call);
    return *this;
  }

  Result operator()(Args... args) const {
    if (!call_) throw MissingHook(name_);
    return call_(std::forward<Args>(args)...);
  }

  bool Installed() const { return static_cast<bool>(call_); }
  const char* Name() const { return name_; }

 private:
  const char* name_;
  std::function<Result(Args...)> call_;
};

}  // namespace zub::state
