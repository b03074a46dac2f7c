#include "platform/window/window_backend.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/plain_backend.h"
#include "platform/window/display_connection.h"
#include "platform/window/screenshot.h"
#include "platform/window/sdl_keys.h"

namespace zub::platform {
namespace {

constexpr int kFrameHeight = 400;  // the tallest picture: 25 rows of 16 lines, 50 of 8
constexpr char kTitle[] = "ZUB98-DOS";

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The largest scale at which the window fits the display's usable area, with
// room for the window's title bar.
int FittingScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  constexpr int kDecoration = 48;
  int scale = std::min(usable.w / kPictureWidth, (usable.h - kDecoration) / kFrameHeight);
  return std::clamp(scale, 1, 16);
}

int ButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::Create(const WindowOptions& options,
                                                     std::string& error) {
  std::unique_ptr<WindowBackend> backend(new WindowBackend(options));
  if (!backend->Open(error)) return nullptr;
  return backend;
}

bool WindowBackend::Open(std::string& error) {
  if (!options_.clock) options_.clock = SteadySeconds;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  int scale = options_.scale > 0 ? options_.scale : FittingScale();
  Uint32 flags = SDL_WINDOW_RESIZABLE | (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kPictureWidth * scale, kFrameHeight * scale, flags);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kPictureWidth, kFrameHeight);
  }
  if (!texture_) {
    error = SDL_GetError();
    Shutdown(VirtualScreen{});
    return false;
  }
  SDL_StartTextInput();
  eventFd_ = DisplayConnectionFd(window_);
  return true;
}

WindowBackend::~WindowBackend() {
  if (!shutDown_) Shutdown(VirtualScreen{});
}

double WindowBackend::Now() const { return options_.clock(); }

void WindowBackend::Present(const VirtualScreen& screen) {
  last_ = &screen;
  if (screen.version == drawnVersion_ && (!blinkMatters_ || PhasesAt(Now()) == drawnPhases_)) {
    return;
  }
  Draw(screen);
}

void WindowBackend::Draw(const VirtualScreen& screen) {
  drawnVersion_ = screen.version;
  drawnPhases_ = PhasesAt(Now());
  blinkMatters_ = BlinkMatters(screen);
  DrawPicture(screen, drawnPhases_, picture_);
  SDL_Rect area{0, 0, picture_.width, picture_.height};
  SDL_UpdateTexture(texture_, &area, picture_.pixels.data(), picture_.width * 4);
  ShowPicture();
  SDL_PumpEvents();  // what the drawing calls read from the connection on the way
  ++frames_;
  if (keyTicks_ >= 0) {
    latencies_.push_back(static_cast<double>(static_cast<int64_t>(SDL_GetTicks64()) - keyTicks_));
    keyTicks_ = -1;
  }
}

Box WindowBackend::PictureBox() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return Letterbox(width, height, picture_.width, picture_.height);
}

void WindowBackend::ShowPicture() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (!picture_.pixels.empty()) {
    Box box = PictureBox();
    SDL_Rect from{0, 0, picture_.width, picture_.height};
    SDL_Rect to{box.x, box.y, box.width, box.height};
    SDL_RenderCopy(renderer_, texture_, &from, &to);
  }
  SDL_RenderPresent(renderer_);
}

Picture WindowBackend::ReadWindow() {
  // The renderer's pixels can be read only before they are presented, so the
  // frame is made again for it.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  Box box = PictureBox();
  SDL_Rect from{0, 0, picture_.width, picture_.height};
  SDL_Rect to{box.x, box.y, box.width, box.height};
  if (!picture_.pixels.empty()) SDL_RenderCopy(renderer_, texture_, &from, &to);
  Picture shot;
  SDL_GetRendererOutputSize(renderer_, &shot.width, &shot.height);
  shot.pixels.resize(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height));
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.pixels.data(),
                       shot.width * 4);
  for (uint32_t& p : shot.pixels) p |= 0xFF000000u;
  SDL_RenderPresent(renderer_);
  return shot;
}

bool WindowBackend::Poll(std::deque<std::string>& keys, std::deque<MouseEvent>& mouse,
                         int timeoutMs) {
  if (closed_) throw NoMoreInput{"the window was closed"};
  if (last_) Present(*last_);  // a blink that fell due
  int waitMs = timeoutMs;
  if (blinkMatters_) {
    int untilBlink = static_cast<int>(std::ceil((NextPhaseChange(Now()) - Now()) * 1000.0));
    waitMs = waitMs < 0 ? untilBlink : std::min(waitMs, untilBlink);
  }
  WaitForEvents(waitMs);
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    Handle(event, keys, mouse);
  }
  // Also the loops that poll without waiting for a key (the scrolling text)
  // end here, so the window does not stay open after it was closed.
  if (closed_) throw NoMoreInput{"the window was closed"};
  if (last_) Present(*last_);
  return true;
}

