/*
 * Turns a password into cipher state in each constructor, then lets Process change a buffer in
 * place while that state moves on. One object must therefore get its data from the start and in
 * order, though calls may split it. The RAR 1.5 registers never see the data, so the same run
 * serves both directions. The RAR 2.0 key takes in the ciphertext of each finished block, so both
 * directions must feed UpdateKey the encrypted bytes. The destructors overwrite what the password
 * produced.
 */
#include "rar/legacy_crypto.h"

#include <nettle/memops.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/byte_codec.h"
#include "platform/crc32_table.h"

namespace zub::rar {
namespace {

using platform::bytes::Load32;
using platform::bytes::Store32;

// The S-box before the password shuffles it.
constexpr std::array<uint8_t, 256> kInitialSbox = {
    215, 19,  149, 35,  73,  197, 192, 205, 249, 28,  16,  119, 48,  221, 2,   42,  232, 1,   177,
    233, 14,  88,  219, 25,  223, 195, 244, 90,  87,  239, 153, 137, 255, 199, 147, 70,  92,  66,
    246, 13,  216, 40,  62,  29,  217, 230, 86,  6,   71,  24,  171, 196, 101, 113, 218, 123, 93,
    91,  163, 178, 202, 67,  44,  235, 107, 250, 75,  234, 49,  167, 125, 211, 83,  114, 157, 144,
    32,  193, 143, 36,  158, 124, 247, 187, 89,  214, 141, 47,  121, 228, 61,  130, 213, 194, 174,
    251, 97,  110, 54,  229, 115, 57,  152, 94,  105, 243, 212, 55,  209, 245, 63,  11,  164, 200,
    31,  156, 81,  176, 227, 21,  76,  99,  139, 188, 127, 17,  248, 51,  207, 120, 189, 210, 8,
    226, 41,  72,  183, 203, 135, 165, 166, 60,  98,  7,   122, 38,  155, 170, 69,  172, 252, 238,
    39,  134, 59,  128, 236, 27,  240, 80,  131, 3,   85,  206, 145, 79,  154, 142, 159, 220, 201,
    133, 74,  64,  20,  129, 224, 185, 138, 103, 173, 182, 43,  34,  254, 82,  198, 151, 231, 180,
    58,  10,  118, 26,  102, 12,  50,  132, 22,  191, 136, 111, 162, 179, 45,  4,   148, 108, 161,
    56,  78,  126, 242, 222, 15,  175, 146, 23,  33,  241, 181, 190, 77,  225, 0,   46,  169, 186,
    68,  95,  237, 65,  53,  208, 253, 168, 9,   18,  100, 52,  116, 184, 160, 96,  109, 37,  30,
    106, 140, 104, 150, 5,   204, 117, 112, 84};

constexpr uint32_t kInitialKey[4] = {0xD3A3B879, 0x3F6D12F7, 0x7515A235, 0xA4E7F123};
// A multiple of four, so each of the four key words serves eight rounds.
constexpr int kRounds = 32;
// The archivers read at most this many password bytes for this cipher.
constexpr size_t kRar20PasswordMax = 127;

}  // namespace

// The first two registers are the low and high halves of the CRC; the other two mix each byte with
// the halves of its table entry, wrapping at 16 bits. An empty password leaves 0xFFFF, 0xFFFF, 0,
// 0.
Rar15Cipher::Rar15Cipher(std::string_view password) {
  const auto& table = platform::CrcTable();
  const auto* bytes = reinterpret_cast<const uint8_t*>(password.data());
  // The CRC register after the password, not inverted at the end.
  uint32_t crc = platform::Crc32Update(0xFFFFFFFFu, bytes, password.size());
  key_[0] = static_cast<uint16_t>(crc);
  key_[1] = static_cast<uint16_t>(crc >> 16);
  key_[2] = key_[3] = 0;
  for (uint8_t c : password) {
    key_[2] = static_cast<uint16_t>(key_[2] ^ c ^ table[c]);
    key_[3] = static_cast<uint16_t>(key_[3] + c + (table[c] >> 16));
  }
}

// A value XORed with itself is zero, so this clears the registers before their memory is given up.
Rar15Cipher::~Rar15Cipher() { nettle_memxor(key_, key_, sizeof key_); }

void Rar15Cipher::Process(uint8_t* data, size_t n) {
  const auto& table = platform::CrcTable();
  for (size_t i = 0; i < n; ++i) {
    key_[0] = static_cast<uint16_t>(key_[0] + 0x1234);
    // Bits 1 to 8 of the register pick the entry: 0xFFFF + 0x1234 wraps to 0x1233, which gives
    // index 0x19.
    uint32_t t = table[(key_[0] >> 1) & 0xFF];
    key_[1] = static_cast<uint16_t>(key_[1] ^ t);
    key_[2] = static_cast<uint16_t>(key_[2] - (t >> 16));
    key_[0] = static_cast<uint16_t>(key_[0] ^ key_[2]);
    // The XOR falls between two one-bit rotations, so they cannot be merged into one rotation by
    // two.
    key_[3] = static_cast<uint16_t>(std::rotr(key_[3], 1) ^ key_[1]);
    key_[3] = std::rotr(key_[3], 1);
    key_[0] = static_cast<uint16_t>(key_[0] ^ key_[3]);
    // Only the high byte of the first register becomes keystream; the low byte stays inside.
    data[i] ^= static_cast<uint8_t>(key_[0] >> 8);
  }
}

Rar20Cipher::Rar20Cipher(std::string_view password, Direction direction)
    : sbox_(kInitialSbox), direction_(direction) {
  std::copy(std::begin(kInitialKey), std::end(kInitialKey), key_);
  // With 127 bytes the buffer below has 128, with 16 it has 32. An odd length thus pairs its last
  // byte with a zero. An empty password runs neither loop and leaves the initial key and S-box.
  const size_t length = std::min(password.size(), kRar20PasswordMax);
  // Zero-padded to whole blocks, with one byte to spare for the pairs below.
  std::vector<uint8_t> pw((length / kRar20Block + 1) * kRar20Block, 0);
  std::copy(password.begin(), password.begin() + static_cast<std::ptrdiff_t>(length), pw.begin());

  // The password shuffles the S-box: for every round j and each pair of password
  // bytes, a run of swaps between two positions the CRC table picks.
  const auto& table = platform::CrcTable();
  for (int j = 0; j < 256; ++j) {
    for (size_t i = 0; i < length; i += 2) {
      // The difference can be negative; the mask wraps it into 0 to 255, so -1 becomes 255.
      unsigned from = table[(pw[i] - j) & 0xFF] & 0xFF;
      const unsigned to = table[(pw[i + 1] + j) & 0xFF] & 0xFF;
      // `from` climbs to `to`, wrapping after 255: from 250 to 3 makes nine swaps, equal positions
      // none. Swaps only reorder the S-box, so it keeps the same 256 values.
      for (unsigned k = 1; from != to; from = (from + 1) & 0xFF, ++k) {
        std::swap(sbox_[from], sbox_[(from + i + k) & 0xFF]);
      }
    }
  }
  // Encrypting the password itself, block by block, moves the key on.
  for (size_t j = 0; j < length; j += kRar20Block) {
    // This needs the finished S-box, and each block is encrypted under the key the previous one
    // left. The loop is bounded by the length, so a 16-byte password makes one block and its spare
    // padding is not used.
    CryptBlock(&pw[j], true);
    UpdateKey(&pw[j]);
  }
  nettle_memxor(pw.data(), pw.data(), pw.size());
}

Rar20Cipher::~Rar20Cipher() {
  nettle_memxor(key_, key_, sizeof key_);
  nettle_memxor(sbox_.data(), sbox_.data(), sbox_.size());
}

uint32_t Rar20Cipher::Substitute(uint32_t w) const {
  // Each byte is replaced in its own place. The cast keeps a top byte of 0x80 or more from being
  // shifted into the sign bit of an int.
  return sbox_[w & 0xFF] | (sbox_[(w >> 8) & 0xFF] << 8) | (sbox_[(w >> 16) & 0xFF] << 16) |
         (static_cast<uint32_t>(sbox_[w >> 24]) << 24);
}

// The rounds run forward to encrypt and backward to decrypt; the round function
// is the same, so the halves come out swapped either way.
void Rar20Cipher::CryptBlock(uint8_t* block, bool forward) {
  uint32_t a = Load32(block) ^ key_[0], b = Load32(block + 4) ^ key_[1];
  uint32_t c = Load32(block + 8) ^ key_[2], d = Load32(block + 12) ^ key_[3];
  for (int n = 0; n < kRounds; ++n) {
    // Decryption takes the key words in reverse: round 0 uses word 31 & 3 = 3, the one encryption
    // used last.
    const uint32_t k = key_[(forward ? n : kRounds - 1 - n) & 3];
    uint32_t ta = a ^ Substitute((c + std::rotl(d, 11)) ^ k);
    uint32_t tb = b ^ Substitute((d ^ std::rotl(c, 17)) + k);
    a = c, b = d, c = ta, d = tb;
  }
  // Writing c and d first undoes the last swap of halves, and the key words match those XORed in
  // on loading, so a decrypting run cancels them.
  Store32(block, c ^ key_[0]);
  Store32(block + 4, d ^ key_[1]);
  Store32(block + 8, a ^ key_[2]);
  Store32(block + 12, b ^ key_[3]);
}

// Key word w takes in the table entries of bytes w, w + 4, w + 8 and w + 12 of the block.
void Rar20Cipher::UpdateKey(const uint8_t* cipherBlock) {
  const auto& table = platform::CrcTable();
  for (size_t i = 0; i < kRar20Block; i += 4) {
    for (size_t w = 0; w < 4; ++w) key_[w] ^= table[cipherBlock[i + w]];
  }
}

void Rar20Cipher::Process(uint8_t* data, size_t n) {
  for (size_t at = 0; at + kRar20Block <= n; at += kRar20Block) {
    uint8_t* block = data + at;
    if (direction_ == Direction::Encrypt) {
      CryptBlock(block, true);
      UpdateKey(block);
    } else {
      uint8_t cipherBlock[kRar20Block];
      // CryptBlock overwrites the block, but the key must move on with the ciphertext, so that is
      // kept first. When encrypting, the block already holds it.
      std::copy(block, block + kRar20Block, cipherBlock);
      CryptBlock(block, false);
      UpdateKey(cipherBlock);
    }
  }
}

}  // namespace zub::rar
