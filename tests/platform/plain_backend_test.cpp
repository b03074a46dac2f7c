/*
 * These tests run console calls against a backend that draws nothing as it goes: the screen's
 * final text is written as UTF-8 lines at shutdown, without trailing blanks, and asking for a key
 * throws.
 */
#include "platform/plain_backend.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "console/console.h"

namespace zub::platform {
namespace {

// What the plain backend writes to its output when the program ends.
std::string WrittenAtShutdown(Machine& m) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  PlainBackend backend(out);
  m.backend = &backend;
  console::Locate(m, 10, 30);
  console::Write(m, "ignored");  // drawn, then cleared below: never written
  console::ClearScreen(m);
  console::WriteLine(m, "Thank you   ");
  console::WriteLine(m);
  // The two code page bytes, an a-umlaut and a full block, must come out as UTF-8.
  console::WriteLine(m, "-> \x84\xdb");
  backend.Shutdown(m.screen);
  backend.Shutdown(m.screen);  // once only
  // Closing the stream brings buffer and size up to date, so it must come before they are read.
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  m.backend = &NullBackend();
  return text;
}

TEST(PlainBackend, WritesWhatTheScreenShowsAsLinesWhenTheProgramEnds) {
  Machine m;
  console::SetTextMode(m, 25);
  EXPECT_EQ(WrittenAtShutdown(m), "Thank you\n\n-> \xc3\xa4\xe2\x96\x88\n");
}

TEST(PlainBackend, NoInputEverComes) {
  Machine m;
  PlainBackend backend(stdout);
  m.backend = &backend;
  EXPECT_THROW(console::ReadKey(m), NoMoreInput);
  m.backend = &NullBackend();
}

TEST(ExitScreenText, ClearedScreenLeavesNothing) {
  Machine m;
  console::SetTextMode(m, 25);
  EXPECT_EQ(ExitScreenText(m.screen), "");
}

}  // namespace
}  // namespace zub::platform
