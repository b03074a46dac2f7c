// Records of the resource texts member, for building resource modules in tests.
#pragma once

#include <string>

namespace zub::test {

// One text record: number and length (16-bit little-endian), then the text.
inline std::string ResourceRecord(int number, const std::string& text) {
  std::string r;
  for (int v : {number, static_cast<int>(text.size())}) {
    r += static_cast<char>(v & 0xFF);
    r += static_cast<char>((v >> 8) & 0xFF);
  }
  return r + text;
}

// The record that ends the texts.
inline const std::string kResourceEndMark = "****";

}  // namespace zub::test
