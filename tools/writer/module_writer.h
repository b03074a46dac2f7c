// ModuleWriter builds module files (*.ZBM) byte for byte: an optional archive part
// at offset 0, members stored as they are, and the directory with its trailer at
// the end. The same calls always give the same bytes.
//
// Layout of what Build() returns, in order:
//   - the archive part (raw bytes handed to SetArchive), or kLeadSize zero bytes
//     when there is none, so that no member starts at offset 0;
//   - the data of AddText / AddLines / AddIndex / AddCheatList / AddData, in the
//     order of the calls (index members are moved on to a multiple of 72 bytes);
//   - zero bytes up to a multiple of 32, then the directory: the magic entry
//     (unless SetMagic("")), the entries in the order of the calls, and a closing
//     entry with the empty name whose position field is the directory's first
//     block number N, so the file's last 8 bytes are the trailer.
//
// Example:
//   ModuleWriter w;                                   // or ModuleWriter w(rarBytes);
//   w.AddLines("[System]", {"PSX"});
//   int32_t p = w.AddCheatList({{"", "tips", "Tipps", "Tips", "1", "0", "B", "", ""}});
//   w.AddText("tips", "~E\r\nPress Start.\r\n");
//   w.AddIndex("index", {MakeEntryRecord({.name = "Some Game", .cheatListPosition = p,
//                                         .cheats = 1})});
//   w.WriteTo(dir + "/user1.zbm");                    // or std::string bytes = w.Build();
//
// A module too large to hold in memory is streamed instead: the caller writes
// the archive part itself, then makes ModuleWriter(archiveSize, sink), whose
// members go to the sink as they are added and whose Finish() writes the
// directory after them. The bytes are those Build() would give.
//
// Readers of text members read on to the end of the file: whatever follows a
// member (other members, the directory) is what they see after its last line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "state/cycle.h"
#include "state/index_record.h"

namespace zub::writer {

using state::CheatRow;
using state::IndexRecordBytes;

// The fields of an entry record of an index member (a game).
struct EntryRecord {
  std::string name;               // cut to 63 characters
  int32_t cheatListPosition = 0;  // what AddCheatList returned
  int status = 0;                 // 0 regular, 1-99 new
  int language = 3;               // 1 German only, 2 English only, 3 both
  int cheats = 0;                 // number of nine-line groups
  uint8_t inUse = 1;              // 0 marks an unused record
};
IndexRecordBytes MakeEntryRecord(const EntryRecord& e);

// A game's cheat list as AddCheatList stores it: nine CR LF lines per group.
// Fields must not hold CR or LF (throws std::invalid_argument).
std::string CheatListText(const std::vector<CheatRow>& groups);
// One group of nine fields in that form, appended to `out`.
void AppendCheatListGroup(std::string& out, const std::array<std::string_view, 9>& fields);
// The cheat list position an entry record gives for a cheat list stored at `offset`.
int32_t CheatListPosition(int32_t offset);

class ModuleWriter {
 public:
  static constexpr int kLeadSize = 8;
  using Sink = std::function<void(std::string_view)>;

  ModuleWriter() = default;
  // A module whose archive part (a RAR archive) is `archive`.
  explicit ModuleWriter(std::string archive);
  // A module streamed to `sink` after an archive part of `archiveSize` bytes
  // the caller has written (0: none; the lead bytes are then written first).
  ModuleWriter(int64_t archiveSize, Sink sink);

  // Sets the archive part; only before anything else is added, since every
  // offset depends on it (throws std::logic_error otherwise).
  void SetArchive(std::string archive);
  // The name of the directory's first entry, "ZUB98 Module v2.1" by default. ""
  // leaves it out, for modules that place it themselves with AddEntry.
  void SetMagic(std::string name);

  // Bytes stored at the next offset without a directory entry; returns the offset.
  int32_t AddData(std::string_view bytes);
  // A member stored as it is: position field = its offset, size field = its
  // length. Returns the offset.
  int32_t AddText(const std::string& name, std::string_view bytes);
  // A text member of lines, each ended by CR LF.
  int32_t AddLines(const std::string& name, const std::vector<std::string>& lines);
  // An index member: the records from an offset that is a multiple of 72;
  // position field R (the first record number), size field the record count.
  // Returns R.
  int32_t AddIndex(const std::string& name, const std::vector<IndexRecordBytes>& records);
  // A game's cheat list (CheatListText) without a directory entry. Returns the
  // cheat list position for the entry record (CheatListPosition of its offset).
  int32_t AddCheatList(const std::vector<CheatRow>& groups);
  // A text cheat packed in the archive part as the file named `archiveNumber`.
  void AddPacked(const std::string& name, int32_t archiveNumber);
  // `count` text cheats packed as the files numbered first, first + 1, ...:
  // the members `prefix` + number, in that order.
  void AddPackedNumbered(const std::string& prefix, int32_t first, int32_t count);
  // Any directory entry, in the order of the calls.
  void AddEntry(const std::string& name, int32_t position, int32_t size);

  // The offset the next data will get.
  int64_t NextOffset() const;

  // The whole module; not for a streamed one (throws std::logic_error).
  std::string Build() const;
  // Writes Build() to a file (DOS or host path); throws std::runtime_error.
  void WriteTo(const std::string& path) const;
  // A streamed module's directory, written to the sink.
  void Finish();

 private:
  struct Entry {
    std::string name;  // of a numbered run: the prefix
    int32_t position;
    int32_t size;          // of a numbered run: the first number
    int32_t numbered = 0;  // > 0: a run of that many packed members
  };
  int32_t Offset32(int64_t offset) const;
  void Put(std::string_view bytes);
  void PadTo(int64_t multiple);
  // Zero bytes up to a multiple of 32, the directory and its closing entry, in
  // pieces to `to`; `end` is where the members end.
  void WriteDirectory(int64_t end, const Sink& to) const;

  std::string front_ = std::string(kLeadSize, '\0');
  std::string body_;
  Sink sink_;                  // set: streamed, body_ stays empty
  int64_t streamedFront_ = 0;  // the archive part of a streamed module
  int64_t streamed_ = 0;       // the bytes given to the sink
  std::string magic_ = "ZUB98 Module v2.1";
  std::vector<Entry> entries_;
};

}  // namespace zub::writer
