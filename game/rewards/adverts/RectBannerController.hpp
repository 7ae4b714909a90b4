#pragma once

#include "engine/core/Behaviour.hpp"

namespace game {

/// Keeps the medium-rectangle advert at the top right of the screen while its panel is shown.
class RectBannerController : public engine::Behaviour {
protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
