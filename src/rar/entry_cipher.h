// The cipher of an encrypted archive entry, chosen as the archivers choose it by
// the version needed to extract (UNP_VER): RAR 1.3's below 15 (not supported),
// RAR 1.5's below 20, RAR 2.0's below 29 and AES-128 (with the entry's salt)
// from 29 on. Packed data of the block ciphers fills whole 16-byte blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "rar/archive_reader.h"

namespace zub::rar {

enum class CipherKind { None, Rar13, Rar15, Rar20, Aes };

CipherKind CipherOf(const ArchiveEntry& entry);

// "RAR 1.5", "RAR 2.0", "AES-128", ...
const char* CipherName(CipherKind kind);

// The unit the packed data is a whole number of: 1 or 16.
size_t CipherBlockSize(CipherKind kind);

// The version needed to extract that selects the cipher for a stored entry.
uint8_t VersionForCipher(CipherKind kind);

class EntryCipher {
 public:
  virtual ~EntryCipher() = default;
  // n is a multiple of CipherBlockSize; data is worked in place, and the state
  // carries on from call to call.
  virtual void Process(uint8_t* data, size_t n) = 0;
};

enum class CipherDirection { Encrypt, Decrypt };

// Nothing for None and for Rar13, which we cannot decrypt.
std::unique_ptr<EntryCipher> MakeEntryCipher(CipherKind kind, const std::string& password,
                                             const Salt& salt, CipherDirection direction);

}  // namespace zub::rar
