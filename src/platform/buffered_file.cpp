/*
 * Puts a small cache of fixed-size blocks between callers and a File. ReadAt, WriteAt and Peek go
 * through Fetch, which loads a block into the least recently used slot after writing back what
 * that slot held; changes otherwise reach the file in Flush or Close. ReadThrough and WriteThrough
 * go to the file directly and consult the cached blocks they overlap. A refused write is
 * remembered in writeFailed_ and its bytes in refused_, so callers can learn of it later, from
 * Flush at the latest.
 */
#include "platform/buffered_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zub::platform {

namespace {
constexpr auto kSize = static_cast<int64_t>(BufferedFile::kBlockSize);

}  // namespace

std::optional<BufferedFile> BufferedFile::Open(const DriveMap& drives, std::string_view dosPath,
                                               bool empty) {
  if (empty) {
    // This handle goes out of scope before the file is opened again for binary use.
    auto truncated = File::Open(drives, dosPath, OpenMode::WriteText);
    if (!truncated) return std::nullopt;
  }
  auto f = File::Open(drives, dosPath, OpenMode::Binary);
  if (!f) return std::nullopt;
  return BufferedFile(std::move(*f));
}

std::optional<BufferedFile> BufferedFile::Open(const DriveMap& drives, std::string_view dosPath,
                                               OpenMode mode) {
  auto f = File::Open(drives, dosPath, mode);
  if (!f) return std::nullopt;
  return BufferedFile(std::move(*f));
}

BufferedFile::BufferedFile(File f)
    : file_(std::move(f)), blocks_(std::make_unique<std::array<Block, kBlockCount>>()) {
  // Taken from the file once, then tracked here, because cached writes can extend beyond what the
  // file holds so far.
  size_ = file_.Size();
}

BufferedFile& BufferedFile::operator=(BufferedFile&& other) noexcept {
  if (this != &other) {
    // Changed blocks belong to the old file and must be written before file_ is replaced.
    Close();
    file_ = std::move(other.file_);
    size_ = other.size_;
    clock_ = other.clock_;
    writeFailed_ = other.writeFailed_;
    writeError_ = std::move(other.writeError_);
    recent_ = other.recent_;
    blocks_ = std::move(other.blocks_);
    refused_ = std::move(other.refused_);
    // The blocks stay at their addresses when blocks_ moves, so the copied pointers remain good
    // here, but other no longer owns what its own pointed to.
    other.recent_ = {};
  }
  return *this;
}

BufferedFile::~BufferedFile() { Close(); }

// Checks the last two blocks used, newest first, so that work alternating between two places
// avoids the scan in Fetch.
BufferedFile::Block* BufferedFile::Recent(int64_t number) {
  if (recent_[0] && recent_[0]->number == number) return recent_[0];
  if (recent_[1] && recent_[1]->number == number) {
    std::swap(recent_[0], recent_[1]);
    return recent_[0];
  }
  return nullptr;
}

// The reference holds its block only until a later Fetch reuses the slot, so callers finish with
// it before fetching again.
BufferedFile::Block& BufferedFile::Fetch(int64_t number) {
  ++clock_;
  if (Block* b = Recent(number)) {
    b->lastUse = clock_;
    return *b;
  }
  Block* victim = &(*blocks_)[0];
  for (Block& b : *blocks_) {
    if (b.number == number) {
      victim = &b;
      break;
    }
    // The scan goes on even with an old slot in hand, since the wanted block may still follow and
    // must not be loaded twice.
    if (b.lastUse < victim->lastUse) victim = &b;
  }
  if (victim->number != number) {
    // A refused block is kept in refused_ and the refusal in writeFailed_; Flush
    // reports it.
    static_cast<void>(WriteBack(*victim));
    if (!victim->data) victim->data = std::make_unique<uint8_t[]>(kBlockSize);
    // After a refused write the file still has the old bytes; the kept copy is the current one.
    if (auto kept = refused_.find(number); kept != refused_.end()) {
      std::memcpy(victim->data.get(), kept->second.get(), kBlockSize);
    } else {
      size_t got = file_.PositionedRead(number * kSize, victim->data.get(), kBlockSize);
      // Clears the previous block's remains where the file gave fewer bytes than a block.
      std::memset(victim->data.get() + got, 0, kBlockSize - got);
    }
    victim->number = number;
  }
  victim->lastUse = clock_;
  if (recent_[0] != victim) recent_ = {victim, recent_[0]};
  return *victim;
}

bool BufferedFile::WriteBack(Block& b) {
  if (!b.dirty) return true;
  // Cleared before the attempt, so a refused block is not tried again until WriteAt changes it.
  b.dirty = false;
  int64_t start = b.number * kSize;
  auto length = static_cast<size_t>(std::min<int64_t>(kSize, size_ - start));
  errno = 0;
  bool ok = file_.PositionedWrite(start, b.data.get(), length);
  if (ok) {
    refused_.erase(b.number);
    return true;
  }
  // Only the first failure's text is kept, and a later success does not reset writeFailed_.
  if (!writeFailed_) writeError_ = std::strerror(errno != 0 ? errno : ENOSPC);
  writeFailed_ = true;
  auto& kept = refused_[b.number];
  if (!kept) kept = std::make_unique<uint8_t[]>(kBlockSize);
  std::memcpy(kept.get(), b.data.get(), kBlockSize);
  return false;
}

