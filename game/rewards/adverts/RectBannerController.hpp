#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.hpp"

namespace game {

/// Keeps the medium-rectangle advert at the top right of the screen while its panel is shown.
class RectBannerController : public engine::Behaviour {
public:
    /// Canvas units the rectangle keeps in from the screen's top and right edges, so it clears a
    /// bar of the panel's scene.
    glm::vec2 margin{0.0f, 0.0f};

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
