// A decrypted copy of the part of an archive a host tool needs for one encrypted
// compressed entry: the tools here cannot be given a password safely (it would
// stand on their command line), so our own decryption (AES, RAR 2.0 or RAR 1.5)
// opens the packed data
// and the tool decompresses a copy without encryption, in a private directory.
#pragma once

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "rar/archive_reader.h"

namespace zub::rar {

// Writes the copy to `target`: the main header, the entries from the first one
// to `entry` (solid archives decode each entry after the ones before it; others
// get the entry alone), each decrypted with the password, and the end block.
// The index of `entry` in the copy is returned in copyIndex.
[[nodiscard]] bool WriteDecryptedCopy(platform::File& archive, const ArchiveContents& contents,
                                      const ArchiveEntry& entry, const std::string& password,
                                      const std::filesystem::path& target, int& copyIndex);

}  // namespace zub::rar