// Calls use(block, offset within it, offset within the caller's bytes, length) for
// each block-sized piece of n bytes at offset.
template <typename Use>
void BufferedFile::ForEachPiece(int64_t offset, size_t n, Use use) {
  // With 4096-byte blocks, 200 bytes at offset 4000 become 96 bytes at 4000 in block 0, then 104
  // bytes at 0 in block 1, where done is 96.
  for (size_t done = 0; done < n;) {
    int64_t at = offset + static_cast<int64_t>(done);
    auto within = static_cast<size_t>(at % kSize);
    size_t piece = std::min(n - done, kBlockSize - within);
    use(Fetch(at / kSize), within, done, piece);
    done += piece;
  }
}

// Gives a pointer into the cache instead of a copy, and null when the range crosses a block
// boundary or passes size_. The pointer is good only until the slot is reused.
const uint8_t* BufferedFile::Peek(int64_t offset, size_t n) {
  auto within = static_cast<size_t>(offset % kSize);
  if (!IsOpen() || offset < 0 || offset + static_cast<int64_t>(n) > size_ ||
      within + n > kBlockSize)
    return nullptr;
  return Fetch(offset / kSize).data.get() + within;
}

size_t BufferedFile::ReadAt(int64_t offset, void* buffer, size_t n) {
  if (!IsOpen() || offset < 0 || offset >= size_) return 0;
  // In a file of 100 bytes, asking for 20 at offset 90 returns 10.
  n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), size_ - offset));
  auto* out = static_cast<uint8_t*>(buffer);
  ForEachPiece(offset, n, [&](Block& b, size_t within, size_t done, size_t piece) {
    std::memcpy(out + done, b.data.get() + within, piece);
  });
  return n;
}

bool BufferedFile::WriteAt(int64_t offset, const void* buffer, size_t n) {
  if (!IsOpen() || offset < 0) return false;
  const auto* in = static_cast<const uint8_t*>(buffer);
  ForEachPiece(offset, n, [&](Block& b, size_t within, size_t done, size_t piece) {
    std::memcpy(b.data.get() + within, in + done, piece);
    b.dirty = true;
  });
  size_ = std::max(size_, offset + static_cast<int64_t>(n));
  // True says only that no write has been refused so far; these bytes may still be waiting in the
  // cache.
  return !writeFailed_;
}

// Calls use(block, offset within it, offset within the caller's bytes, length)
// for each cached block that holds some of the n bytes at offset.
template <typename Use>
void BufferedFile::ForEachCachedOverlap(int64_t offset, size_t n, Use use) {
  const int64_t end = offset + static_cast<int64_t>(n);
  for (Block& b : *blocks_) {
    // A number of -1 marks a slot that holds no block.
    if (b.number < 0) continue;
    const int64_t from = std::max(offset, b.number * kSize);
    const int64_t to = std::min(end, (b.number + 1) * kSize);
    if (from < to)
      use(b, static_cast<size_t>(from - b.number * kSize), static_cast<size_t>(from - offset),
          static_cast<size_t>(to - from));
  }
}

// Bypasses Fetch, so a long read pushes no blocks out of the cache.
size_t BufferedFile::ReadThrough(int64_t offset, void* buffer, size_t n) {
  if (!IsOpen() || offset < 0 || offset >= size_) return 0;
  n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), size_ - offset));
  bool dirty = false;
  ForEachCachedOverlap(offset, n, [&](Block& b, size_t, size_t, size_t) { dirty |= b.dirty; });
  // A changed block is newer than the file: read through the blocks then.
  if (dirty) return ReadAt(offset, buffer, n);
  auto* out = static_cast<uint8_t*>(buffer);
  const size_t got = file_.PositionedRead(offset, out, n);
  std::memset(out + got, 0, n - got);  // a gap not yet written reads as zeros
  return n;
}

bool BufferedFile::WriteThrough(int64_t offset, const void* buffer, size_t n) {
  if (!IsOpen() || offset < 0) return false;
  const auto* in = static_cast<const uint8_t*>(buffer);
  // Cached copies get the new bytes as well, otherwise a later ReadAt would return old ones. The
  // dirty flags stay as they were.
  ForEachCachedOverlap(offset, n, [&](Block& b, size_t within, size_t done, size_t piece) {
    std::memcpy(b.data.get() + within, in + done, piece);
  });
  errno = 0;
  if (!file_.PositionedWrite(offset, in, n)) {
    if (!writeFailed_) writeError_ = std::strerror(errno != 0 ? errno : ENOSPC);
    writeFailed_ = true;
  }
  size_ = std::max(size_, offset + static_cast<int64_t>(n));
  return !writeFailed_;
}

bool BufferedFile::Flush() {
  if (!IsOpen()) return false;
  // Each refusal sets writeFailed_, which the result gives.
  for (Block& b : *blocks_) static_cast<void>(WriteBack(b));
  return file_.Flush() && !writeFailed_;
}

void BufferedFile::Close() {
  if (!IsOpen()) return;
  // Writers learn of a refused write from their own Flush; closing, often from
  // the destructor, has no one left to tell.
  static_cast<void>(Flush());
  static_cast<void>(file_.Close());
  // Emptied only after Flush, which needs the block numbers to place the bytes in the file.
  for (Block& b : *blocks_) b.number = -1;
  recent_ = {};
  refused_.clear();
}

}  // namespace zub::platform
