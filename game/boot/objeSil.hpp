#pragma once

#include "engine/core/Behaviour.hpp"

namespace game {

/// Hides its object outside the main menu, or everywhere when `mainmenuSorgu` is false, and caps
/// the frame rate.
class objeSil : public engine::Behaviour {
public:
    static constexpr int kTargetFrameRate = 600;

    bool mainmenuSorgu = false;

protected:
    void awake() override;
    void onEnable() override;

private:
    bool acted_ = false;
};

}  // namespace game
