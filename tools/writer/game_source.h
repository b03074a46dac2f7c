// One game's source file ("*.game"): the entry's header lines, then one "==="
// block per cheat with its fields and, for texts, the text body.
#pragma once

#include <string>
#include <vector>

#include "writer/block_file.h"
#include "writer/source_model.h"

namespace zub::writer {

constexpr int kMaxCheatsPerGame = 101;
constexpr int kMaxEntryName = 63;

SourceGame ParseGame(const BlockFile& file);
SourceGame ReadGameFile(const std::string& path);

}  // namespace zub::writer
