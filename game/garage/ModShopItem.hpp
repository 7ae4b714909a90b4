#pragma once

#include <string>
#include <string_view>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/profile/Profile.hpp"

namespace game {

class KV_ModHandler;

/// What the mod shop's item buttons share: the car on show owns the item when its ownership key
/// exists; every frame an item priced 0 or less becomes owned and the price label shows the price
/// or "UNLOCKED"; a click applies an owned item and buys any other.
class ModShopItem : public engine::Behaviour {
public:
    static constexpr std::string_view kUnlockedLabel = "UNLOCKED";

    /// The car on show owns the item; recomputed every frame.
    bool unlocked = false;
    /// The price text and the image that holds it.
    engine::Ref<engine::Text> priceLabel;
    engine::Ref<engine::Image> priceImage;
    /// Shown after a purchase, and when the coins are short.
    engine::Ref<engine::Entity> upgradeOkPanel;
    engine::Ref<engine::Entity> enoughMoneyPanel;

    /// Applies the item when the car on show owns it, else buys it.
    virtual void OnClick();
    /// The purchase: with too few coins shows `enoughMoneyPanel`, else takes the price, marks the
    /// item owned by the car on show and shows `upgradeOkPanel`. The car does not change.
    void Buy();

    /// Coins.
    [[nodiscard]] virtual int price() const = 0;
    /// The object name of the car on show, or empty when none is shown.
    [[nodiscard]] std::string carOnShow() const;
    /// The ownership key for the car on show, or empty when none is shown.
    [[nodiscard]] std::string ownershipKey() const;
    /// Refreshes ownership and the price display for the car on show; the lucky wheel calls it
    /// after it changes what the item is, so a prize is not judged by the item it was before.
    void refresh();

protected:
    /// Where the price label comes from when the item starts.
    enum class LabelSource {
        /// Set by whoever builds the item.
        Given,
        /// The first text among its children, held by the nearest image above it.
        FirstChildText,
        /// As FirstChildText, only when the item is a UI button; without one it shows no price.
        FirstChildTextOfAButton,
    };

    void start() override;
    void update() override;

    [[nodiscard]] Profile profile() const;
    /// The shop controller of the scene, found on first use; nullptr with a log line without one.
    [[nodiscard]] KV_ModHandler* shop() const;
    static void show(const engine::Ref<engine::Entity>& panel);

    /// The ownership key of the item for car `car`.
    [[nodiscard]] virtual std::string keyFor(std::string_view car) const = 0;
    /// True when the store says car `car` owns the item.
    [[nodiscard]] virtual bool ownedInStore(std::string_view car) const;
    /// Owned whatever the store says (a rim the catalogue gives away).
    [[nodiscard]] virtual bool ownedByCatalogue() const { return false; }
    /// Puts the item on the car on show.
    virtual void apply() = 0;
    [[nodiscard]] virtual LabelSource labelSource() const = 0;
    /// Paint swatches keep their price image when owned, so "UNLOCKED" shows on them.
    [[nodiscard]] virtual bool keepsPriceImageWhenOwned() const { return false; }

private:
    [[nodiscard]] bool showsPrice() const;
    void showPrice();

    mutable engine::Ref<KV_ModHandler> shop_;
};

}  // namespace game
