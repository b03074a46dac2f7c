// The common shape of the source files: "key: value" header lines, blocks that
// start with a "===" line, and, in blocks that allow one, a text body after a
// "---" line that runs to the next "===" line or the end of the file.
//
//   name: Some Game          header lines of the file
//   === label                a block
//   type: text               its header lines
//   ---
//   body lines, as written   its body (blocks with bodies only)
//
// In header parts empty lines and lines starting with "#" are skipped. A value
// keeps its inner spaces; one wrapped in double quotes keeps its outer ones too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "writer/source_text.h"

namespace zub::writer {

struct HeaderLine {
  int line = 0;
  std::string key;
  std::string value;
};

struct SourceBlock {
  int line = 0;       // of the "===" line
  std::string label;  // what follows "===", trimmed
  std::vector<HeaderLine> headers;
  bool hasBody = false;
  int bodyLine = 0;               // of the "---" line
  std::vector<std::string> body;  // empty lines at both ends removed
};

struct BlockFile {
  std::string path;
  std::vector<HeaderLine> headers;  // before the first block
  std::vector<SourceBlock> blocks;
};

// Parses a file. With allowBodies false a "---" line is an error.
BlockFile ParseBlockFile(const std::string& path, const std::vector<SourceLine>& lines,
                         bool allowBodies);
BlockFile ReadBlockFile(const std::string& path, bool allowBodies);

// The header lines of one part, looked up by key. Every line's key must be one of
// `known`, and no key may come twice; both are reported at the line.
class HeaderFields {
 public:
  HeaderFields(const std::string& path, const std::vector<HeaderLine>& lines,
               const std::vector<std::string>& known, int partLine = 0);

  std::optional<std::string> Get(const std::string& key) const;
  std::string Require(const std::string& key) const;  // error when missing
  std::string GetOr(const std::string& key, const std::string& fallback) const;
  bool Has(const std::string& key) const { return Find(key) != nullptr; }
  // The line of a key's value, or the part's own line when it is missing.
  int LineOf(const std::string& key) const;
  [[noreturn]] void Fail(const std::string& key, const std::string& message) const;
  const std::string& path() const { return path_; }

 private:
  const HeaderLine* Find(const std::string& key) const;
  std::string path_;
  std::vector<HeaderLine> lines_;
  int partLine_;
};

}  // namespace zub::writer
