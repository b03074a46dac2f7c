// HTML character references, which some cheat files carry in their names and
// descriptions ("Pok&eacute;mon", "&quot;", "&#233;", "&#xE9;").
#pragma once

#include <string>
#include <string_view>

namespace zub::writer {

// `text` with every reference that ends in ";" and names a character written as
// that character in UTF-8; anything else, an unknown name too, stays as it is.
std::string DecodeHtmlEntities(std::string_view text);

}  // namespace zub::writer
