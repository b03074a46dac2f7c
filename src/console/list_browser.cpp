#include "console/list_browser.h"

#include "console/console.h"

// Not built yet: the list waits for Enter or Esc and returns the selection or -1.
namespace zub::console {

void ListBrowser(platform::Machine& m, Cycle&, ListBrowserArgs& args) {
  for (;;) {
    int code = KeyCode(ReadKey(m));
    if (code == 13) {
      args.Result = args.Selected;
      return;
    }
    if (code == 27) {
      args.Result = -1;
      return;
    }
  }
}

int EntryColor(platform::Machine&, Cycle&, int, int, int defaultColor) { return defaultColor; }

}  // namespace zub::console
