#pragma once

#include "game/garage/ModShopItem.hpp"

namespace game {

/// A suspension-height setting of the mod shop, owned per car; its ownership key is composed and
/// looked up as a camber setting's.
class QM_Suspension : public ModShopItem {
public:
    /// Front and rear suspension travel, metres.
    float onSusp = 0.2f;
    float arkaSusp = 0.2f;
    int suspPrice = 0;

    [[nodiscard]] int price() const override { return suspPrice; }

protected:
    [[nodiscard]] std::string keyFor(std::string_view car) const override;
    [[nodiscard]] bool ownedInStore(std::string_view car) const override;
    void apply() override;
    [[nodiscard]] LabelSource labelSource() const override { return LabelSource::Given; }
};

}  // namespace game
