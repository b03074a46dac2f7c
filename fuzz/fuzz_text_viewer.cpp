// Any bytes as a text for the viewer. The first byte picks wrapping and the
// start position, the next up to 8 bytes (to the first LF) the search text. The
// line index must cover the file from the start position in order, each display
// line inside the file and free of line ends, at most 80 characters while
// wrapping, at most 16,000 lines; a line is marked as a hit exactly when it holds
// the search text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_drives.h"
#include "modules/text_viewer_index.h"
#include "platform/ascii_text.h"
#include "platform/files.h"

namespace {

using namespace zub;

struct Place {
  fuzz::ScratchDrives drives{"fuzz_viewer"};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  if (size == 0) return 0;
  const bool wrap = data[0] & 1;
  const int64_t start = data[0] >> 1;
  std::string_view rest = fuzz::Bytes(data + 1, size - 1);
  size_t cut = std::min<size_t>(rest.find('\n'), 8);
  std::string search = platform::LowerAZ(std::string(rest.substr(0, std::min(cut, rest.size()))));
  std::string_view text = rest.substr(std::min(cut + 1, rest.size()));
  fuzz::WriteFileOrAbort(place.drives.C() / "cur" / "VIEW.TXT", text);

  auto file =
      platform::File::Open(place.drives.Drives(), "VIEW.TXT", platform::OpenMode::ReadBinary);
  if (!file) std::abort();
  int progressCalls = 0;
  auto index = modules::BuildLineIndex(*file, start, wrap, search, [&](int) { ++progressCalls; });
  if (index.lines.size() > static_cast<size_t>(modules::kMaxDisplayLines)) std::abort();
  int64_t previousEnd = std::max<int64_t>(start, 1);
  for (const auto& line : index.lines) {
    if (line.start < previousEnd || line.length < 0) std::abort();
    if (line.start - 1 + line.length > static_cast<int64_t>(text.size())) std::abort();
    std::string_view shown =
        text.substr(static_cast<size_t>(line.start - 1), static_cast<size_t>(line.length));
    if (shown.find_first_of("\r\n") != std::string_view::npos) std::abort();
    if (wrap && line.length > modules::kWrapWidth) std::abort();
    if (!wrap && line.length > index.longest) std::abort();
    if (line.hit != (!search.empty() && modules::ContainsFolded(shown, search))) std::abort();
    previousEnd = line.start + line.length;
  }
  if (!index.lines.empty() && index.lines.size() < static_cast<size_t>(modules::kMaxDisplayLines) &&
      text.find_first_not_of("\r\n", static_cast<size_t>(previousEnd - 1)) !=
          std::string_view::npos) {
    std::abort();  // text after the last line was left out
  }
  if (progressCalls != static_cast<int>(index.lines.size()) / 50) std::abort();
  return 0;
}
