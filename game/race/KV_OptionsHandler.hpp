#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Entity;
}

namespace game {

/// The pause panel: shows itself and stops time on pause, and forwards its buttons to the race
/// controller.
class KV_OptionsHandler : public engine::Behaviour {
public:
    engine::Ref<engine::Entity> pausedMenu;
    engine::Ref<engine::Entity> pausedButtons;
    engine::Ref<engine::Entity> optionsMenu;

    void ResumeGame();
    void RestartGame();
    void MainMenu();
    void _MainMenuFormPause();
    void OptionsMenu(bool open);
    void ChangeCamera();
    void OnPaused();
    void OnResumed();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void showPanel(bool shown);

    int pausedSubscription_ = 0;
    int resumedSubscription_ = 0;
};

}  // namespace game
