/*
 * Checks that RequireHooks accepts a cycle with its hooks installed and, once one is taken away,
 * throws a MissingHook whose text names it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "state/cycle.h"

namespace zub {
namespace {

using state::Cycle;
using state::MissingHook;

// Has to install whatever RequireHooks asks for, or the first call in the test would throw.
void InstallAll(Cycle& c) {
  c.ToolbarAction = [](int) { return state::ToolbarOutcome::Done; };
  c.ConfigurationScreen = [](state::ConfigurationMode) {};
  c.InstallUpdates = [] { return state::UpdateOutcome::Left; };
  c.LookupMember = [](const std::string&, std::string&, int32_t&) { return 0; };
}

// Gives an empty string when nothing is thrown, in which no hook name is found, so a missed check
// fails the test.
std::string MissingName(const std::function<void()>& call) {
  try {
    call();
  } catch (const MissingHook& missing) {
    return missing.what();
  }
  return "";
}

TEST(CycleHooks, EachHookMissingAtStartIsNamed) {
  struct Case {
    const char* name;
    std::function<void(Cycle&)> uninstall;
  } cases[] = {
      {"ToolbarAction", [](Cycle& c) { c.ToolbarAction = nullptr; }},
      {"ConfigurationScreen", [](Cycle& c) { c.ConfigurationScreen = nullptr; }},
      {"InstallUpdates", [](Cycle& c) { c.InstallUpdates = nullptr; }},
      {"LookupMember", [](Cycle& c) { c.LookupMember = nullptr; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Cycle c;
    InstallAll(c);
    c.RequireHooks();
    k.uninstall(c);
    EXPECT_NE(MissingName([&c] { c.RequireHooks(); }).find(k.name), std::string::npos);
  }
}

}  // namespace
}  // namespace zub
