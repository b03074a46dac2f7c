// CP437 module text for a UTF-8 terminal.
#pragma once

#include <string>
#include <string_view>

namespace zub::zbmdump {

// One line or name: every code as its CP437 character, tabs kept.
std::string ShowCp437(std::string_view cp437);

// A text of lines: CR LF, a lone CR and a lone LF each end a line ("\n").
std::string ShowCp437Lines(std::string_view cp437);

// ShowCp437 cut or padded with blanks to `width` characters.
std::string Column(std::string_view cp437, size_t width);

}  // namespace zub::zbmdump
