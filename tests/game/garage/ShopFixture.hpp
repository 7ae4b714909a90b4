#pragma once

#include <string>

#include "engine/core/Engine.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/garage/KV_ModHandler.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "support/GameScenesFixture.hpp"

namespace garage_test {

/// The real menu scene over an in-memory store, its first launch seeded, with the mod shop open.
class ShopFixture : public testing_support::GameScenesFixture {
protected:
    void SetUp() override {
        GameScenesFixture::SetUp();
        engine.loadFirstScene(1);
        frames(2);
        menu = game::KV_MainMenuHandler::Instance(engine);
        shop = engine.findObjectOfType<game::KV_ModHandler>(true);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(shop, nullptr);
        menu->EnableMenu(menu->modsSelectionMenu.get());
        frames(1);
    }

    /// Shows section `name` ("Paint", "Rims", ...) as its button would.
    void openSection(const std::string& name) {
        engine::Entity* section = engine.findByPath("Canvas/ModsSelection/" + name, true);
        ASSERT_NE(section, nullptr) << name;
        shop->ChooseClass(*section);
        frames(1);
    }

    /// Component T of the shop element at `path` below the mod shop panel.
    template <class T>
    T& item(const std::string& path) {
        engine::Entity* found = engine.findByPath("Canvas/ModsSelection/" + path, true);
        EXPECT_NE(found, nullptr) << path;
        T* component = found ? found->getComponent<T>() : nullptr;
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }

    [[nodiscard]] bool shown(const std::string& path) {
        engine::Entity* found = engine.findByPath("Canvas/ModsSelection/" + path, true);
        return found && found->activeInHierarchy();
    }

    /// The object name of the car on show.
    [[nodiscard]] std::string car() const { return menu->currentCar->entity().name(); }
    [[nodiscard]] game::KV_ModApplier& applier() const {
        return *menu->currentModAppliers[static_cast<std::size_t>(menu->carIndex)].get();
    }

    void setCoins(int coins) { profile().setInt(game::keys::kCurrency, coins); }
    [[nodiscard]] int coins() { return profile().getInt(game::keys::kCurrency); }

    /// Closes both purchase pop-ups.
    void closePopups() {
        for (const char* popup : {"Purchased", "NotEnoughCoins"}) {
            engine.findByPath(std::string("Canvas/ModsSelection/") + popup, true)->setActive(false);
        }
    }

    game::KV_MainMenuHandler* menu = nullptr;
    game::KV_ModHandler* shop = nullptr;
};

}  // namespace garage_test
