#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/cp437.h"

namespace fs = std::filesystem;

namespace zub::platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string AsciiLower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::optional<fs::path> DriveRoot(char letter) {
  std::string var = std::string("ZUB98_DRIVE_") + letter;
  if (const char* value = std::getenv(var.c_str()); value && *value) return fs::path(value);
  if (letter == 'C') return fs::path("/");
  return std::nullopt;
}

// The drive whose root holds the host's current directory (the deepest one), C:
// when none does.
char CurrentDrive() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  char best = 'C';
  size_t bestLength = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    auto root = DriveRoot(letter);
    if (!root) continue;
    std::string r = root->lexically_normal().string();
    if (r.size() > 1 && r.back() == '/') r.pop_back();
    std::string c = cwd.string();
    bool inside = r == "/" || c == r || (c.rfind(r, 0) == 0 && c.size() > r.size() && c[r.size()] == '/');
    if (inside && r.size() > bestLength) {
      best = letter;
      bestLength = r.size();
    }
  }
  return best;
}

// The entry of `directory` named like `component`: the exact name when present,
// else the first whose name matches without regard to the case of A-Z, else the
// name as given (for files yet to be created).
fs::path MatchComponent(const fs::path& directory, const std::string& component) {
  std::error_code ec;
  fs::path exact = directory / component;
  if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
  std::string wanted = AsciiLower(component);
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (AsciiLower(name) == wanted) return it->path();
  }
  return exact;
}

}  // namespace

std::optional<fs::path> ToHostPath(std::string_view dos, std::string* error) {
  auto fail = [error](const char* why) -> std::optional<fs::path> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (dos.find('\0') != std::string_view::npos) return fail("invalid file name");
  if (dos.empty()) return fail("empty file name");

  char drive = 0;
  if (dos.size() >= 2 && dos[1] == ':' && std::isalpha(static_cast<unsigned char>(dos[0]))) {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(dos[0])));
    dos.remove_prefix(2);
  }
  char current = CurrentDrive();
  if (drive == 0) drive = current;
  auto root = DriveRoot(drive);
  if (!root) return fail("drive not ready");

  bool absolute = !dos.empty() && IsSeparator(dos[0]);
  fs::path base;
  std::error_code ec;
  if (absolute) {
    base = *root;
  } else if (drive == current) {
    base = fs::current_path(ec);
    if (ec) return fail("no current directory");
  } else {
    base = *root;
  }
  fs::path rootNormal = root->lexically_normal();

  fs::path result = base;
  size_t i = 0;
  while (i <= dos.size()) {
    size_t j = i;
    while (j < dos.size() && !IsSeparator(dos[j])) ++j;
    std::string component = Cp437ToUtf8(dos.substr(i, j - i));
    i = j + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      // Never above the drive's root, as in DOS.
      if (result.lexically_normal() != rootNormal && result.has_parent_path()) {
        result = result.lexically_normal().parent_path();
      }
      continue;
    }
    result = MatchComponent(result, component);
  }
  return result;
}

std::string ToDosPath(const fs::path& hostPath) {
  std::error_code ec;
  fs::path absolute = fs::absolute(hostPath, ec).lexically_normal();
  std::string host = absolute.string();
  char bestLetter = 0;
  std::string bestRoot;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    auto root = DriveRoot(letter);
    if (!root) continue;
    std::string r = root->lexically_normal().string();
    if (r.size() > 1 && r.back() == '/') r.pop_back();
    bool inside = r == "/" || host == r || (host.rfind(r, 0) == 0 && host.size() > r.size() && host[r.size()] == '/');
    if (inside && (bestLetter == 0 || r.size() > bestRoot.size())) {
      bestLetter = letter;
      bestRoot = r;
    }
  }
  if (bestLetter == 0) return Utf8ToCp437(host);
  std::string rest = bestRoot == "/" ? host.substr(1) : host.substr(bestRoot.size());
  if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  for (char& c : rest) {
    if (c == '/') c = '\\';
  }
  return std::string(1, bestLetter) + ":\\" + Utf8ToCp437(rest);
}

std::string CurrentDosDirectory() {
  std::error_code ec;
  return ToDosPath(fs::current_path(ec));
}

