#pragma once

#include "engine/core/Behaviour.hpp"

namespace game {

/// A brake-light switch: the light on its object is on exactly while the car above it brakes.
class QM_light : public engine::Behaviour {
protected:
    void fixedUpdate() override;
};

}  // namespace game
