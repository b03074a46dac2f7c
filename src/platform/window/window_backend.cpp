#include "platform/window/window_backend.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clipboard_text.h"
#include "platform/plain_backend.h"
#include "platform/window/display_connection.h"
#include "platform/window/picture_changes.h"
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
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the program's handlers clean up
  constexpr char kNoDisplay[] = "no display to show it on (DISPLAY or WAYLAND_DISPLAY)";
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    error = kNoDisplay;
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // X11's own window pixels take updates of a few rectangles; the default, a
  // texture of an OpenGL library, would present the whole window each time.
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string driver = current ? current : "";
  // SDL falls back to drivers that show nothing when no display answers; they
  // serve only when asked for by name (the tests ask for "offscreen").
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
      !(asked && driver == asked)) {
    error = kNoDisplay;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    return false;
  }
  if (driver == "x11" || driver == "offscreen") {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }
  int scale = options_.scale > 0 ? options_.scale : FittingScale();
  Uint32 flags = SDL_WINDOW_RESIZABLE | (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kPictureWidth * scale, kFrameHeight * scale, flags);
  if (!window_ || !SDL_GetWindowSurface(window_)) {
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
  if (screen.version == drawnVersion_ && ShownPhasesAt(Now(), blinkUse_) == drawnPhases_) return;
  Draw(screen);
}

void WindowBackend::Draw(const VirtualScreen& screen) {
  drawnVersion_ = screen.version;
  const double now = Now();
  blinkUse_ = BlinkUseOf(screen);
  drawnPhases_ = ShownPhasesAt(now, blinkUse_);
  std::swap(picture_, previous_);
  DrawPicture(screen, PhasesAt(now), picture_);
  if (wholeWindowDue_ || previous_.height != picture_.height) {
    ShowPicture();
  } else {
    ShowAreas(ChangedAreas(previous_, picture_, CellHeight(screen)));
  }
  SDL_PumpEvents();  // what the drawing calls read from the connection on the way
  if (!options_.stats) return;
  ++frames_;
  if (keyTicks_ >= 0) {
    latencies_.push_back(static_cast<double>(static_cast<int64_t>(SDL_GetTicks64()) - keyTicks_));
    keyTicks_ = -1;
  }
}

Box WindowBackend::PictureBox(const SDL_Surface* surface) const {
  return Letterbox(surface->w, surface->h, picture_.width, picture_.height);
}

// Copies picture areas into the window's surface, each picture pixel a block of
// the box's scale, and returns the window areas they cover.
std::vector<SDL_Rect> WindowBackend::CopyAreas(SDL_Surface* surface,
                                               const std::vector<Box>& areas) {
  std::vector<SDL_Rect> shown;
  if (picture_.pixels.empty()) return shown;
  // The picture's words are 0xAARRGGBB; a window of XRGB8888 takes them as they are.
  const Uint32 format = surface->format->format == SDL_PIXELFORMAT_RGB888
                            ? SDL_PIXELFORMAT_RGB888
                            : SDL_PIXELFORMAT_ARGB8888;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      picture_.pixels.data(), picture_.width, picture_.height, 32, picture_.width * 4, format);
  if (!source) return shown;
  const Box box = PictureBox(surface);
  for (const Box& a : areas) {
    SDL_Rect from{a.x, a.y, a.width, a.height};
    SDL_Rect to{
        box.x + a.x * box.width / picture_.width, box.y + a.y * box.height / picture_.height,
        (a.x + a.width) * box.width / picture_.width - a.x * box.width / picture_.width,
        (a.y + a.height) * box.height / picture_.height - a.y * box.height / picture_.height};
    SDL_BlitScaled(source, &from, surface, &to);
    shown.push_back(to);
  }
  SDL_FreeSurface(source);
  return shown;
}

void WindowBackend::ShowAreas(const std::vector<Box>& areas) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (areas.empty()) return;
  std::vector<SDL_Rect> shown = CopyAreas(surface, areas);
  SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
}

// The whole window: black, and the picture in its box.
void WindowBackend::ShowPicture() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  wholeWindowDue_ = false;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  CopyAreas(surface, {{0, 0, picture_.width, picture_.height}});
  SDL_UpdateWindowSurface(window_);
}

Picture WindowBackend::ReadWindow() {
  Picture shot;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return shot;
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!copy) return shot;
  shot.width = copy->w;
  shot.height = copy->h;
  for (int y = 0; y < copy->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(copy->pixels) +
                                                        y * copy->pitch);
    for (int x = 0; x < copy->w; ++x) shot.pixels.push_back(row[x] | 0xFF000000u);
  }
  SDL_FreeSurface(copy);
  return shot;
}

bool WindowBackend::Poll(std::deque<std::string>& keys, std::deque<MouseEvent>& mouse,
                         int timeoutMs) {
  if (closed_) throw NoMoreInput{"the window was closed"};
  if (last_) Present(*last_);  // a blink that fell due
  const double now = Now();
  WaitForEvents(WaitMilliseconds(now, NextBlinkStep(now, blinkUse_), timeoutMs));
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

// Waits until events are in SDL's queue or `waitMs` passed (negative: until
// events come). On X11 the wait is a poll() of the connection. Xlib reads the
// connection also while it waits for the reply to a request (a drawing call, a
// window query) and keeps the events that came with it in a queue of its own,
// where poll() does not see them: SDL's pump moves them, and whatever else is
// already readable, into SDL's queue first, so that poll() waits only when
// nothing at all has come.
void WindowBackend::WaitForEvents(int waitMs) {
  if (eventFd_ < 0) {
    SDL_WaitEventTimeout(nullptr, waitMs);  // leaves the event in the queue
    return;
  }
  SDL_PumpEvents();
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
  pollfd connection{eventFd_, POLLIN, 0};
  if (poll(&connection, 1, waitMs) > 0) SDL_PumpEvents();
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
    // The window has no place of its own for the failure: the terminal it was
    // started from, if any, hears of it.
    if (!event.key.repeat && !picture_.pixels.empty() &&
        SaveScreenshot(options_.screenshotDir, picture_).empty()) {
      std::fprintf(stderr, "zub98dos: the picture could not be saved in %s\n",
                   options_.screenshotDir.empty() ? "." : options_.screenshotDir.c_str());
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
      if (event.type == SDL_MOUSEBUTTONDOWN) buttons_ |= bit;
      else buttons_ &= ~bit;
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
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  WindowToPicture(PictureBox(surface), picture_.width, picture_.height, x, y);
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

bool WindowBackend::CopyToClipboard(const std::vector<std::string>& cp437Lines) {
  return SDL_SetClipboardText(ClipboardText(cp437Lines).c_str()) == 0;
}

// The frames drawn and the times from a key to the frame that followed it go to
// standard error at the end, for measurements.
void WindowBackend::ReportStats() const {
  std::vector<double> sorted = latencies_;
  std::sort(sorted.begin(), sorted.end());
  double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  double worst = sorted.empty() ? 0 : sorted.back();
  std::fprintf(stderr,
               "zub98dos: %d frames; key to frame over %zu keys: median %.0f ms, max %.0f ms\n",
               frames_, sorted.size(), median, worst);
}

void WindowBackend::Shutdown(const VirtualScreen& screen) {
  if (shutDown_) return;
  shutDown_ = true;
  if (window_ && options_.stats) ReportStats();
  if (window_) SDL_DestroyWindow(window_);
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
