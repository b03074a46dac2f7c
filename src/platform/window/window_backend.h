// The window backend: the virtual screen drawn in an SDL window as the VGA drew
// it (VgaPicture), each picture pixel a block of `scale` x `scale` window pixels,
// letterboxed when the window is resized or full-screen. Only the areas of the
// picture that changed are sent to the display. Keys and typed text
// become DOS keys (sdl_keys.h), the mouse becomes driver movements in pixels of
// the picture, as the terminal backend gives them. It draws only when the
// screen changed, or the blink of the cursor or of blinking text is due; between
// frames it sleeps in the window system's event wait, until the next blink step
// of what the page shows, or with no time limit while nothing on it blinks. Closing the window ends
// the input as a hang-up of the terminal does: the poll that sees it throws
// NoMoreInput, also in loops that poll without waiting, so the program ends at
// once through the same clean-up. Signals stay with the program's own handlers. Alt+Enter switches
// full-screen; F12 saves the picture as zub98dos-N.png in the current directory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/window/letterbox.h"
#include "platform/window/vga_picture.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace zub::platform {

struct WindowOptions {
  int scale = 0;  // 0: the largest whole number that fits the display
  bool fullscreen = false;
  // Seconds on a steady clock, which the blink phases follow; the tests fix it.
  std::function<double()> clock;
  // Where F12 saves its pictures ("" = the current directory).
  std::string screenshotDir;
  // Measures the frames drawn and the times from a key to the frame after it,
  // and reports them on standard error at the end (ZUB98_WINDOW_STATS).
  bool stats = false;
};

class WindowBackend : public Backend {
 public:
  // Opens the window; on failure returns nullptr and says why in `error`.
  static std::unique_ptr<WindowBackend> Create(const WindowOptions& options, std::string& error);
  ~WindowBackend() override;

  void Present(const VirtualScreen& screen) override;
  bool Poll(std::deque<std::string>& keys, std::deque<MouseEvent>& mouse, int timeoutMs) override;
  bool EnableMouse() override;
  // SDL's clipboard: the window system's, or SDL's own without one.
  bool CopyToClipboard(const std::vector<std::string>& cp437Lines) override;
  void Shutdown(const VirtualScreen& screen) override;

  // The picture last drawn, at scale 1.
  const Picture& Shown() const { return picture_; }
  // The window's whole content as its surface holds it.
  Picture ReadWindow();

 private:
  explicit WindowBackend(const WindowOptions& options) : options_(options) {}
  bool Open(std::string& error);
  void Draw(const VirtualScreen& screen);
  void ShowPicture();
  void ShowAreas(const std::vector<Box>& areas);
  std::vector<SDL_Rect> CopyAreas(SDL_Surface* surface, const std::vector<Box>& areas);
  void Handle(const SDL_Event& event, std::deque<std::string>& keys, std::deque<MouseEvent>& mouse);
  void HandleKey(const SDL_Event& event, std::deque<std::string>& keys);
  void HandleMouse(const SDL_Event& event, std::deque<MouseEvent>& mouse);
  void MouseTo(int x, int y, std::deque<MouseEvent>& mouse);
  Box PictureBox(const SDL_Surface* surface) const;
  void ReportStats() const;
  void WaitForEvents(int waitMs);
  double Now() const;

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  bool shutDown_ = false;
  int eventFd_ = -1;  // the X connection, or -1

  const VirtualScreen* last_ = nullptr;
  uint64_t drawnVersion_ = ~0ULL;
  BlinkPhases drawnPhases_;
  BlinkUse blinkUse_;           // the blink phases the drawn page shows
  Picture picture_, previous_;  // drawn last, and the one before
  bool wholeWindowDue_ = true;  // the window shows nothing known yet
  bool closed_ = false;
  bool mouseOn_ = false;
  int mouseX_ = -1, mouseY_ = 0, buttons_ = 0;  // driver units, as last reported
  // With options_.stats: frames drawn, the SDL time of a key not yet followed
  // by a frame, and the times from a key to the frame after it (ms).
  int frames_ = 0;
  int64_t keyTicks_ = -1;
  std::vector<double> latencies_;
};

}  // namespace zub::platform
