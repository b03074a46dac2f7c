// The ciphers of the RAR archivers before AES: RAR 1.5's, a byte stream XORed
// with a keystream from four 16-bit registers seeded by the password's CRC-32, and
// RAR 2.0's, a 32-round Feistel cipher on 16-byte blocks whose S-box is shuffled
// by the password and whose key changes after every block with the ciphertext.
// Neither uses a salt: the same password always gives the same keystream.
// Passwords are taken as the bytes they are (CP437, as the DOS archivers read them).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zub::rar {

constexpr size_t kRar20Block = 16;

// Encryption and decryption are the same operation.
class Rar15Cipher {
 public:
  explicit Rar15Cipher(std::string_view password);
  ~Rar15Cipher();
  void Process(uint8_t* data, size_t n);

 private:
  uint16_t key_[4];
};

class Rar20Cipher {
 public:
  enum class Direction { Encrypt, Decrypt };
  Rar20Cipher(std::string_view password, Direction direction);
  ~Rar20Cipher();
  // n must be a multiple of 16; data is worked in place.
  void Process(uint8_t* data, size_t n);

 private:
  void CryptBlock(uint8_t* block, bool forward);
  void UpdateKey(const uint8_t* cipherBlock);
  uint32_t Substitute(uint32_t word) const;

  std::array<uint8_t, 256> sbox_{};
  uint32_t key_[4]{};
  Direction direction_;
};

}  // namespace zub::rar
