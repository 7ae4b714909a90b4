#include "GameSession.hpp"

#include <iostream>

#include "UiDump.hpp"
#include "engine/app/HeadlessRunner.hpp"
#include "engine/app/PrefsDump.hpp"
#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/store/StoreModule.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/services/Achievements.hpp"
#include "platform/ads/AdService.hpp"
#include "platform/gameservices/GameServices.hpp"

namespace rushline {

GameSession::GameSession(const Options& options) : options_(options), engine_(options.seed) {
    addModules();
    game::registerGameScenes(engine_);
}

void GameSession::addModules() {
    // First, so that every later module and behaviour sees this frame's input.
    input_ = &engine_.addModule(std::make_unique<engine::Input>());
    engine_.addModule(std::make_unique<engine::UiSystem>(engine_));
    engine_.addModule(std::make_unique<engine::Physics>());
    engine_.addModule(std::make_unique<engine::AudioLibrary>());
    engine_.addModule(std::make_unique<engine::AudioSystem>(engine_));
    if (options_.ads != "off") {
        platform::ads::AdSettings ads;
        ads.fill = options_.ads == "fill";
        engine_.addModule(std::make_unique<platform::ads::AdService>(ads));
    }
    const game::AchievementSettings achievements;
    engine_.addModule(std::make_unique<game::Achievements>(achievements));
    engine_.addModule(std::make_unique<platform::gameservices::GameServices>(
        platform::gameservices::GameServicesSettings{achievements.ids()}));
    // Last, so that whatever the other modules write in a frame is committed with it.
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
    return hooks;
}

int GameSession::run() {
    if (!options_.headless) {
        engine::Log::info("This build has no window front end yet: running headless.");
    }
    std::optional<engine::ScriptRunner> script;
    if (options_.script) {
        std::string error;
        auto parsed = engine::Script::load(*options_.script, error);
        if (!parsed) {
            std::cerr << error << '\n';
            return 1;
        }
        script.emplace(std::move(*parsed), engine_, store_, automationHooks());
    }
    engine_.loadFirstScene(game::kBootScene);
    engine::HeadlessRunner runner(engine_, options_.frameTime);
    const int exitCode = runner.run(script ? &*script : nullptr);
    if (script && script->failure()) {
        std::cerr << *script->failure() << '\n';
    }
    printDumps();
    return exitCode;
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
