// The console's layers spell the text helpers console::; they live in the
// platform layer, the lowest one that compares names.
#pragma once

#include "platform/ascii_text.h"

namespace zub::console {

using platform::EqualAZ;
using platform::FoldAZ;
using platform::IsBlankOrTab;
using platform::LowerAZ;
using platform::TrimBlanks;
using platform::TrimBlanksAndTabs;
using platform::TrimTrailingBlanks;
using platform::UpperAZ;

}  // namespace zub::console
