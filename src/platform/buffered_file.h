// BufferedFile: a file read and written at any byte position through a small,
// fixed set of cached blocks. Random access in small pieces (72-byte records
// compared and exchanged one by one) then costs a memory copy instead of a system
// call, and memory stays the same whatever the size of the file.
//
// Blocks are read and written with positioned reads and writes (no seek, no
// stream buffer). Changed blocks are written back when they are evicted, on Flush, on Close and
// when the object is destroyed. Reads past the end give fewer bytes; writes past
// the end extend the file (a gap reads as zeros). A block the file refuses (a
// full disk, the file-size limit) stays in memory, so what was written still
// reads back for as long as the object lives. The refusal is sticky: Flush
// says false from then on.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/files.h"

namespace zub::platform {

class BufferedFile {
 public:
  static constexpr size_t kBlockSize = 64 * 1024;
  static constexpr size_t kBlockCount = 8;

  // Opens for reading and writing, created when missing; `empty` truncates it first.
  [[nodiscard]] static std::optional<BufferedFile> Open(const DriveMap& drives,
                                                        std::string_view dosPath,
                                                        bool empty = false);
  // Opens in a mode that reads and writes (Binary or NewScratch).
  [[nodiscard]] static std::optional<BufferedFile> Open(const DriveMap& drives,
                                                        std::string_view dosPath, OpenMode mode);

  BufferedFile(BufferedFile&&) noexcept = default;
  BufferedFile& operator=(BufferedFile&&) noexcept;
  ~BufferedFile();

  // Reads up to n bytes at offset; returns how many were read.
  [[nodiscard]] size_t ReadAt(int64_t offset, void* buffer, size_t n);
  // Writes, and says whether every write so far reached the file; a writer
  // may ignore it and ask Flush once.
  bool WriteAt(int64_t offset, const void* buffer, size_t n);
  // The n bytes at offset where they lie in memory, valid until the next call;
  // nothing when they are not all in the file or span two blocks.
  const uint8_t* Peek(int64_t offset, size_t n);
  // Long runs read or written once, straight from or to the file: they neither
  // pass through nor evict the blocks, and the blocks that hold the same bytes
  // are kept in step. The same results as ReadAt and WriteAt.
  [[nodiscard]] size_t ReadThrough(int64_t offset, void* buffer, size_t n);
  bool WriteThrough(int64_t offset, const void* buffer, size_t n);
  int64_t Size() const { return size_; }
  // Writes the changed blocks back; false when the file refused a write, now
  // or before.
  [[nodiscard]] bool Flush();
  // Why the file refused a write, as the host says it; "" when it never did.
  const std::string& WriteError() const { return writeError_; }
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }

 private:
  struct Block {
    int64_t number = -1;  // block number in the file, -1 when unused
    bool dirty = false;
    uint64_t lastUse = 0;
    std::unique_ptr<uint8_t[]> data;
  };

  explicit BufferedFile(File f);
  Block* Recent(int64_t number);
  Block& Fetch(int64_t number);
  template <typename Use>
  void ForEachPiece(int64_t offset, size_t n, Use use);
  [[nodiscard]] bool WriteBack(Block& b);
  template <typename Use>
  void ForEachCachedOverlap(int64_t offset, size_t n, Use use);

  File file_;
  int64_t size_ = 0;
  uint64_t clock_ = 0;
  bool writeFailed_ = false;
  std::string writeError_;
  std::array<Block*, 2> recent_{};  // the two blocks used last, tried first
  std::unique_ptr<std::array<Block, kBlockCount>> blocks_;
  // Blocks the file refused, by block number, each kBlockSize bytes.
  std::unordered_map<int64_t, std::unique_ptr<uint8_t[]>> refused_;
};

}  // namespace zub::platform
