// Turns checked sources into the bytes of module files and update archives, with
// the module writer and the RAR writer. Text cheats and menu texts are packed
// into the archive part, encrypted with the archive password (with the cipher
// chosen: AES, or the RAR 2.0 or RAR 1.5 one of the DOS archivers); the files of binary
// and HTML cheats are stored there plainly, so the extractor needs no password for
// them. The same sources always give the same bytes.
#pragma once

#include <string>
#include <vector>

#include "rar/entry_cipher.h"
#include "writer/source_model.h"

namespace zub::writer {

struct BuiltFile {
  std::string name;  // file name, CP437
  std::string bytes;
};

// `font`: the 3072 bytes of the screen font, only for a resource module ("" for
// none). Mistakes the single files could not show (two cheats with one member
// name, a font of the wrong size) are thrown as SourceError.
BuiltFile PackModule(const SourceModule& module, const std::string& password,
                     const std::string& font = {}, rar::CipherKind cipher = rar::CipherKind::Aes);

// systems.zbm with the member "Systems": five lines per platform; with `credits`,
// also the member "Credits" that the about box shows instead of the program's own.
BuiltFile PackPlatformList(const std::vector<SourcePlatform>& platforms,
                           const std::vector<std::string>& credits = {});

// An update archive holding the given module files, not encrypted.
BuiltFile PackUpdate(const SourceUpdate& update, const std::vector<BuiltFile>& modules);

}  // namespace zub::writer