std::optional<uint64_t> FileLength(std::string_view dosPath) {
  auto host = ToHostPath(dosPath);
  if (!host) return std::nullopt;
  struct stat st {};
  if (::stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

bool IsDirectory(std::string_view dosPath) {
  auto host = ToHostPath(dosPath);
  std::error_code ec;
  return host && fs::is_directory(*host, ec);
}

bool RemoveFile(std::string_view dosPath) {
  auto host = ToHostPath(dosPath);
  return host && ::unlink(host->c_str()) == 0;
}

bool MakeDirectory(std::string_view dosPath) {
  auto host = ToHostPath(dosPath);
  return host && ::mkdir(host->c_str(), 0777) == 0;
}

std::vector<DirectoryEntry> ListDirectory(std::string_view dosDirectory) {
  std::vector<DirectoryEntry> entries;
  auto host = ToHostPath(dosDirectory.empty() ? std::string_view(".") : dosDirectory);
  if (!host) return entries;
  std::error_code ec;
  for (fs::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec)) {
    DirectoryEntry e;
    e.name = Utf8ToCp437(it->path().filename().string());
    std::error_code ec2;
    e.isDirectory = it->is_directory(ec2);
    if (!e.isDirectory) e.size = it->file_size(ec2);
    e.modified = it->last_write_time(ec2);
    entries.push_back(std::move(e));
  }
  return entries;
}

std::optional<File> File::Open(std::string_view dosPath, OpenMode mode, std::string* error) {
  auto host = ToHostPath(dosPath, error);
  if (!host) return std::nullopt;
  std::error_code ec;
  if (fs::is_directory(*host, ec)) {
    if (error) *error = "is a directory";
    return std::nullopt;
  }
  const char* how = "rb";
  switch (mode) {
    case OpenMode::ReadText:
    case OpenMode::ReadBinary: how = "rb"; break;
    case OpenMode::WriteText: how = "wb"; break;
    case OpenMode::AppendText: how = "ab"; break;
    case OpenMode::Binary: how = fs::exists(*host, ec) ? "r+b" : "w+b"; break;
  }
  FILE* f = std::fopen(host->c_str(), how);
  if (!f) {
    if (error) *error = std::strerror(errno);
    return std::nullopt;
  }
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  return File(f, *host);
}

void File::Switch(LastOp op) {
  if (lastOp_ != LastOp::None && lastOp_ != op) std::fseek(handle_.get(), 0, SEEK_CUR);
  lastOp_ = op;
}

bool File::ReadLine(std::string& line) {
  line.clear();
  if (!handle_) return false;
  Switch(LastOp::Read);
  FILE* f = handle_.get();
  int c = getc_unlocked(f);
  if (c == EOF) return false;
  while (c != EOF) {
    if (c == '\n') break;
    if (c == '\r') {
      int next = getc_unlocked(f);
      if (next != '\n' && next != EOF) ungetc(next, f);
      break;
    }
    line += static_cast<char>(c);
    c = getc_unlocked(f);
  }
  return true;
}

bool File::AtEnd() {
  if (!handle_) return true;
  Switch(LastOp::Read);
  int c = getc_unlocked(handle_.get());
  if (c == EOF) return true;
  ungetc(c, handle_.get());
  return false;
}

bool File::Write(std::string_view bytes) {
  if (!handle_) return false;
  Switch(LastOp::Write);
  return std::fwrite(bytes.data(), 1, bytes.size(), handle_.get()) == bytes.size();
}

bool File::WriteLine(std::string_view line) { return Write(line) && Write("\r\n"); }

size_t File::ReadAt(int64_t offset, void* buffer, size_t n) {
  if (!handle_ || offset < 0 || !Seek(offset)) return 0;
  return Read(buffer, n);
}

size_t File::Read(void* buffer, size_t n) {
  if (!handle_) return 0;
  Switch(LastOp::Read);
  return std::fread(buffer, 1, n, handle_.get());
}

bool File::WriteAt(int64_t offset, const void* buffer, size_t n) {
  if (!handle_ || offset < 0 || !Seek(offset)) return false;
  Switch(LastOp::Write);
  return std::fwrite(buffer, 1, n, handle_.get()) == n;
}

bool File::Seek(int64_t offset) {
  if (!handle_ || offset < 0) return false;
  lastOp_ = LastOp::None;
  return fseeko(handle_.get(), offset, SEEK_SET) == 0;
}

int64_t File::Tell() { return handle_ ? ftello(handle_.get()) : -1; }

int64_t File::Size() {
  if (!handle_) return 0;
  std::fflush(handle_.get());
  struct stat st {};
  if (fstat(fileno(handle_.get()), &st) != 0) return 0;
  return st.st_size;
}

bool File::Flush() { return handle_ && std::fflush(handle_.get()) == 0; }

void File::Close() { handle_.reset(); }

std::optional<std::string> ReadWholeFile(std::string_view dosPath) {
  auto file = File::Open(dosPath, OpenMode::ReadBinary);
  if (!file) return std::nullopt;
  std::string data(static_cast<size_t>(file->Size()), '\0');
  data.resize(file->ReadAt(0, data.data(), data.size()));
  return data;
}

}  // namespace zub::platform
