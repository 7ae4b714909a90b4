/*
 * Runs the mod shop screen in two separate flows. Each frame the car at the menu's current index
 * is looked up, and its statistics and levels are copied into sliders, labels and pips. When a
 * change is requested, the target applier is resolved on its own, a field or level is set on it,
 * and UpdateStats() is called to apply and store the result. Purchases are booked in the profile
 * separately from fitting the part. Section switching works on fixed lists of panels and buttons,
 * and first answers any open paint question.
 */
#include "game/garage/KV_ModHandler.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/garage/QM_UpgradeOnay.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "game/scenes/cars/CarModel.hpp"
#include "template/assets/KV_Wheels.hpp"

namespace game {
namespace {

void glide(const engine::Ref<engine::Slider>& bar, float target, float t) {
    if (engine::Slider* slider = bar.get()) {
        slider->setValue(slider->value() + (target - slider->value()) * t);
    }
}

void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* shown = label.get()) {
        shown->setText(text);
    }
}

void showPips(const std::array<engine::Ref<engine::Image>, 5>& pips, int level,
              const std::shared_ptr<const engine::Sprite>& lit,
              const std::shared_ptr<const engine::Sprite>& unlit) {
    for (std::size_t i = 0; i < pips.size(); ++i) {
        if (engine::Image* pip = pips[i].get()) {
            // Level 3 lights indices 0 to 2, and level 0 lights none. The cast keeps the
            // comparison signed, so a negative level would light none either.
            pip->setSprite(static_cast<int>(i) < level ? lit : unlit);
        }
    }
}

std::string onOff(bool on) {
    return on ? "ON" : "OFF";
}

}  // namespace

void KV_ModHandler::start() {
    menuHandler = KV_MainMenuHandler::Instance(engine());
}

void KV_ModHandler::update() {
    // Refreshing first lets a change of car show in the same frame.
    refreshCurrentCar();
    const platform::vehicle::VehicleController* car = currentCar.get();
    const KV_ModApplier* applier = currentApplier.get();
    if (!car || !applier) {
        return;
    }
    glideBars(*car, *applier);
    showLevels(*applier);
}

void KV_ModHandler::refreshCurrentCar() {
    const KV_MainMenuHandler* menu = menuHandler.get();
    if (!menu) {
        return;
    }
    // A negative index turns into a huge unsigned value, so the bounds checks below reject it as
    // well. Each list is checked against its own size, and a miss clears the reference instead of
    // leaving the previous car on display.
    const auto index = static_cast<std::size_t>(menu->carIndex);
    currentCar =
        index < menu->currentCarControllers.size() ? menu->currentCarControllers[index] : nullptr;
    currentApplier =
        index < menu->currentModAppliers.size() ? menu->currentModAppliers[index] : nullptr;
}

void KV_ModHandler::glideBars(const platform::vehicle::VehicleController& car,
                              const KV_ModApplier& applier) {
    // A 0.02 s frame gives t = 0.1. From 0.2 s upwards t stays at 1 and the bar lands on its
    // target; without the upper limit, a 0.3 s frame would give 1.5 and overshoot.
    const float t = std::clamp(kBarGlideRate * engine().clock().deltaTime(), 0.0f, 1.0f);
    // Values become fractions of the bar's range: a top speed of 280 gives 280 / 350 = 0.8.
    const float speed = car.topSpeed() / kSpeedScale;
    const float handling = car.steeringAssist() / kAssistScale;
    const float brake = car.brakingAssist() / kAssistScale;
    for (const auto* bar : {&speedBar, &speedBarUpgrade}) {
        glide(*bar, speed, t);
    }
    for (const auto* bar : {&handlingBar, &handlingBarUpgrade}) {
        glide(*bar, handling, t);
    }
    for (const auto* bar : {&brakeBar, &brakeBarUpgrade}) {
        glide(*bar, brake, t);
    }
    const CarModel* model = applier.carModel();
    // Only the ceiling bars need the car model, so the current values above have already moved
    // when it is absent.
    if (!model) {
        return;
    }
    for (const auto* bar : {&maxSpeedBar, &maxSpeedBarUpgrade}) {
        glide(*bar, model->maxUpgradeSpeed / kSpeedScale, t);
    }
    for (const auto* bar : {&maxHandlingBar, &maxHandlingBarUpgrade}) {
        glide(*bar, model->maxUpgradeHandling / kAssistScale, t);
    }
    for (const auto* bar : {&maxBrakeBar, &maxBrakeBarUpgrade}) {
        glide(*bar, model->maxUpgradeBrake / kAssistScale, t);
    }
}

