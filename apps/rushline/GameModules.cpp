#include "apps/rushline/GameModules.hpp"

#include <memory>

#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/RenderWorld.hpp"
#include "engine/store/StoreModule.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/profile/SaveNotice.hpp"
#include "game/services/Achievements.hpp"
#include "game/settings/GameSettings.hpp"
#include "game/sounds/GameSounds.hpp"
#include "platform/ads/AdService.hpp"
#include "platform/gameservices/GameServices.hpp"
#include "platform/vehicle/DriverBindings.hpp"

namespace rushline {

GameModules addGameModules(engine::Engine& engine, const GameModuleSettings& settings) {
    GameModules modules;
    // First, so that every later module and behaviour sees this frame's input.
    modules.input = &engine.addModule(std::make_unique<engine::Input>());
    engine.addModule(std::make_unique<engine::UiSystem>(engine));
    engine.addModule(std::make_unique<engine::Physics>());
    auto& library = engine.addModule(std::make_unique<engine::AudioLibrary>());
    game::GameSounds::addTo(library);
    modules.audio = &engine.addModule(std::make_unique<engine::AudioSystem>(engine));
    engine.addModule(std::make_unique<engine::RenderWorld>(engine));
    if (settings.ads != "off") {
        platform::ads::AdSettings ads;
        ads.fill = settings.ads == "fill";
        engine.addModule(std::make_unique<platform::ads::AdService>(ads));
    }
    const game::AchievementSettings achievements;
    engine.addModule(std::make_unique<game::Achievements>(achievements));
    engine.addModule(std::make_unique<platform::gameservices::GameServices>(
        platform::gameservices::GameServicesSettings{achievements.ids()}));
    // Last of the game's modules, so that whatever the others write in a frame is committed
    // with it.
    auto store =
        settings.profile ? engine::Store::open(*settings.profile) : engine::Store::openInMemory();
    modules.store =
        &engine.addModule(std::make_unique<engine::StoreModule>(std::move(store))).store();
    engine.addModule(std::make_unique<game::SaveNotice>(*modules.store));
    engine.addModule(std::make_unique<platform::vehicle::DriverControls>());
    // After the store and the modules it sets, which it applies the stored options to at once.
    modules.settings = &engine.addModule(
        std::make_unique<game::GameSettings>(engine, *modules.store, settings.locale));
    return modules;
}

}  // namespace rushline
