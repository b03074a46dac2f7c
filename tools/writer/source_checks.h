// Value checks of the source format shared by its files.
#pragma once

#include <string>

#include "writer/block_file.h"
#include "writer/source_model.h"

namespace zub::writer {

bool IsFolderName(const std::string& name);  // 1-8 of A-Z a-z 0-9 _ -
bool IsMemberName(const std::string& name);  // 1-23 characters, no outer blanks

// A DOS 8.3 file name of letters, digits and _ - ! ~ (base 1-8, extension 0-3).
bool IsDosFileName(const std::string& name);

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM" (years 1980-2107); the default when missing.
DateTime ParseDate(const HeaderFields& f, const std::string& key);

}  // namespace zub::writer
