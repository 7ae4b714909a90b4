#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Text;
}

namespace game {

class KV_MainMenuHandler;

/// The free ride's card on the mode panel: the traffic density and the race scene the player
/// picks (both kept in the profile for the next visit), and the start. A free ride is a one-way
/// race with no goal and no timer: it ends on a crash or when the player leaves, and pays as a
/// one-way race does.
class FreeRideChoice : public engine::Behaviour {
public:
    engine::Ref<KV_MainMenuHandler> menu;
    engine::Ref<engine::Text> trafficText;
    engine::Ref<engine::Text> sceneText;
    /// The names shown for the race scenes 2 to 9, in order.
    std::vector<std::string> sceneNames;

    /// One density up or down, 0 none to 3 heavy, going round.
    void StepTraffic(int direction);
    /// One race scene up or down, 2 to 9, going round.
    void StepScene(int direction);
    /// Stores the hand-over for a free ride and loads the chosen scene.
    void Play();

    [[nodiscard]] int traffic() const { return traffic_; }
    [[nodiscard]] int scene() const { return scene_; }

protected:
    /// Reads the last choice from the profile each time the card shows.
    void onEnable() override;

private:
    void show();

    int traffic_ = 2;
    int scene_ = 2;
};

}  // namespace game
