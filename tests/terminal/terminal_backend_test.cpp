// The terminal backend on a pseudo-terminal: the test holds the terminal's
// other end, types into it and reads what the backend sent.
#include "platform/terminal/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console.h"
#include "support/key_bytes.h"
#include "support/test_support.h"

namespace zub::platform {
namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave_, 0);
    Resize(80, 25);
  }
  ~Pty() {
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  int slave() const { return slave_; }

  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Everything the backend sent, once nothing more came for a moment.
  std::string Output() {
    std::string out;
    pollfd fd{master_, POLLIN, 0};
    char buffer[4096];
    while (poll(&fd, 1, 50) > 0) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    return out;
  }

  // The window changes size; the kernel tells only the terminal's own
  // processes, so the signal is raised here.
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  void HangUp() {
    close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1, slave_ = -1;
};

class TerminalBackendTest : public ::testing::Test {
 protected:
  TerminalBackendTest() {
    backend_ = CreateTerminalBackend(pty_.slave(), pty_.slave());
    if (!backend_) return;
    machine_.backend = backend_.get();
    console::SetTextMode(machine_, 25);
  }
  ~TerminalBackendTest() override { machine_.backend = &NullBackend(); }

  // Polls until a key or mouse change arrives or `limitMs` pass.
  bool PollUntilInput(int limitMs) {
    auto start = Clock::now();
    while (MillisecondsSince(start) < limitMs) {
      backend_->Poll(keys_, mouse_, 10);
      if (!keys_.empty() || !mouse_.empty()) return true;
    }
    return false;
  }

  test::ScopedEnv term_{"TERM", "xterm-256color"};
  test::ScopedEnv colorterm_{"COLORTERM", std::nullopt};
  Pty pty_;
  std::unique_ptr<Backend> backend_;
  Machine machine_;
  std::deque<std::string> keys_;
  std::deque<MouseEvent> mouse_;
};

TEST_F(TerminalBackendTest, TakesTheTerminalAndPresentsOnlyWhatChanged) {
  ASSERT_TRUE(backend_);
  std::string setUp = pty_.Output();
  EXPECT_NE(setUp.find("\x1b[?1049h"), std::string::npos);  // alternate screen
  EXPECT_EQ(setUp.find("\x1b[?1000h"), std::string::npos);  // no mouse until it is reset
  termios modes{};
  tcgetattr(pty_.slave(), &modes);
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_TRUE(backend_->EnableMouse());
  const std::string mouseOn = pty_.Output();
  EXPECT_NE(mouseOn.find("\x1b[?1006h"), std::string::npos);  // SGR mouse reports
  EXPECT_NE(mouseOn.find("\x1b[?1003h"), std::string::npos);  // of every movement too

  console::Write(machine_, "Hi \x84");
  console::Present(machine_);
  std::string first = pty_.Output();
  EXPECT_NE(first.find("Hi \xc3\xa4"), std::string::npos);

  backend_->Present(machine_.screen);  // nothing changed
  EXPECT_EQ(pty_.Output(), "");

  console::Locate(machine_, 5, 7);
  console::Write(machine_, "!");
  console::Present(machine_);
  std::string second = pty_.Output();
  EXPECT_NE(second.find("\x1b[5;7H"), std::string::npos);
  EXPECT_EQ(second.find("Hi"), std::string::npos);
}

TEST_F(TerminalBackendTest, PollWaitsForItsTimeoutWhenNothingIsTyped) {
  ASSERT_TRUE(backend_);
  auto start = Clock::now();
  EXPECT_TRUE(backend_->Poll(keys_, mouse_, 60));
  EXPECT_GE(MillisecondsSince(start), 50);
  EXPECT_TRUE(keys_.empty());
}

TEST_F(TerminalBackendTest, KeysMouseAndALoneEsc) {
  ASSERT_TRUE(backend_);
  pty_.Type("\x1b[A\x1b[<0;3;4M");
  ASSERT_TRUE(PollUntilInput(1000));
  EXPECT_EQ(keys_, std::deque<std::string>{test::KeyBytes(console::key::kUp)});
  ASSERT_EQ(mouse_.size(), 1u);
  EXPECT_EQ(mouse_[0].buttons, 1);
  keys_.clear();
  mouse_.clear();

  // A lone ESC is held back a moment in case a sequence follows, then it is Esc.
  pty_.Type("\x1b");
  auto start = Clock::now();
  ASSERT_TRUE(PollUntilInput(1000));
  EXPECT_LT(MillisecondsSince(start), 500);
  EXPECT_EQ(keys_, std::deque<std::string>{test::KeyBytes(console::key::kEsc)});
}

TEST_F(TerminalBackendTest, AWideWindowGetsAWideScreenCentredPast132Columns) {
  ASSERT_TRUE(backend_);
  pty_.Resize(200, 30);
  raise(SIGWINCH);
  backend_->Poll(keys_, mouse_, 20);
  console::SetTextMode(machine_, 25);
  EXPECT_EQ(console::ScreenColumns(machine_), 132);
  console::Locate(machine_, 1, 132);
  console::Write(machine_, "Z");
  console::Present(machine_);
  std::string wide = pty_.Output();
  // Row 1 of the screen from column 35 of row 3: 34 columns and 2 rows in.
  EXPECT_NE(wide.find("\x1b[3;35H"), std::string::npos) << wide;
  EXPECT_NE(wide.find(std::string(131, ' ') + "Z"), std::string::npos);

  // Narrower than the screen: the notice asks for the screen's width.
  pty_.Resize(120, 30);
  raise(SIGWINCH);
  backend_->Poll(keys_, mouse_, 20);
  backend_->Present(machine_.screen);
  std::string notice = pty_.Output();
  EXPECT_NE(notice.find("Needed: 132 x 25"), std::string::npos) << notice;
  EXPECT_NE(notice.find("\x1b[8;25;132t"), std::string::npos);
}

TEST_F(TerminalBackendTest, TooSmallAWindowShowsANoticeAndGrowingRedraws) {
  ASSERT_TRUE(backend_);
  console::Write(machine_, "Hello");
  console::Present(machine_);
  pty_.Output();

  // A resize ends the wait; the window is drawn anew at the next Present, once
  // the program has seen the new size.
  pty_.Resize(60, 20);
  raise(SIGWINCH);
  backend_->Poll(keys_, mouse_, 20);
  EXPECT_EQ(backend_->HostTextSize(), (TextSize{60, 20}));
  backend_->Present(machine_.screen);
  std::string notice = pty_.Output();
  EXPECT_NE(notice.find("too small"), std::string::npos);
  EXPECT_NE(notice.find("80 x 25"), std::string::npos);
  EXPECT_NE(notice.find("\x1b[8;25;80t"), std::string::npos);  // asks to grow
  EXPECT_EQ(notice.find("Hello"), std::string::npos);
  EXPECT_NE(notice.find("Ctrl+C to quit"), std::string::npos);

  // Keys typed while the notice hides the screen never act on it.
  pty_.Type("\x1b[Bq\r");
  EXPECT_FALSE(PollUntilInput(200));

  // A larger window shows the screen in its middle: 10 columns and 2 rows in.
  pty_.Resize(100, 30);
  raise(SIGWINCH);
  backend_->Poll(keys_, mouse_, 20);
  backend_->Present(machine_.screen);
  std::string grown = pty_.Output();
  EXPECT_NE(grown.find("\x1b[3;11H"), std::string::npos) << grown;
  EXPECT_NE(grown.find("mHello"), std::string::npos) << grown;
  pty_.Type("q");
  ASSERT_TRUE(PollUntilInput(1000));
  EXPECT_EQ(keys_, std::deque<std::string>{"q"});
}

TEST_F(TerminalBackendTest, ShutdownGivesTheTerminalBackAndLeavesTheScreenText) {
  ASSERT_TRUE(backend_);
  pty_.Output();
  console::WriteLine(machine_, "Thank you");
  backend_->Shutdown(machine_.screen);
  std::string out = pty_.Output();
  size_t left = out.find("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(out.find("Thank you\r\n", left), std::string::npos);
  EXPECT_NE(out.find("\x1b[?1000l"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?1003l"), std::string::npos);
  termios after{};
  tcgetattr(pty_.slave(), &after);
  EXPECT_NE(after.c_lflag & ICANON, 0u);
}

TEST_F(TerminalBackendTest, AHungUpTerminalEndsTheInput) {
  ASSERT_TRUE(backend_);
  pty_.HangUp();
  bool more = true;
  for (int i = 0; i < 10 && more; ++i) more = backend_->Poll(keys_, mouse_, 20);
  EXPECT_FALSE(more);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a backend on the terminal delivers once `bytes` are typed into it: at
// least `keyCount` keys and `mouseCount` mouse changes, or what came within a second.
struct Delivered {
  std::deque<std::string> keys;
  std::deque<MouseEvent> mouse;
};
Delivered TypeAndPoll(Pty& pty, Backend& backend, std::string_view bytes, size_t keyCount,
                      size_t mouseCount) {
  pty.Type(bytes);
  Delivered d;
  for (int i = 0; i < 50 && (d.keys.size() < keyCount || d.mouse.size() < mouseCount); ++i) {
    backend.Poll(d.keys, d.mouse, 20);
  }
  return d;
}

TEST(TerminalInputLog, RecordsBytesKeysAndMouseReportsAppendedToAPrivateFile) {
  test::TempDir dir;
  const std::string path = dir.write("keys.log", "earlier run\n");
  ::chmod(path.c_str(), 0600);
  test::ScopedEnv term{"TERM", "xterm-256color"};
  test::ScopedEnv log{"ZUB98_LOG", path};
  Pty pty;
  auto backend = CreateTerminalBackend(pty.slave(), pty.slave());
  ASSERT_TRUE(backend);
  TypeAndPoll(pty, *backend, "\x1b[Ax\xc3\xa4\x1b[<0;3;4M", 3, 1);
  backend.reset();

  const std::string text = FileText(path);
  EXPECT_EQ(text.rfind("earlier run\n", 0), 0u) << text;
  EXPECT_NE(text.find("read  1b 5b 41 78 c3 a4 1b 5b 3c 30 3b 33 3b 34 4d\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("key   00 48\n"), std::string::npos) << text;
  EXPECT_NE(text.find("key   'x'\n"), std::string::npos) << text;
  EXPECT_NE(text.find("key   84\n"), std::string::npos) << text;  // a typed letter, as CP437
  EXPECT_NE(text.find("mouse dx 0 dy 0 buttons 1\n"), std::string::npos) << text;
  // Each line starts with the milliseconds since the log was opened.
  std::istringstream lines(text.substr(text.find('\n') + 1));
  std::string line;
  while (std::getline(lines, line)) {
    double ms = -1;
    EXPECT_EQ(std::sscanf(line.c_str(), "%lf", &ms), 1) << line;
    EXPECT_GE(ms, 0) << line;
  }
}

TEST(TerminalInputLog, IsNewAndPrivateAndNeverWrittenThroughALink) {
  test::TempDir dir;
  test::ScopedEnv term{"TERM", "xterm-256color"};
  {
    const std::string path = (dir.path() / "new.log").string();
    test::ScopedEnv log{"ZUB98_LOG", path};
    Pty pty;
    ASSERT_TRUE(CreateTerminalBackend(pty.slave(), pty.slave()));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // A link planted at the name is not followed: the program runs without a log.
  const std::string target = dir.write("target", "");
  const std::string link = (dir.path() / "link.log").string();
  std::filesystem::create_symlink(target, link);
  test::ScopedEnv log{"ZUB98_LOG", link};
  Pty pty;
  auto backend = CreateTerminalBackend(pty.slave(), pty.slave());
  ASSERT_TRUE(backend);
  EXPECT_EQ(TypeAndPoll(pty, *backend, "q", 1, 0).keys, std::deque<std::string>{"q"});
  EXPECT_EQ(FileText(target), "");
}

}  // namespace
}  // namespace zub::platform
