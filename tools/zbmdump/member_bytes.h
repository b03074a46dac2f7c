// The bytes of one module member: read where it is stored, or unpacked from the
// module's archive part with the archive password into a private scratch folder
// that is gone again when the call returns.
#pragma once

#include <optional>
#include <string>

#include "modules/module_file.h"
#include "platform/files.h"

namespace zub::zbmdump {

// A stored member's bytes run to its size field when that fits, else to the
// directory (or the file's end), as the program reads them. A member packed in the
// archive part (position -2, its archive entry numbered by the size field) is
// unpacked. Nothing, with the reason in `error`, when neither gives bytes.
std::optional<std::string> MemberBytes(platform::File& module, const std::string& modulePath,
                                       const modules::DirectoryEntry& entry, std::string& error);

}  // namespace zub::zbmdump
