// The password of the modules' archive parts. Only its sixteen masked character
// codes and the mask are compiled in (build settings); the readable password is
// built on request, for the one place that needs it (the extractor's command line,
// and the packer that writes the modules), and is never shown, logged or stored.
#pragma once

#include <string>

namespace zub::modules {

constexpr int kArchivePasswordLength = 16;

// Each masked code XORed with the mask, as sixteen characters.
std::string ArchivePassword();

}  // namespace zub::modules
