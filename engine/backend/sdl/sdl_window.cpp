// The desktop window and the one place where SDL events become engine events.
#include "engine/backend/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/runtime/stop_signals.h"

namespace engine {

namespace {
// Linux counts as having a graphics device when /dev/dri holds at least one entry. A missing or
// unreadable directory only sets ec and yields an empty iteration, so the answer is false, not an
// exception. Other platforms answer true without a check.
bool hasGraphicsDevice() {
#ifdef __linux__
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
    (void)e;
    return true;
  }
  return false;
#else
  return true;
#endif
}

// The content's own shape, so that a fresh window shows no bands.
constexpr double ASPECT = ContentArea::CONTENT_WIDTH / ContentArea::CONTENT_HEIGHT;
constexpr double SCREEN_SHARE = 0.85;
} // namespace

// Owns the SDL objects behind the window. open() fills it step by step, so the destructor must
// cope with members that are still null.
struct SdlWindow::Impl {
  Display& display;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlCanvas> canvas;
  bool mouseDown = false;

  explicit Impl(Display& d) : display(d) {}
  ~Impl() {
    canvas.reset(); // its textures belong to the renderer
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    // Balances the SDL_InitSubSystem in open(), which creates an Impl only after that call has
    // succeeded.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Compares the drawable's real pixels with the display's size. An unchanged size still
  // invalidates, because an exposed window needs its picture drawn again.
  void syncSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const ContentArea& c = display.content();
    if (w != c.pixelWidth || h != c.pixelHeight)
      display.setScreenSize(w, h);
    else
      display.invalidate();
  }

  // SDL reports the mouse in window points; on HiDPI screens the drawable has more pixels.
  Point toContent(int x, int y) {
    // The size may come back as 0, so the divisions below use at least 1. With a window 800 points
    // wide and 1600 pixels across, x = 100 becomes pixel 200.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const ContentArea& c = display.content();
    const double px = x * static_cast<double>(c.pixelWidth) / std::max(1, ww);
    const double py = y * static_cast<double>(c.pixelHeight) / std::max(1, wh);
    return c.toContent(px, py);
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        syncSize();
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        display.runtime().lifecycle().dispatch(AppEvent::suspend);
        break;
      case SDL_WINDOWEVENT_RESTORED:
        display.runtime().lifecycle().dispatch(AppEvent::resume);
        break;
      default:
        break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      display.invalidate(); // the kept picture is lost
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        Point p = toContent(e.button.x, e.button.y);
        // The bands of a letterboxed window show nothing to touch.
        if (!display.content().visible().contains(p.x, p.y)) break;
        // Set only for a press inside the visible area, so a press on a band produces neither
        // moves nor an end.
        mouseDown = true;
        display.touch(Phase::began, p.x, p.y, 0);
      }
      break;
    case SDL_MOUSEWHEEL: {
      // The wheel scrolls what lies under the pointer, as a drag would on a touch screen.
      double steps = e.wheel.y;
      // SDL negates the amounts when the direction is flipped; negating again gives steps one
      // meaning on all systems.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      Point p = toContent(mx, my);
      if (steps != 0 && display.content().visible().contains(p.x, p.y))
        display.wheel(p.x, p.y, steps);
      break;
    }
    case SDL_MOUSEMOTION:
      // No check against the visible area here: a drag that began inside goes on over the bands,
      // and its release is reported there too.
      if (mouseDown) {
        Point p = toContent(e.motion.x, e.motion.y);
        display.touch(Phase::moved, p.x, p.y, 0);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
        mouseDown = false;
        Point p = toContent(e.button.x, e.button.y);
        display.touch(Phase::ended, p.x, p.y, 0);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key counts as one "down", followed by one "up" on release.
      if (e.key.repeat) break;
      const bool down = e.type == SDL_KEYDOWN;
      // The display offers it to the focused text field first (Return, Backspace, arrows).
      std::string name = keyNameFor(e.key.keysym.sym);
      if (!name.empty()) display.key(name, down ? "down" : "up");
      break;
    }
    case SDL_TEXTINPUT:
      // Typed characters arrive here as UTF-8, apart from the key events, so one keystroke can
      // cause both a key() call and typed text.
      if (auto field = display.textFocus()) field->typeText(e.text.text);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      display.runtime().lifecycle().dispatch(AppEvent::suspend);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      display.runtime().lifecycle().dispatch(AppEvent::resume);
      break;
    default:
      break;
    }
  }
};

