// The whole source tree of a database: systems.txt (the platform list), every
// folder holding module.txt (a module) and every folder holding update.txt (an
// update archive, whose module folders below it go into the archive).
#pragma once

#include <string>
#include <vector>

#include "writer/source_model.h"

namespace zub::writer {

struct SourceTree {
  bool hasPlatformList = false;
  std::vector<SourcePlatform> platforms;
  std::vector<SourceModule> modules;  // of the database itself
  std::vector<SourceUpdate> updates;
};

std::vector<SourcePlatform> ReadPlatformList(const std::string& path);

// Reads everything below root. Mistakes are collected, one per module folder or
// file, so that a run reports them all; `errors` empty means the tree is sound.
SourceTree ReadSourceTree(const std::string& root, std::vector<std::string>& errors);

// Each user module's platform must be one of `platforms` unless the module says
// it brings a new one ("new-platform: yes"): a key that names no platform makes a
// module that never appears in the game list.
void CheckUserPlatforms(const std::vector<SourceModule>& modules,
                        const std::vector<SourcePlatform>& platforms,
                        std::vector<std::string>& errors);

}  // namespace zub::writer
