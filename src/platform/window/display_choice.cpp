/*
 * Splits the window options from the other arguments in one pass, then settles on window or
 * terminal. An option on the command line beats the variable, and the desktop rule is tried only
 * when nothing asked for the window.
 */
#include "platform/window/display_choice.h"

#include <charconv>

namespace zub::platform {
namespace {

bool ParseScale(std::string_view text, int& scale) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text, so "2x" and an empty value fail, and `scale` then keeps
  // its old value.
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxScale) {
    return false;
  }
  scale = value;
  return true;
}

}  // namespace

DisplayChoice ChooseDisplay(std::vector<std::string>& arguments, const DisplaySetting& setting) {
  DisplayChoice choice;
  std::vector<std::string> rest;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--window") {
      choice.asked = true;
    } else if (a == "--fullscreen") {
      choice.asked = choice.fullscreen = true;
    } else if (a == "--scale" || a.starts_with("--scale=")) {
      std::string_view value;
      if (a == "--scale") {
        // As the last argument --scale leaves `value` empty, which ParseScale refuses, so the
        // error is set.
        if (i + 1 < arguments.size()) value = arguments[++i];
      } else {
        value = std::string_view(a).substr(8);
      }
      if (!ParseScale(value, choice.scale)) {
        choice.error = "--scale takes a whole number from 1 to " + std::to_string(kMaxScale);
      }
      choice.asked = true;
    } else {
      rest.push_back(a);
    }
  }
  arguments = std::move(rest);
  if (setting.variable == "window") choice.asked = true;
  choice.window = choice.asked;
  if (!choice.window && setting.variable != "terminal" && !setting.inputTerminal &&
      !setting.outputTerminal && setting.displayPresent) {
    choice.window = true;
  }
  return choice;
}

}  // namespace zub::platform
