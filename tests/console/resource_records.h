// Records of the resource texts member, for building resource modules in tests.
#pragma once

#include <string>

#include "writer/resource_source.h"

namespace zub::test {

using writer::ResourceRecord;

// The record that ends the texts.
inline const std::string kResourceEndMark = "****";

}  // namespace zub::test
