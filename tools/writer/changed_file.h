// Writing the import's outputs so that a file already holding the new bytes
// stays untouched (its time too) and anything else is replaced whole through a
// fresh file beside it: a reader never sees half a module, and nothing planted
// at any name is written through. A link at the name never counts as holding
// the bytes: it is replaced.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string_view>

#include "platform/atomic_replace.h"

namespace zub::writer {

// Gives `path` the bytes `bytes`; `written` says whether the file changed.
// False after reporting on `err`.
bool WriteIfChanged(const std::filesystem::path& path, std::string_view bytes, bool& written,
                    std::ostream& err);

// The same for contents streamed into `fresh`, a FreshFileBeside of `path`:
// compared with the file a piece at a time, and renamed over it when they differ.
bool ReplaceIfChanged(const std::filesystem::path& path, platform::FreshFileBeside& fresh,
                      bool& written, std::ostream& err);

}  // namespace zub::writer
