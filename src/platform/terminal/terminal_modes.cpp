#include "platform/terminal/terminal_modes.h"

#include "platform/cleanup_registry.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zub::platform {
namespace {

// What the signal handlers need, kept where they can reach it without allocating.
volatile sig_atomic_t g_active = 0;
volatile sig_atomic_t g_resized = 0;
int g_inputFd = -1;   // whose modes are set
int g_outputFd = -1;  // where the sequences go
termios g_original{};
termios g_raw{};
std::array<char, 512> g_enter{};
size_t g_enterSize = 0;
std::array<char, 512> g_leave{};
size_t g_leaveSize = 0;
volatile sig_atomic_t g_suspended = 0;
// Crash handlers run here, so a stack overflow can still restore the terminal.
std::array<char, 64 * 1024> g_signalStack{};
int g_wakePipe[2] = {-1, -1};

constexpr std::array<int, 9> kEndingSignals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                               SIGABRT, SIGBUS,  SIGFPE, SIGILL};
std::array<struct sigaction, kEndingSignals.size()> g_previous{};
struct sigaction g_previousWinch {
}, g_previousTstp{}, g_previousCont{};

// tcsetattr, again when a signal interrupted it. Async-signal-safe.
int SetModes(int fd, int when, const termios& modes) {
  int result;
  do {
    result = tcsetattr(fd, when, &modes);
  } while (result != 0 && errno == EINTR);
  return result;
}

// Async-signal-safe: write() and tcsetattr() only.
void RestoreTerminal() {
  if (!g_active) return;
  g_active = 0;
  WriteAll(g_outputFd, g_leave.data(), g_leaveSize);
  // Best effort: a terminal that takes its modes back no more (gone after a
  // hang-up, say) leaves no one to tell, least of all in a signal handler.
  static_cast<void>(SetModes(g_inputFd, TCSANOW, g_original));
}

void OnEndingSignal(int sig) {
  int savedErrno = errno;
  RestoreTerminal();
  cleanup::RunNow();  // decrypted members and scratch texts go too
  // Ends the process the way the signal would have: the default action runs
  // when the handler returns (a crash re-executes the faulting instruction).
  signal(sig, SIG_DFL);
  raise(sig);
  errno = savedErrno;
}

void OnResize(int) {
  int savedErrno = errno;
  g_resized = 1;
  if (g_wakePipe[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(g_wakePipe[1], &byte, 1);
  }
  errno = savedErrno;
}

void OnSuspend(int);

void InstallSuspendHandler(struct sigaction* previous) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnSuspend;
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, previous);
}

// Stopped from outside (Ctrl+Z itself is a key here): the terminal is the shell's
// while the program is stopped.
void OnSuspend(int) {
  int savedErrno = errno;
  if (g_active) {
    RestoreTerminal();
    g_suspended = 1;
  }
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // the process stops once the handler returns
  errno = savedErrno;
}

// Continued: the program's modes again, and a full redraw.
void OnContinue(int sig) {
  int savedErrno = errno;
  if (g_suspended) {
    g_suspended = 0;
    g_active = 1;
    // Best effort: nothing can be reported from a signal handler.
    static_cast<void>(SetModes(g_inputFd, TCSANOW, g_raw));
    WriteAll(g_outputFd, g_enter.data(), g_enterSize);
    InstallSuspendHandler(nullptr);
    OnResize(sig);
  }
  errno = savedErrno;
}

void InstallHandlers() {
  static bool stackSet = false;
  if (!stackSet) {
    stack_t stack{};
    stack.ss_sp = g_signalStack.data();
    stack.ss_size = g_signalStack.size();
    stackSet = sigaltstack(&stack, nullptr) == 0;
  }
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnEndingSignal;
  action.sa_flags = SA_ONSTACK;
  for (size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], &action, &g_previous[i]);
  }
  action.sa_handler = OnResize;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &g_previousWinch);
  InstallSuspendHandler(&g_previousTstp);
  action.sa_handler = OnContinue;
  sigaction(SIGCONT, &action, &g_previousCont);
}

void RemoveHandlers() {
  sigaction(SIGCONT, &g_previousCont, nullptr);
  sigaction(SIGTSTP, &g_previousTstp, nullptr);
  sigaction(SIGWINCH, &g_previousWinch, nullptr);
  for (size_t i = kEndingSignals.size(); i-- > 0;)
    sigaction(kEndingSignals[i], &g_previous[i], nullptr);
}

termios RawModes(termios t) {
  t.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  t.c_cc[VSUSP] = _POSIX_VDISABLE;  // a DOS program gets Ctrl+Z as a key
  return t;
}

void OpenWakePipe() {
  if (g_wakePipe[0] >= 0) return;
  if (pipe(g_wakePipe) != 0) {
    g_wakePipe[0] = g_wakePipe[1] = -1;
    return;
  }
  for (int fd : g_wakePipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

}  // namespace

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

std::unique_ptr<TerminalModes> TerminalModes::Start(int inputFd, int outputFd,
                                                    const std::string& enter,
                                                    const std::string& leave) {
  termios original{};
  if (g_active || tcgetattr(inputFd, &original) != 0 || leave.size() > g_leave.size() ||
      enter.size() > g_enter.size()) {
    return nullptr;
  }
  std::unique_ptr<TerminalModes> modes(new TerminalModes);
  modes->original_ = original;

  g_inputFd = inputFd;
  g_outputFd = outputFd;
  g_original = original;
  std::memcpy(g_leave.data(), leave.data(), leave.size());
  g_leaveSize = leave.size();
  std::memcpy(g_enter.data(), enter.data(), enter.size());
  g_enterSize = enter.size();
  OpenWakePipe();
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(RestoreTerminal);
    atExitRegistered = true;
  }

  InstallHandlers();
  g_raw = RawModes(original);
  g_active = 1;  // from here on, a signal finds something to restore
  // A terminal that keeps echoing and waits for Enter cannot be used: none then,
  // left as it was (a refused change changes nothing).
  if (SetModes(inputFd, TCSAFLUSH, g_raw) != 0) {
    g_active = 0;
    RemoveHandlers();
    return nullptr;
  }
  WriteAll(outputFd, enter.data(), enter.size());
  return modes;
}

TerminalModes::~TerminalModes() { Restore(); }

void TerminalModes::Restore() {
  if (!g_active) return;
  RestoreTerminal();
  RemoveHandlers();
}

int TerminalModes::WakeFd() const { return g_wakePipe[0]; }

bool TerminalModes::TakeResize() {
  if (!g_resized) return false;  // the common case costs no system call
  char buffer[64];
  while (g_wakePipe[0] >= 0 && read(g_wakePipe[0], buffer, sizeof buffer) > 0) {
  }
  bool resized = g_resized != 0;
  g_resized = 0;
  return resized;
}

}  // namespace zub::platform
