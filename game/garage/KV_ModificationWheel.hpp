#pragma once

#include "game/garage/ModShopItem.hpp"

namespace game {

/// A rim of the wheel catalogue, owned per car or by everyone when the catalogue unlocks it;
/// its price is the catalogue's. The lucky wheel's rim prize is one too.
class KV_ModificationWheel : public ModShopItem {
public:
    /// Index into the wheel catalogue.
    int wheelIndex = 0;

    /// The catalogue's price; 0 for an index outside the catalogue.
    [[nodiscard]] int price() const override;
    /// The lucky wheel's rim prize `wheelIndex`: the car on show owns it without paying (the
    /// purchase-done panel shows when it is new) and has it fitted and stored.
    void LuckyWheelRandomHheel();

protected:
    [[nodiscard]] std::string keyFor(std::string_view car) const override;
    [[nodiscard]] bool ownedByCatalogue() const override;
    void apply() override;
    [[nodiscard]] LabelSource labelSource() const override {
        return LabelSource::FirstChildTextOfAButton;
    }
};

}  // namespace game
