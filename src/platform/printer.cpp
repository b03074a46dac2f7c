#include "platform/printer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/side_file.h"
#include "platform/write_faults.h"

extern char** environ;

namespace zub::platform {
namespace {

FILE* SpawnPipe(const std::string& commandLine, int& child) {
  std::istringstream words(commandLine);
  std::vector<std::string> args;
  for (std::string w; words >> w;) args.push_back(w);
  if (args.empty()) return nullptr;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  RestoreWriteFaultSignals(attributes);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (rc != 0) {
    close(fds[1]);
    return nullptr;
  }
  child = pid;
  return fdopen(fds[1], "w");
}

}  // namespace

Printer::Printer() {
  if (const char* value = std::getenv("ZUB98_PRINTER")) destination_ = value;
}

// Nothing is left to report once the program drops the printer.
Printer::~Printer() { static_cast<void>(Close()); }

void Printer::Configure(std::string destination) {
  static_cast<void>(Close());
  destination_ = std::move(destination);
}

int Printer::Status() const { return destination_.empty() ? 0x80 : 0x90; }

bool Printer::OpenSink() {
  if (sink_) return true;
  refusal_.clear();
  if (destination_.empty()) return false;
  if (destination_[0] == '|') {
    sink_ = SpawnPipe(destination_.substr(1), child_);
    isPipe_ = true;
  } else {
    isPipe_ = false;
    std::string why;
    int fd = OpenSideFileForAppend(destination_, SideFileReaders::Anyone, &why);
    sink_ = fd < 0 ? nullptr : ::fdopen(fd, "ab");
    if (fd >= 0 && !sink_) {
      why = std::strerror(errno);
      ::close(fd);
    }
    if (!sink_) refusal_ = why;
  }
  return sink_ != nullptr;
}

void Printer::WriteLine(std::string_view line) {
  if (writeError_ != 0) return;
  errno = 0;
  if (!OpenSink()) {
    writeError_ = errno != 0 ? errno : ENXIO;
    return;
  }
  bool ok = std::fwrite(line.data(), 1, line.size(), sink_) == line.size();
  ok = ok && std::fputs("\r\n", sink_) >= 0;
  ok = std::fflush(sink_) == 0 && ok;
  // A spooler that has gone (EPIPE) or a file at its size limit (EFBIG) takes
  // nothing more: the error stays until Close, and the next print starts afresh.
  if (!ok) writeError_ = errno != 0 ? errno : EIO;
}

bool Printer::Flush() const {
  errno = writeError_;
  return writeError_ == 0;
}

bool Printer::Close() {
  const int error = writeError_;
  writeError_ = 0;
  if (sink_) {
    // Every line was flushed and checked as it was sent: nothing is left to lose.
    static_cast<void>(std::fclose(sink_));
    sink_ = nullptr;
    if (isPipe_ && child_ > 0) {
      // The spooler has its input closed and ends; wait so no zombie is left.
      int status;
      waitpid(child_, &status, 0);
      child_ = -1;
    }
  }
  errno = error;
  return error == 0;
}

}  // namespace zub::platform
