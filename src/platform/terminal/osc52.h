// The OSC 52 sequence, by which a program sets the terminal's clipboard: ESC ]
// 52 ; c ; the text in base64 ; BEL. tmux takes it with "set-clipboard on" and
// passes it on to the terminal outside. Base64 leaves no byte of the text that
// the terminal could read as a control, whatever the lines hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zub::platform {

// Standard base64 (RFC 4648) with "=" padding.
std::string Base64(std::string_view bytes);

// The sequence that puts the lines (CP437) on the clipboard as UTF-8.
std::string Osc52Sequence(const std::vector<std::string>& cp437Lines);

}  // namespace zub::platform
