// The RAR 3.x encryption of an archive entry: an AES-128 key and IV derived from
// the password and the entry's 8-byte salt by 2^18 rounds of SHA-1, and AES-128
// in CBC mode over the data padded with zeros to whole 16-byte blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zub::rar {

constexpr size_t kSaltSize = 8;
constexpr size_t kAesBlock = 16;
using Salt = std::array<uint8_t, kSaltSize>;

struct AesKey {
  std::array<uint8_t, 16> key{};
  std::array<uint8_t, 16> iv{};
};

// A salt that depends only on `content` (the first bytes of its SHA-1), for
// writers that must give the same archive for the same input.
Salt SaltFromContent(std::string_view content);

// The password is CP437 text; it enters the derivation as UTF-16LE. The last
// few keys derived are kept for the run in a process-wide cache (safe to use
// from several threads), so a salt shared by several entries costs one
// derivation.
AesKey DeriveAesKey(std::string_view password, const Salt& salt);

// AES-128-CBC over whole blocks, carrying the chaining value from call to call,
// so a long entry can be worked through in pieces.
class CbcCipher {
 public:
  enum class Direction { Encrypt, Decrypt };
  CbcCipher(const AesKey& key, Direction direction);
  ~CbcCipher();
  CbcCipher(const CbcCipher&) = delete;
  CbcCipher& operator=(const CbcCipher&) = delete;

  // n must be a multiple of 16; data is worked in place.
  void Process(uint8_t* data, size_t n);

 private:
  struct State;
  State* state_;
  Direction direction_;
};

}  // namespace zub::rar
