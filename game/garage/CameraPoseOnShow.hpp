#pragma once

#include <string>

#include "engine/core/Behaviour.hpp"

namespace game {

/// On a menu panel: each time the panel is shown, the garage camera glides to `pose` and swiping
/// is turned on or off for the panel.
class CameraPoseOnShow : public engine::Behaviour {
public:
    std::string pose;
    bool swipe = true;

protected:
    void onEnable() override;
};

}  // namespace game
