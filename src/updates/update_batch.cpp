#include "updates/update_batch.h"

#include <algorithm>

namespace zub::updates {
namespace {

// Characters the command interpreter gives a meaning of its own.
bool SpecialCharacter(char ch) {
  return std::string_view("\"<>|&%").find(ch) != std::string_view::npos ||
         static_cast<unsigned char>(ch) < 32;
}

}  // namespace

std::vector<std::string> UpdateBatchLines(const UpdateBatch& b) {
  const std::string& q = b.quote;
  return {
      "@echo off",
      b.extractor + " e " + q + b.directory + "*.zbu" + q + " " + q + b.target + q + " -o+ -u",
      "if errorlevel==2 echo " + EchoSafe(b.failed),
      "if errorlevel==2 goto end",
      "if errorlevel==1 echo " + EchoSafe(b.nothingNew),
      "if errorlevel==1 goto end",
      "if errorlevel==0 echo " + EchoSafe(b.installed),
      "if errorlevel==0 goto end",
      ":end",
  };
}

bool SafeOnCommandLine(const std::string& name, const std::string& quote) {
  if (std::any_of(name.begin(), name.end(), SpecialCharacter)) return false;
  return !quote.empty() || name.find(' ') == std::string::npos;
}

std::string EchoSafe(std::string text) {
  std::replace_if(text.begin(), text.end(), SpecialCharacter, ' ');
  return text;
}

}  // namespace zub::updates
