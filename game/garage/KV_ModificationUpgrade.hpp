#pragma once

#include <string_view>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace game {

class KV_ModApplier;
class KV_ModHandler;

/// An upgrade of the mod shop: speed, handling and brake are bought level by level up to 5, the
/// siren, nitrous and turbo once; each applies at once to the car on show. A bought siren's button
/// switches its lights on and off for free.
class KV_ModificationUpgrade : public engine::Behaviour {
public:
    enum class UpgradeClass { Speed = 0, Handling = 1, Brake = 2, Siren = 3, NOS = 4, Turbo = 5 };

    static constexpr std::string_view kUpgradedLabel = "UPGRADED";

    UpgradeClass upgradeClass = UpgradeClass::Speed;
    /// The car on show's applier: taken when the button is enabled and given by each applier
    /// when its car is enabled.
    engine::Ref<KV_ModApplier> applier;
    /// Level 5 reached, or bought; recomputed every frame.
    bool fullyUpgraded = false;
    /// Coins per level or per purchase.
    int upgradePrice = 0;
    /// The price text; its image is the nearest image above it.
    engine::Ref<engine::Text> priceLabel;
    engine::Ref<engine::Image> priceImage;

    /// Buys the next level or the part when coins allow; a bought siren toggles its lights.
    void OnClick();

protected:
    void onEnable() override;
    void start() override;
    void update() override;

private:
    void refresh();
    [[nodiscard]] bool isFullyUpgraded(const KV_ModApplier& car) const;
    /// Runs the shop's change for this upgrade on the car on show.
    void upgrade(KV_ModHandler& shop) const;
    [[nodiscard]] KV_ModHandler* shop() const;
};

}  // namespace game
