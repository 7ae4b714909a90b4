#include "GameSession.hpp"

#include <iostream>

#include "UiDump.hpp"
#include "engine/app/HeadlessRunner.hpp"
#include "engine/app/PrefsDump.hpp"
#include "engine/app/SdlWindow.hpp"
#include "engine/app/WindowedRunner.hpp"
#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/sdl/SdlAudioOutput.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/sdl/SdlInputFeeder.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/RenderWorld.hpp"
#include "engine/render/gl/GlRenderer.hpp"
#include "engine/store/StoreModule.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "game/race/RaceAutopilot.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/services/Achievements.hpp"
#include "game/sounds/GameSounds.hpp"
#include "platform/ads/AdService.hpp"
#include "platform/gameservices/GameServices.hpp"

namespace rushline {

/// What a windowed run adds: the window, the GL backend, the sound device and the input devices.
/// The window outlives the modules that draw into it, so it is made first and freed last.
class GameSession::Frontend {
public:
    std::unique_ptr<engine::SdlWindow> window;
    engine::GlRenderer* renderer = nullptr;
    std::unique_ptr<engine::SdlInputFeeder> inputFeeder;
    std::unique_ptr<engine::WindowedRunner> runner;
};

GameSession::GameSession(const Options& options) : options_(options), engine_(options.seed) {
    addModules();
    game::registerGameScenes(engine_);
    if (options_.autopilot) {
        autopilotSubscription_ = game::KV_PlayerHandler::OnPlayerSpawned.subscribe(
            [seed = options_.seed](game::KV_PlayerHandler& run) {
                game::attachAutopilot(run, seed);
            });
    }
}

GameSession::~GameSession() {
    game::KV_PlayerHandler::OnPlayerSpawned.unsubscribe(autopilotSubscription_);
}

void GameSession::addModules() {
    // First, so that every later module and behaviour sees this frame's input.
    input_ = &engine_.addModule(std::make_unique<engine::Input>());
    engine_.addModule(std::make_unique<engine::UiSystem>(engine_));
    engine_.addModule(std::make_unique<engine::Physics>());
    auto& library = engine_.addModule(std::make_unique<engine::AudioLibrary>());
    game::GameSounds::addTo(library);
    audio_ = &engine_.addModule(std::make_unique<engine::AudioSystem>(engine_));
    engine_.addModule(std::make_unique<engine::RenderWorld>(engine_));
    if (options_.ads != "off") {
        platform::ads::AdSettings ads;
        ads.fill = options_.ads == "fill";
        engine_.addModule(std::make_unique<platform::ads::AdService>(ads));
    }
    const game::AchievementSettings achievements;
    engine_.addModule(std::make_unique<game::Achievements>(achievements));
    engine_.addModule(std::make_unique<platform::gameservices::GameServices>(
        platform::gameservices::GameServicesSettings{achievements.ids()}));
    // Last of the game's modules, so that whatever the others write in a frame is committed
    // with it.
    auto& storeModule = engine_.addModule(
        std::make_unique<engine::StoreModule>(engine::Store::open(options_.profile)));
    store_ = &storeModule.store();
}

engine::AutomationHooks GameSession::automationHooks() {
    engine::AutomationHooks hooks;
    hooks.key = [this](const std::string& name, bool down) {
        const auto key = engine::keyFromName(name);
        if (!key) {
            return false;
        }
        input_->injectKey(*key, down);
        return true;
    };
    hooks.click = [](engine::Entity& entity) {
        return engine::UiSystem::clickAt(entity) == engine::UiSystem::ClickResult::Clicked;
    };
    hooks.textOf = [](engine::Entity& entity) { return engine::UiSystem::textOf(entity); };
    hooks.screenshot = [this](const std::string& file, std::string& error) {
        if (!frontend_) {
            error = "this run has no window";
            return false;
        }
        return frontend_->runner->screenshot(file, error);
    };
    return hooks;
}

int GameSession::run() {
    std::optional<engine::ScriptRunner> script;
    if (!options_.headless) {
        std::string error;
        engine::SdlWindow::Settings settings;
        settings.size = {options_.windowWidth, options_.windowHeight};
        auto window = engine::SdlWindow::open(settings, error);
        if (window) {
            frontend_ = std::make_unique<Frontend>();
            frontend_->window = std::move(window);
        } else {
            engine::Log::info("No window (" + error + "): running headless.");
        }
    }
    if (options_.script) {
        std::string error;
        auto parsed = engine::Script::load(*options_.script, error);
        if (!parsed) {
            std::cerr << error << '\n';
            return 1;
        }
        script.emplace(std::move(*parsed), engine_, store_, automationHooks());
    }
    int exitCode = 0;
    if (frontend_) {
        // The game's frame order puts drawing and sound after every module the game added.
        auto& fe = *frontend_;
        fe.renderer = &engine_.addModule(std::make_unique<engine::GlRenderer>());
        std::string error;
        if (auto output = engine::SdlAudioOutput::open(*audio_, {}, error)) {
            engine_.addModule(std::move(output));
        } else {
            engine::Log::info("Playing without sound: " + error);
        }
        fe.inputFeeder = std::make_unique<engine::SdlInputFeeder>(*input_, fe.window->handle());
        // Automation must not stall because the window lost focus, so scripted runs keep time.
        engine::WindowedRunner::Settings runnerSettings;
        runnerSettings.pauseWhenUnfocused = !script;
        fe.runner = std::make_unique<engine::WindowedRunner>(engine_, *fe.window, *fe.renderer,
                                                             input_, runnerSettings);
        fe.runner->setEventListener(
            [feeder = fe.inputFeeder.get()](const SDL_Event& event) { feeder->handle(event); });
        engine_.loadFirstScene(game::kBootScene);
        exitCode = fe.runner->run(script ? &*script : nullptr);
    } else {
        exitCode = runHeadless(script ? &*script : nullptr);
    }
    if (script && script->failure()) {
        std::cerr << *script->failure() << '\n';
    }
    printDumps();
    return exitCode;
}

int GameSession::runHeadless(engine::ScriptRunner* script) {
    engine_.loadFirstScene(game::kBootScene);
    engine::HeadlessRunner runner(engine_, options_.frameTime);
    return runner.run(script);
}

void GameSession::printDumps() {
    if (options_.dumpPrefs) {
        std::cout << engine::dumpPrefs(*store_) << std::endl;
    }
    if (options_.dumpUi) {
        std::cout << dumpUi(engine::UiSystem::describe(engine_)) << std::endl;
    }
}

}  // namespace rushline
