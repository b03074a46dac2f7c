/*
 * Converts the lines to clipboard text first and encodes that as base64, so the payload between
 * prefix and BEL holds only base64 characters.
 */
#include "platform/terminal/osc52.h"

#include <cstdint>

#include "platform/clipboard_text.h"

namespace zub::platform {

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t k = 0; k < bytes.size(); k += 3) {
    const size_t n = std::min<size_t>(bytes.size() - k, 3);
    uint32_t group = 0;
    for (size_t j = 0; j < 3; ++j) {
      // Missing bytes count as zero, keeping the group at 24 bits: a lone "A" (0x41) makes
      // 0x410000, which gives "QQ==".
      const uint32_t byte = j < n ? static_cast<uint8_t>(bytes[k + j]) : 0;
      group = group << 8 | byte;
    }
    // n bytes fill n + 1 digits; "=" stands for the rest of the four.
    for (size_t j = 0; j < 4; ++j) out += j <= n ? kDigits[group >> (18 - 6 * j) & 0x3F] : '=';
  }
  return out;
}

std::string Osc52Sequence(const std::vector<std::string>& cp437Lines) {
  return "\x1b]52;c;" + Base64(ClipboardText(cp437Lines)) + "\x07";
}

}  // namespace zub::platform
