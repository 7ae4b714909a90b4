#include "engine/app/SdlWindow.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUSHLINE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(RUSHLINE_ADDRESS_SANITIZER)
// libdbus, which SDL's video subsystem talks to, keeps a connection buffer until exit; the leak
// checker of sanitizer builds is told to leave it, and still reports everything of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace engine {

namespace {

constexpr int kDisplayAttempts = 4;
constexpr Uint32 kDisplayRetryMs = 100;

/// Whether SDL's video runs on a real display rather than its off-screen fallback, which counts
/// only when SDL_VIDEODRIVER asked for it by name.
bool onRealDisplay() {
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !(driver == "offscreen" || driver == "dummy") || (asked && driver == asked);
}

/// Starts SDL's video on a display, or says why not. An X display that is named but refuses a
/// connection (a busy server turns one away now and then) is asked again a few times before the
/// game gives up its window; without a named display there is nothing to wait for.
bool startVideo(std::string& error) {
    for (int attempt = 1;; ++attempt) {
        // Started once and left running until the process ends: quitting it unloads the GL
        // driver, which strands the driver's own allocations.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display: ") + SDL_GetError();
        } else if (onRealDisplay()) {
            return true;
        } else {
            error = "no display";
        }
        if (attempt == kDisplayAttempts || std::getenv("DISPLAY") == nullptr) {
            return false;
        }
        // Only the off-screen fallback came up: it goes, so the next start asks the display again.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Delay(kDisplayRetryMs);
    }
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const Settings& settings, std::string& error) {
    if (!startVideo(error)) {
        return nullptr;
    }
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth buffer: the 3D scene draws into a target of its own, and a software renderer takes
    // its fast path for the passes over the whole window only when the window has none.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    const glm::ivec2 size = glm::max(settings.size, glm::ivec2(64));
    window->window_.reset(SDL_CreateWindow(
        settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window->window_) {
        error = std::string("the window does not open: ") + SDL_GetError();
        return nullptr;
    }
    window->context_.reset(SDL_GL_CreateContext(window->window_.get()));
    if (!window->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    if (settings.vsync && SDL_GL_SetSwapInterval(1) != 0) {
        Log::info("The driver offers no vsync; the frame-rate cap alone paces frames");
    }
    return window;
}

SdlWindow::~SdlWindow() {
    context_.reset();
    window_.reset();
}

glm::ivec2 SdlWindow::drawableSize() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(window_.get(), &size.x, &size.y);
    return size;
}

glm::ivec2 SdlWindow::windowSize() const {
    glm::ivec2 size{0};
    SDL_GetWindowSize(window_.get(), &size.x, &size.y);
    return size;
}

void SdlWindow::toggleFullscreen() {
    setFullscreen(!fullscreen_);
}

void SdlWindow::setFullscreen(bool fullscreen) {
    if (fullscreen == fullscreen_) {
        return;
    }
    if (SDL_SetWindowFullscreen(window_.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
        0) {
        Log::warning(std::string("Fullscreen cannot be switched: ") + SDL_GetError());
        return;
    }
    fullscreen_ = fullscreen;
}

void SdlWindow::setWindowSize(glm::ivec2 size) {
    const glm::ivec2 sized = glm::max(size, glm::ivec2(64));
    SDL_SetWindowSize(window_.get(), sized.x, sized.y);
}

bool SdlWindow::setVsync(bool vsync) {
    if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0) {
        Log::info(std::string("The swap interval cannot be changed: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
