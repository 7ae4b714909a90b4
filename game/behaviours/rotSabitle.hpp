#pragma once

#include "engine/core/Behaviour.hpp"

namespace game {

/// Keeps its object 150 units ahead of the main camera along the road, at x 0 and y 0, moved
/// every 0.1 seconds.
class rotSabitle : public engine::Behaviour {
public:
    static constexpr float kAhead = 150.0f;
    static constexpr double kStep = 0.1;

protected:
    void start() override;

private:
    void bas();
};

}  // namespace game
