#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/SdlWindow.hpp"
#include "engine/app/WindowedRunner.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/gl/GlRenderer.hpp"

namespace {

/// Records what the runner tells the modules about the app going to the background.
class PauseRecorder : public engine::EngineModule {
public:
    void appPaused(engine::Engine& /*engine*/, bool paused) override { calls.push_back(paused); }
    std::vector<bool> calls;
};

/// Pushes an event onto SDL's queue from a timer, as the window system would deliver it.
Uint32 pushLater(Uint32 /*interval*/, void* event) {
    SDL_PushEvent(static_cast<SDL_Event*>(event));
    return 0;
}

TEST(WindowedRunnerTest, LosingFocusHoldsGameTimeOnlyWhenTheSettingSaysSo) {
    struct Case {
        const char* name;
        bool pauseWhenUnfocused;
        std::vector<bool> expectedCalls;
        bool timeHeld;
    };
    constexpr Uint32 kAwayMs = 400;
    for (const Case& c : {Case{"pause when unfocused", true, {true, false}, true},
                          Case{"keep running", false, {}, false}}) {
        engine::LogCapture quiet;
        std::string error;
        engine::SdlWindow::Settings settings;
        settings.size = {320, 240};
        auto window = engine::SdlWindow::open(settings, error);
        ASSERT_TRUE(window) << error;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
        auto game = std::make_unique<engine::Engine>(1);
        auto& input = game->addModule(std::make_unique<engine::Input>());
        auto& renderer = game->addModule(std::make_unique<engine::GlRenderer>());
        auto& recorder = game->addModule(std::make_unique<PauseRecorder>());
        engine::WindowedRunner runner(*game, *window, renderer, &input, {c.pauseWhenUnfocused});

        const Uint32 id = SDL_GetWindowID(window->handle());
        SDL_Event lost{};
        lost.type = SDL_WINDOWEVENT;
        lost.window.windowID = id;
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_Event gained = lost;
        gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        // The window system gives a new window its focus some time after mapping it (SDL holds a
        // focus change back a little); that must be over before the test's own focus events.
        const Uint32 focusDeadline = SDL_GetTicks() + 5000;
        while ((SDL_GetWindowFlags(window->handle()) & SDL_WINDOW_INPUT_FOCUS) == 0 &&
               SDL_GetTicks() < focusDeadline) {
            SDL_Delay(10);
            SDL_PumpEvents();
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Game time when focus comes back, before the runner sees it, and the time away.
        double gameAtReturn = -1.0;
        double awaySeconds = -1.0;
        const auto start = std::chrono::steady_clock::now();
        runner.setEventListener([&](const SDL_Event& event) {
            if (event.type == SDL_WINDOWEVENT &&
                event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                gameAtReturn = game->clock().realtimeSinceStartup();
                awaySeconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        });
        SDL_PushEvent(&lost);
        SDL_AddTimer(kAwayMs, pushLater, &gained);
        SDL_AddTimer(kAwayMs + 300, pushLater, &quit);

        EXPECT_EQ(runner.run(nullptr), 0) << c.name;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double gameTime = game->clock().realtimeSinceStartup();

        EXPECT_EQ(recorder.calls, c.expectedCalls) << c.name;
        ASSERT_GT(awaySeconds, kAwayMs / 1000.0 * 0.9) << c.name << ": focus came back early";
        // Judged against the time actually away, not the time asked for, which a loaded machine
        // stretches: held time leaves all of it out, even in the first frame back; running time
        // has all of it by the return but the frame under way. Half tells them apart.
        if (c.timeHeld) {
            EXPECT_LT(gameTime, wall - awaySeconds / 2) << c.name << ": game time ran on";
        } else {
            EXPECT_GT(gameAtReturn, awaySeconds / 2) << c.name << ": game time stood still";
        }
        EXPECT_GT(game->clock().frameCount(), 0) << c.name;
        game.reset();
        SDL_QuitSubSystem(SDL_INIT_TIMER);
    }
}

}  // namespace
