#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"
#include "engine/image/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_ModApplier.hpp"
#include "platform/vehicle/VehicleController.hpp"

namespace game {

class KV_MainMenuHandler;
class QM_UpgradeOnay;

/// The mod shop's controller: shows the car on display's statistics and upgrade levels every
/// frame, performs every change on the applier of the car on display and switches the shop's
/// sections.
class KV_ModHandler : public engine::Behaviour {
public:
    /// Statistic bars run from 0 to these values.
    static constexpr float kSpeedScale = 350.0f;
    static constexpr float kAssistScale = 10.0f;
    /// How fast the bars glide to their values, per second.
    static constexpr float kBarGlideRate = 5.0f;

    /// The applier the changes go to; without one, the first active applier of the scene (in the
    /// menu the displayed car is the only active car).
    void setTargetApplier(KV_ModApplier* applier) { targetApplier_ = applier; }
    /// The applier a change would go to now, or nullptr when no car is shown.
    [[nodiscard]] KV_ModApplier* changedApplier() const;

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
    /// Shows `section` and hides the other section panels; an open paint question is answered NO,
    /// so its YES cannot buy the paint from another section.
    void ChooseClass(engine::Entity& section);
    /// Leaving the shop answers an open paint question NO as well, so the next visit does not
    /// find it waiting over a colour that was only previewed.
    void LeaveShop();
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
    /// The paint section's "BUY THIS PAINT?" question.
    engine::Ref<QM_UpgradeOnay> paintConfirmation;

    /// The car's statistics now and at level 5, in the shop and again in the upgrade section.
    engine::Ref<engine::Slider> speedBar;
    engine::Ref<engine::Slider> handlingBar;
    engine::Ref<engine::Slider> brakeBar;
    engine::Ref<engine::Slider> maxSpeedBar;
    engine::Ref<engine::Slider> maxHandlingBar;
    engine::Ref<engine::Slider> maxBrakeBar;
    engine::Ref<engine::Slider> speedBarUpgrade;
    engine::Ref<engine::Slider> handlingBarUpgrade;
    engine::Ref<engine::Slider> brakeBarUpgrade;
    engine::Ref<engine::Slider> maxSpeedBarUpgrade;
    engine::Ref<engine::Slider> maxHandlingBarUpgrade;
    engine::Ref<engine::Slider> maxBrakeBarUpgrade;
    /// "LVL n" for the three levels; "ON" or "OFF" for siren, nitrous and turbo.
    engine::Ref<engine::Text> speedUpgradeLevel;
    engine::Ref<engine::Text> handlingUpgradeLevel;
    engine::Ref<engine::Text> brakeUpgradeLevel;
    engine::Ref<engine::Text> sirenUpgradeLevel;
    engine::Ref<engine::Text> nosUpgradeLevel;
    engine::Ref<engine::Text> turboUpgradeLevel;
    /// Five pips per level, lit up to the level.
    std::array<engine::Ref<engine::Image>, 5> speedLevelImage;
    std::array<engine::Ref<engine::Image>, 5> handlingLevelImage;
    std::array<engine::Ref<engine::Image>, 5> brakeLevelImage;
    std::shared_ptr<const engine::Sprite> activeLevelImage;
    std::shared_ptr<const engine::Sprite> deActiveLevelImage;

    /// The menu handler, found when the shop starts.
    engine::Ref<KV_MainMenuHandler> menuHandler;
    /// The car on display and its applier, refreshed every frame.
    engine::Ref<platform::vehicle::VehicleController> currentCar;
    engine::Ref<KV_ModApplier> currentApplier;

protected:
    void start() override;
    void update() override;

private:
    void refreshCurrentCar();
    void glideBars(const platform::vehicle::VehicleController& car, const KV_ModApplier& applier);
    void showLevels(const KV_ModApplier& applier);
    void declineOpenPaintQuestion();
    /// The current applier, or nullptr with a log line naming the change it missed.
    [[nodiscard]] KV_ModApplier* applierFor(std::string_view change) const;
    [[nodiscard]] std::array<engine::Ref<engine::Entity>, 8> sections() const;
    [[nodiscard]] std::array<engine::Ref<engine::Entity>, 8> sectionButtons() const;

    engine::Ref<KV_ModApplier> targetApplier_;
};

}  // namespace game
