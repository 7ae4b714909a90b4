#include "game/garage/KV_ModHandler.hpp"

#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "template/assets/KV_Wheels.hpp"

namespace game {

KV_ModApplier* KV_ModHandler::currentApplier() const {
    if (KV_ModApplier* target = targetApplier_.get()) {
        return target;
    }
    return engine().findObjectOfType<KV_ModApplier>();
}

KV_ModApplier* KV_ModHandler::applierFor(std::string_view change) const {
    KV_ModApplier* applier = currentApplier();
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
    profileOf(engine()).setString(keys::plateKey(applier->entity().name()), element.text());
    applier->UpdateStats();
}

void KV_ModHandler::UpgradeSpeed() {
    if (KV_ModApplier* applier = applierFor("UpgradeSpeed")) {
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
    profile.setInt(keys::kCurrency, profile.getInt(keys::kCurrency) - price);
    profile.setInt(key, 1);
}

std::array<engine::Ref<engine::Entity>, 8> KV_ModHandler::sections() const {
    return {colorClass,  wheelClass,   upgradesClass, suspansionClass,
            camberClass, caliperClass, stickerClass,  plateClass};
}

std::array<engine::Ref<engine::Entity>, 8> KV_ModHandler::sectionButtons() const {
    return {upgradeButton,    bodyPaintButton, stickerButton, rimButton,
            suspensionButton, camberButton,    caliperButton, plateButton};
}

void KV_ModHandler::ChooseClass(engine::Entity& section) {
    for (const auto& panel : sections()) {
        if (engine::Entity* shown = panel.get()) {
            shown->setActive(false);
        }
    }
    section.setActive(true);
}

void KV_ModHandler::CheckButtonColors(engine::Entity& button) {
    for (const auto& sectionButton : sectionButtons()) {
        if (engine::Entity* highlight = sectionButton.alive() ? sectionButton->child(0) : nullptr) {
            highlight->setActive(false);
        }
    }
    if (engine::Entity* highlight = button.child(0)) {
        highlight->setActive(true);
    }
}

}  // namespace game