void KV_ModHandler::showLevels(const KV_ModApplier& applier) {
    setText(speedUpgradeLevel, "LVL " + std::to_string(applier.speedLevel()));
    setText(handlingUpgradeLevel, "LVL " + std::to_string(applier.handlingLevel()));
    setText(brakeUpgradeLevel, "LVL " + std::to_string(applier.brakeLevel()));
    const engine::Entity* siren = applier.frontSirenLights();
    // A purchased siren still reads OFF while its front lights are missing or switched off.
    setText(sirenUpgradeLevel, onOff(applier.isSirenPurchased && siren && siren->activeSelf()));
    setText(nosUpgradeLevel, onOff(applier.isNOSPurchased));
    setText(turboUpgradeLevel, onOff(applier.isTurboPurchased));
    showPips(speedLevelImage, applier.speedLevel(), activeLevelImage, deActiveLevelImage);
    showPips(handlingLevelImage, applier.handlingLevel(), activeLevelImage, deActiveLevelImage);
    showPips(brakeLevelImage, applier.brakeLevel(), activeLevelImage, deActiveLevelImage);
}

// An explicitly set target wins; the scene search is the fallback. The currentApplier reference
// serves the display only and plays no part here.
KV_ModApplier* KV_ModHandler::changedApplier() const {
    if (KV_ModApplier* target = targetApplier_.get()) {
        return target;
    }
    return engine().findObjectOfType<KV_ModApplier>();
}

KV_ModApplier* KV_ModHandler::applierFor(std::string_view change) const {
    KV_ModApplier* applier = changedApplier();
    if (!applier) {
        engine::Log::warning("Mod shop: no car on show for " + std::string(change));
    }
    return applier;
}

void KV_ModHandler::ChangeChassisColor(const engine::Color& color) {
    if (KV_ModApplier* applier = applierFor("ChangeChassisColor")) {
        applier->bodyColor = color;
        applier->UpdateStats();
    }
}

void KV_ModHandler::ChangeWheels(int index) {
    KV_ModApplier* applier = applierFor("ChangeWheels");
    if (!applier) {
        return;
    }
    const auto* wheel = racing::KV_Wheels::Instance().wheelAt(index);
    // The check comes before any write, so a bad index leaves both the wheel name and the stored
    // index untouched.
    if (!wheel) {
        engine::Log::error("Mod shop: wheel " + std::to_string(index) +
                           " is not in the wheel catalogue; the rims stay as they are");
        return;
    }
    applier->selectedWheel = wheel->wheel;
    applier->wheelIndex = index;
    applier->UpdateStats();
}

void KV_ModHandler::ChangeCalipers(int index) {
    if (KV_ModApplier* applier = applierFor("ChangeCalipers")) {
        applier->caliperIndex = index;
        applier->UpdateStats();
    }
}

void KV_ModHandler::ChangeStickers(int index) {
    if (KV_ModApplier* applier = applierFor("ChangeStickers")) {
        applier->stickerIndex = index;
        applier->UpdateStats();
    }
}

void KV_ModHandler::ChangePlate(const engine::Text& element) {
    KV_ModApplier* applier = applierFor("ChangePlate");
    if (!applier) {
        return;
    }
    // The plate text goes straight to the profile under the car object's name, not into an applier
    // field, so it must be written before UpdateStats() runs.
    profileOf(engine()).setString(keys::plateKey(applier->entity().name()), element.text());
    applier->UpdateStats();
}

