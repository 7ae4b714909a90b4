/*
 * Drives the engine from the window's event loop. Each turn reads the SDL events, lets the script
 * act, brings text input and screen size up to date, runs one engine frame with the measured time,
 * swaps and sleeps off what remains of the frame. The event handlers only record focus and
 * closing, pause the engine or toggle full screen; run reads focused_ and closed_ to decide
 * whether to go on, idle or stop.
 */
#include "engine/app/WindowedRunner.hpp"

#include <fstream>

#include "engine/app/ScriptRunner.hpp"
#include "engine/app/SdlWindow.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/image/PngCodec.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/gl/GlRenderer.hpp"

namespace engine {
namespace {

/// While unfocused and paused, the loop only waits for events this long at a time.
constexpr int kUnfocusedWaitMs = 100;

}  // namespace

WindowedRunner::WindowedRunner(Engine& engine, SdlWindow& window, GlRenderer& renderer,
                               Input* input, Settings settings)
    : engine_(engine),
      window_(window),
      renderer_(renderer),
      input_(input),
      settings_(settings),
      frequency_(SDL_GetPerformanceFrequency()) {}

void WindowedRunner::setPauseWhenUnfocused(bool pause) {
    if (pause == settings_.pauseWhenUnfocused) {
        return;
    }
    // A window left while pausing was on must not stay paused once pausing is off.
    if (!pause && !focused_) {
        engine_.setAppPaused(false);
    }
    settings_.pauseWhenUnfocused = pause;
    // Turning the setting on while the window is already away has to pause here, because
    // setFocused acts only when the focus changes.
    if (pause && !focused_) {
        engine_.setAppPaused(true);
    }
}

// The script may be null. Every way out of the loop passes through the engine's shutdown, and only
// a stored script failure gives 1.
int WindowedRunner::run(ScriptRunner* script) {
    // SDL starts with text input on; keys become text only while a text field has the focus.
    SDL_StopTextInput();
    std::uint64_t last = SDL_GetPerformanceCounter();
    while (!engine_.quitRequested() && !closed_) {
        const std::uint64_t frameStart = SDL_GetPerformanceCounter();
        pollEvents();
        if (closed_) {
            break;
        }
        // The script stands still here too. With a null event the wait leaves what arrived in the
        // queue, for pollEvents to read on the next turn.
        if (!focused_ && settings_.pauseWhenUnfocused) {
            // Game time holds while away; the frame after focus returns starts from now.
            SDL_WaitEventTimeout(nullptr, kUnfocusedWaitMs);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        // Comes before the engine frame so that this frame sees what the script did. Once the
        // script ends no further frame runs, so a last command whose effect needs one must be
        // followed by a frames or wait line.
        if (script && !script->advance()) {
            break;
        }
        updateTextInput();
        updateScreenSize();
        // Measured from just before the previous engine frame, so it includes that frame's work,
        // its swap and its pacing delay.
        const double delta = secondsSince(last);
        last = SDL_GetPerformanceCounter();
        engine_.frame(delta);
        window_.swap();
        paceFrame(frameStart);
    }
    engine_.shutdown();
    return script && script->failure() ? 1 : 0;
}

void WindowedRunner::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // The listener sees every event first, including the quit and F11 handled below.
        if (listener_) {
            listener_(event);
        }
        if (event.type == SDL_QUIT) {
            closed_ = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            // Ignoring key repeats keeps a held F11 from flipping the window back and forth.
            handleWindowEvent(event.window);
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_F11 &&
                   event.key.repeat == 0) {
            window_.toggleFullscreen();
        }
    }
}

void WindowedRunner::handleWindowEvent(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        setFocused(false);
    } else if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        setFocused(true);
    }
}

void WindowedRunner::setFocused(bool focused) {
    if (focused == focused_) {
        return;
    }
    // Recorded even when pausing is off, since setPauseWhenUnfocused needs to know the focus if
    // the setting changes later.
    focused_ = focused;
    if (settings_.pauseWhenUnfocused) {
        engine_.setAppPaused(!focused);
    }
}

void WindowedRunner::updateTextInput() {
    const bool wanted = input_ && input_->textInputWanted();
    // Compares with SDL's own state, so starting and stopping happen only on a change. Without an
    // input, text input is kept off.
    if (wanted == (SDL_IsTextInputActive() == SDL_TRUE)) {
        return;
    }
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void WindowedRunner::updateScreenSize() {
    const glm::ivec2 size = window_.drawableSize();
    // A drawable without area leaves the last usable size in place for renderer and input.
    if (size.x < 1 || size.y < 1) {
        return;
    }
    renderer_.setViewportSize(size);
    if (input_ && input_->screenSize() != size) {
        input_->setScreenSize(size);
    }
}

void WindowedRunner::paceFrame(std::uint64_t frameStart) const {
    const int fps = engine_.clock().targetFrameRate();
    // Zero or less means no cap.
    if (fps <= 0) {
        return;
    }
    const double frameTime = 1.0 / fps;
    const double spent = secondsSince(frameStart);
    if (spent < frameTime) {
        // The cast rounds down to whole milliseconds: at 60 fps with 10 ms spent, 6.67 ms remain
        // and the delay asked for is 6 ms.
        SDL_Delay(static_cast<Uint32>((frameTime - spent) * 1000.0));
    }
}

double WindowedRunner::secondsSince(std::uint64_t counter) const {
    return static_cast<double>(SDL_GetPerformanceCounter() - counter) /
           static_cast<double>(frequency_);
}

bool WindowedRunner::screenshot(const std::string& file, std::string& error) {
    // Done here as well, since the window may have changed size after the last frame's update.
    updateScreenSize();
    renderer_.drawNow(engine_);
    const PngCodec::Encoded png = PngCodec().encode(renderer_.readPixels());
    if (!png.ok()) {
        error = "the screenshot cannot be encoded: " + png.error;
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.bytes.data()),
              static_cast<std::streamsize>(png.bytes.size()));
    // One check covers opening and writing, because a stream that failed to open stays failed
    // through the write.
    if (!out) {
        error = "the screenshot cannot be written to " + file;
        return false;
    }
    Log::info("Screenshot saved to " + file);
    return true;
}

}  // namespace engine
