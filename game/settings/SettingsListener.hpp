#pragma once

#include <functional>

#include "engine/core/Behaviour.hpp"
#include "game/settings/Settings.hpp"

namespace game {

/// Applies the options to its scene object when it is enabled and after every change, so what
/// the player changes in a panel shows at once (a palette, the camera's motion).
class SettingsListener : public engine::Behaviour {
public:
    using Apply = std::function<void(engine::Entity&, const Settings&)>;

    explicit SettingsListener(Apply apply) : apply_(std::move(apply)) {}

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Apply apply_;
    int subscription_ = 0;
};

}  // namespace game
