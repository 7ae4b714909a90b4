#pragma once

#include "engine/core/Behaviour.hpp"

namespace game {

/// A wheel with a menu model (child 1) and a race model (child 2): outside the main menu it shows
/// the race model, unless a wheel change has fitted a rim of its own.
class wheelAc : public engine::Behaviour {
protected:
    void start() override;
};

}  // namespace game
