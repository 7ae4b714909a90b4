#pragma once

#include <array>
#include <string_view>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_ModApplier.hpp"

namespace game {

/// The mod shop's controller: performs every change on the applier of the car on display and
/// switches the shop's sections.
class KV_ModHandler : public engine::Behaviour {
public:
    /// The applier the changes go to; without one, the first active applier of the scene (in the
    /// menu the displayed car is the only active car).
    void setTargetApplier(KV_ModApplier* applier) { targetApplier_ = applier; }
    /// The applier a change would go to now, or nullptr when no car is shown.
    [[nodiscard]] KV_ModApplier* currentApplier() const;

    /// Paints the car; stored only while "upgradeOnay" is 1.
    void ChangeChassisColor(const engine::Color& color);
    /// Fits rim `index` of the wheel catalogue; an index outside it changes nothing.
    void ChangeWheels(int index);
    void ChangeCalipers(int index);
    /// Sticker 1 to 9, or 0 for none.
    void ChangeStickers(int index);
    /// Stores the element's text as the car's plate text, then shows it.
    void ChangePlate(const engine::Text& element);
    /// One level up, kept only while it stays at most 5.
    void UpgradeSpeed();
    void UpgradeHandling();
    void UpgradeBrake();
    /// Buys the siren; its lights are made and switched on or off.
    void UpgradeSiren();
    void UpgradeNOS();
    void UpgradeTurbo();
    /// Takes `price` off the coins and marks `key` owned; the caller has checked the balance.
    void BuyProperty(int price, std::string_view key);
    /// Shows `section` and hides the other section panels.
    void ChooseClass(engine::Entity& section);
    /// Highlights `button` (its first child) and no other section button.
    void CheckButtonColors(engine::Entity& button);

    /// The section panels.
    engine::Ref<engine::Entity> colorClass;
    engine::Ref<engine::Entity> wheelClass;
    engine::Ref<engine::Entity> upgradesClass;
    engine::Ref<engine::Entity> suspansionClass;
    engine::Ref<engine::Entity> camberClass;
    engine::Ref<engine::Entity> caliperClass;
    engine::Ref<engine::Entity> stickerClass;
    engine::Ref<engine::Entity> plateClass;
    /// The section buttons; each has its highlight as its first child.
    engine::Ref<engine::Entity> upgradeButton;
    engine::Ref<engine::Entity> bodyPaintButton;
    engine::Ref<engine::Entity> stickerButton;
    engine::Ref<engine::Entity> rimButton;
    engine::Ref<engine::Entity> suspensionButton;
    engine::Ref<engine::Entity> camberButton;
    engine::Ref<engine::Entity> caliperButton;
    engine::Ref<engine::Entity> plateButton;

private:
    /// The current applier, or nullptr with a log line naming the change it missed.
    [[nodiscard]] KV_ModApplier* applierFor(std::string_view change) const;
    [[nodiscard]] std::array<engine::Ref<engine::Entity>, 8> sections() const;
    [[nodiscard]] std::array<engine::Ref<engine::Entity>, 8> sectionButtons() const;

    engine::Ref<KV_ModApplier> targetApplier_;
};

}  // namespace game
