#pragma once

#include "game/garage/ModShopItem.hpp"

namespace game {

/// A camber setting of the mod shop, owned per car. Its ownership key carries the two values in
/// the player's culture's number format; a key written under the other decimal separator (before
/// the player changed language) still counts, so nothing bought is lost.
class QM_Camber : public ModShopItem {
public:
    /// Front and rear camber, degrees.
    float onCamber = 0.0f;
    float arkaCamber = 0.0f;
    int camberPrice = 0;

    [[nodiscard]] int price() const override { return camberPrice; }

protected:
    [[nodiscard]] std::string keyFor(std::string_view car) const override;
    [[nodiscard]] bool ownedInStore(std::string_view car) const override;
    void apply() override;
    [[nodiscard]] LabelSource labelSource() const override { return LabelSource::FirstChildText; }
};

}  // namespace game
