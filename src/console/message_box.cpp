#include "console/message_box.h"

#include "console/console.h"

// Not built yet: the text is written at the cursor and a question is answered no.
namespace zub::console {

void MessageBox(platform::Machine& m, Cycle&, MessageBoxArgs& args) {
  WriteLine(m, args.text);
  args.result = 0;
}

}  // namespace zub::console
