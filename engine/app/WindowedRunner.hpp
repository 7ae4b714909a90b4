#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <SDL.h>

namespace engine {

class Engine;
class GlRenderer;
class Input;
class ScriptRunner;
class SdlWindow;

/// Runs the engine in a window in real time: SDL events in, one engine frame, the GL backend's
/// drawing swapped to the screen, paced by vsync and the engine's target frame rate.
class WindowedRunner {
public:
    /// How the run behaves around the window.
    struct Settings {
        /// Game time stands still while the window is not focused.
        bool pauseWhenUnfocused = true;
    };

    /// Every SDL event the runner reads, before it acts on window events itself; the input
    /// device feeder listens here.
    using EventListener = std::function<void(const SDL_Event&)>;

    /// Runs `engine` in `window`, drawn by `renderer`; `input` (may be null) learns the
    /// drawable size every frame.
    WindowedRunner(Engine& engine, SdlWindow& window, GlRenderer& renderer, Input* input,
                   Settings settings);

    /// Whether game time stands still while the window is not focused, from now on.
    void setPauseWhenUnfocused(bool pause);

    /// Replaces the listener.
    void setEventListener(EventListener listener) { listener_ = std::move(listener); }

    /// Runs until the window closes, the game quits or the script ends; 1 when the script failed,
    /// else 0.
    [[nodiscard]] int run(ScriptRunner* script);
    /// Draws the game as it stands and writes it to `file` as PNG; false with the reason in
    /// `error`.
    [[nodiscard]] bool screenshot(const std::string& file, std::string& error);

private:
    void pollEvents();
    void handleWindowEvent(const SDL_WindowEvent& event);
    void setFocused(bool focused);
    /// Turns SDL's text input on while a text field wants typed text, off otherwise.
    void updateTextInput();
    void updateScreenSize();
    void paceFrame(std::uint64_t frameStart) const;
    [[nodiscard]] double secondsSince(std::uint64_t counter) const;

    Engine& engine_;
    SdlWindow& window_;
    GlRenderer& renderer_;
    Input* input_;
    Settings settings_;
    EventListener listener_;
    bool focused_ = true;
    bool closed_ = false;
    std::uint64_t frequency_ = 1;
};

}  // namespace engine
