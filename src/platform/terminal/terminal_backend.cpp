#include "platform/terminal/terminal_backend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/plain_backend.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/input_log.h"
#include "platform/terminal/key_parser.h"
#include "platform/terminal/osc52.h"
#include "platform/terminal/size_notice.h"
#include "platform/terminal/terminal_colors.h"
#include "platform/terminal/terminal_info.h"
#include "platform/terminal/terminal_modes.h"

namespace zub::platform {
namespace {

// How long a lone ESC waits for the rest of a sequence before it is the Esc key.
// Terminals send a sequence in one write, so its bytes arrive together; a person
// cannot notice 30 ms.
constexpr double kEscapeDelaySeconds = 0.030;

double MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// What the terminal is told to do while the program runs, and how that is undone
// (in reverse order).
struct Sequences {
  std::string enter, leave;
};

Sequences ModeSequences(const TerminalInfo& info, bool cursorShapes) {
  Sequences s;
  bool altScreen = !info.enterAltScreen.empty();
  s.enter = altScreen ? info.enterAltScreen : std::string();
  s.enter += "\x1b[?7l";   // no autowrap: the last column never scrolls
  s.enter += "\x1b[?25l";  // cursor hidden until the screen shows it
  s.enter += "\x1b[0m\x1b[H\x1b[2J";

  s.leave = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
  if (cursorShapes) s.leave += "\x1b[0 q";
  s.leave += "\x1b[0m\x1b[?25h\x1b[?7h";
  // Without an alternate screen the DOS screen is cleared away instead.
  s.leave += altScreen ? info.leaveAltScreen : std::string("\x1b[H\x1b[2J");
  return s;
}

class TerminalBackend : public Backend {
 public:
  TerminalBackend(int inputFd, int outputFd, std::unique_ptr<TerminalModes> modes, ColorDepth depth,
                  bool cursorShapes, bool scrollRegion, std::unique_ptr<InputLog> log)
      : input_(inputFd),
        output_(outputFd),
        modes_(std::move(modes)),
        log_(std::move(log)),
        parser_({.backspaceSendsCtrlH = modes_->Original().c_cc[VERASE] == '\b'}),
        depth_(depth),
        cursorShapes_(cursorShapes),
        scrollRegion_(scrollRegion) {
    ReadWindowSize();
  }

  void Present(const VirtualScreen& screen) override {
    if (screen.version == drawnVersion_ && !shown_.cells.empty()) return;
    Draw(screen);
  }

  bool Poll(std::deque<std::string>& keys, std::deque<MouseEvent>& mouse, int timeoutMs) override;

  // None while the window's size is unknown: the screen then keeps its own.
  TextSize HostTextSize() const override {
    return sizeKnown_ ? TextSize{columns_, rows_} : TextSize{};
  }

  // Mouse clicks, the wheel and every movement (any-event tracking, 1003), as SGR
  // reports; turned off again by the leave sequence.
  bool EnableMouse() override {
    static constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
    WriteAll(output_, kMouseOn, sizeof kMouseOn - 1);
    return true;
  }

  bool CopyToClipboard(const std::vector<std::string>& cp437Lines) override {
    const std::string sequence = Osc52Sequence(cp437Lines);
    WriteAll(output_, sequence.data(), sequence.size());
    return true;
  }

  void Shutdown(const VirtualScreen& screen) override {
    modes_->Restore();
    std::string text = ExitScreenText(screen);
    WriteAll(output_, text.data(), text.size());
  }

 private:
  void ReadWindowSize();
  void Draw(const VirtualScreen& screen);
  void DrawSizeNotice(TextSize needed);
  std::string CursorSequence(const VirtualScreen& screen);
  void OnResize();
  void FeedInput(std::string_view bytes, std::deque<std::string>& keys,
                 std::deque<MouseEvent>& mouse);
  void Deliver(std::deque<std::string>& newKeys, std::deque<MouseEvent>& newMouse,
               std::deque<std::string>& keys, std::deque<MouseEvent>& mouse);

  int input_, output_;
  std::unique_ptr<TerminalModes> modes_;
  std::unique_ptr<InputLog> log_;  // ZUB98_LOG; none unless asked for
  KeyParser parser_;
  ColorDepth depth_;
  bool cursorShapes_;
  bool scrollRegion_;  // rows that moved are scrolled in a region, not redrawn

