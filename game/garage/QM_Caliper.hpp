#pragma once

#include "game/garage/ModShopItem.hpp"

namespace game {

/// A brake-caliper style of the mod shop, owned per car.
class QM_Caliper : public ModShopItem {
public:
    /// The style, child k of each caliper group.
    int caliperIndex = 0;
    int caliperPrice = 0;

    [[nodiscard]] int price() const override { return caliperPrice; }

protected:
    [[nodiscard]] std::string keyFor(std::string_view car) const override;
    void apply() override;
    [[nodiscard]] LabelSource labelSource() const override { return LabelSource::FirstChildText; }
};

}  // namespace game