// Named keys are matched first; other printable ASCII keys become their own character, so 97 gives
// "a". Space (32) and backslash (92) already have names above. An empty result means the key has
// no name, and handle() drops it.
std::string keyNameFor(int sym) {
  switch (sym) {
  case SDLK_ESCAPE:
  case SDLK_AC_BACK:
    return "back";
  case SDLK_LEFT:
    return "left";
  case SDLK_RIGHT:
    return "right";
  case SDLK_UP:
    return "up";
  case SDLK_DOWN:
    return "down";
  case SDLK_BACKSLASH:
    return "backslash";
  case SDLK_RETURN:
  case SDLK_KP_ENTER:
    return "enter";
  case SDLK_BACKSPACE:
    return "backspace";
  case SDLK_DELETE:
    return "forwardDelete";
  case SDLK_HOME:
    return "home";
  case SDLK_END:
    return "end";
  case SDLK_TAB:
    return "tab";
  case SDLK_SPACE:
    return "space";
  case SDLK_MENU:
    return "menu";
  default:
    break;
  }
  if (sym > 32 && sym < 127) return std::string(1, static_cast<char>(sym));
  return "";
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlWindow::~SdlWindow() = default;

std::unique_ptr<SdlWindow> SdlWindow::open(Display& display, const std::string& title,
                                           std::string* error) {
  // The message is built before the caller's Impl is destroyed, so the SDL calls of the clean-up
  // cannot replace the error text.
  auto fail = [&](const char* what) -> std::unique_ptr<SdlWindow> {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  // Without a graphics device the window's GL would itself be a software rasteriser: some
  // 80 MB of driver and compiler for no faster drawing than straight into the window's pixels.
  const bool software = !hasGraphicsDevice() && !SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video");
  auto impl = std::make_unique<Impl>(display);

  SDL_Rect usable{0, 0, 1440, 900};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1600, 1000};
  // The width is limited by both screen sides, the height limit being converted to a width by
  // ASPECT. For 1600 x 1000 it is the smaller of 1360 and 850 * ASPECT.
  int w = static_cast<int>(std::min(usable.w * SCREEN_SHARE, usable.h * SCREEN_SHARE * ASPECT));
  int h = static_cast<int>(w / ASPECT);
  impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(w, 320), std::max(h, 200),
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) return fail("no window");
  SDL_SetWindowMinimumSize(impl->window, 320, 200);
  if (!software) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
  // Reached on the software path and also when the accelerated renderer could not be created.
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) return fail("no renderer");
  impl->canvas = SdlCanvas::forRenderer(display, impl->renderer);
  // Gives the display the drawable's true pixel size before the first frame; on HiDPI screens it
  // differs from the size requested above.
  impl->syncSize();
  return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

bool SdlWindow::pollInput() {
  // A stop signal quits at once and leaves the queued events unread, whereas closing the window
  // goes through requestEnd() and the loop keeps draining the queue.
  if (stopSignal() != 0) {
    impl_->display.runtime().quit();
    return true;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      impl_->display.runtime().requestEnd();
      continue;
    }
    impl_->handle(e);
  }
  return true;
}

bool SdlWindow::needsRedraw() const { return impl_->display.needsRedraw(); }

void SdlWindow::present() {
  // The canvas must finish drawing into the renderer before SDL_RenderPresent shows the result.
  impl_->canvas->render();
  SDL_RenderPresent(impl_->renderer);
}

void SdlWindow::waitInput(int timeoutMs) {
  // With a null event SDL leaves what arrived in the queue for pollInput(). Zero or a negative
  // timeout returns at once; passed on, -1 would make SDL wait without limit.
  if (timeoutMs > 0) SDL_WaitEventTimeout(nullptr, timeoutMs);
}

// The window keeps ownership, so the reference is valid only while the window lives.
SdlCanvas& SdlWindow::canvas() { return *impl_->canvas; }

} // namespace engine
