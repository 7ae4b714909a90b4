/*
 * Builds a small main menu in code for tests. SetUp writes the car catalogue to a temporary
 * folder, points the engine's resources there, reloads the catalogue, and registers a prefab for
 * each car and the scenes. The menu itself exists only after startMenu loads scene 1, which runs
 * buildMenu and sets the menu pointer, so a test can fill the store through profile() beforehand.
 * TearDown puts back the asset root and the catalogue, which are static and would otherwise carry
 * over into the next test.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/core/Resources.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/profile/Profile.hpp"
#include "game/rewards/QM_ExpSystem.hpp"
#include "game/scenes/cars/CarModel.hpp"
#include "support/EngineFixture.hpp"
#include "support/InMemoryStore.hpp"
#include "template/assets/KV_PlayerCars.hpp"

namespace testing_support {

/// A menu scene reduced to the handler, its panels, labels and buttons, over a four-car
/// catalogue: car 0 free, car 1 for 5000 coins at level 2, car 2 priced but unlocked, car 3 for
/// 100 coins at level 4. The cars are bare models that carry only their name.
class MenuFixture : public EngineFixture {
protected:
    static constexpr int kMenuScene = 1;
    // The exp field is a required level, not points: car 1 asks for level 2, for which a test
    // stores pointsForLevel(2).
    static constexpr const char* kCatalogue = R"({"cars": [
        {"playerCar": "0-VW-Golf", "price": 0, "exp": 0, "unlocked": true},
        {"playerCar": "1-Audi-A3", "price": 5000, "exp": 2, "unlocked": false},
        {"playerCar": "2-BMW-1.18", "price": 9000, "exp": 0, "unlocked": true},
        {"playerCar": "3-MiniChooper", "price": 100, "exp": 4, "unlocked": false}]})";

    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // folders.
        assets = std::filesystem::temp_directory_path() /
                 ("rushline-menu-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets / "KV_Assets");
        std::ofstream(assets / "KV_Assets" / "KV_PlayerCars.json") << kCatalogue;
        // The catalogue file is written and the root moved before the reload, because the prefab
        // loop below goes through the reloaded cars.
        engine::Resources::setRoot(assets);
        racing::KV_PlayerCars::reloadForTests();
        store = &testing_support::addInMemoryStore(engine);
        for (const auto& car : racing::KV_PlayerCars::Instance().cars) {
            // The lambda keeps its own copy of the name, since it runs when the prefab is created,
            // long after the loop variable is gone.
            engine.prefabs().add(
                car.playerCar, [name = car.playerCar](engine::Engine& e) -> engine::Entity& {
                    auto& model = e.createEntity("car");
                    model.addComponent<game::CarModel>().carName = "Name of " + name;
                    return model;
                });
        }
        // The builder captures the fixture because buildMenu stores the handler in it for the
        // tests to use.
        engine.scenes().add(kMenuScene, "MainMenu", [this](engine::Engine& e) { buildMenu(e); });
        // Races 2 to 9 are empty scenes, so a menu choice has something to load without a track
        // being built.
        for (int race = 2; race <= 9; ++race) {
            engine.scenes().add(race, "Race" + std::to_string(race), [](engine::Engine&) {});
        }
    }

    void TearDown() override {
        engine::Resources::resetRoot();
        // Reloading after the root is reset drops the four test cars from the shared catalogue;
        // the folder goes last, when the root no longer points to it.
        racing::KV_PlayerCars::reloadForTests();
        std::filesystem::remove_all(assets);
    }

    // Each call makes a new Profile over the same store, so what one writes the next can read. It
    // needs the store that SetUp creates.
    game::Profile profile() { return game::Profile(*store); }

    /// Loads the menu scene and runs its first frame, so every component has started.
    void startMenu() {
        engine.loadFirstScene(kMenuScene);
        frames(1);
    }

    /// Experience points that give `level` with the game's thresholds (level 0: none).
    static int pointsForLevel(int level) {
        // One point above the limit at index level - 1: level 2 gives kExpLevelLimits[1] + 1. The
        // level must be 0 or lie within the table.
        return level == 0 ? 0 : game::kExpLevelLimits[static_cast<std::size_t>(level - 1)] + 1;
    }

    [[nodiscard]] bool owned(std::string_view model) {
        // Keys use the name of the spawned car, such as "1-Audi-A3(Clone)Owned", and only a stored
        // 1 counts as owned.
        return profile().getInt(std::string(model) + "(Clone)Owned") == 1;
    }

    /// The names of the created cars that are active.
    [[nodiscard]] std::vector<std::string> activeCars() const {
        std::vector<std::string> names;
        for (const auto& car : menu->createdCars) {
            // An empty handle is passed over before the car is asked whether it is active.
            if (car.get() && car->activeSelf()) {
                names.push_back(car->name());
            }
        }
        return names;
    }

    engine::Store* store = nullptr;
    // Null until startMenu has loaded the menu scene.
    game::KV_MainMenuHandler* menu = nullptr;
    std::filesystem::path assets;

private:
    engine::Entity& object(engine::Engine& e, const std::string& name, bool active = true) {
        auto& created = e.createEntity(name);
        created.setActive(active);
        return created;
    }

    engine::Text& text(engine::Engine& e, const std::string& name) {
        return e.createEntity(name).addComponent<engine::Text>();
    }

    void buildMenu(engine::Engine& e) {
        auto& root = e.createEntity("MainMenu");
        root.addComponent<game::QM_ExpSystem>();
        menu = &root.addComponent<game::KV_MainMenuHandler>();
        // The handler's fields are filled while the scene is being built, before the first frame
        // starts the components.
        menu->carSpawnLocation = &object(e, "CarSpawnLocation");
        menu->mainMenu = &object(e, "Main");
        // The list holds the addresses of the handler's fields, so each gets its own entity. These
        // panels begin hidden, so a test that finds one active knows that it was opened.
        for (auto* panel :
             {&menu->optionsMenu, &menu->carSelectionMenu, &menu->modsSelectionMenu,
              &menu->sceneSelectionMenu, &menu->creditsMenu, &menu->garageMenu, &menu->carrierMenu,
              &menu->LuckyWheelMenu, &menu->getCoinsMenu, &menu->loadingScreen,
              &menu->buyCarOkPanel, &menu->enoughMoneyPanel, &menu->enoughLvlPanel}) {
            *panel = &object(e, "Panel", false);
        }
        menu->loadingBar = &e.createEntity("LoadingBar").addComponent<engine::Slider>();
        for (auto* label : {&menu->currency, &menu->token, &menu->carName, &menu->carPrice,
                            &menu->carExp, &menu->bestScoreOneWay, &menu->bestScoreTwoWay,
                            &menu->bestScoreTimeLeft, &menu->bestScoreBomb}) {
            *label = &text(e, "Label");
        }
        // These begin visible, the opposite of the panels above, so that hiding one can be
        // observed.
        for (auto* shown :
             {&menu->buyCarButton, &menu->selectCarButton, &menu->modCarPanel, &menu->carLock,
              &menu->carCoinYes, &menu->carCoinNo, &menu->carExpYes, &menu->carExpNo}) {
            *shown = &object(e, "Shown");
        }
    }
};

}  // namespace testing_support
