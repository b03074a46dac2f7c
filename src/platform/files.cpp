#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ascii_text.h"
#include "platform/background_work.h"
#include "platform/cp437.h"
#include "platform/drive_map.h"

namespace fs = std::filesystem;

namespace zub::platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The drive whose root holds the host's current directory (the deepest one), C:
// when none does.
char CurrentDrive(const DriveMap& drives) {
  std::error_code ec;
  const char drive = drives.DriveHolding(fs::current_path(ec).string());
  return drive != 0 ? drive : 'C';
}

// The directory a name was made, renamed or removed in no longer has the names
// last read from it.
void Changed(const DriveMap& drives, const fs::path& host) {
  drives.Names().Forget(host.parent_path().string());
}

// The host path under construction while a DOS path is mapped, one component
// at a time. Every step costs time in proportion to that component only: ".."
// cuts the text back to a remembered length, a case-blind match comes from the
// drive map's record of the directory's names (read again only when the
// directory changed), and once a component is missing (or the path is longer
// than the host takes) the rest is appended without asking the host, since
// nothing below a missing name can exist.
class HostPathBuilder {
 public:
  // `floor`: the drive's root, which ".." never goes above; `start`: where
  // relative names begin (the floor or a directory below it).
  HostPathBuilder(FolderNames& names, const std::string& floor, const std::string& start)
      : names_(names), text_(floor) {
    if (text_.size() > 1 && text_.back() == '/') text_.pop_back();
    std::string_view rest(start);
    // A current directory outside the drive's root (C: mapped elsewhere) can be
    // left upwards as far as the host's root.
    if (PathIsInside(rest, text_)) {
      rest.remove_prefix(text_.size());
    } else {
      text_ = "/";
    }
    for (size_t i = 0; i < rest.size();) {
      size_t j = rest.find('/', i);
      if (j == std::string_view::npos) j = rest.size();
      if (j > i) Append(std::string(rest.substr(i, j - i)));
      i = j + 1;
    }
  }

  void Up() {
    if (marks_.empty()) return;
    text_.resize(marks_.back());
    marks_.pop_back();
    if (missingFrom_ != kNone && marks_.size() <= missingFrom_) missingFrom_ = kNone;
  }

  // The entry named like `component`: the exact name when present, else the
  // first whose name matches without regard to the case of A-Z, else the name as
  // given (for files yet to be created).
  void Down(const std::string& component) {
    const size_t before = text_.size();
    const bool ask = missingFrom_ == kNone && before + 1 + component.size() < PATH_MAX;
    std::string name = component;
    if (ask) {
      std::string exact = Joined(component);
      struct stat st {};
      if (::lstat(exact.c_str(), &st) != 0) {
        if (auto found = names_.Find(text_, component)) {
          name = std::move(*found);
        } else {
          missingFrom_ = marks_.size();
        }
      }
    } else if (missingFrom_ == kNone) {
      missingFrom_ = marks_.size();
    }
    Append(name);
  }

  fs::path Path() const { return fs::path(text_); }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  std::string Joined(const std::string& component) const {
    return text_ == "/" ? "/" + component : text_ + "/" + component;
  }
  void Append(const std::string& component) {
    marks_.push_back(text_.size());
    if (text_ != "/") text_ += '/';
    text_ += component;
  }
  FolderNames& names_;
  std::string text_;
  std::vector<size_t> marks_;  // the length of text_ before each component
  size_t missingFrom_ = kNone;
};

}  // namespace

std::optional<fs::path> ToHostPath(const DriveMap& drives, std::string_view dos,
                                   std::string* error) {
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
  char current = CurrentDrive(drives);
  if (drive == 0) drive = current;
  const auto& root = drives.Root(drive);
  if (!root) return fail("drive not ready");

  std::string floor = fs::absolute(*root).lexically_normal().string();
  while (floor.size() > 1 && floor.back() == '/') floor.pop_back();
  bool absolute = !dos.empty() && IsSeparator(dos[0]);
  std::string start = floor;
  if (!absolute && drive == current) {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) return fail("no current directory");
    start = cwd.lexically_normal().string();
  }

  // Never above the drive's root, as in DOS.
  HostPathBuilder result(drives.Names(), floor, start);
  size_t i = 0;
  while (i <= dos.size()) {
    size_t j = i;
    while (j < dos.size() && !IsSeparator(dos[j])) ++j;
    std::string component = Cp437ToUtf8(dos.substr(i, j - i));
    i = j + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      result.Up();
    } else {
      result.Down(component);
    }
  }
  return result.Path();
}

