// One module's source folder: its module.txt and, by kind, its games (*.game and
// files/FOLDER/), its menu (menu.txt and texts/NAME.txt), its patch list
// (patchlst.txt) or its resource texts (texts.txt).
#pragma once

#include <string>

#include "writer/source_model.h"

namespace zub::writer {

constexpr const char* kModuleFileName = "module.txt";

// Reads and checks the whole folder; the first mistake is thrown as SourceError.
SourceModule ReadModuleFolder(const std::string& folder);

}  // namespace zub::writer