void KV_ModHandler::UpgradeSpeed() {
    if (KV_ModApplier* applier = applierFor("UpgradeSpeed")) {
        // At level 5 this asks for 6, which the setter ignores, so the level stays put while
        // UpdateStats() still runs. No coins are taken here.
        applier->setSpeedLevel(applier->speedLevel() + 1);
        applier->UpdateStats();
    }
}

void KV_ModHandler::UpgradeHandling() {
    if (KV_ModApplier* applier = applierFor("UpgradeHandling")) {
        applier->setHandlingLevel(applier->handlingLevel() + 1);
        applier->UpdateStats();
    }
}

void KV_ModHandler::UpgradeBrake() {
    if (KV_ModApplier* applier = applierFor("UpgradeBrake")) {
        applier->setBrakeLevel(applier->brakeLevel() + 1);
        applier->UpdateStats();
    }
}

void KV_ModHandler::UpgradeSiren() {
    if (KV_ModApplier* applier = applierFor("UpgradeSiren")) {
        applier->isSirenPurchased = true;
        applier->UpdateStats();
        // ToggleSiren() needs the siren bought and its lights made, so it comes last. Being a
        // toggle, it can also switch the lights off when this is called again.
        applier->ToggleSiren();
    }
}

void KV_ModHandler::UpgradeNOS() {
    if (KV_ModApplier* applier = applierFor("UpgradeNOS")) {
        applier->isNOSPurchased = true;
        applier->UpdateStats();
    }
}

void KV_ModHandler::UpgradeTurbo() {
    if (KV_ModApplier* applier = applierFor("UpgradeTurbo")) {
        applier->isTurboPurchased = true;
        applier->UpdateStats();
    }
}

void KV_ModHandler::BuyProperty(int price, std::string_view key) {
    Profile profile = profileOf(engine());
    // With 1200 coins and a price of 500, 700 remain. The balance is not checked here, and no
    // applier is touched.
    profile.setInt(keys::kCurrency, profile.getInt(keys::kCurrency) - price);
    profile.setInt(key, 1);
}

// ChooseClass() hides just the panels listed here, so a new section must be added or it stays
// visible beside the others.
std::array<engine::Ref<engine::Entity>, 8> KV_ModHandler::sections() const {
    return {colorClass,  wheelClass,   upgradesClass, suspansionClass,
            camberClass, caliperClass, stickerClass,  plateClass};
}

std::array<engine::Ref<engine::Entity>, 8> KV_ModHandler::sectionButtons() const {
    return {upgradeButton,    bodyPaintButton, stickerButton, rimButton,
            suspensionButton, camberButton,    caliperButton, plateButton};
}

void KV_ModHandler::ChooseClass(engine::Entity& section) {
    declineOpenPaintQuestion();
    for (const auto& panel : sections()) {
        if (engine::Entity* shown = panel.get()) {
            shown->setActive(false);
        }
    }
    // The chosen panel is normally in the list just hidden, so it has to be activated after the
    // loop.
    section.setActive(true);
}

void KV_ModHandler::LeaveShop() {
    declineOpenPaintQuestion();
}

void KV_ModHandler::declineOpenPaintQuestion() {
    // The question counts as open while its own entity is active; a closed one is not answered
    // again.
    if (QM_UpgradeOnay* question = paintConfirmation.get();
        question != nullptr && question->entity().activeSelf()) {
        question->no();
    }
}

void KV_ModHandler::CheckButtonColors(engine::Entity& button) {
    for (const auto& sectionButton : sectionButtons()) {
        // The liveness test guards the dereference, and a button without children is passed over.
        // Clearing all highlights first matters because the chosen button is usually among them.
        if (engine::Entity* highlight = sectionButton.alive() ? sectionButton->child(0) : nullptr) {
            highlight->setActive(false);
        }
    }
    if (engine::Entity* highlight = button.child(0)) {
        highlight->setActive(true);
    }
}

}  // namespace game
