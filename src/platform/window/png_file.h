// Pictures as PNG files (8-bit RGB), written and read through libpng.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "platform/window/vga_picture.h"

namespace zub::platform {

// Writes `picture` into the open file; false when libpng or the file failed.
[[nodiscard]] bool WritePng(FILE* file, const Picture& picture);
[[nodiscard]] bool WritePngFile(const std::string& path, const Picture& picture);

// Reads an 8-bit RGB or RGBA PNG file; nothing when it cannot be read.
std::optional<Picture> ReadPngFile(const std::string& path);

}  // namespace zub::platform
