#include "location/resource_loading.h"

#include <array>
#include <cstdint>

#include "console/console.h"
#include "console/message_box.h"
#include "console/resource_texts.h"
#include "console/screen_layer.h"
#include "console/write_error_box.h"
#include "location/file_location.h"
#include "platform/byte_codec.h"

namespace zub::location {
namespace {

constexpr int kLastNumber = console::kLastResourceNumber;
constexpr int kEntrySize = console::kResourceEntrySize;
constexpr int64_t kTextsStart = (kLastNumber + 1) * kEntrySize + 1;
constexpr size_t kHeaderSize = 11;
constexpr uint16_t kEndMark = 0x2A2A;    // "****"
constexpr int kMaxStoredLength = 32767;  // the index holds a signed 16-bit length
constexpr const char* kFontModule = "ZUB98DOS.ZBM";
constexpr size_t kFontSize = 3072;

uint16_t Word(const std::string& bytes, size_t at) {
  return platform::bytes::Load16(platform::bytes::Data(bytes) + at);
}

int32_t Member(state::Cycle& c, const std::string& module, std::string member) {
  int32_t size = 0;
  return c.LookupMember(module, member, size);
}

bool OpenScratchFile(platform::Machine& m, state::Cycle& c) {
  if (c.ResourceFile && c.ResourceFile->IsOpen()) return true;
  // Rebuilt at every start, from a new file of the user's alone.
  c.ResourceFile = platform::BufferedFile::Open(m.drives, c.WorkDir + "~zub_res.tmp",
                                                platform::OpenMode::NewScratch);
  return c.ResourceFile.has_value();
}

void Warn(platform::Machine& m, state::Cycle& c, std::string text) {
  console::MessageBoxArgs box{.text = std::move(text),
                              .foreground = c.ColorTable[state::color::kAlert].fg,
                              .background = c.ColorTable[state::color::kAlert].bg,
                              .style = 2,
                              .width = 60,
                              .mode = console::MessageBoxMode::OneKey,
                              .title = "*** WARNING - FILE MISSING ***",
                              .footer = "Press any key to continue"};
  console::MessageBox(m, c, box);
}

// The version field as a number, read like BASIC's VAL: blanks, then digits.
int VersionOf(const std::string& header) {
  int value = 0;
  size_t i = 8;
  while (i < kHeaderSize && header[i] == ' ') ++i;
  for (; i < kHeaderSize && header[i] >= '0' && header[i] <= '9'; ++i)
    value = value * 10 + header[i] - '0';
  return value;
}

// The member's records from `data` (the module from the member's first byte to
// the end of the file) into an index and the texts appended after `base`.
void CollectTexts(const std::string& data, std::string& index, std::string& texts, int64_t base) {
  size_t at = kHeaderSize;
  while (data.size() - at >= 2) {
    const uint16_t number = Word(data, at);
    if (data.size() - at < 4) break;  // cut short after the number
    const uint16_t length = Word(data, at + 2);
    if (number == kEndMark && length == kEndMark) break;
    at += 4;
    if (data.size() - at < length) break;  // a text running past the end of the file
    if (number <= kLastNumber && length <= kMaxStoredLength) {
      // A later record of the same number replaces the earlier entry.
      uint8_t* entry = platform::bytes::Data(index) + number * kEntrySize;
      platform::bytes::Store32(entry, static_cast<uint32_t>(base + texts.size() + 1));
      platform::bytes::Store16(entry + 4, length);
      texts.append(data, at, length);
    }
    at += length;
  }
}

// The member's bytes up to the end of the module file, or "" when the member is
// missing or its header does not match.
std::string ReadResourceMember(platform::Machine& m, state::Cycle& c,
                               const std::string& modulePath) {
  const int32_t offset = Member(c, modulePath, "zub98dos.res");
  if (offset <= 0) return "";
  auto module = platform::File::Open(m.drives, modulePath, platform::OpenMode::ReadBinary);
  if (!module || module->Size() <= offset) return "";
  std::string data(static_cast<size_t>(module->Size() - offset), '\0');
  data.resize(module->ReadAt(offset, data.data(), data.size()));
  if (data.size() < kHeaderSize || data.compare(0, 8, "ZUB98DOS") != 0) return "";
  const int version = VersionOf(data);
  if (version != 50 && version != 100) return "";
  return data;
}

// The font bytes and where they came from, by the search order of the font.
struct FontSource {
  std::string file;
  int32_t offset = 0;
};

bool FindFont(platform::Machine& m, state::Cycle& c, FontSource& found) {
  // The module where the resource texts are found too: on the search paths, not
  // only in the current directory.
  std::string module = LocateFile(m, c, kFontModule);
  if (module.empty()) module = kFontModule;
  for (const char* member : {"zub98dos.fnt", "fonts.org"}) {
    if (const int32_t offset = Member(c, module, member); offset != 0) {
      found = {module, offset};
      return true;
    }
  }
  for (const char* file : {"zub98dos.fnt", "fonts.org"}) {
    if (FileExists(m.drives, file)) {
      found = {file, 0};
      return true;
    }
  }
  return false;
}

std::string ReadFont(platform::Machine& m, state::Cycle& c, const FontSource& source) {
  std::string path = source.file;
  int notFound = 1;  // with the not-found prompt
  FindFile(m, c, path, notFound);
  if (path.empty()) return "";
  auto file = platform::File::Open(m.drives, path, platform::OpenMode::ReadBinary);
  if (!file) return "";
  std::string glyphs(kFontSize, '\0');
  glyphs.resize(file->ReadAt(source.offset, glyphs.data(), kFontSize));
  return glyphs.size() == kFontSize ? glyphs : "";
}

void SetFontPalette(platform::Machine& m, const state::Cycle& c) {
  console::SetPaletteRegister(m, 13, 11);
  console::SetPaletteRegister(m, 12, 36);
  console::SetPaletteRegister(m, 9, 61);
  console::SetPaletteRegister(m, 6, 56);
  if (!c.PaletteFlag) return;
  static constexpr std::array<std::array<int, 3>, 16> kDac = {{
      {0, 0, 0},
      {0, 0, 42},
      {0, 32, 42},
      {0, 42, 63},
      {32, 0, 20},
      {42, 0, 42},
      {42, 42, 21},
      {42, 42, 63},
      {21, 21, 42},
      {0, 0, 63},
      {0, 63, 63},
      {0, 63, 63},
      {63, 0, 63},
      {42, 0, 63},
      {56, 56, 32},
      {42, 42, 63},
  }};
  for (int i = 0; i < 16; ++i) console::SetDacColor(m, i, kDac[i][0], kDac[i][1], kDac[i][2]);
  for (int i = 0; i < 16; ++i) console::SetPaletteRegister(m, i, i);
}

}  // namespace

void LoadResourceTexts(platform::Machine& m, state::Cycle& c) {
  if (!OpenScratchFile(m, c)) return;
  // One blank, then FFh up to and including the spare byte: every entry starts
  // with length -1.
  std::string index(static_cast<size_t>(kTextsStart), '\xFF');
  index[0] = ' ';
  // A block the file refuses still reads back from memory; the Flush after the
  // texts reports it.
  c.ResourceFile->WriteAt(0, index.data(), index.size());

  std::string modulePath = kResourceModule;
  int notFound = 0;  // quietly
  FindFile(m, c, modulePath, notFound);
  if (modulePath.empty()) {
    Warn(m, c,
         std::string("Warning! Data file '") + kResourceModule +
             "' not found! You won't have any resource texts and some texts in the program "
             "will be unavailable! Please install the data file as soon as possible.");
    return;
  }
  const std::string data = ReadResourceMember(m, c, modulePath);
  if (data.empty()) return;
  const int64_t base = std::max(c.ResourceFile->Size(), kTextsStart);
  std::string texts;
  CollectTexts(data, index, texts, base);
  // Texts the disk refused are still read from memory for this run.
  c.ResourceFile->WriteAt(base, texts.data(), texts.size());
  c.ResourceFile->WriteAt(0, index.data(), index.size());
  if (!c.ResourceFile->Flush()) {
    console::ShowWriteError(m, c, "The interface texts", c.WorkDir + "~zub_res.tmp",
                            c.ResourceFile->WriteError(), "They are kept in memory.");
  }
}

namespace {

// A terminal shows its own rows, whatever the font: the screen takes them (from
// 24 to 60) and follows the terminal's size, unless the 33-row screen is kept.
void FollowTerminalRows(platform::Machine& m, const state::Cycle& c) {
  const int hostRows = m.backend->HostTextSize().rows;
  m.rowsFollowHost = hostRows > 0 && c.FixedHeight == 0;
  if (m.rowsFollowHost) console::SetScreenRows(m, console::RowsForHost(hostRows));
}

}  // namespace

void SetupScreenFont(platform::Machine& m, state::Cycle& c) {
  console::SetTextMode(m, 50);
  FontSource source;
  const std::string glyphs = FindFont(m, c, source) ? ReadFont(m, c, source) : "";
  if (glyphs.empty()) {
    Warn(m, c,
         console::ResourceText(
             c, 130,
             "Warning! Data file 'ZUB98DOS.ZBM' not found! You won't have the 33 line "
             "mode, but 43 line mode instead. This looks horrible, so: Please install "
             "the data file as soon as possible."));
    console::SetTextMode(m, 43);
  } else {
    console::LoadTextFont(
        m, std::span(reinterpret_cast<const uint8_t*>(glyphs.data()), glyphs.size()));
    SetFontPalette(m, c);
  }
  FollowTerminalRows(m, c);
  c.ScreenHeight = console::ScreenRows(m);
}

}  // namespace zub::location
