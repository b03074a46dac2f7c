// Any bytes as the "menuindex" member of the news and support modules and as the
// patch list member (or, with bit 7 of the first byte, as the whole module). The
// first byte picks the language. Reading stops at the member's end, never inside
// the directory; a menu holds at most 301 items, each a text without "|" or a
// line end and a member name of at most 23 characters; every patch list line
// becomes a table line with its bars in columns 15, 24 and 36.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "database/general_texts.h"
#include "fuzz_drives.h"
#include "fuzz_modules.h"
#include "modules/module_file.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "state/cycle.h"
#include "writer/module_writer.h"

namespace {

using namespace zub;

struct Place {
  fuzz::ScratchDrives drives{"fuzz_texts"};
};

const char* const kLanguages[] = {"E", "G", "B", ""};

void CheckMenu(platform::Machine& m, state::Cycle& c, std::string_view language) {
  std::string member = "menuindex";
  int32_t size = 0;
  int32_t position = modules::LookupMember(m, c, "news.zbm", member, size);
  auto file = platform::File::Open(m.drives, "news.zbm", platform::OpenMode::ReadText);
  if (!file || position <= 0) return;  // an empty module counts as missing (and is removed)
  int64_t end = database::TextMemberEnd(*file, position, size);
  if (end < position || end > std::max<int64_t>(file->Size(), position)) std::abort();
  if (!file->Seek(position)) return;
  auto items = database::ReadMenuItems(*file, end, language);
  if (items.size() > database::kMaxMenuItems) std::abort();
  for (const auto& item : items) {
    if (item.text.find_first_of("|\r\n") != std::string::npos) std::abort();
    if (item.member.size() > modules::kMemberNameWidth) std::abort();
    if (item.member.find_first_of("\r\n") != std::string::npos) std::abort();
  }
}

void CheckPatchList(platform::Machine& m, state::Cycle& c) {
  std::string member = "\xE1index";
  int32_t size = 0;
  int32_t position = modules::LookupMember(m, c, "news.zbm", member, size);
  auto file = platform::File::Open(m.drives, "news.zbm", platform::OpenMode::ReadText);
  if (!file || position <= 0) return;
  int64_t end = database::TextMemberEnd(*file, position, size);
  if (!file->Seek(position)) return;
  std::string line;
  while (file->Tell() < end && file->ReadLine(line)) {
    std::string out = database::PatchListLine(line);
    if (out.size() < 39 || out.find_first_of("\r\n") != std::string::npos) std::abort();
    for (size_t bar : {14, 23, 35}) {
      if (out.compare(bar, 2, "\xB3 ") != 0) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  if (size == 0) return 0;
  std::string module =
      fuzz::InputModule(data, size, [](writer::ModuleWriter& w, std::string_view rest) {
        w.AddText("menuindex", rest);
        w.AddText("\xE1index", rest);
        w.AddText("after", "~E\r\nAfter|after\r\n");
      });
  fuzz::WriteFileOrAbort(place.drives.C() / "cur" / "news.zbm", module);
  platform::Machine m;
  m.drives = place.drives.Drives();
  state::Cycle c;
  CheckMenu(m, c, kLanguages[data[0] & 3]);
  CheckPatchList(m, c);
  return 0;
}
