#pragma once

#include <memory>
#include <string>

#include <SDL.h>
#include <glm/glm.hpp>

namespace engine {

/// The game's window with its OpenGL 3.3 core context: resizable, fullscreen on request, vsync
/// when the driver offers it. The SDL video subsystem it starts stays up until the process ends.
class SdlWindow {
public:
    /// What the window opens with.
    struct Settings {
        std::string title = "Rushline";
        /// In screen points; clamped to at least 64 x 64.
        glm::ivec2 size{1280, 720};
        bool vsync = true;
    };

    /// Opens a window and makes its context current; nullptr with the reason in `error` when
    /// there is no display or no OpenGL 3.3.
    [[nodiscard]] static std::unique_ptr<SdlWindow> open(const Settings& settings,
                                                         std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// The framebuffer's size in pixels (larger than the window's on high-density screens).
    [[nodiscard]] glm::ivec2 drawableSize() const;
    /// The window's size in screen points, as mouse events report positions.
    [[nodiscard]] glm::ivec2 windowSize() const;
    /// Switches between a window and the desktop's full screen.
    void toggleFullscreen();
    /// The desktop's full screen (true) or a window.
    void setFullscreen(bool fullscreen);
    [[nodiscard]] bool fullscreen() const { return fullscreen_; }
    /// Resizes the window, in screen points (at least 64 x 64); a full-screen window keeps the
    /// size for when it returns to a window.
    void setWindowSize(glm::ivec2 size);
    /// Waits for the display's refresh to swap (true) or swaps at once; false when the driver
    /// refuses.
    bool setVsync(bool vsync);
    /// Shows what was drawn.
    void swap() { SDL_GL_SwapWindow(window_.get()); }
    [[nodiscard]] SDL_Window* handle() const { return window_.get(); }

private:
    struct WindowDeleter {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };
    struct ContextDeleter {
        void operator()(void* context) const { SDL_GL_DeleteContext(context); }
    };

    SdlWindow() = default;

    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<void, ContextDeleter> context_;
    bool fullscreen_ = false;
};

}  // namespace engine
