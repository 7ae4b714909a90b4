#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Light;
}

namespace game {

/// A fireball that swells and fades over its lifetime of real time (the race stops its clock a
/// second later), then removes itself.
class Explosion : public engine::Behaviour {
public:
    static constexpr float kLifetime = 2.5f;
    static constexpr float kMaxScale = 9.0f;

    engine::Ref<engine::Light> glow;

protected:
    void update() override;

private:
    float age_ = 0.0f;
};

}  // namespace game
