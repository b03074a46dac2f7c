// Writes a few well-formed modules as the fuzzers' starting corpus:
//   make_module_seeds DIRECTORY
#include <iostream>
#include <string>

#include "writer/module_writer.h"

using zub::writer::MakeEntryRecord;
using zub::writer::ModuleWriter;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_module_seeds DIRECTORY\n";
    return 2;
  }
  const std::string dir = argv[1];
  zub::state::CheatRow cheat = {"", "tips", "Tipps", "Tips", "1", "0", "B", "", ""};

  ModuleWriter user;
  user.AddLines("[System]", {"PSX"});
  // The list goes in before the index because the index entry needs the position AddCheatList
  // returns. The entry's count of 2 must match the two rows given here.
  int32_t p = user.AddCheatList({cheat, cheat});
  user.AddText("tips", "~E\r\nPress Start.\r\n");
  user.AddIndex("index", {MakeEntryRecord({.name = "Game", .cheatListPosition = p, .cheats = 2})});
  user.WriteTo(dir + "/user.zbm");

  // The length 7 keeps the zero byte that ends the RAR signature; without it the literal would
  // stop after six bytes. With the 40 zeros the module starts with 47 bytes.
  ModuleWriter menu(std::string("Rar!\x1a\x07\x00", 7) + std::string(40, '\0'));
  menu.AddLines("\xE1menu", {"~E", "News|n1"});
  menu.AddPacked("\xE1n1", 1);
  menu.WriteTo(dir + "/news.zbm");

  ModuleWriter systems;
  // The empty magic is set before any entry is added.
  systems.SetMagic("");
  systems.AddEntry("Systems", 8, 0);
  systems.AddEntry("ZUB98 Module v2.0", 0, 0);
  systems.AddLines("Systems", {"-", "PC", "PC", "PC", "index.zbm"});
  systems.WriteTo(dir + "/systems.zbm");
  return 0;
}
