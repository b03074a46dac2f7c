/*
 * Rewrites encrypted entries of a RAR archive as a small archive without encryption. For each
 * entry taken, WriteDecryptedCopy has PlainHeader drop the encryption marks from the header and
 * CopyData stream the packed bytes through the entry's cipher; the data stays compressed. The
 * parts are written strictly in sequence: signature, main header, entries, end block. A failure
 * ends the loop and leaves out the end block, so the target file counts only when the function
 * returned true.
 */
#include "rar/decrypted_copy.h"

#include <memory>
#include <vector>

#include "platform/byte_codec.h"
#include "platform/crc32_table.h"
#include "rar/entry_cipher.h"

namespace zub::rar {
namespace {

constexpr uint16_t kEncryptedFlags = 0x0004 | 0x0400;
constexpr uint16_t kLargeFile = 0x0100;
constexpr size_t kChunk = 1 << 20;

using platform::bytes::Load16;
using platform::bytes::Store16;

std::string WithCrc(std::vector<uint8_t> header) {
  uint32_t crc = platform::Crc32(
      std::string_view(reinterpret_cast<const char*>(header.data()) + 2, header.size() - 2));
  // A header's first two bytes hold the low 16 bits of the CRC of the bytes after them, so this
  // comes after the last change to the header.
  Store16(header.data(), static_cast<uint16_t>(crc));
  return std::string(header.begin(), header.end());
}

// The entry's header without the encryption flags and the salt.
std::optional<std::string> PlainHeader(platform::File& archive, const ArchiveEntry& e) {
  std::vector<uint8_t> h(e.headerSize);
  if (archive.ReadAt(e.headerOffset, h.data(), h.size()) != h.size()) return std::nullopt;
  if (e.IsEncrypted() && e.HasSalt()) {
    // The salt follows the name, whose length is at offset 26: a 9-byte name puts it at 41, or at
    // 49 when the large-file flag adds 8 bytes of sizes.
    size_t salt = 32 + ((e.flags & kLargeFile) ? 8 : 0) + Load16(h.data() + 26);
    if (salt + kSaltSize > h.size()) return std::nullopt;
    h.erase(h.begin() + static_cast<std::ptrdiff_t>(salt),
            h.begin() + static_cast<std::ptrdiff_t>(salt + kSaltSize));
    // The size at offset 5 must shrink with the header, or a reader would look for the data too
    // far on.
    Store16(h.data() + 5, static_cast<uint16_t>(h.size()));
  }
  Store16(h.data() + 3, static_cast<uint16_t>(e.flags & ~kEncryptedFlags));
  return WithCrc(std::move(h));
}

bool CopyData(platform::File& archive, const ArchiveEntry& e, const std::string& password,
              platform::File& out) {
  std::unique_ptr<EntryCipher> cipher;
  if (e.IsEncrypted()) {
    const CipherKind kind = CipherOf(e);
    // Refused up front, as a block cipher cannot work on a part of a block. kChunk is a multiple
    // of 16, so the chunks keep to whole blocks too, the last included.
    if (e.packedSize % CipherBlockSize(kind) != 0) return false;
    cipher = MakeEntryCipher(kind, password, e.salt, CipherDirection::Decrypt);
    if (!cipher) return false;
  }
  std::vector<uint8_t> buffer(kChunk);
  for (uint64_t done = 0; done < e.packedSize;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, e.packedSize - done));
    if (archive.ReadAt(e.dataOffset + static_cast<int64_t>(done), buffer.data(), n) != n)
      return false;
    if (cipher) cipher->Process(buffer.data(), n);
    out.Write(std::string_view(reinterpret_cast<const char*>(buffer.data()), n));
    if (out.WriteError() != 0) return false;
    done += n;
  }
  return true;
}

}  // namespace

bool WriteDecryptedCopy(platform::File& archive, const ArchiveContents& contents,
                        const ArchiveEntry& entry, const std::string& password,
                        const std::filesystem::path& target, int& copyIndex) {
  auto out = platform::File::OpenHost(target, platform::OpenMode::WriteText);
  if (!out) return false;
  std::vector<uint8_t> main = {
      0, 0, 0x73, static_cast<uint8_t>(contents.solid ? 0x08 : 0), 0, 13, 0, 0, 0, 0, 0, 0, 0};
  // The length is given because the signature ends in a zero byte, which a plain C string would
  // lose.
  out->Write(std::string("Rar!\x1A\x07\x00", 7));
  out->Write(WithCrc(main));
  bool ok = true;
  copyIndex = 0;
  for (const ArchiveEntry& e : contents.entries) {
    if (!ok || e.index > entry.index) break;
    if (!contents.solid && e.index != entry.index) continue;
    auto header = PlainHeader(archive, e);
    if (header) out->Write(*header);
    ok = header && CopyData(archive, e, password, *out);
    // A solid copy holds the entries from the first on, so the index stays the same; otherwise the
    // entry stands alone at 0.
    copyIndex = contents.solid ? e.index : 0;
  }
  std::vector<uint8_t> end = {0, 0, 0x7B, 0x00, 0x40, 7, 0};
  if (ok) out->Write(WithCrc(end));
  // Closed here: a close can still report a write that was lost.
  return out->Close() && ok;
}

}  // namespace zub::rar
