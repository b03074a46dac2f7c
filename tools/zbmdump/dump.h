// The reports of zbmdump. Each writes to `out` and returns the exit status: 0
// when the module held what was asked for, 1 when it did not.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/files.h"

namespace zub::zbmdump {

// Every directory entry: name, position and size fields, and what it is.
int DumpDirectory(platform::File& module, std::ostream& out);

// The 72-byte records of an index member.
int DumpIndex(platform::File& module, const std::string& memberName, std::ostream& out);

// The nine-line cheat groups at cheat list position `position`, as the program
// reads them.
int DumpCheats(const std::string& path, int32_t position, int count, std::ostream& out);

// The cheat list of record `record` (from 0) of an index member.
int DumpCheatsOfRecord(platform::File& module, const std::string& path,
                       const std::string& memberName, int32_t record, std::ostream& out);

// A member's text, converted for the terminal: a stored member from its position up
// to its size (or to the directory when the size field does not fit), a member
// packed in the archive part unpacked first.
int DumpText(platform::File& module, const std::string& path, const std::string& memberName,
             std::ostream& out);

// A member's bytes exactly as they are (stored or unpacked), nothing converted;
// messages go to `err`.
int DumpRaw(platform::File& module, const std::string& path, const std::string& memberName,
            std::ostream& out, std::ostream& err);

}  // namespace zub::zbmdump
