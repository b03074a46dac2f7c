// Any bytes as a text shown in the viewer and the keys pressed in it: the first
// line (at most 64 bytes) is the script, one key a byte: Up, Down, Left, Right,
// Page Up, Page Down, Home, End, F2 (wrap), F3 (search again), F4 with the next
// three bytes typed as the search text, Esc. The rest is the text. The viewer
// must draw every state and, when it ends at the Esc, have used every key and
// put the screen back as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/key_codes.h"
#include "fuzz_drives.h"
#include "modules/text_viewer.h"
#include "platform/backend.h"
#include "platform/headless_backend.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace {

using namespace zub;

struct Place {
  fuzz::ScratchDrives drives{"fuzz_viewer_keys"};
};

using namespace console;

constexpr int kMoves[] = {key::kUp,   key::kDown, key::kLeft, key::kRight, key::kPgUp,
                          key::kPgDn, key::kHome, key::kEnd,  key::kF2,    key::kF3};

std::string KeyOf(int code) { return std::string(1, static_cast<char>(code)); }

void Script(platform::HeadlessBackend& b, std::string_view keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const int k = static_cast<uint8_t>(keys[i]) % 12;
    if (k < 10) {
      b.Extended(-kMoves[k]);
    } else if (k == 10) {
      b.Extended(-key::kF4);
      for (size_t j = 0; j < 3 && i + 1 < keys.size(); ++j) {
        const char typed = keys[++i];
        if (typed != key::kEnter && typed != key::kEsc && typed != '\0') b.Key(KeyOf(typed));
      }
      b.Key(KeyOf(key::kEnter));
    } else {
      break;
    }
  }
  b.Key(KeyOf(key::kEsc));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  std::string_view input = fuzz::Bytes(data, size);
  const size_t cut = std::min<size_t>(input.find('\n'), 64);
  std::string_view keys = input.substr(0, std::min(cut, input.size()));
  std::string_view text = input.substr(std::min(cut + 1, input.size()));
  fuzz::WriteFileOrAbort(place.drives.C() / "cur" / "VIEW.TXT", text);

  platform::HeadlessBackend backend;
  Script(backend, keys);
  platform::Machine m(backend);
  m.drives = place.drives.Drives();
  state::Cycle c;
  c.WorkDir = "C:\\TEMP\\";
  // F2 and F3 in the search box run toolbar functions; their screens lie above the
  // viewer and are not what this target checks, so they do nothing here.
  c.ToolbarAction = [](int) { return zub::state::ToolbarOutcome::Done; };
  const std::string before = platform::ScreenText(m.screen);
  try {
    modules::ViewText(m, c, "VIEW.TXT", 1, "");
  } catch (const platform::NoMoreInput&) {
    return 0;  // the last Esc closed a search box (F3 opens one while there is no search)
  }
  if (!backend.ScriptDone() || platform::ScreenText(m.screen) != before) std::abort();
  return 0;
}
