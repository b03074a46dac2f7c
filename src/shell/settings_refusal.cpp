/*
 * Builds and shows the alert for a settings file that is not written. The refusal code picks a
 * reason, which goes between the file name and the note on how long the settings last. Apart from
 * the file name, each text is looked up by number, with a default to fall back on.
 */
#include "shell/settings_refusal.h"

#include "console/message_box.h"
#include "console/resource_texts.h"

namespace zub::shell {
namespace {

using platform::ReplaceRefusal;

// A resource text whose default follows the interface language, so the box
// speaks German also without the resource module (defaults in CP437).
std::string Text(state::Cycle& c, int number, const char* english, const char* german) {
  return console::ResourceText(c, number, c.SLang == "G" ? german : english);
}

std::string Reason(state::Cycle& c, ReplaceRefusal refusal) {
  switch (refusal) {
    case ReplaceRefusal::kLink:
      return Text(c, 517, "It is a symbolic link, which another user may have planted.",
                  "Sie ist ein symbolischer Link, den ein anderer Benutzer angelegt haben kann.");
    case ReplaceRefusal::kNotAFile:
      // The hex escape stops at "h" because that is no hex digit; a letter from a to f there would
      // be read as part of it.
      return Text(c, 518, "It is not a regular file.", "Sie ist keine gew\x94hnliche Datei.");
    case ReplaceRefusal::kOtherOwner:
      return Text(c, 519, "It belongs to another user.", "Sie geh\x81rt einem anderen Benutzer.");
    case ReplaceRefusal::kOtherNames:
      return Text(c, 520, "It has a second name (a hard link).",
                  "Sie hat einen zweiten Namen (einen harten Link).");
    case ReplaceRefusal::kNone: break;
  }
  // Reached for kNone: the box then has a blank line where the reason would stand.
  return "";
}

}  // namespace

void ShowRefusedSettingsFile(platform::Machine& m, state::Cycle& c, const std::string& file,
                             ReplaceRefusal refusal) {
  const std::string text =
      "\r" +
      Text(c, 516, "The settings are not saved in",
           "Die Einstellungen werden nicht gespeichert in") +
      "\r" + file + "\r" + Reason(c, refusal) + "\r" +
      Text(c, 521, "They stay in force until ZUB98-DOS ends.", "Sie gelten, bis ZUB98-DOS endet.") +
      "\r";
  // This title has one default for both languages, unlike the texts from Text.
  console::ShowNotice(m, c, state::color::kAlert, console::ResourceText(c, 100, "*** ERROR ***"),
                      text);
}

}  // namespace zub::shell
