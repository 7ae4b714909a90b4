#pragma once

#include "game/garage/ModShopItem.hpp"

namespace game {

/// A sticker of the mod shop, owned per car; the lucky wheel's sticker prize is one too.
class QM_Sticker : public ModShopItem {
public:
    /// 1 to 9, or 0 for no sticker.
    int stickerIndex = 0;
    int stickerPrice = 0;

    [[nodiscard]] int price() const override { return stickerPrice; }

protected:
    [[nodiscard]] std::string keyFor(std::string_view car) const override;
    void apply() override;
    [[nodiscard]] LabelSource labelSource() const override {
        return LabelSource::FirstChildTextOfAButton;
    }
};

}  // namespace game
