// The module file a fuzz target reads its input as: with bit 7 of the first byte
// the rest of the input is the whole file, as it stands; else the rest goes into
// the members of a well-formed module, so the member readers get past the
// directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_files.h"
#include "writer/module_writer.h"

namespace zub::fuzz {

// `add_members(writer, rest)` puts the members that hold `rest` into the module.
// The input must not be empty.
template <class AddMembers>
std::string InputModule(const uint8_t* data, size_t size, AddMembers add_members) {
  std::string_view rest = Bytes(data + 1, size - 1);
  if (data[0] & 0x80) return std::string(rest);
  writer::ModuleWriter w;
  add_members(w, rest);
  return w.Build();
}

}  // namespace zub::fuzz
