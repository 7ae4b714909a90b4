#pragma once

#include "engine/core/Behaviour.hpp"

namespace game {

/// Asks for an interstitial advert each time its object becomes active.
class InitController : public engine::Behaviour {
protected:
    void onEnable() override;
};

}  // namespace game
