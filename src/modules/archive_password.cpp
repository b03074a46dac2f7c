/*
 * Holds the masked codes as compile-time constants and XORs them with the mask when the password
 * is requested. Static assertions check the count, the mask's range and each resulting character,
 * so a bad setting stops the build instead of failing at run time.
 */
#include "modules/archive_password.h"

#include <array>
#include <iterator>

#ifndef ZUB_ARCHIVE_PASSWORD_CODES
#error "ZUB_ARCHIVE_PASSWORD_CODES must be set by the build"
#endif
#ifndef ZUB_ARCHIVE_PASSWORD_MASK
#error "ZUB_ARCHIVE_PASSWORD_MASK must be set by the build"
#endif

namespace zub::modules {
namespace {

constexpr int kMask = ZUB_ARCHIVE_PASSWORD_MASK;
constexpr int kCodeList[] = {ZUB_ARCHIVE_PASSWORD_CODES};
static_assert(std::size(kCodeList) == kArchivePasswordLength,
              "the archive password has exactly sixteen codes");
constexpr std::array<int, kArchivePasswordLength> kMaskedCodes = std::to_array(kCodeList);

static_assert(kMask >= 0 && kMask <= 255, "the archive password mask is one byte");

// With mask 1, for example, code 35 is rejected, because 35 ^ 1 is 34, the double quote.
constexpr bool CodesAreValid() {
  for (int code : kMaskedCodes) {
    const int plain = code ^ kMask;
    // Printable ASCII without blanks or double quotes: the password stands between
    // double quotes on the extractor's command line and must not end them.
    if (code < 0 || code > 255 || plain <= 32 || plain > 126 || plain == '"') return false;
  }
  return true;
}
static_assert(CodesAreValid(),
              "every archive password code, unmasked, must be printable ASCII "
              "without blank or double quote");

}  // namespace

// Needs no checks of its own: the assertions above guarantee sixteen codes that each give a
// printable character.
std::string ArchivePassword() {
  std::string password(kArchivePasswordLength, '\0');
  for (int i = 0; i < kArchivePasswordLength; ++i) {
    password[static_cast<size_t>(i)] =
        static_cast<char>(kMaskedCodes[static_cast<size_t>(i)] ^ kMask);
  }
  return password;
}

}  // namespace zub::modules