std::string ToDosPath(const DriveMap& drives, const fs::path& hostPath) {
  std::error_code ec;
  fs::path absolute = fs::absolute(hostPath, ec).lexically_normal();
  std::string host = absolute.string();
  std::string bestRoot;
  const char bestLetter = drives.DriveHolding(host, &bestRoot);
  if (bestLetter == 0) return Utf8ToCp437(host);
  std::string rest = bestRoot == "/" ? host.substr(1) : host.substr(bestRoot.size());
  if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  for (char& c : rest) {
    if (c == '/') c = '\\';
  }
  return std::string(1, bestLetter) + ":\\" + Utf8ToCp437(rest);
}

std::string CurrentDosDirectory(const DriveMap& drives) {
  std::error_code ec;
  return ToDosPath(drives, fs::current_path(ec));
}

std::optional<uint64_t> FileLength(const DriveMap& drives, std::string_view dosPath) {
  auto host = ToHostPath(drives, dosPath);
  if (!host) return std::nullopt;
  struct stat st {};
  if (::stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

bool IsDirectory(const DriveMap& drives, std::string_view dosPath) {
  auto host = ToHostPath(drives, dosPath);
  std::error_code ec;
  return host && fs::is_directory(*host, ec);
}

bool RemoveFile(const DriveMap& drives, std::string_view dosPath) {
  auto host = ToHostPath(drives, dosPath);
  if (!host || ::unlink(host->c_str()) != 0) return false;
  Changed(drives, *host);
  return true;
}

bool PathExists(const DriveMap& drives, std::string_view dosPath) {
  auto host = ToHostPath(drives, dosPath);
  struct stat st {};
  return host && ::lstat(host->c_str(), &st) == 0;
}

bool RenameInFolder(int folder, const std::string& from, const std::string& to) {
  // A regular file replaced is held open across the rename and closed on the
  // background thread, which so gives back its blocks.
  int replaced = ::openat(folder, to.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (replaced >= 0 && (::fstat(replaced, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(replaced);
    replaced = -1;
  }
  const bool renamed = ::renameat(folder, from.c_str(), folder, to.c_str()) == 0;
  if (replaced >= 0) CloseInBackground(replaced);
  return renamed;
}

bool RenameHostFile(const std::string& from, const std::string& to) {
  return RenameInFolder(AT_FDCWD, from, to);
}

bool RenameFile(const DriveMap& drives, std::string_view fromDos, std::string_view toDos) {
  auto from = ToHostPath(drives, fromDos), to = ToHostPath(drives, toDos);
  if (!from || !to || !RenameHostFile(*from, *to)) return false;
  Changed(drives, *from);
  Changed(drives, *to);
  return true;
}

bool MakeDirectory(const DriveMap& drives, std::string_view dosPath) {
  auto host = ToHostPath(drives, dosPath);
  if (!host || ::mkdir(host->c_str(), 0777) != 0) return false;
  Changed(drives, *host);
  return true;
}

std::vector<DirectoryEntry> ListDirectory(const DriveMap& drives, std::string_view dosDirectory) {
  std::vector<DirectoryEntry> entries;
  auto host = ToHostPath(drives, dosDirectory.empty() ? std::string_view(".") : dosDirectory);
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

namespace {

std::string g_privateDirectory;  // host path; files made below it are the user's alone

bool InsidePrivateDirectory(const std::string& host) {
  const std::string& root = g_privateDirectory;
  return !root.empty() && host.size() > root.size() && host.compare(0, root.size(), root) == 0 &&
         host[root.size()] == '/';
}

// The open(2) flags and fopen mode of each mode. Writing never follows a
// symbolic link at the name: a link planted there would send the bytes
// elsewhere. Reading follows links, so a module file may be one.
struct HostMode {
  int flags;
  const char* stdio;
};
HostMode HostModeOf(OpenMode mode) {
  constexpr int kWrite = O_CREAT | O_NOFOLLOW;
  switch (mode) {
    case OpenMode::ReadText:
    case OpenMode::ReadBinary: return {O_RDONLY, "rb"};
    case OpenMode::WriteText: return {O_WRONLY | O_TRUNC | kWrite, "wb"};
    case OpenMode::AppendText: return {O_WRONLY | O_APPEND | kWrite, "ab"};
    case OpenMode::Binary: return {O_RDWR | kWrite, "r+b"};
    case OpenMode::NewScratch: return {O_RDWR | O_EXCL | kWrite, "w+b"};
  }
  return {O_RDONLY, "rb"};
}

}  // namespace

void SetPrivateDirectory(const fs::path& hostDirectory) {
  g_privateDirectory = hostDirectory.lexically_normal().string();
  std::string& root = g_privateDirectory;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
}

unsigned NewFilePermissions(const fs::path& hostPath) {
  return InsidePrivateDirectory(hostPath.string()) ? 0600 : 0666;
}

std::optional<File> File::Open(const DriveMap& drives, std::string_view dosPath, OpenMode mode,
                               std::string* error) {
  auto host = ToHostPath(drives, dosPath, error);
  if (!host) return std::nullopt;
  auto file = OpenHost(*host, mode, error);
  if (file && mode != OpenMode::ReadText && mode != OpenMode::ReadBinary) Changed(drives, *host);
  return file;
}

std::optional<File> File::OpenHost(const fs::path& host, OpenMode mode, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(host, ec)) {
    if (error) *error = "is a directory";
    return std::nullopt;
  }
  // A scratch file starts from nothing: whatever has its name (a file of an
  // earlier run, a link) goes, and the new one is made exclusively.
  if (mode == OpenMode::NewScratch) ::unlink(host.c_str());
  const HostMode how = HostModeOf(mode);
  const mode_t permissions = NewFilePermissions(host);
  int fd = ::open(host.c_str(), how.flags | O_CLOEXEC, permissions);
  FILE* f = fd < 0 ? nullptr : ::fdopen(fd, how.stdio);
  if (!f) {
    const int why = errno;
    if (fd >= 0) ::close(fd);
    if (error) *error = why == ELOOP ? "is a symbolic link" : std::strerror(why);
    errno = why;
    return std::nullopt;
  }
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  return File(f);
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

bool File::Wrote(bool ok) {
  if (!ok && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  return writeError_ == 0;
}

void File::Write(std::string_view bytes) {
  if (!handle_ || writeError_ != 0) return;
  Switch(LastOp::Write);
  errno = 0;
  Wrote(std::fwrite(bytes.data(), 1, bytes.size(), handle_.get()) == bytes.size());
}

void File::WriteLine(std::string_view line) {
  Write(line);
  Write("\r\n");
}

size_t File::ReadAt(int64_t offset, void* buffer, size_t n) {
  if (!handle_ || offset < 0 || !Seek(offset)) return 0;
  return Read(buffer, n);
}

size_t File::Read(void* buffer, size_t n) {
  if (!handle_) return 0;
  Switch(LastOp::Read);
  return std::fread(buffer, 1, n, handle_.get());
}

void File::WriteAt(int64_t offset, const void* buffer, size_t n) {
  if (!handle_ || writeError_ != 0) return;
  errno = 0;
  if (!Wrote(offset >= 0 && Seek(offset))) return;
  Switch(LastOp::Write);
  Wrote(std::fwrite(buffer, 1, n, handle_.get()) == n);
}

size_t File::PositionedRead(int64_t offset, void* buffer, size_t n) const {
  if (!handle_ || offset < 0) return 0;
  const int fd = fileno(handle_.get());
  auto* bytes = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < n) {
    const ssize_t got =
        pread(fd, bytes + done, n - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

bool File::PositionedWrite(int64_t offset, const void* buffer, size_t n) const {
  if (!handle_ || offset < 0) return false;
  const int fd = fileno(handle_.get());
  const auto* bytes = static_cast<const char*>(buffer);
  for (size_t done = 0; done < n;) {
    const ssize_t put =
        pwrite(fd, bytes + done, n - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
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

// A write refused earlier (a full disk, the file-size limit) may have been
// buffered and seemed to succeed; the stream's error mark still tells.
bool File::Flush() {
  if (!handle_) return false;
  errno = 0;
  Wrote(std::fflush(handle_.get()) == 0 && std::ferror(handle_.get()) == 0);
  errno = writeError_;
  return writeError_ == 0;
}

bool File::Close() {
  if (!handle_) return writeError_ == 0;
  static_cast<void>(Flush());
  errno = 0;
  Wrote(std::fclose(handle_.release()) == 0);
  errno = writeError_;
  return writeError_ == 0;
}

int File::Descriptor() const { return handle_ ? fileno(handle_.get()) : -1; }

std::optional<std::string> ReadWholeFile(const DriveMap& drives, std::string_view dosPath,
                                         std::string* error) {
  auto host = ToHostPath(drives, dosPath, error);
  if (!host) return std::nullopt;
  return ReadWholeHostFile(*host, error);
}

std::optional<std::string> ReadWholeHostFile(const fs::path& hostPath, std::string* error) {
  auto file = File::OpenHost(hostPath, OpenMode::ReadBinary, error);
  if (!file) return std::nullopt;
  // Reads on past the size first seen, for a file that grows or reports none;
  // ending short of it means a failed read or a file cut while being read.
  const size_t size = static_cast<size_t>(std::max<int64_t>(file->Size(), 0));
  std::string data(size, '\0');
  size_t have = file->Read(data.data(), data.size());
  for (char more[1 << 16]; have == data.size();) {
    const size_t n = file->Read(more, sizeof more);
    if (n == 0) break;
    data.append(more, n);
    have = data.size();
  }
  if (have < size) {
    if (error) *error = "cannot be read to its end";
    return std::nullopt;
  }
  return data;
}

}  // namespace zub::platform
