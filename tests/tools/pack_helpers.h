// Running zbmpack from the tests, and reading its output back with an independent
// RAR engine (node-unrar-js, the real archiver's engine, installed into the build
// tree through npm on first use).
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "rar/host_commands.h"
#include "support/test_support.h"

namespace zub::test {

inline std::string ToolPath(const std::string& tool) {
  return (std::filesystem::path(ZUB_BINARY_DIR) / tool).string();
}

// zbmpack with these arguments (fixed words and temporary paths only).
inline CommandResult RunZbmpack(const std::string& args) {
  return RunHost(ToolPath("zbmpack") + " " + args);
}

// The folder of node-unrar-js, "" when npm or node is missing.
inline std::string RealRarEngine() { return NodeUnrarModule(); }

// Every file of the archive part of `archive`, extracted by the real engine with
// `password`: name ("folder/file") -> content. Exit status in *status.
inline std::map<std::string, std::string> ExtractWithRealEngine(const TempDir& dir,
                                                                const std::string& engine,
                                                                const std::string& archive,
                                                                const std::string& password,
                                                                int* status) {
  std::string script = dir.write("unpack.js", R"(
const fs = require('fs');
const unrar = require(process.argv[2]);
(async () => {
  const data = Uint8Array.from(fs.readFileSync(process.argv[3])).buffer;
  const ex = await unrar.createExtractorFromData({ data, password: process.argv[5] });
  [...ex.extract().files].forEach((f, i) => {
    if (f.fileHeader.flags.directory) return;
    fs.writeFileSync(process.argv[4] + '/' + i, f.extraction);
    console.log(i + '\t' + f.fileHeader.name);
  });
})().catch(e => { console.error(String(e.reason || e.message || e)); process.exit(3); });
)");
  std::filesystem::path out = dir.path() / "engine-out";
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  // The password is given to the engine only, as its argument.
  CommandResult run = RunHost("node " + script + " " + engine + " " + archive + " " + out.string() +
                              " '" + password + "'");
  *status = run.status;
  std::map<std::string, std::string> files;
  size_t at = 0;
  while (at < run.output.size()) {
    size_t end = run.output.find('\n', at);
    std::string line = run.output.substr(at, end - at);
    at = end == std::string::npos ? run.output.size() : end + 1;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    files[line.substr(tab + 1)] = dir.read("engine-out/" + line.substr(0, tab));
  }
  return files;
}

}  // namespace zub::test
