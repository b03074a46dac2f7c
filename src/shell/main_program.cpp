#include "shell/main_program.h"

#include "console/console.h"
#include "console/key_codes.h"
#include "console/list_browser.h"
#include "console/message_box.h"
#include "console/mouse.h"
#include "console/resource_texts.h"
#include "console/screen_layer.h"
#include "database/cheat_list.h"
#include "database/index_loader.h"
#include "database/text_index/index_offer.h"
#include "location/file_location.h"
#include "location/resource_loading.h"
#include "modules/module_file.h"
#include "platform/work_directory.h"
#include "screens/system_screen.h"
#include "screens/toolbar_action.h"
#include "shell/configuration_screen.h"
#include "shell/settings.h"
#include "state/index_record.h"
#include "state/product_texts.h"
#include "updates/update_installer.h"

namespace zub::shell {
namespace {

using platform::Machine;
using state::Cycle;

// The selection and top row of the game list, kept from one pass of the main
// loop to the next (and so across a return from the cheat list).
struct KeptPosition {
  int selected = 0;
  int top = 0;
};

// Restart builds a new Cycle, Exit shows the exit screen, and Quit returns without it because
// StartUp has already cleared the screen.
enum class CycleEnd { Restart, Exit, Quit };

// Start-up steps 3 to 7. Returns false when the program ends or restarts
// instead of reaching the main loop; `end` says which.
bool StartUp(Machine& m, Cycle& c, CycleEnd& end) {
  std::string settingsFile = "ZUB98DOS.INI";
  ReadSettings(m, c, settingsFile);
  c.SettingsFileName = settingsFile;

  if (c.Mouse == 1) {
    console::MouseDetect(m, c);
  } else {
    c.MousePresent = 0;
  }

  console::SetColor(m, 7, 0);
  location::SetupScreenFont(m, c);
  console::ClearScreen(m);

  std::string indexPath = c.IndexModuleName;
  int notFound = 0;
  location::FindFile(m, c, indexPath, notFound);
  if (indexPath.empty()) {
    console::MessageBoxArgs question{
        .text = "\rZUB98-DOS cannot locate the " + c.IndexModuleName +
                " file. Do you want to edit the configuration now, so that you can change the "
                "file paths or the platform?\r",
        .foreground = c.ColorTable[state::color::kAlert].fg,
        .background = c.ColorTable[state::color::kAlert].bg,
        .style = 1,
        .width = 60,
        .mode = console::MessageBoxMode::Confirm,
        .title = "ZUB98-DOS - Question",
        .footer = ""};
    console::MessageBox(m, c, question);
    if (question.result == 1) {
      ConfigurationScreen(m, c, state::ConfigurationMode::Show);
      end = CycleEnd::Restart;
    } else {
      console::SetColor(m, 7, 0);
      console::ClearScreen(m);
      end = CycleEnd::Quit;
    }
    return false;
  }
  database::LoadIndex(m, c, indexPath);
  return true;
}

console::ListBrowserArgs GameListArgs(const Cycle& c, const KeptPosition& kept) {
  console::ListBrowserArgs list{.noToolbar = false,
                                .statusColors = true,
                                .quickSearch = true,
                                .hotKey = 0,
                                .wait = -1,
                                .numberWidth = 0,
                                .fromIndex = true,
                                .arrow = false,
                                .first = 0,
                                .last = c.LastEntry,
                                .selected = kept.selected,
                                .topEntry = kept.top,
                                .leftClickKey = console::key::kEnter,
                                .rightClickKey = console::key::kF5};
  console::PlaceInLeftPane(list, c);
  return list;
}

// The main loop of one cycle: the game list until Esc or a restart.
CycleEnd MainLoop(Machine& m, Cycle& c, KeptPosition& kept) {
  // Below every list and box: the main screen's frame, drawn anew for the
  // screen's rows when they change.
  console::ScreenLayer frame(m, [&m, &c] {
    if (c.ScreenHeight > 0) screens::RedrawSystemScreen(m, c);
  });
  for (;;) {
    screens::SystemScreen(m, c, 1);
    auto args = GameListArgs(c, kept);
    console::ListBrowser(m, c, args);
    kept.selected = args.selected;
    kept.top = args.topEntry;
    if (args.ended == console::ListEnd::Left) return CycleEnd::Exit;
    if (args.ended == console::ListEnd::Chosen) {
      kept.selected = args.result;
      state::EntryName(c, args.result);
      int language = c.Language == "B" ? c.RecordBuffer[state::record::kLanguage] : 3;
      console::ScreenLayer gameList(m, [&m, &c, &args] { console::ShowList(m, c, args); });
      database::ShowCheatList(m, c, args.result, language);
      if (c.ScreenHeight == -1) {
        kept = {};
        return CycleEnd::Restart;
      }
    } else if (c.ScreenHeight == -1) {
      kept = {};
      return CycleEnd::Restart;
    }
  }
}

// The calls the lower layers make into this one and the layers between.
void InstallHooks(Machine& m, Cycle& c) {
  c.ToolbarAction = [&m, &c](int function) { return screens::ToolbarAction(m, c, function); };
  c.ConfigurationScreen = [&m, &c](state::ConfigurationMode mode) {
    ConfigurationScreen(m, c, mode);
  };
  c.InstallUpdates = [&m, &c] { return updates::InstallUpdates(m, c); };
  modules::InstallLookupMember(m, c);
  c.RequireHooks();
}

CycleEnd RunCycle(Machine& m, Cycle& c, KeptPosition& kept) {
  console::ScreenLayer height = console::HeightFollowsScreen(m, c);
  CycleEnd end = CycleEnd::Exit;
  if (!StartUp(m, c, end)) return end;
  if (c.ViewTyp == 4 && c.CheatTextIndexMissing) {
    // The search in cheat texts without its index: built only when asked for.
    screens::SystemScreen(m, c, 1);
    database::text_index::OfferCheatTextIndex(m, c);
    kept = {};
    return CycleEnd::Restart;
  }
  return MainLoop(m, c, kept);
}

}  // namespace

void ExitScreen(Machine& m, Cycle& c) {
  console::SetTextMode(m, 25);
  console::SetColor(m, 7, 0);
  console::ClearScreen(m);
  const std::string notice = state::kMakerNotice;
  for (const std::string& line :
       {std::string("Thank you for using ZUB98-DOS ") + state::kVersion + state::kCompatibilityNote,
        std::string(), notice, std::string(), std::string("ZUB98 CRC library v1.0"),
        std::string("ZUB98 common functions library v1.0"), std::string(), notice, std::string(),
        std::string("Did you find a bug or do you have a suggestion? Please e-mail me:"),
        std::string("-> ") + state::kContactAddress}) {
    console::WriteLine(m, line);
  }
  // ResourceFile is open on ~zub_res.tmp, which the loop below deletes by name, so it is released
  // first.
  c.IndexCache.reset();
  c.ResourceFile.reset();
  for (const char* name : kWorkFiles) location::DeleteIfExists(m.drives, c.WorkDir + name);
}

// The program's own folder in the work directory goes however RunProgram is
// left: the exit screen, a cleared screen, the option help, an error.
struct OwnFolderRemoval {
  // Copying is ruled out because each copy would close the work directory once more when it is
  // destroyed.
  OwnFolderRemoval() = default;
  OwnFolderRemoval(const OwnFolderRemoval&) = delete;
  OwnFolderRemoval& operator=(const OwnFolderRemoval&) = delete;
  ~OwnFolderRemoval() { platform::CloseWorkDirectory(); }
};

int RunProgram(Machine& m, const std::string& commandLine) {
  // Declared outside the loop so that it is destroyed after the Cycle, whose open scratch files
  // lie in that folder. It also runs when a ProgramExit passes through to the caller.
  OwnFolderRemoval removal;
  KeptPosition kept;
  for (;;) {
    Cycle c;
    c.CommandLine = commandLine;
    InstallHooks(m, c);
    switch (RunCycle(m, c, kept)) {
      // Goes on with the for loop, not the switch: c is destroyed with its open files, and the
      // next pass builds a new one, while kept lives on.
      case CycleEnd::Restart: continue;
      case CycleEnd::Quit: return 0;
      case CycleEnd::Exit: ExitScreen(m, c); return 0;
    }
  }
}

}  // namespace zub::shell
