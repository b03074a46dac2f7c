/*
 * Puts the RAR ciphers behind one interface, so that callers need not know which one an entry
 * uses. CipherOf picks the kind from the entry's version, MakeEntryCipher builds the matching
 * adapter, and the adapter's Process hands the data to the cipher it owns. That cipher keeps its
 * state between calls, so an entry needs an object of its own, fed from its first byte in order.
 */
#include "rar/entry_cipher.h"

#include "rar/legacy_crypto.h"
#include "rar/rar_crypto.h"

namespace zub::rar {
namespace {

class Rar15Entry : public EntryCipher {
 public:
  // Takes no direction: RAR 1.5 encryption XORs a key stream over the data, so the same operation
  // encrypts and decrypts.
  explicit Rar15Entry(const std::string& password) : cipher_(password) {}
  void Process(uint8_t* data, size_t n) override { cipher_.Process(data, n); }

 private:
  Rar15Cipher cipher_;
};

class Rar20Entry : public EntryCipher {
 public:
  Rar20Entry(const std::string& password, CipherDirection d)
      : cipher_(password, d == CipherDirection::Encrypt ? Rar20Cipher::Direction::Encrypt
                                                        : Rar20Cipher::Direction::Decrypt) {}
  void Process(uint8_t* data, size_t n) override { cipher_.Process(data, n); }

 private:
  Rar20Cipher cipher_;
};

class AesEntry : public EntryCipher {
 public:
  // The key is derived once here, from password and salt, and serves all later calls of Process.
  AesEntry(const std::string& password, const Salt& salt, CipherDirection d)
      : cipher_(DeriveAesKey(password, salt), d == CipherDirection::Encrypt
                                                  ? CbcCipher::Direction::Encrypt
                                                  : CbcCipher::Direction::Decrypt) {}
  void Process(uint8_t* data, size_t n) override { cipher_.Process(data, n); }

 private:
  CbcCipher cipher_;
};

}  // namespace

CipherKind CipherOf(const ArchiveEntry& entry) {
  if (!entry.IsEncrypted()) return CipherKind::None;
  // The tests must stay in rising order, as each relies on the ones before: version 20 passes the
  // first two and gives Rar20, as does 28, while 29 gives Aes.
  if (entry.version < 15) return CipherKind::Rar13;
  if (entry.version < 20) return CipherKind::Rar15;
  if (entry.version < 29) return CipherKind::Rar20;
  return CipherKind::Aes;
}

const char* CipherName(CipherKind kind) {
  switch (kind) {
    case CipherKind::None: return "none";
    case CipherKind::Rar13: return "RAR 1.3";
    case CipherKind::Rar15: return "RAR 1.5";
    case CipherKind::Rar20: return "RAR 2.0";
    case CipherKind::Aes: return "AES-128";
  }
  return "unknown";
}

size_t CipherBlockSize(CipherKind kind) {
  // Kinds that do not work in blocks give 1, so a check of the packed size by remainder passes for
  // them at any size.
  return kind == CipherKind::Rar20 || kind == CipherKind::Aes ? kAesBlock : 1;
}

// For Rar15, Rar20 and Aes this undoes CipherOf: an encrypted entry with the version returned gets
// the same kind again.
uint8_t VersionForCipher(CipherKind kind) {
  switch (kind) {
    case CipherKind::Rar15: return 15;
    case CipherKind::Aes: return 29;
    default: return 20;
  }
}

std::unique_ptr<EntryCipher> MakeEntryCipher(CipherKind kind, const std::string& password,
                                             const Salt& salt, CipherDirection direction) {
  switch (kind) {
    case CipherKind::Rar15: return std::make_unique<Rar15Entry>(password);
    case CipherKind::Rar20: return std::make_unique<Rar20Entry>(password, direction);
    case CipherKind::Aes: return std::make_unique<AesEntry>(password, salt, direction);
    default: return nullptr;
  }
}

}  // namespace zub::rar
