/*
 * Lays out a module front to back and remembers a directory entry for each named member, so the
 * directory can be written last. Built and streamed modules share the same path: Put takes the
 * bytes, either into body_ or on to the sink, and NextOffset says where the next ones land. Build
 * and Finish both end in WriteDirectory, and Offset32 stops a module whose offsets no longer fit
 * the signed 32-bit fields.
 */
#include "writer/module_writer.h"

#include <stdexcept>
#include <type_traits>

#include "modules/module_file.h"
#include "platform/byte_codec.h"
#include "platform/files.h"

namespace zub::writer {
namespace {

// Gives 32 bytes: the length of the name, the name filled up with zeros to 23, then two 32-bit
// numbers. "index" gives 5, its five letters and 18 zeros. The name must fit, as CheckName
// ensures, since copy would otherwise write past the field.
void AppendDirectoryEntry(std::string& out, std::string_view name, int32_t position, int32_t size) {
  std::string field(1 + modules::kMemberNameWidth, '\0');
  field[0] = static_cast<char>(name.size());
  name.copy(field.data() + 1, name.size());
  out += field;
  platform::bytes::Append32(out, static_cast<uint32_t>(position));
  platform::bytes::Append32(out, static_cast<uint32_t>(size));
}

// The outer % turns a whole multiple into 0: with 72, offset 100 needs 44 bytes to reach 144, and
// offset 144 needs none.
size_t PaddingTo(int64_t offset, int64_t multiple) {
  return static_cast<size_t>((multiple - offset % multiple) % multiple);
}

void CheckName(const std::string& name) {
  if (name.size() > static_cast<size_t>(modules::kMemberNameWidth)) {
    throw std::invalid_argument("member name longer than 23 characters: " + name);
  }
}

}  // namespace

IndexRecordBytes MakeEntryRecord(const EntryRecord& e) {
  IndexRecordBytes r{};
  r[state::record::kInUse] = e.inUse;
  state::SetRecordName(r, e.name);
  state::SetRecordInt32(r, state::record::kPosition, e.cheatListPosition);
  r[state::record::kStatus] = static_cast<uint8_t>(e.status);
  r[state::record::kLanguage] = static_cast<uint8_t>(e.language);
  state::SetRecordInt16(r, state::record::kCount, static_cast<int16_t>(e.cheats));
  return r;
}

void AppendCheatListGroup(std::string& out, const std::array<std::string_view, 9>& fields) {
  static_assert(std::tuple_size_v<std::remove_reference_t<decltype(fields)>> == CheatRow::kLines);
  for (std::string_view field : fields) {
    // A group is nine lines and nothing else marks its end, so one extra line end would shift all
    // fields after it.
    if (field.find_first_of("\r\n") != std::string_view::npos) {
      throw std::invalid_argument("cheat field holds a line end: " + std::string(field));
    }
    out += field;
    out += "\r\n";
  }
}

std::string CheatListText(const std::vector<CheatRow>& groups) {
  std::string text;
  for (const auto& g : groups) {
    AppendCheatListGroup(text, {g.Line(0), g.Line(1), g.Line(2), g.Line(3), g.Line(4), g.Line(5),
                                g.Line(6), g.Line(7), g.Line(8)});
  }
  return text;
}

int32_t CheatListPosition(int32_t offset) { return offset + 2; }

ModuleWriter::ModuleWriter(std::string archive) { SetArchive(std::move(archive)); }

// front_ stays empty here, as the caller has written that part. Without an archive the eight zeros
// go through Put and count in streamed_, so the first member starts at 8 as in a built module.
ModuleWriter::ModuleWriter(int64_t archiveSize, Sink sink)
    : front_(), sink_(std::move(sink)), streamedFront_(archiveSize) {
  Offset32(archiveSize);
  if (archiveSize == 0) Put(std::string(kLeadSize, '\0'));
}

void ModuleWriter::SetArchive(std::string archive) {
  if (!body_.empty() || sink_) {
    throw std::logic_error("the archive part must be set before any member");
  }
  front_ = archive.empty() ? std::string(kLeadSize, '\0') : std::move(archive);
}

void ModuleWriter::SetMagic(std::string name) {
  CheckName(name);
  magic_ = std::move(name);
}

int64_t ModuleWriter::NextOffset() const {
  if (sink_) return streamedFront_ + streamed_;
  return static_cast<int64_t>(front_.size() + body_.size());
}

void ModuleWriter::Put(std::string_view bytes) {
  if (!sink_) {
    body_ += bytes;
    return;
  }
  sink_(bytes);
  streamed_ += static_cast<int64_t>(bytes.size());
}

void ModuleWriter::PadTo(int64_t multiple) {
  Put(std::string(PaddingTo(NextOffset(), multiple), '\0'));
}

int32_t ModuleWriter::Offset32(int64_t offset) const {
  if (offset > INT32_MAX) throw std::length_error("module larger than 2 GiB");
  return static_cast<int32_t>(offset);
}

int32_t ModuleWriter::AddData(std::string_view bytes) {
  int32_t offset = Offset32(NextOffset());
  // Checks the end as well before a byte is written, so a member that is too large throws and
  // leaves the module as it was.
  Offset32(NextOffset() + static_cast<int64_t>(bytes.size()));
  Put(bytes);
  return offset;
}

int32_t ModuleWriter::AddText(const std::string& name, std::string_view bytes) {
  CheckName(name);
  int32_t offset = AddData(bytes);
  AddEntry(name, offset, static_cast<int32_t>(bytes.size()));
  return offset;
}

int32_t ModuleWriter::AddLines(const std::string& name, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return AddText(name, text);
}

int32_t ModuleWriter::AddIndex(const std::string& name,
                               const std::vector<IndexRecordBytes>& records) {
  CheckName(name);
  PadTo(state::kIndexRecordSize);
  // The position is a record number, not an offset: data ending at 100 is padded to 144, and 144 /
  // 72 gives record 2.
  int32_t first = Offset32(NextOffset()) / state::kIndexRecordSize;
  Offset32(NextOffset() + static_cast<int64_t>(records.size()) * state::kIndexRecordSize);
  for (const auto& r : records) Put({reinterpret_cast<const char*>(r.data()), r.size()});
  AddEntry(name, first, static_cast<int32_t>(records.size()));
  return first;
}

int32_t ModuleWriter::AddCheatList(const std::vector<CheatRow>& groups) {
  return CheatListPosition(AddData(CheatListText(groups)));
}

void ModuleWriter::AddPacked(const std::string& name, int32_t archiveNumber) {
  AddEntry(name, -2, archiveNumber);
}

void ModuleWriter::AddPackedNumbered(const std::string& prefix, int32_t first, int32_t count) {
  if (count <= 0) return;
  // The run stays one entry until WriteDirectory spells it out. For numbers from 0 up the last
  // name is the longest, so checking it covers the run; 64 bits keep the sum from overflowing.
  CheckName(prefix + std::to_string(int64_t{first} + count - 1));
  entries_.push_back({prefix, -2, first, count});
}

void ModuleWriter::AddEntry(const std::string& name, int32_t position, int32_t size) {
  CheckName(name);
  entries_.push_back({name, position, size});
}

void ModuleWriter::WriteDirectory(int64_t end, const Sink& to) const {
  std::string out(PaddingTo(end, modules::kDirectoryEntrySize), '\0');
  const int64_t start = end + static_cast<int64_t>(out.size());
  // Blocks count from 1: members ending at 100 put the directory at 128, and 128 / 32 + 1 gives 5.
  int32_t firstBlock = Offset32(start) / modules::kDirectoryEntrySize + 1;
  int64_t count = 1 + (magic_.empty() ? 0 : 1);  // the closing entry and the magic one
  for (const auto& e : entries_) count += e.numbered > 0 ? e.numbered : 1;
  // The entries are counted beforehand so that a directory past the limit throws before `to` gets
  // anything.
  Offset32(start + count * modules::kDirectoryEntrySize);
  constexpr size_t kPiece = size_t{1} << 16;
  auto flush = [&](bool always) {
    if (always || out.size() >= kPiece) {
      to(out);
      out.clear();
    }
  };
  if (!magic_.empty()) AppendDirectoryEntry(out, magic_, 0, 0);
  for (const auto& e : entries_) {
    if (e.numbered == 0) {
      AppendDirectoryEntry(out, e.name, e.position, e.size);
      flush(false);
      continue;
    }
    for (int32_t k = 0; k < e.numbered; ++k) {
      AppendDirectoryEntry(out, e.name + std::to_string(e.size + k), -2, e.size + k);
      flush(false);
    }
  }
  AppendDirectoryEntry(out, "", firstBlock, 0);
  flush(true);
}

std::string ModuleWriter::Build() const {
  if (sink_) throw std::logic_error("a streamed module is finished, not built");
  std::string out = front_ + body_;
  WriteDirectory(static_cast<int64_t>(out.size()),
                 [&out](std::string_view piece) { out += piece; });
  return out;
}

void ModuleWriter::Finish() {
  if (!sink_) throw std::logic_error("only a streamed module is finished");
  // NextOffset is taken once, before Put moves it on with the directory's own bytes. Call Finish
  // once, after the last member.
  WriteDirectory(NextOffset(), [this](std::string_view piece) { Put(piece); });
}

void ModuleWriter::WriteTo(const std::string& path) const {
  // Built before the file is opened, so a module that is too large throws without touching the
  // path.
  std::string bytes = Build();
  std::string error;
  // A host path: C: is the host root, so it names itself (letter case aside).
  auto file =
      platform::File::Open(platform::DriveMap(), path, platform::OpenMode::WriteText, &error);
  if (!file) throw std::runtime_error("cannot create " + path + ": " + error);
  file->Write(bytes);
  if (!file->Close()) throw std::runtime_error("cannot write " + path);
}

}  // namespace zub::writer
