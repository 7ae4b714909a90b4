#pragma once

#include "engine/core/Behaviour.hpp"

namespace racing {

/// The image-effect controller: the graphics switches (bloom, high-quality lights, lens flares)
/// as the player set them in the options. When a switch was never stored it stores the template
/// properties' default for it (1 for on), so the options panel shows what is in force.
class KV_ImageEffects : public engine::Behaviour {
public:
    /// Bloom on, as stored under "Bloom".
    [[nodiscard]] bool bloom() const;
    /// High-quality lights on, as stored under "HQLights".
    [[nodiscard]] bool hqLights() const;
    /// Lens flares on, as stored under "LensFlare".
    [[nodiscard]] bool lensFlares() const;

protected:
    void awake() override;
};

}  // namespace racing
