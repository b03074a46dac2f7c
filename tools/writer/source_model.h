// What the source tree of a database describes, after parsing and checking: the
// platforms, the modules with their games and cheats, texts and menus, and the
// update archives. All texts are CP437.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zub::writer {

enum class CheatKind { Text = 1, Binary = 2, Html = 3, Link = 4, Note = 5, Scroll = 6 };

inline bool IsTextKind(CheatKind k) {
  return k == CheatKind::Text || k == CheatKind::Note || k == CheatKind::Scroll;
}

struct SourceCheat {
  int line = 0;  // of its "===" line
  CheatKind kind = CheatKind::Text;
  std::string language;  // "E", "G", "B", "M" or ""
  std::string titleEnglish, titleGerman;
  std::string descriptionEnglish, descriptionGerman;
  int updated = 0;
  std::string folder;             // binary and HTML cheats
  std::string url;                // hyperlinks
  std::string member;             // text cheats: the member name, "" for one made by the packer
  bool packed = true;             // text cheats: in the archive part, or stored as they are
  std::string externalModule;     // set: the data lives in that file, not built here
  std::string externalData;       // with externalModule: field 1 as written
  std::vector<std::string> body;  // text cheats: the lines
};

struct SourceGame {
  std::string path;
  std::string name;
  int language = 3;  // 1 German only, 2 English only, 3 both
  int status = 0;    // 0 regular, 1-99 new
  std::vector<SourceCheat> cheats;
};

enum class ModuleKind { Index, User, News, Support, PatchList, Resources };

struct ResourceEntry {
  int line = 0;
  int number = 0;
  std::string english, german, note;
};

struct MenuText {
  std::string member;  // without the marking character
  std::vector<std::string> lines;
};

struct FolderFile {
  std::string name;  // CP437, 8.3
  std::string data;
};

// The files of a binary or HTML cheat, stored in the archive part as "name\file".
struct SourceFolder {
  std::string name;
  std::vector<FolderFile> files;
};

struct DateTime {
  int year = 1998, month = 1, day = 1, hour = 0, minute = 0;
};

struct SourceModule {
  std::string folder;  // host path of its source folder
  ModuleKind kind = ModuleKind::Index;
  std::string file;  // output file name
  DateTime date;
  // Index modules.
  std::string compDate, issueEnglish, issueGerman, shortEnglish, shortGerman;
  // User modules: the platform key of "[System]", empty for none; the line it is
  // on; whether the module brings a platform the platform list lacks on purpose.
  std::string system;
  int systemLine = 0;
  bool newPlatform = false;
  // Index and user modules.
  std::vector<SourceGame> games;
  std::vector<SourceFolder> folders;  // those the cheats name, in order of first use
  // News and support.
  std::vector<std::string> menuLines;
  std::vector<MenuText> menuTexts;
  // Patch list.
  std::vector<std::string> patchLines;
  // Resource module.
  std::vector<ResourceEntry> resources;
  std::string fontPath;  // host path, "" for none
};

struct SourcePlatform {
  int line = 0;
  std::string key, german, english, indexModule;
};

struct SourceUpdate {
  std::string folder;
  std::string file;
  DateTime date;
  std::vector<SourceModule> modules;
};

}  // namespace zub::writer
