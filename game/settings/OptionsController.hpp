#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "game/settings/Settings.hpp"

namespace engine {
class Entity;
class Text;
}  // namespace engine

namespace game {

/// The options panel's behaviour, in the menu and in the race alike: it shows one page at a
/// time, keeps every row showing the options in force (also after a change made elsewhere), and
/// binds the next key pressed when a key slot asks for one. A key another action holds, or one
/// the game keeps for itself (escape, F11), is refused with a message.
class OptionsController : public engine::Behaviour {
public:
    using Refresh = std::function<void(const Settings&)>;

    /// The message line under the key list.
    engine::Ref<engine::Text> status;

    /// Adds a page with its tab; the first page added shows first.
    void addPage(engine::Entity& page, engine::Entity& tab);
    /// Shows `page`, hiding the others.
    void showPage(const engine::Entity& page);
    /// Called with the options in force whenever the panel opens and after each change.
    void addRefresh(Refresh refresh);

    /// Waits for a key to bind to `action` in `slot`; asking again for the slot waiting cancels.
    void startCapture(platform::vehicle::DriveAction action, int slot);
    /// The slot waiting for a key, if any.
    [[nodiscard]] std::optional<std::pair<platform::vehicle::DriveAction, int>> capture() const {
        return capture_;
    }
    /// Puts every key back as it was at the first start.
    void resetKeys();

    static constexpr const char* kPressAKey = "PRESS A KEY";
    static constexpr const char* kKeyTaken = "THAT KEY IS ALREADY IN USE";
    static constexpr const char* kKeyReserved = "THAT KEY IS KEPT BY THE GAME";
    static constexpr const char* kKeysReset = "KEYS RESET";

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void refreshAll();
    void bindPressedKey(engine::Key key);
    void say(const char* message);

    struct Page {
        engine::Ref<engine::Entity> page;
        engine::Ref<engine::Entity> tab;
    };
    std::vector<Page> pages_;
    std::vector<Refresh> refreshes_;
    std::optional<std::pair<platform::vehicle::DriveAction, int>> capture_;
    int subscription_ = 0;
};

}  // namespace game
