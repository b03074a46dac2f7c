#include "platform/window/builtin_fonts.h"

namespace zub::platform {

// Made at build time from the console fonts (cmake/WindowFonts.cmake).
extern const uint8_t kBuiltinFont16[256 * 16];
extern const uint8_t kBuiltinFont12[256 * 12];
extern const uint8_t kBuiltinFont8[256 * 8];

std::span<const uint8_t> BuiltinFont(int cellHeight) {
  switch (cellHeight) {
    case 16: return kBuiltinFont16;
    case 12: return kBuiltinFont12;
    default: return kBuiltinFont8;
  }
}

}  // namespace zub::platform
