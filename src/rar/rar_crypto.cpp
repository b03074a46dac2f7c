#include "rar/rar_crypto.h"

#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/memops.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/byte_codec.h"
#include "platform/cp437.h"

namespace zub::rar {
namespace {

constexpr uint32_t kRounds = 0x40000;

// UTF-16LE of the CP437 password (characters outside the BMP cannot occur).
std::string PasswordUtf16(std::string_view password) {
  std::string out;
  for (unsigned char ch : password) {
    char32_t cp = ch < 0x80 ? ch : platform::Cp437ToUnicode(ch);
    platform::bytes::Append16(out, static_cast<uint16_t>(cp));
  }
  return out;
}

}  // namespace

Salt SaltFromContent(std::string_view content) {
  sha1_ctx ctx;
  sha1_init(&ctx);
  sha1_update(&ctx, content.size(), reinterpret_cast<const uint8_t*>(content.data()));
  uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_digest(&ctx, sizeof digest, digest);
  Salt salt;
  std::copy(digest, digest + salt.size(), salt.begin());
  return salt;
}

namespace {

AesKey Derive(std::string_view password, const Salt& salt) {
  std::string seed = PasswordUtf16(password);
  seed.append(reinterpret_cast<const char*>(salt.data()), salt.size());
  const auto* seedBytes = reinterpret_cast<const uint8_t*>(seed.data());

  AesKey result;
  sha1_ctx ctx;
  sha1_init(&ctx);
  for (uint32_t i = 0; i < kRounds; ++i) {
    sha1_update(&ctx, seed.size(), seedBytes);
    uint8_t counter[3];
    platform::bytes::StoreLittle(counter, i, 3);
    sha1_update(&ctx, sizeof counter, counter);
    if (i % (kRounds / 16) == 0) {
      sha1_ctx copy = ctx;
      uint8_t digest[SHA1_DIGEST_SIZE];
      sha1_digest(&copy, sizeof digest, digest);
      result.iv[i / (kRounds / 16)] = digest[SHA1_DIGEST_SIZE - 1];
    }
  }
  uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_digest(&ctx, sizeof digest, digest);
  // The key is the first four 32-bit words of the digest, each byte-reversed.
  for (size_t word = 0; word < 4; ++word) {
    for (size_t b = 0; b < 4; ++b) result.key[word * 4 + b] = digest[word * 4 + 3 - b];
  }
  // The seed held the password; do not leave it in freed memory.
  nettle_memxor(seed.data(), seed.data(), seed.size());
  return result;
}

// Keys derived in this run, by salt and a digest of the password (never the
// password itself): the entries of one archive part share a salt, and a folder
// extracted again or a text opened again needs no new derivation.
struct KnownKey {
  Salt salt;
  std::array<uint8_t, SHA1_DIGEST_SIZE> password;
  AesKey key;
};
constexpr size_t kKnownKeys = 16;

std::array<uint8_t, SHA1_DIGEST_SIZE> PasswordDigest(std::string_view password) {
  std::string utf16 = PasswordUtf16(password);
  sha1_ctx ctx;
  sha1_init(&ctx);
  sha1_update(&ctx, utf16.size(), reinterpret_cast<const uint8_t*>(utf16.data()));
  std::array<uint8_t, SHA1_DIGEST_SIZE> digest;
  sha1_digest(&ctx, digest.size(), digest.data());
  nettle_memxor(utf16.data(), utf16.data(), utf16.size());
  return digest;
}

// The keys of the whole process, shared by every thread that decrypts: a memo of
// a pure function, so it changes no result, only the time.
struct KeyCache {
  std::mutex lock;
  std::array<KnownKey, kKnownKeys> known{};
  size_t used = 0, next = 0;
};

KeyCache& ProcessKeyCache() {
  static KeyCache cache;
  return cache;
}

}  // namespace

AesKey DeriveAesKey(std::string_view password, const Salt& salt) {
  KeyCache& cache = ProcessKeyCache();
  const auto digest = PasswordDigest(password);
  {
    std::lock_guard<std::mutex> hold(cache.lock);
    for (size_t i = 0; i < cache.used; ++i) {
      const KnownKey& k = cache.known[i];
      if (k.salt == salt && k.password == digest) return k.key;
    }
  }
  // Derived outside the lock: it takes long, and two threads deriving the same
  // key at once only do the work twice.
  const AesKey key = Derive(password, salt);
  std::lock_guard<std::mutex> hold(cache.lock);
  cache.known[cache.next] = {salt, digest, key};
  cache.used = std::max(cache.used, cache.next + 1);
  cache.next = (cache.next + 1) % kKnownKeys;
  return key;
}

struct CbcCipher::State {
  aes128_ctx aes;
  uint8_t iv[AES_BLOCK_SIZE];
};

CbcCipher::CbcCipher(const AesKey& key, Direction direction)
    : state_(new State), direction_(direction) {
  if (direction == Direction::Encrypt) {
    aes128_set_encrypt_key(&state_->aes, key.key.data());
  } else {
    aes128_set_decrypt_key(&state_->aes, key.key.data());
  }
  std::copy(key.iv.begin(), key.iv.end(), state_->iv);
}

CbcCipher::~CbcCipher() {
  nettle_memxor(state_, state_, sizeof *state_);
  delete state_;
}

void CbcCipher::Process(uint8_t* data, size_t n) {
  if (direction_ == Direction::Encrypt) {
    cbc_encrypt(&state_->aes, reinterpret_cast<nettle_cipher_func*>(aes128_encrypt), AES_BLOCK_SIZE,
                state_->iv, n, data, data);
  } else {
    cbc_decrypt(&state_->aes, reinterpret_cast<nettle_cipher_func*>(aes128_decrypt), AES_BLOCK_SIZE,
                state_->iv, n, data, data);
  }
}

}  // namespace zub::rar