  // The window; taken as large enough for the standard screen when unknown.
  int columns_ = kStandardColumns, rows_ = kMaxRows;
  bool sizeKnown_ = false;
  uint64_t drawnVersion_ = ~0ULL;
  Frame shown_;              // what the terminal shows; empty = unknown
  TextSize noticeFor_;       // the size the notice on show asks for; zero: none
  FrameOrigin origin_;       // where the screen is drawn in the window
  TextSize resizeAskedFor_;  // the size the terminal was last asked to grow to
  int cursorShape_ = -1;     // DECSCUSR value last sent
  double heldSince_ = 0;     // when the bytes the parser holds back came
  bool inputEnded_ = false;
};

void TerminalBackend::ReadWindowSize() {
  winsize size{};
  if (ioctl(output_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
    sizeKnown_ = true;
  }
}

void TerminalBackend::Draw(const VirtualScreen& screen) {
  drawnVersion_ = screen.version;
  if (columns_ < screen.columns || rows_ < screen.rows) {
    DrawSizeNotice({screen.columns, screen.rows});
    return;
  }
  noticeFor_ = {};
  // A larger window shows the screen in its middle; a new place redraws it all.
  FrameOrigin origin{(rows_ - screen.rows) / 2, (columns_ - screen.columns) / 2};
  if (origin.row != origin_.row || origin.column != origin_.column) shown_ = {};
  origin_ = origin;
  Frame next = BuildFrame(screen);
  std::string out = "\x1b[?25l";
  out += DrawFrameChanges(shown_, next, depth_, origin_, scrollRegion_);
  out += CursorSequence(screen);
  shown_ = std::move(next);
  WriteAll(output_, out.data(), out.size());
}

void TerminalBackend::DrawSizeNotice(TextSize needed) {
  shown_ = {};
  if (resizeAskedFor_ != needed) {
    // xterm and others that allow it grow the window; the rest ignore this.
    std::string ask =
        "\x1b[8;" + std::to_string(needed.rows) + ";" + std::to_string(needed.columns) + "t";
    WriteAll(output_, ask.data(), ask.size());
    resizeAskedFor_ = needed;
  }
  if (noticeFor_ == needed) return;
  noticeFor_ = needed;
  std::string out = "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
  for (const std::string& line : SizeNoticeLines(columns_, rows_, needed.columns, needed.rows)) {
    out += line.substr(0, static_cast<size_t>(columns_)) + "\r\n";
  }
  WriteAll(output_, out.data(), out.size());
}

std::string TerminalBackend::CursorSequence(const VirtualScreen& screen) {
  if (!screen.cursorVisible || screen.cursorRow > screen.rows) return {};
  std::string out = "\x1b[" + std::to_string(screen.cursorRow + origin_.row) + ";" +
                    std::to_string(screen.cursorColumn + origin_.column) + "H";
  if (cursorShapes_) {
    // A cursor of three or more scan lines is a block (overwrite), a thinner one
    // an underline (insert); both blink, as the hardware cursor does.
    int shape = screen.cursorLastLine - screen.cursorFirstLine >= 2 ? 1 : 3;
    if (shape != cursorShape_) out += "\x1b[" + std::to_string(shape) + " q";
    cursorShape_ = shape;
  }
  return out + "\x1b[?25h";
}

// The window is drawn anew at the next Present: the program sees the new size
// first (HostTextSize) and may lay its screen out for it, so a screen of the old
// size is never shown in the new window, nor the window asked to take it.
void TerminalBackend::OnResize() {
  ReadWindowSize();
  shown_ = {};
  noticeFor_ = {};
}

bool TerminalBackend::Poll(std::deque<std::string>& keys, std::deque<MouseEvent>& mouse,
                           int timeoutMs) {
  if (inputEnded_) return false;
  // A resize seen before the wait (the signal broke off the last one) ends this
  // one at once, so the program lays its screen out for the new size.
  if (modes_->TakeResize()) {
    OnResize();
    return true;
  }
  int waitMs = timeoutMs;  // negative: until something comes
  if (parser_.Waiting()) {
    double left = heldSince_ + kEscapeDelaySeconds - MonotonicSeconds();
    int delayMs = std::max(0, static_cast<int>(left * 1000.0) + 1);
    waitMs = waitMs < 0 ? delayMs : std::min(waitMs, delayMs);
  }
  pollfd fds[2] = {{input_, POLLIN, 0}, {modes_->WakeFd(), POLLIN, 0}};
  int ready = poll(fds, modes_->WakeFd() >= 0 ? 2 : 1, waitMs);
  if (ready > 0 && fds[1].revents != 0 && modes_->TakeResize()) OnResize();
  if (ready > 0 && fds[0].revents != 0) {
    char buffer[4096];
    ssize_t n = read(input_, buffer, sizeof buffer);
    if (n > 0) {
      if (log_) log_->Bytes(std::string_view(buffer, static_cast<size_t>(n)));
      FeedInput(std::string_view(buffer, static_cast<size_t>(n)), keys, mouse);
      // The rest of a sequence comes right behind its first bytes, so the wait
      // for it counts from the last byte read.
      if (parser_.Waiting()) heldSince_ = MonotonicSeconds();
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal is gone (hung up or closed): no key can come any more.
      parser_.Flush(keys, mouse);
      inputEnded_ = true;
      return false;
    }
  }
  if (parser_.Waiting() && MonotonicSeconds() - heldSince_ >= kEscapeDelaySeconds) {
    std::deque<std::string> held;
    std::deque<MouseEvent> heldMouse;
    parser_.Flush(held, heldMouse);
    Deliver(held, heldMouse, keys, mouse);
  }
  return true;
}

void TerminalBackend::FeedInput(std::string_view bytes, std::deque<std::string>& keys,
                                std::deque<MouseEvent>& mouse) {
  std::deque<std::string> newKeys;
  std::deque<MouseEvent> newMouse;
  parser_.Feed(bytes, newKeys, newMouse);
  Deliver(newKeys, newMouse, keys, mouse);
}

// While the size notice hides the screen, nothing typed may act on it unseen: the
// keys and clicks are dropped. Ctrl+C, the way out the notice names, is a signal
// of the terminal and never reaches this point.
void TerminalBackend::Deliver(std::deque<std::string>& newKeys, std::deque<MouseEvent>& newMouse,
                              std::deque<std::string>& keys, std::deque<MouseEvent>& mouse) {
  if (log_) {
    log_->Keys(newKeys);
    log_->Mouse(newMouse);
  }
  if (noticeFor_ != TextSize{}) return;
  keys.insert(keys.end(), newKeys.begin(), newKeys.end());
  mouse.insert(mouse.end(), newMouse.begin(), newMouse.end());
}

}  // namespace

std::unique_ptr<Backend> CreateTerminalBackend() {
  return CreateTerminalBackend(STDIN_FILENO, STDOUT_FILENO);
}

namespace {

// The input log ZUB98_LOG names, opened before the terminal is taken so that a
// log that cannot be opened is still reported readably.
std::unique_ptr<InputLog> OpenInputLog() {
  std::string path = EnvOrEmpty("ZUB98_LOG");
  if (path.empty()) return nullptr;
  std::string error;
  auto log = InputLog::Open(path, &error);
  if (!log) std::fprintf(stderr, "zub98dos: no input log %s: %s\n", path.c_str(), error.c_str());
  return log;
}

}  // namespace

std::unique_ptr<Backend> CreateTerminalBackend(int inputFd, int outputFd) {
  std::string term = EnvOrEmpty("TERM");
  if (term.empty() || term == "dumb") return nullptr;
  auto log = OpenInputLog();
  TerminalInfo info = ReadTerminalInfo(outputFd);
  // The Linux console has no cursor shapes of this kind and would show the
  // sequence's letter.
  bool cursorShapes = !term.starts_with("linux");
  ColorDepth depth = ChooseColorDepth(EnvOrEmpty("COLORTERM"), term, info.colors);
  Sequences sequences = ModeSequences(info, cursorShapes);
  auto modes = TerminalModes::Start(inputFd, outputFd, sequences.enter, sequences.leave);
  if (!modes) return nullptr;
  return std::make_unique<TerminalBackend>(inputFd, outputFd, std::move(modes), depth, cursorShapes,
                                           info.scrollRegion, std::move(log));
}

}  // namespace zub::platform
