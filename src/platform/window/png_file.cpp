/*
 * Moves pictures between memory and PNG files. Writing goes row by row through libpng's structs
 * and drops the alpha byte; reading uses its simplified interface, which converts the whole image
 * in one call. WritePngFile opens and closes the file around WritePng, which itself leaves the
 * stream open for its caller.
 */
#include "platform/window/png_file.h"

#include <png.h>

#include <csetjmp>
#include <memory>
#include <vector>

namespace zub::platform {

bool WritePng(FILE* file, const Picture& picture) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Built before setjmp, so a long jump does not pass over its construction and the return below
  // still frees it.
  std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3);
  // libpng reports its errors by a long jump back here.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    const uint32_t* in = &picture.pixels[static_cast<size_t>(y * picture.width)];
    for (int x = 0; x < picture.width; ++x) {
      row[static_cast<size_t>(x * 3)] = static_cast<uint8_t>(in[x] >> 16);
      row[static_cast<size_t>(x * 3 + 1)] = static_cast<uint8_t>(in[x] >> 8);
      row[static_cast<size_t>(x * 3 + 2)] = static_cast<uint8_t>(in[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Output is buffered, so a full disk may show only at this flush.
  return fflush(file) == 0 && !ferror(file);
}

bool WritePngFile(const std::string& path, const Picture& picture) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = WritePng(file, picture);
  // fclose stands first so that it runs even when `ok` is already false.
  return std::fclose(file) == 0 && ok;
}

std::optional<Picture> ReadPngFile(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  // A row stride of 0 means rows packed without gaps, which matches the size given to `pixels`.
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

}  // namespace zub::platform
