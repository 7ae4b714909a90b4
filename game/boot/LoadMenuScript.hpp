#pragma once

#include "engine/core/Behaviour.hpp"

namespace game {

/// Hands the boot scene over to the main menu three seconds after it starts.
class LoadMenuScript : public engine::Behaviour {
public:
    static constexpr double kDelay = 3.0;

    /// Loads the main menu, replacing the current scene.
    void _Load();

protected:
    void start() override;
};

}  // namespace game
