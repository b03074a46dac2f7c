/*
 * Writes the viewed text to a file the user names. ExportText builds a proposal, asks, completes
 * and checks the answer, has the command interpreter copy the file, and then converts that copy to
 * host text. Each step runs only when the one before it succeeded, and an unusable name, a failed
 * copy or a failed conversion ends in an error box.
 */
#include "modules/text_viewer_export.h"

#include "console/box.h"
#include "console/message_box.h"
#include "console/resource_texts.h"
#include "location/file_location.h"
#include "location/long_names.h"
#include "modules/external_commands.h"
#include "platform/ascii_text.h"
#include "platform/host_text.h"

namespace zub::modules {
namespace {

constexpr char kFieldMarker = '\x0E';
// Goes into the field text as one byte, right after the marker.
constexpr int kTargetMaxLength = 128;

// Without the unsigned cast a byte from 128 up would be negative where char is signed, and
// accented letters would count as control characters.
bool IsControl(char ch) { return static_cast<unsigned char>(ch) < 32; }

void ShowError(platform::Machine& m, state::Cycle& c, const std::string& text) {
  console::ShowNotice(m, c, state::color::kAlert, console::ResourceText(c, 100, "*** ERROR ***"),
                      text);
}

std::string AskTarget(platform::Machine& m, state::Cycle& c, const std::string& proposed) {
  const auto colors = c.ColorTable[state::color::kDialog];
  console::MessageBoxArgs ask{.text = "\r" + console::ResourceText(c, 508, "Filename: ") +
                                      kFieldMarker + static_cast<char>(kTargetMaxLength) + "\r",
                              .foreground = colors.fg,
                              .background = colors.bg,
                              .style = 1,
                              .width = 60,
                              .mode = console::MessageBoxMode::Input,
                              .answer = proposed,
                              .title = console::ResourceText(c, 506, "Export text to file"),
                              .footer = console::ResourceText(c, 507, "Press ESC to abort")};
  console::MessageBox(m, c, ask);
  return ask.answer;
}

// Runs the copy under a saved screen, so what the command prints on failure
// does not stay in the viewer's rows.
int RunOutOfSight(platform::Machine& m, state::Cycle& c, const CommandCall& call) {
  console::DrawBoxArgs save{.style = 0, .saveSlot = 0};
  console::DrawBox(m, save);
  const int code = RunCommand(m, c, call);
  // The screen goes back before the caller can show an error box, so that box stands over the
  // viewer.
  console::RestoreScreen(m, save.saveSlot);
  return code;
}

}  // namespace

std::string ProposedExportName(const state::Cycle& c, const std::string& exportName) {
  std::string base = exportName.empty() ? "export" : exportName;
  for (char& ch : base) {
    // Only the base name is changed, so the separators of OutDir stay: "a:b" becomes "a_b", while
    // "a.b" keeps its dot.
    if (IsControl(ch) || std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos) {
      ch = '_';
    }
  }
  return location::WithBackslash(c.OutDir) + base + ".txt";
}

std::string ExportTarget(const platform::DriveMap& drives, std::string_view answer) {
  std::string target = platform::TypedNameAsDos(drives, platform::TrimBlanks(answer));
  // An empty name stays empty, so ExportText can tell that none was given; "NOTES" becomes
  // "NOTES.TXT".
  if (!target.empty() && target.find('.') == std::string::npos) target += ".TXT";
  return target;
}

bool UsableInCopyCommand(std::string_view target, bool quoted) {
  for (char ch : target) {
    if (IsControl(ch) || ch == '"' || ch == '<' || ch == '>' || ch == '|') return false;
    // Outside quotes a blank would split the name into two arguments and "&" would start another
    // command, so "MY TEXT.TXT" passes only when quoted.
    if (!quoted && (ch == '&' || ch == ' ')) return false;
  }
  return true;
}

void ExportText(platform::Machine& m, state::Cycle& c, const std::string& file,
                const std::string& exportName) {
  const std::string answer = AskTarget(m, c, ProposedExportName(c, exportName));
  if (c.ScreenHeight == -1) return;  // a restart was asked from the field
  const std::string target = ExportTarget(m.drives, answer);
  if (target.empty()) return;
  const bool quoted = location::LongNamesAvailable(m, c) == 1;
  if (!UsableInCopyCommand(target, quoted)) {
    ShowError(m, c, "\rNot a usable file name:\r" + target + "\r");
    return;
  }
  const CommandCall copy{
      .name = "copy", .args = {PathArgument(file), PathArgument(target)}, .redirect = "nul"};
  if (RunOutOfSight(m, c, copy) != 0) {
    ShowError(m, c, "\rThe text could not be written to the file:\r" + target + "\r");
    return;
  }
  // Works on the copy, so it has to come after the copy command and before success is reported.
  if (!platform::ConvertFileToHostText(m.drives, target, c.WorkDir)) {
    // A copy left in the DOS bytes would pass for the export that failed.
    location::DeleteIfExists(m.drives, target);
    ShowError(m, c, "\rThe text could not be written to the file:\r" + target + "\r");
    return;
  }
  console::ShowNotice(
      m, c, state::color::kDialog, "ZUB98-DOS",
      "\r" + console::ResourceText(c, 505, "Text exported to textfile: ") + target + "\r");
}

}  // namespace zub::modules
