/*
 * Writes RAR archives whose files are stored without compression, encrypted on request. An archive
 * is the marker and archive header, then one header with its data per member, then an end block;
 * each block header opens with the low 16 bits of its own CRC-32. WriteRarArchive does it all in
 * memory, while RarArchiveStart, AppendStoredFileHeader and RarArchiveEnd let a caller write the
 * same parts in that order around data of its own.
 */
#include "writer/rar_writer.h"

#include "platform/byte_codec.h"
#include "platform/crc32_table.h"
#include "rar/entry_cipher.h"
#include "rar/rar_crypto.h"

namespace zub::writer {
namespace {

namespace rar = zub::rar;

constexpr char kMarker[] = "Rar!\x1A\x07\x00";
constexpr uint16_t kLongBlock = 0x8000;
constexpr uint16_t kFolderFlags = 0x00E0;
constexpr uint16_t kEncrypted = 0x0004;
constexpr uint16_t kSalted = 0x0400;

using platform::bytes::Append16;
using platform::bytes::Append32;

// A block from its type onwards, given the CRC of that part in front.
std::string Block(const std::string& body) {
  std::string block;
  Append16(block, static_cast<uint16_t>(platform::Crc32(body)));
  return block + body;
}

// The 7 also counts the CRC that Block puts in front later: 2 bytes of CRC, 1 of type, 2 of flags
// and 2 of size. Six bytes of `rest` give 13.
std::string BlockBody(uint8_t type, uint16_t flags, const std::string& rest) {
  std::string body(1, static_cast<char>(type));
  Append16(body, flags);
  Append16(body, static_cast<uint16_t>(7 + rest.size()));
  return body + rest;
}

// Appends the header of a file block, from its CRC on: a stored file of
// `packedSize` bytes (`unpackedSize` before padding for the cipher).
void AppendFileHeader(std::string& out, std::string_view name, uint16_t flags, uint32_t packedSize,
                      uint32_t unpackedSize, uint32_t fileCrc, uint32_t dosTime, uint8_t version,
                      bool folder, const rar::Salt* salt) {
  const size_t start = out.size();
  // 25 is the sum of the fixed fields from packedSize to the attributes: a five-letter name
  // without salt gives 30 and a header size of 37.
  const size_t rest = 25 + name.size() + (salt ? salt->size() : 0);
  out.append(2, '\0');  // the CRC, once the rest is there
  out.push_back(static_cast<char>(0x74));
  Append16(out, flags);
  Append16(out, static_cast<uint16_t>(7 + rest));
  Append32(out, packedSize);
  Append32(out, unpackedSize);
  out.push_back(0);  // host: DOS
  Append32(out, fileCrc);
  Append32(out, dosTime);
  out.push_back(static_cast<char>(version));  // version needed
  out.push_back(0x30);                        // stored
  Append16(out, static_cast<uint16_t>(name.size()));
  Append32(out, folder ? 0x10 : 0x20);
  out += name;
  if (salt) out.append(reinterpret_cast<const char*>(salt->data()), salt->size());
  // The CRC covers the header after its own two bytes; counting from `start` matters because `out`
  // may already hold other blocks.
  const auto crc = static_cast<uint16_t>(platform::Crc32(std::string_view(out).substr(start + 2)));
  out[start] = static_cast<char>(crc & 0xFF);
  out[start + 1] = static_cast<char>(crc >> 8);
}

std::string FileBlock(const RarMember& member, const std::string& password, rar::CipherKind cipher,
                      const rar::Salt& archiveSalt) {
  std::string data = member.isFolder ? std::string() : member.data;
  // CRC and size are taken before padding and encryption, so that a reader can cut the padding off
  // and check the decrypted bytes.
  uint32_t fileCrc = member.isFolder ? 0 : platform::Crc32(data);
  uint32_t unpackedSize = static_cast<uint32_t>(data.size());
  uint16_t flags = kLongBlock | (member.isFolder ? kFolderFlags : 0);
  bool encrypt = !password.empty() && !member.isFolder && member.encrypt;
  bool salted = encrypt && cipher == rar::CipherKind::Aes;
  rar::Salt salt{};
  if (encrypt) {
    flags |= kEncrypted | (salted ? kSalted : 0);
    if (salted) salt = archiveSalt;
    size_t unit = rar::CipherBlockSize(cipher);
    // Rounds up to whole cipher blocks: with 16-byte blocks, 20 bytes become 32 while unpackedSize
    // stays 20. Empty data stays empty.
    data.resize((data.size() + unit - 1) / unit * unit, '\0');
    rar::MakeEntryCipher(cipher, password, salt, rar::CipherDirection::Encrypt)
        ->Process(reinterpret_cast<uint8_t*>(data.data()), data.size());
  }
  std::string block;
  AppendFileHeader(block, member.name, flags, static_cast<uint32_t>(data.size()), unpackedSize,
                   fileCrc, member.dosTime, encrypt ? rar::VersionForCipher(cipher) : 20,
                   member.isFolder, salted ? &salt : nullptr);
  return block + data;
}

}  // namespace

std::string RarArchiveStart() {
  // The length is given because the marker ends in a zero byte, which would be lost if it were
  // read as a C string.
  return std::string(kMarker, 7) + Block(BlockBody(0x73, 0, std::string(6, '\0')));
}

void AppendStoredFileHeader(std::string& out, std::string_view name, uint32_t size, uint32_t crc,
                            uint32_t dosTime) {
  // Stored and unencrypted, so both sizes are the same; the caller must append exactly `size`
  // bytes with this CRC next.
  AppendFileHeader(out, name, kLongBlock, size, size, crc, dosTime, 20, false, nullptr);
}

std::string RarArchiveEnd() { return Block(BlockBody(0x7B, 0x4000, {})); }

std::string WriteRarArchive(const std::vector<RarMember>& members, const std::string& password,
                            rar::CipherKind cipher) {
  std::string out = RarArchiveStart();
  // One salt for the whole archive, from everything it holds: the key is then
  // derived once, not once a member. Without a password no salt is written.
  rar::Salt salt{};
  if (!password.empty()) {
    std::string digests;
    for (const RarMember& member : members) {
      // The zero byte keeps name and data apart: "ab" with "c" and "a" with "bc" would otherwise
      // give the same input.
      const rar::Salt own = rar::SaltFromContent(member.name + '\0' + member.data);
      digests.append(reinterpret_cast<const char*>(own.data()), own.size());
    }
    salt = rar::SaltFromContent(digests);
  }
  for (const RarMember& member : members) out += FileBlock(member, password, cipher, salt);
  return out + RarArchiveEnd();
}

}  // namespace zub::writer
