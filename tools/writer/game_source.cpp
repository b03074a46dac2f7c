/*
 * Turns the header lines and "===" blocks of one game file into a SourceGame. ParseGame reads the
 * entry's fields first, because the entry's language is the default for its cheats, and then has
 * ParseCheat build one cheat per block. There the kind is read before the data, since ReadData
 * decides by kind which fields are needed and which are refused. Mistakes are reported with the
 * file's path and mostly the line at fault.
 */
#include "writer/game_source.h"

#include <charconv>

#include "platform/ascii_text.h"
#include "writer/source_checks.h"

namespace zub::writer {
namespace {

const std::vector<std::string> kEntryKeys = {"name", "language", "new"};
const std::vector<std::string> kCheatKeys = {"type", "language", "title",   "title-en", "title-de",
                                             "desc", "desc-en",  "desc-de", "updated",  "folder",
                                             "url",  "member",   "packed",  "module",   "data"};

// The whole text must be the number: "", "12a", " 12", "+5" and values too big for an int give no
// result. "-5" is accepted, so callers check the range themselves.
std::optional<int> ParseNumber(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Gives 1 for German, 2 for English and 3 for both. CheatLanguage depends on these values, and the
// packer puts them in the entry record. The function ends in f.Fail without a return, so it relies
// on Fail never coming back.
int EntryLanguage(const HeaderFields& f) {
  std::string v = platform::LowerAZ(f.Require("language"));
  if (v == "english" || v == "e") return 2;
  if (v == "german" || v == "g") return 1;
  if (v == "both" || v == "b") return 3;
  f.Fail("language", "entry language '" + v + "' must be english, german or both");
}

// "yes" and "1" give the same status. Status 0 is reached only through "no" or a missing key; a
// written "0" is refused.
int EntryStatus(const HeaderFields& f) {
  std::string v = platform::LowerAZ(f.GetOr("new", "no"));
  if (v == "no") return 0;
  if (v == "yes") return 1;
  auto n = ParseNumber(v);
  if (!n || *n < 1 || *n > 99) f.Fail("new", "'new' is yes, no or a number from 1 to 99");
  return *n;
}

// The position in the list gives the kind, so the order of the names must follow the values of
// CheatKind: "link" is at index 3 and becomes 4, the same as writing "4".
CheatKind Kind(const HeaderFields& f) {
  static const std::vector<std::string> names = {"text", "binary", "html",
                                                 "link", "note",   "scroll"};
  std::string v = platform::LowerAZ(f.Require("type"));
  for (size_t i = 0; i < names.size(); ++i) {
    if (v == names[i] || v == std::to_string(i + 1)) return static_cast<CheatKind>(i + 1);
  }
  f.Fail("type",
         "unknown cheat type '" + v + "' (use text, binary, html, link, note, scroll or 1-6)");
}

// Without the key the cheat takes over the entry's language: 1 gives "G", 2 gives "E", 3 gives
// "B". "M" and the empty language ("none") are never derived and have to be written out.
std::string CheatLanguage(const HeaderFields& f, int entryLanguage) {
  if (!f.Has("language")) return entryLanguage == 1 ? "G" : entryLanguage == 2 ? "E" : "B";
  std::string v = platform::LowerAZ(f.Require("language"));
  if (v == "none") return "";
  if (v == "e" || v == "g" || v == "b" || v == "m")
    return std::string(1, static_cast<char>(v[0] - 32));
  f.Fail("language", "cheat language '" + v + "' must be E, G, B, M or none");
}

// "title" sets both languages; "title-en" / "title-de" set one each.
void BothLanguages(const HeaderFields& f, const std::string& key, std::string& english,
                   std::string& german) {
  if (f.Has(key) && (f.Has(key + "-en") || f.Has(key + "-de"))) {
    f.Fail(key, "give either '" + key + "' or '" + key + "-en' / '" + key + "-de', not both");
  }
  if (f.Has(key)) {
    english = german = f.Require(key);
    return;
  }
  // Neither form is compulsory: a language that isn't given stays empty, and with no key at all
  // both are empty without an error.
  english = f.GetOr(key + "-en", "");
  german = f.GetOr(key + "-de", "");
}

void Forbid(const HeaderFields& f, const std::string& key, const std::string& why) {
  if (f.Has(key)) f.Fail(key, "'" + key + "' " + why);
}

// Sorts the cheat into one of four cases, each with its own fields: data in another module, a
// text, a link, or a folder for binary and html. Fields of another case are refused, so a
// misplaced key is reported and not silently dropped.
void ReadData(const HeaderFields& f, const SourceBlock& b, SourceCheat& c) {
  const std::string path = f.path();
  // Tested before the kind, because a cheat of any kind, texts included, may have its data in
  // another module. Its text is then not in this file, hence no body.
  if (f.Has("module")) {
    c.externalModule = f.Require("module");
    c.externalData = f.GetOr("data", "");
    if (c.externalModule.empty()) f.Fail("module", "'module' needs a file name");
    if (b.hasBody) throw SourceError(path, b.bodyLine, "a cheat with 'module' has no text body");
    for (const char* k : {"folder", "url", "member", "packed"}) {
      Forbid(f, k, "does not go with 'module' (use 'data')");
    }
    return;
  }
  Forbid(f, "data", "needs 'module'");
  if (IsTextKind(c.kind)) {
    if (!b.hasBody) throw SourceError(path, b.line, "a text cheat needs a body after a '---' line");
    c.body = b.body;
    // An empty member is allowed when the key is missing; MemberNames in the packer then hands out
    // a name such as "t1". The length is checked only for a name that was given.
    c.member = f.GetOr("member", "");
    if (f.Has("member") && !IsMemberName(c.member)) {
      f.Fail("member", "member name '" + c.member + "' must have 1 to 23 characters");
    }
    std::string packed = platform::LowerAZ(f.GetOr("packed", "yes"));
    if (packed != "yes" && packed != "no") f.Fail("packed", "'packed' is yes or no");
    c.packed = packed == "yes";
    Forbid(f, "folder", "belongs to binary and html cheats");
    Forbid(f, "url", "belongs to link cheats");
    return;
  }
  if (b.hasBody)
    throw SourceError(path, b.bodyLine, "only text, note and scroll cheats have a body");
  Forbid(f, "member", "belongs to text cheats");
  Forbid(f, "packed", "belongs to text cheats");
  if (c.kind == CheatKind::Link) {
    c.url = f.Require("url");
    if (c.url.empty()) f.Fail("url", "'url' needs the link");
    Forbid(f, "folder", "belongs to binary and html cheats");
    return;
  }
  // Only binary and html are left here, and both need a folder. ReadGames later loads it from the
  // module's "files" directory.
  c.folder = f.Require("folder");
  if (!IsFolderName(c.folder)) {
    f.Fail("folder", "folder name '" + c.folder + "' must be 1 to 8 letters, digits, '_' or '-'");
  }
  Forbid(f, "url", "belongs to link cheats");
}

SourceCheat ParseCheat(const std::string& path, const SourceBlock& b, int entryLanguage) {
  HeaderFields f(path, b.headers, kCheatKeys, b.line);
  SourceCheat c;
  c.line = b.line;
  c.kind = Kind(f);
  c.language = CheatLanguage(f, entryLanguage);
  BothLanguages(f, "title", c.titleEnglish, c.titleGerman);
  BothLanguages(f, "desc", c.descriptionEnglish, c.descriptionGerman);
  // A missing key counts as 0. The upper limit is the largest signed 16-bit number.
  auto updated = ParseNumber(f.GetOr("updated", "0"));
  if (!updated || *updated < 0 || *updated > 32767) {
    f.Fail("updated", "'updated' is a number from 0 to 32767");
  }
  c.updated = *updated;
  ReadData(f, b, c);
  return c;
}

}  // namespace

SourceGame ParseGame(const BlockFile& file) {
  HeaderFields f(file.path, file.headers, kEntryKeys, 1);
  SourceGame g;
  g.path = file.path;
  g.name = f.Require("name");
  if (g.name.empty()) f.Fail("name", "the game needs a name");
  if (g.name.size() > kMaxEntryName) {
    f.Fail("name", "the name has " + std::to_string(g.name.size()) + " characters; at most " +
                       std::to_string(kMaxEntryName) + " fit");
  }
  g.language = EntryLanguage(f);
  g.status = EntryStatus(f);
  for (const SourceBlock& b : file.blocks) g.cheats.push_back(ParseCheat(file.path, b, g.language));
  if (g.cheats.empty()) throw SourceError(file.path, 0, "the game has no cheat (no '===' block)");
  if (g.cheats.size() > kMaxCheatsPerGame) {
    // Each block gave one cheat, so the index points at the first block too many: with a limit of
    // 101, blocks[101] is the 102nd.
    throw SourceError(file.path, file.blocks[kMaxCheatsPerGame].line,
                      "a game holds at most " + std::to_string(kMaxCheatsPerGame) + " cheats");
  }
  return g;
}

SourceGame ReadGameFile(const std::string& path) { return ParseGame(ReadBlockFile(path, true)); }

}  // namespace zub::writer
