#pragma once

#include "engine/core/Color.hpp"
#include "game/garage/ModShopItem.hpp"

namespace game {

/// A paint swatch of the mod shop, owned per car. A click on an owned colour paints the car and
/// keeps the colour; on any other it shows the colour as a preview and asks through `OnayPanel`
/// whether to buy it. The lucky wheel's paint prize is one too.
class KV_ModificationColor : public ModShopItem {
public:
    /// Paint palette index, 0 to 10.
    int _pickedColor = 0;
    /// The confirmation panel; it carries a QM_UpgradeOnay.
    engine::Ref<engine::Entity> OnayPanel;
    int colorPrice = 0;
    /// The lucky wheel's prize colour number, 1 to 10, and the colour it last painted.
    int rndmclr = 0;
    engine::Color SonColor{1.0f, 1.0f, 1.0f, 1.0f};

    [[nodiscard]] int price() const override { return colorPrice; }
    /// The palette colour `_pickedColor`, alpha 1; white for an index outside the palette.
    [[nodiscard]] engine::Color color() const;

    void OnClick() override;
    /// The player bought the previewed colour: buys it unless it is owned by now; the preview stays
    /// on the car, stored only once the player picks the colour again.
    void confirmPurchase();
    /// The player declined: the car shows its stored colour (or the default) again.
    void declinePreview();
    /// The lucky wheel's paint prize `rndmclr`: a colour the car on show does not own is bought;
    /// an owned one is shown on the car without being stored, until the player picks it.
    void LuckyWhelRandomPaint();

protected:
    void start() override;
    [[nodiscard]] std::string keyFor(std::string_view car) const override;
    void apply() override;
    [[nodiscard]] LabelSource labelSource() const override {
        return LabelSource::FirstChildTextOfAButton;
    }
    [[nodiscard]] bool keepsPriceImageWhenOwned() const override { return true; }

private:
    void paint(const engine::Color& color);
    void hideConfirmation();
};

}  // namespace game
