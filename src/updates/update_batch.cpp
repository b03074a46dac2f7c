#include "updates/update_batch.h"

#include <algorithm>

namespace zub::updates {
namespace {

// Characters the command interpreter gives a meaning of its own.
bool SpecialCharacter(char ch) {
  return std::string_view("\"<>|&%").find(ch) != std::string_view::npos ||
         static_cast<unsigned char>(ch) < 32;
}

// `value` in the long-name quotes, or in double quotes when it holds a blank
// (without them the blank would end the word).
std::string Quoted(const std::string& value, const std::string& quote) {
  const std::string mark = quote.empty() && value.find(' ') != std::string::npos ? "\"" : quote;
  return mark + value + mark;
}

}  // namespace

std::vector<std::string> UpdateBatchLines(const UpdateBatch& b) {
  return {
      "@echo off",
      b.extractor + " e " + Quoted(b.directory + "*.zbu", b.quote) + " " + kModuleMask + " " +
          Quoted(b.target, b.quote) + " -o+ -u",
      "if errorlevel==2 echo " + EchoSafe(b.failed),
      "if errorlevel==2 goto end",
      "if errorlevel==1 echo " + EchoSafe(b.nothingNew),
      "if errorlevel==1 goto end",
      "if errorlevel==0 echo " + EchoSafe(b.installed),
      "if errorlevel==0 goto end",
      ":end",
  };
}

bool SafeInBatchFile(const std::string& value) {
  return std::none_of(value.begin(), value.end(), SpecialCharacter);
}

std::optional<std::string> UnsafeBatchValue(const UpdateBatch& b) {
  for (const std::string* value : {&b.directory, &b.target}) {
    if (!SafeInBatchFile(*value)) return *value;
  }
  return std::nullopt;
}

std::string EchoSafe(std::string text) {
  std::replace_if(text.begin(), text.end(), SpecialCharacter, ' ');
  return text;
}

}  // namespace zub::updates
