// Cutting cheat texts into the folded words the cheat text index keeps, as
// modules::VisitWords cuts them, but faster: each word comes as its bytes with
// zero bytes after it up to kMaxWordBytes, ready to be hashed and compared as
// whole machine words, and runs of plain ASCII are cut sixteen bytes at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "modules/cheat_words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zub::database::text_index_build {

class WordCutter {
 public:
  WordCutter() = default;
  // `folded`: the folded form of every character, as VisitWords takes it.
  explicit WordCutter(const std::array<modules::FoldedChar, 256>& folded)
      : folded_(folded), asciiFolds_(FoldsAsciiPlainly(folded)) {}

  // Calls token(padded) for each word of `text`.
  template <typename Token>
  void Cut(std::string_view text, Token&& token) const {
    Word w;
    const char* p = text.data();
    const char* const end = p + text.size();
#if defined(__SSE2__)
    if (asciiFolds_)
      for (; end - p >= 16; p += 16) CutBlock(p, w, token);
#endif
    for (; p != end; ++p) CutOne(*p, w, token);
    if (w.length) token(w.bytes);
  }

 private:
  struct Word {
    // Room for sixteen bytes put after a word of almost kMaxWordBytes.
    alignas(16) char bytes[48] = {};
    size_t length = 0;
  };

  template <typename Token>
  static void End(Word& w, Token& token) {
    token(w.bytes);
    std::memset(w.bytes, 0, sizeof w.bytes);
    w.length = 0;
  }

  template <typename Token>
  void CutOne(char ch, Word& w, Token& token) const {
    const modules::FoldedChar& f = folded_[static_cast<uint8_t>(ch)];
    if (f.length) {
      if (w.length < modules::kMaxWordBytes) {
        std::memcpy(w.bytes + w.length, f.bytes, 2);  // the second byte is 0 for one letter
        w.length += f.length;
      }
    } else if (w.length) {
      End(w, token);
    }
  }

#if defined(__SSE2__)
  // Sixteen bytes 0xFF then sixteen zero bytes: from 16 - n on, n bytes kept.
  alignas(16) static constexpr char kPrefixMasks[32] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                        -1, -1, -1, -1, -1, -1, -1, -1};

  template <typename Token>
  void CutBlock(const char* p, Word& w, Token& token) const {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (_mm_movemask_epi8(v) != 0) {  // a byte above 127: the table tells
      for (int k = 0; k < 16; ++k) CutOne(p[k], w, token);
      return;
    }
    const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
    const __m128i alpha = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                        _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                        _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
    const auto letters = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(alpha, digit)));
    // The block folded, with sixteen zero bytes after it for the loads below.
    alignas(16) char folded[32] = {};
    _mm_store_si128(reinterpret_cast<__m128i*>(folded),
                    _mm_or_si128(v, _mm_and_si128(alpha, _mm_set1_epi8(0x20))));
    for (unsigned at = 0; at < 16;) {
      if (w.length == 0) {
        const unsigned rest = letters >> at;
        if (rest == 0) return;
        at += static_cast<unsigned>(__builtin_ctz(rest));
      }
      // The letters from `at` on, at most to the block's end.
      const auto run = static_cast<unsigned>(__builtin_ctz(~letters >> at));
      if (w.length < modules::kMaxWordBytes) {
        const __m128i bytes = _mm_and_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(folded + at)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPrefixMasks + 16 - run)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w.bytes + w.length), bytes);
        w.length = std::min<size_t>(w.length + run, modules::kMaxWordBytes);
      }
      at += run;
      if (at < 16) End(w, token);  // the word ends inside the block
    }
  }
#endif

  // Whether digits and letters below 128 fold to themselves in lower case and
  // everything else below 128 to nothing, as the block cutter takes them.
  static bool FoldsAsciiPlainly(const std::array<modules::FoldedChar, 256>& folded) {
    for (int ch = 0; ch < 128; ++ch) {
      const bool digit = ch >= '0' && ch <= '9';
      const bool letter = (ch | 0x20) >= 'a' && (ch | 0x20) <= 'z';
      const modules::FoldedChar& f = folded[static_cast<size_t>(ch)];
      const char plain = static_cast<char>(letter ? ch | 0x20 : ch);
      if (digit || letter ? f.length != 1 || f.bytes[0] != plain : f.length != 0) return false;
    }
    return true;
  }

  std::array<modules::FoldedChar, 256> folded_{};
  bool asciiFolds_ = false;
};

}  // namespace zub::database::text_index_build
