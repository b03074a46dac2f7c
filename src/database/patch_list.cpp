#include <array>
#include <cerrno>

#include "console/box.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/resource_texts.h"
#include "console/screen_layer.h"
#include "console/write_error_box.h"
#include "database/general_texts.h"
#include "location/file_location.h"
#include "modules/module_file.h"
#include "modules/text_viewer.h"

namespace zub::database {
namespace {

using console::ResourceText;

constexpr int kProgressEvery = 119;  // lines between redraws of the progress line
constexpr std::string_view kSpinner = "\\-/|";
constexpr std::string_view kBar = "\xB3 ";  // "│" and the blank after it

void ShowProgress(platform::Machine& m, state::Cycle& c, int count) {
  console::SetColor(m, 14, 2);
  console::WriteClipped(m, 12, 30,
                        ResourceText(c, 450, "Loading patchlist: ") + kSpinner[count % 4]);
}

// Formats every line after the heading into `out`. False when the user pressed Esc.
bool FormatLines(platform::Machine& m, state::Cycle& c, platform::File& in, int64_t end,
                 platform::File& out) {
  std::string line;
  int count = 0;
  while (in.Tell() < end) {
    if (console::KeyCode(console::ReadKeyNoWait(m)) == console::key::kEsc) return false;
    if (!in.ReadLine(line)) break;
    out.WriteLine(PatchListLine(line));
    // The rest would be refused too; the file's Close reports it.
    if (out.WriteError() != 0) break;
    if (++count % kProgressEvery == 0) ShowProgress(m, c, count);
  }
  return true;
}

// A list the work file did not take whole is not shown in part.
void ShowUnwritten(platform::Machine& m, state::Cycle& c, const std::string& viewFile,
                   const std::string& reason) {
  location::DeleteIfExists(m.drives, viewFile);
  console::ShowWriteError(m, c, "The patch list", viewFile, reason, "It is not shown.");
}

}  // namespace

std::string PatchListLine(std::string_view line) {
  std::array<std::string_view, 4> fields{};
  for (size_t k = 0; k < fields.size(); ++k) {
    const size_t bar = line.find('|');
    fields[k] = line.substr(0, bar);
    if (bar == std::string_view::npos) break;
    line.remove_prefix(bar + 1);
  }
  std::string out = console::PadOrCut(std::string(fields[1]), 14);
  out += kBar;
  out += console::PadOrCut(std::string(fields[2]), 7);
  out += kBar;
  out += console::PadOrCut(std::string(fields[3]), 10);
  out += kBar;
  out += fields[0];
  out.resize(std::max<size_t>(out.size(), 39), ' ');
  return out;
}

void ShowPatchList(platform::Machine& m, state::Cycle& c, const std::string& moduleName) {
  std::string member = "\xE1index";
  int32_t size = 0;
  const int32_t position = modules::LookupMember(m, c, moduleName, member, size);
  const std::string path = location::LocateFile(m, c, moduleName);
  if (path.empty() || position <= 0) return;
  auto in = platform::File::Open(m.drives, path, platform::OpenMode::ReadText);
  const std::string viewFile = c.WorkDir + "~zub_vw.tmp";
  std::string reason;
  auto out = platform::File::Open(m.drives, viewFile, platform::OpenMode::NewScratch, &reason);
  if (!in) return;
  if (!out) return ShowUnwritten(m, c, viewFile, reason);
  const int64_t end = TextMemberEnd(*in, position, size);
  std::string heading;
  if (!in->Seek(position) || (in->Tell() < end && !in->ReadLine(heading))) heading.clear();
  // A refused line is remembered by the file; the Close below reports it.
  out->WriteLine(ResourceText(c, 455, "") + heading);
  out->WriteLine(ResourceText(c, 453, ""));
  out->WriteLine(ResourceText(c, 451, ""));
  out->WriteLine(ResourceText(c, 452, ""));

  console::DrawBoxArgs box{.column = 28,
                           .row = 10,
                           .width = 24,
                           .height = 5,
                           .style = 1,
                           .foreground = 14,
                           .background = 2,
                           .saveSlot = -1};
  console::DrawBox(m, box);
  ShowProgress(m, c, 0);
  const bool finished = [&] {
    // The box again on a resized screen; the next step of the progress fills it.
    const console::ScreenLayer layer = console::BoxLayer(m, box);
    return FormatLines(m, c, *in, end, *out);
  }();
  // The box goes after Esc too, so no frame is left over the main screen.
  if (finished) out->WriteLine(ResourceText(c, 454, ""));
  const bool whole = out->Close();
  reason = console::WriteErrorReason();
  static_cast<void>(in->Close());  // only read: a close loses nothing
  console::RestoreScreen(m, box.saveSlot);
  if (!whole) return ShowUnwritten(m, c, viewFile, reason);
  if (finished) modules::ViewText(m, c, viewFile, 1, "");
}

}  // namespace zub::database
