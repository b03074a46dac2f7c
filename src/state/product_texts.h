// Fixed texts of the product that several screens show.
#pragma once

namespace zub::state {

inline constexpr const char* kProductName = "ZUB98-DOS ";
inline constexpr const char* kVersion = "v1.1";
// The Windows edition whose modules this program reads unchanged.
inline constexpr const char* kCompatibilityNote = " (reads the modules of ZUB98 v2.1 for Windows)";
inline constexpr const char* kMakerNotice = "Free software by the ZUB98-DOS team, 2026";
inline constexpr const char* kWebAddress = "see README.md";
inline constexpr const char* kContactAddress = "zub98dos-team@users.invalid";

}  // namespace zub::state
