// The bytes of one module member: read where it is stored, or unpacked from the
// module's archive part with the archive password into a private scratch folder
// that is gone again when the call returns.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "modules/module_file.h"
#include "platform/files.h"

namespace zub::zbmdump {

// A stored member's bytes run to its size field when that fits, else to the
// directory (or the file's end), as the program reads them. A member packed in the
// archive part (position -2, its archive entry numbered by the size field) is
// unpacked. Nothing, with the reason in `error`, when neither gives bytes.
std::optional<std::string> MemberBytes(platform::File& module, const std::string& modulePath,
                                       const modules::DirectoryEntry& entry, std::string& error);

// The members of one module read many at a time: the directory is read once,
// and packed members are unpacked one by one through the archive's entry index,
// both kept in a private scratch folder that goes with the object. Members are
// found as FindMember finds them and read as MemberBytes reads them.
class ModuleMembers {
 public:
  explicit ModuleMembers(std::string modulePath);
  ~ModuleMembers();
  ModuleMembers(const ModuleMembers&) = delete;
  ModuleMembers& operator=(const ModuleMembers&) = delete;

  // The bytes of member `name` (any case), or nothing with the reason in `error`.
  std::optional<std::string> Bytes(const std::string& name, std::string& error);

 private:
  class Scratch;
  std::string modulePath_;
  std::optional<platform::File> module_;
  modules::MemberDirectory directory_;
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace zub::zbmdump
