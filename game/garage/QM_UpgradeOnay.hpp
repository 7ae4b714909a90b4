#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace game {

class KV_ModificationColor;

/// The paint confirmation panel: asks whether to buy the colour previewed on the car.
class QM_UpgradeOnay : public engine::Behaviour {
public:
    /// The paint swatch awaiting the answer.
    engine::Ref<KV_ModificationColor> onaylanacakUpgrade;

    /// Buy the previewed colour.
    void yes();
    /// Decline it: the car's own colour returns.
    void no();
};

}  // namespace game
