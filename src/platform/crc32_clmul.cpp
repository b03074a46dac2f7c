/*
 * Advances a CRC-32 register over long input 64 bytes at a time, in four 128-bit lanes that are
 * then merged into one and reduced to 32 bits. Crc32UpdateClmul guards the way in: it checks
 * length and processor before calling Folded, which may run only where the instructions exist. On
 * other architectures the same functions take no bytes, so callers need no case of their own.
 */
#include "platform/crc32_clmul.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZUB_CRC_CLMUL 1
#endif

namespace zub::platform {

#ifdef ZUB_CRC_CLMUL
namespace {

// Folding constants of the reflected polynomial 0xEDB88320: x^(k) mod P for the
// distances folded over (four lanes of 128 bits, one lane, 64 and 32 bits), then
// P itself and the Barrett quotient floor(x^64 / P), all bit-reflected.
constexpr uint64_t kFold4[2] = {0x0154442bd4, 0x01c6e41596};
constexpr uint64_t kFold1[2] = {0x01751997d0, 0x00ccaa009e};
constexpr uint64_t kFold64 = 0x0163cd6124;
constexpr uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};

// The target attribute permits these instructions in this function alone, whatever the build
// flags. The load is an unaligned one, so `p` may be any address.
__attribute__((target("pclmul,sse2"))) inline __m128i Load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("pclmul,sse2"))) inline __m128i Constants(const uint64_t (&k)[2]) {
  return _mm_set_epi64x(static_cast<long long>(k[1]), static_cast<long long>(k[0]));
}

// x folded forward over the distance of k, plus the next 16 bytes.
__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
  __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
  __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

// Needs `n` to be at least 64 and a multiple of 16; a shorter tail would be left out. The old
// register is XORed into the first four bytes, which has the same effect as starting from it.
__attribute__((target("pclmul,sse2"))) uint32_t Folded(uint32_t crc, const uint8_t* p, size_t n) {
  __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load(p + 16);
  __m128i x3 = Load(p + 32);
  __m128i x4 = Load(p + 48);
  p += 64;
  n -= 64;
  const __m128i k4 = Constants(kFold4);
  for (; n >= 64; p += 64, n -= 64) {
    x1 = Fold(x1, k4, Load(p));
    x2 = Fold(x2, k4, Load(p + 16));
    x3 = Fold(x3, k4, Load(p + 32));
    x4 = Fold(x4, k4, Load(p + 48));
  }
  const __m128i k1 = Constants(kFold1);
  // Each lane lies 16 bytes before the next, so x1 is folded onto x2, x3 and x4 in that order.
  x1 = Fold(x1, k1, x2);
  x1 = Fold(x1, k1, x3);
  x1 = Fold(x1, k1, x4);
  for (; n >= 16; p += 16, n -= 16) x1 = Fold(x1, k1, Load(p));

  // 128 bits to 64, then to 32 by Barrett reduction.
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
  // Selector 0x10 multiplies the low half of x1 by the upper constant of k1; the product is added
  // to the high half.
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k1, 0x10));
  const __m128i k64 = _mm_set_epi64x(0, static_cast<long long>(kFold64));
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4),
                     _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k64, 0x00));
  const __m128i barrett = Constants(kBarrett);
  // The first product estimates the quotient, the second multiplies it by P. The XOR then leaves
  // the remainder in bits 32 to 63, hence the final shift by four bytes.
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  x1 = _mm_xor_si128(x1, t);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

}  // namespace

bool ClmulAvailable() {
  static const bool available = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
  return available;
}

uint32_t Crc32UpdateClmul(uint32_t crc, const uint8_t* data, size_t n, size_t* done) {
  *done = 0;
  if (n < 64 || !ClmulAvailable()) return crc;
  *done = n & ~size_t{15};
  // For n = 100, 96 bytes are folded (64 to fill the lanes, then two single steps) and 4 remain
  // for the caller.
  return Folded(crc, data, *done);
}

#else

bool ClmulAvailable() { return false; }

uint32_t Crc32UpdateClmul(uint32_t crc, const uint8_t*, size_t, size_t* done) {
  *done = 0;
  return crc;
}

#endif

}  // namespace zub::platform
