#include "modules/crc32.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "platform/crc32_table.h"
#include "platform/files.h"

namespace zub::modules {
namespace {

constexpr int64_t kBarBlockSize = 16384;      // the bar moves on after each of these
constexpr int64_t kQuietBlockSize = 1 << 20;  // without a bar: few, large reads
constexpr int kBarColumn = 30;
constexpr int kBarWidth = 30;

// The share done before the current block, as full blocks then light shade.
void DrawProgress(platform::Machine& m, int64_t done, int64_t count) {
  int k = static_cast<int>(static_cast<double>(done) / static_cast<double>(count) * kBarWidth);
  k = std::clamp(k, 0, kBarWidth);
  console::Locate(m, console::CursorRow(m), kBarColumn);
  console::Write(m, std::string(k, '\xDB') + std::string(kBarWidth - k, '\xB1'));
}

}  // namespace

uint32_t FileCrc32(platform::Machine& m, std::string_view path, int64_t start, int64_t count,
                   uint32_t initial, int showProgress) {
  auto file = platform::File::Open(m.drives, path, platform::OpenMode::ReadBinary);
  if (!file) return 0;
  if (count == -1) count = file->Size() - start + 1;
  uint32_t crc = initial;
  const int64_t blockSize = showProgress != 0 ? kBarBlockSize : kQuietBlockSize;
  std::vector<uint8_t> block(static_cast<size_t>(std::min(blockSize, std::max<int64_t>(count, 0))));
  const int64_t end = start + count;
  // Only bytes that are in the file count; nothing before it or past its end.
  bool readable = start >= 1 && file->Seek(start - 1);
  for (int64_t p = start; p <= end; p += blockSize) {
    int64_t n = p + blockSize >= end ? end - p : blockSize;
    size_t got = readable && n > 0 ? file->Read(block.data(), static_cast<size_t>(n)) : 0;
    crc = platform::Crc32Update(crc, block.data(), got);
    if (showProgress != 0 && count > 0) {
      DrawProgress(m, p - start, count);
      if (console::KeyCode(console::ReadKeyNoWait(m)) == console::key::kEsc) return 0;
    }
  }
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace zub::modules
