/*
 * Runs the build of the cheat text index while the user waits and turns its outcome into what is
 * shown next. Enter in the box leads to the cleared screen, then to the labelled line, where
 * MakeCheatTextIndex does the work and leaves its reasons in notes. The bool it returns goes back
 * up the same way and decides whether the view survives the restart.
 */
#include "database/text_index/index_offer.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/message_box.h"
#include "console/resource_texts.h"
#include "database/text_index/text_index.h"

namespace zub::database::text_index {

using console::ResourceText;

bool BuildCheatTextIndexOnLine(platform::Machine& m, state::Cycle& c, const std::string& label) {
  console::Write(m, label);
  std::vector<std::string> notes;
  if (MakeCheatTextIndex(m, c, notes)) return true;
  if (!notes.empty()) {
    // StoreNewIndex adds no note once Esc has stopped it, so the list can be empty here and
    // front() needs the check.
    console::MessageBoxArgs box{.text = "\r" + notes.front() + "\r",
                                .foreground = c.ColorTable[state::color::kAlert].fg,
                                .background = c.ColorTable[state::color::kAlert].bg,
                                .mode = console::MessageBoxMode::OneKey};
    console::MessageBox(m, c, box);
  }
  return false;
}

bool BuildCheatTextIndexOnScreen(platform::Machine& m, state::Cycle& c) {
  console::SetColor(m, 7, 0);
  console::ClearScreen(m);
  // The literal must end after \xF7: a hex escape takes every hex digit that follows, so "\xF7Der"
  // would read as \xF7De.
  console::WriteLine(m, ResourceText(c, 544,
                                     "Building the index of the cheat texts (Esc stops it)\xF7"
                                     "Der Index der Cheat-Texte wird erstellt (Esc bricht ab)"));
  console::WriteLine(m, "");
  return BuildCheatTextIndexOnLine(m, c, "Cheat text index:   ");
}

void OfferCheatTextIndex(platform::Machine& m, state::Cycle& c) {
  console::MessageBoxArgs ask{
      .text = "\r" +
              ResourceText(c, 542,
                           "The index of the cheat texts of this platform is missing.\xF7"
                           "Der Index der Cheat-Texte dieses Systems fehlt.") +
              "\r" +
              ResourceText(c, 548,
                           "Building it reads every text once.\xF7"
                           "Zum Erstellen wird jeder Text einmal gelesen.") +
              "\r",
      .foreground = c.ColorTable[state::color::kDialog].fg,
      .background = c.ColorTable[state::color::kDialog].bg,
      .style = 2,
      .mode = console::MessageBoxMode::Confirm,
      .title = ResourceText(c, 223, "Search in cheat texts"),
      .footer = ResourceText(c, 543,
                             "Enter: build the index  Esc: show all entries\xF7"
                             "Enter: Index erstellen  Esc: alle Eintr\x84ge zeigen")};
  console::MessageBox(m, c, ask);
  // Without Enter the build is skipped. A stopped or failed build also drops to view 0, before the
  // save below, or the restart would meet the missing index again.
  if (ask.result != 1 || !BuildCheatTextIndexOnScreen(m, c)) c.ViewTyp = 0;
  c.ConfigurationScreen(state::ConfigurationMode::SaveAndRestart);
}

}  // namespace zub::database::text_index
