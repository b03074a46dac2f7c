/*
 * Converts CP437 text for the host and turns names typed in host form into DOS paths. The
 * character set is worked out from the environment at each call, and nothing is cached.
 */
#include "platform/host_text.h"

#include <cstdlib>
#include <filesystem>

#include "platform/ascii_text.h"
#include "platform/atomic_replace.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace zub::platform {
namespace {

bool NamesUtf8(std::string_view value) {
  const std::string v = LowerAZ(value);
  return v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

HostCharset ChosenHostCharset() {
  const std::string chosen = LowerAZ(Variable("ZUB98_CHARSET"));
  if (chosen == "cp437") return HostCharset::Cp437;
  // Any other value, such as latin1, is passed over and the locale decides.
  if (NamesUtf8(chosen)) return HostCharset::Utf8;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const std::string value = Variable(name);
    // The first non-empty variable settles it: LC_ALL=C gives CP437 even when LANG is en_US.UTF-8.
    if (!value.empty()) return NamesUtf8(value) ? HostCharset::Utf8 : HostCharset::Cp437;
  }
  return HostCharset::Cp437;
}

std::string ToHostText(std::string_view cp437, HostCharset charset) {
  if (charset == HostCharset::Cp437) return std::string(cp437);
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 4);
  for (char ch : cp437) {
    const auto code = static_cast<uint8_t>(ch);
    if (code < 0x80) {
      out += ch;
    } else {
      AppendUtf8(out, Cp437ToUnicode(code));
    }
  }
  return out;
}

// Call this once per file: a second run would take the UTF-8 bytes for CP437 and convert them
// again. Under CP437 it returns true without opening the file, so true does not show that the file
// exists.
bool ConvertFileToHostText(const DriveMap& drives, std::string_view dosPath,
                           std::string_view scratchDirectory) {
  const HostCharset charset = ChosenHostCharset();
  if (charset == HostCharset::Cp437) return true;
  auto text = ReadWholeFile(drives, dosPath);
  if (!text) return false;
  return ReplaceFileContents(drives, dosPath, ToHostText(*text, charset), "~zub_chs.tmp",
                             scratchDirectory);
}

std::string TypedNameAsDos(const DriveMap& drives, std::string_view typed) {
  std::filesystem::path host;
  if (typed.starts_with("~/")) {
    const std::string home = Variable("HOME");
    if (home.empty()) return std::string(typed);
    // The slash is cut off with the tilde, because joining a path that starts with one would
    // discard the home directory.
    host = std::filesystem::path(home) / Cp437ToUtf8(typed.substr(2));
  } else if (typed.starts_with("/")) {
    host = Cp437ToUtf8(typed);
  } else {
    return std::string(typed);
  }
  return ToDosPath(drives, host);
}

}  // namespace zub::platform
