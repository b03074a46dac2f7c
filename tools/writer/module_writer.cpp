#include "writer/module_writer.h"

#include <stdexcept>

#include "modules/module_file.h"
#include "platform/byte_codec.h"
#include "platform/files.h"

namespace zub::writer {
namespace {

void AppendDirectoryEntry(std::string& out, std::string_view name, int32_t position, int32_t size) {
  std::string field(1 + modules::kMemberNameWidth, '\0');
  field[0] = static_cast<char>(name.size());
  name.copy(field.data() + 1, name.size());
  out += field;
  platform::bytes::Append32(out, static_cast<uint32_t>(position));
  platform::bytes::Append32(out, static_cast<uint32_t>(size));
}

void PadTo(std::string& out, int64_t base, int64_t multiple) {
  int64_t offset = base + static_cast<int64_t>(out.size());
  out.append(static_cast<size_t>((multiple - offset % multiple) % multiple), '\0');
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

ModuleWriter::ModuleWriter(std::string archive) { SetArchive(std::move(archive)); }

void ModuleWriter::SetArchive(std::string archive) {
  if (!body_.empty()) throw std::logic_error("the archive part must be set before any member");
  front_ = archive.empty() ? std::string(kLeadSize, '\0') : std::move(archive);
}

void ModuleWriter::SetMagic(std::string name) {
  CheckName(name);
  magic_ = std::move(name);
}

int64_t ModuleWriter::NextOffset() const {
  return static_cast<int64_t>(front_.size() + body_.size());
}

int32_t ModuleWriter::Offset32(int64_t offset) const {
  if (offset > INT32_MAX) throw std::length_error("module larger than 2 GiB");
  return static_cast<int32_t>(offset);
}

int32_t ModuleWriter::AddData(std::string_view bytes) {
  int32_t offset = Offset32(NextOffset());
  body_ += bytes;
  Offset32(NextOffset());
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
  PadTo(body_, static_cast<int64_t>(front_.size()), state::kIndexRecordSize);
  int32_t first = Offset32(NextOffset()) / state::kIndexRecordSize;
  for (const auto& r : records) body_.append(reinterpret_cast<const char*>(r.data()), r.size());
  Offset32(NextOffset());
  AddEntry(name, first, static_cast<int32_t>(records.size()));
  return first;
}

int32_t ModuleWriter::AddCheatList(const std::vector<CheatRow>& groups) {
  std::string text;
  for (const auto& group : groups) {
    for (size_t k = 0; k < CheatRow::kLines; ++k) {
      const std::string& field = group.Line(k);
      if (field.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("cheat field holds a line end: " + field);
      }
      text += field + "\r\n";
    }
  }
  return AddData(text) + 2;
}

void ModuleWriter::AddPacked(const std::string& name, int32_t archiveNumber) {
  AddEntry(name, -2, archiveNumber);
}

void ModuleWriter::AddEntry(const std::string& name, int32_t position, int32_t size) {
  CheckName(name);
  entries_.push_back({name, position, size});
}

std::string ModuleWriter::Build() const {
  std::string out = front_ + body_;
  PadTo(out, 0, modules::kDirectoryEntrySize);
  int32_t firstBlock =
      Offset32(static_cast<int64_t>(out.size())) / modules::kDirectoryEntrySize + 1;
  if (!magic_.empty()) AppendDirectoryEntry(out, magic_, 0, 0);
  for (const auto& e : entries_) AppendDirectoryEntry(out, e.name, e.position, e.size);
  AppendDirectoryEntry(out, "", firstBlock, 0);
  Offset32(static_cast<int64_t>(out.size()));
  return out;
}

void ModuleWriter::WriteTo(const std::string& path) const {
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