// Waits until events are in SDL's queue or `waitMs` passed. On X11 the wait is
// a poll() of the connection, and SDL reads it only when something came (and
// at least every kPumpSeconds, for events a reply to a drawing call brought
// along into Xlib's own queue).
void WindowBackend::WaitForEvents(int waitMs) {
  constexpr double kPumpSeconds = 0.1;
  if (eventFd_ < 0) {
    SDL_WaitEventTimeout(nullptr, waitMs);  // leaves the event in the queue
    return;
  }
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
  const int longest = static_cast<int>(kPumpSeconds * 1000);
  pollfd connection{eventFd_, POLLIN, 0};
  int ready = poll(&connection, 1, waitMs < 0 ? longest : std::min(waitMs, longest));
  const double now = SteadySeconds();
  if (ready > 0 || now - lastPump_ >= kPumpSeconds) {
    SDL_PumpEvents();
    lastPump_ = now;
  }
}

void WindowBackend::Handle(const SDL_Event& event, std::deque<std::string>& keys,
                           std::deque<MouseEvent>& mouse) {
  switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT: HandleKey(event, keys); break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: HandleMouse(event, mouse); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        ShowPicture();
      }
      break;
    default: break;
  }
}

void WindowBackend::HandleKey(const SDL_Event& event, std::deque<std::string>& keys) {
  if (event.type == SDL_TEXTINPUT) {
    if (TextIsSwallowed(SDL_GetModState())) return;
    for (char ch : DosKeysOfText(event.text.text)) keys.emplace_back(1, ch);
    keyTicks_ = event.text.timestamp;
    return;
  }
  const SDL_Keysym& k = event.key.keysym;
  const bool plain = !(k.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI));
  if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)) {
    if (event.key.repeat) return;
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  if (k.sym == SDLK_F12 && plain) {
    if (!event.key.repeat && !picture_.pixels.empty()) {
      SaveScreenshot(options_.screenshotDir, picture_);
    }
    return;
  }
  std::string key = DosKeyOfPress(k.sym, k.mod);
  if (key.empty()) return;
  keys.push_back(std::move(key));
  keyTicks_ = event.key.timestamp;
}

void WindowBackend::HandleMouse(const SDL_Event& event, std::deque<MouseEvent>& mouse) {
  if (!mouseOn_) return;
  switch (event.type) {
    case SDL_MOUSEMOTION: MouseTo(event.motion.x, event.motion.y, mouse); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseTo(event.button.x, event.button.y, mouse);
      int bit = ButtonBit(event.button.button);
      int before = buttons_;
      if (event.type == SDL_MOUSEBUTTONDOWN) buttons_ |= bit; else buttons_ &= ~bit;
      if (buttons_ != before) mouse.push_back({0, 0, buttons_});
      break;
    }
    case SDL_MOUSEWHEEL:
      // One text cell up or down for each notch, as the terminal backend gives it.
      for (int n = event.wheel.y; n > 0; --n) mouse.push_back({0, -8, buttons_});
      for (int n = event.wheel.y; n < 0; ++n) mouse.push_back({0, 8, buttons_});
      break;
    default: break;
  }
}

// The pointer at a window position: the movement since the last one, in the
// driver's units (8 to a text cell each way), as a mouse reports mickeys.
void WindowBackend::MouseTo(int x, int y, std::deque<MouseEvent>& mouse) {
  if (picture_.pixels.empty() || !last_) return;
  WindowToPicture(PictureBox(), picture_.width, picture_.height, x, y);
  const int height = CellHeight(*last_);
  const int unitY = y / height * 8 + y % height * 8 / height;
  if (mouseX_ < 0) {
    mouseX_ = x;
    mouseY_ = unitY;
    return;
  }
  if (x == mouseX_ && unitY == mouseY_) return;
  mouse.push_back({x - mouseX_, unitY - mouseY_, buttons_});
  mouseX_ = x;
  mouseY_ = unitY;
}

bool WindowBackend::EnableMouse() {
  mouseOn_ = true;
  return true;
}

// With ZUB98_WINDOW_STATS set, the frames drawn and the times from a key to the
// frame that followed it go to standard error at the end, for measurements.
void WindowBackend::ReportStats() const {
  const char* wanted = std::getenv("ZUB98_WINDOW_STATS");
  if (!wanted || !*wanted) return;
  std::vector<double> sorted = latencies_;
  std::sort(sorted.begin(), sorted.end());
  double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  double worst = sorted.empty() ? 0 : sorted.back();
  std::fprintf(stderr, "zub98dos: %d frames; key to frame over %zu keys: median %.0f ms, max %.0f ms\n",
               frames_, sorted.size(), median, worst);
}

void WindowBackend::Shutdown(const VirtualScreen& screen) {
  if (shutDown_) return;
  shutDown_ = true;
  if (window_) ReportStats();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
  // Started from a terminal, the terminal keeps what the DOS screen last showed.
  if (isatty(STDOUT_FILENO)) {
    std::string text = ExitScreenText(screen);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
}

}  // namespace zub::platform
