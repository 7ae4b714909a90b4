/*
 * Runs a prize wheel from the token it costs to the payout. `spin` draws the outcome at once, sets
 * the disc to it, starts the animator and schedules `spinSon`, which pays through one of the Gift
 * methods 20 seconds later. `rand` carries the outcome between the two, so nothing may change it
 * in the meantime. The animator's enabled flag marks a spin in progress: `spin` sets it and
 * `spinSon` clears it.
 */
#include "game/rewards/wheel/QM_LuckyWheel.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_ModificationColor.hpp"
#include "game/garage/KV_ModificationWheel.hpp"
#include "game/garage/QM_Sticker.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "game/rewards/wheel/LuckyWheelAnimator.hpp"
#include "game/services/Achievements.hpp"

namespace game {
namespace {

void setActive(const engine::Ref<engine::Entity>& entity, bool active) {
    if (engine::Entity* e = entity.get()) {
        e->setActive(active);
    }
}

}  // namespace

// Must agree with the switch in `spinSon`: three of the seven outcomes pay coins, the other four
// one kind of prize each. Any other number gives an empty name.
const char* QM_LuckyWheel::prizeName(int outcome) {
    switch (outcome) {
        case 0:
        case 3:
        case 6:
            return "COINS";
        case 1:
            return "PAINT";
        case 2:
            return "STICKER";
        case 4:
            return "TOKENS";
        case 5:
            return "RIMS";
        default:
            return "";
    }
}

LuckyWheelAnimator* QM_LuckyWheel::animator() const {
    engine::Entity* wheel = cark.get();
    return wheel ? wheel->getComponent<LuckyWheelAnimator>() : nullptr;
}

// The animator turns the wheel's first child, and the disc is the first child of that one, so the
// disc's own angle adds to the spin and is not overwritten by it.
engine::Entity* QM_LuckyWheel::disc() const {
    engine::Entity* wheel = cark.get();
    if (!wheel || wheel->children().empty() || wheel->children().front()->children().empty()) {
        return nullptr;
    }
    return wheel->children().front()->children().front();
}

void QM_LuckyWheel::spin() {
    LuckyWheelAnimator* wheelAnimator = animator();
    // An enabled animator means a spin is running. It has to start out disabled in the scene, or
    // even the first press would be ignored.
    if (wheelAnimator && wheelAnimator->enabled()) {
        return;
    }
    Profile profile = profileOf(engine());
    if (profile.getInt(keys::kToken) < 1) {
        setActive(enoughTokenPanel, true);
        return;
    }
    rand = engine().random().range(0, kOutcomes);
    // The spin ends on whole turns, so this angle alone decides how the disc comes to rest:
    // outcome 5 sets 225 degrees. With 0 to 6 drawn, the eighth position, 315 degrees, never comes
    // up.
    if (engine::Entity* shown = disc()) {
        shown->transform().setLocalEulerAngles(
            {0.0f, 0.0f, static_cast<float>(rand) * kSectorDegrees});
    }
    if (engine::Entity* wheel = cark.get()) {
        if (auto* source = wheel->getComponent<engine::AudioSource>(); source && carkses) {
            source->playOneShot(carkses, kSpinVolume);
        }
    }
    setActive(backbttn, false);
    if (wheelAnimator) {
        // `Play` rewinds the time the last spin left at its end; an animator that was only enabled
        // would not move.
        wheelAnimator->setEnabled(true);
        wheelAnimator->Play(LuckyWheelAnimator::kSpinState, 0.0f);
    }
    // Has to match the animator's own 20 seconds, or the prize would come before the wheel rests
    // or some time after.
    invoke("spinSon", kSpinSeconds, [this] { spinSon(); });
    // The token goes now and a token prize is added later to a fresh read: a balance of 1 drops to
    // 0, and a win of 3 then makes it 3.
    profile.setInt(keys::kToken, profile.getInt(keys::kToken) - 1);
    WheelSuccess();
}

void QM_LuckyWheel::WheelSuccess() {
    reportAchievement(engine(), Achievement::Wheel);
}

void QM_LuckyWheel::spinSon() {
    setActive(infoPanel, true);
    switch (rand) {
        case 0:
        case 3:
        case 6:
            GiftCoin();
            break;
        case 1:
            GiftPaint();
            break;
        case 2:
            GiftSticker();
            break;
        case 4:
            GiftToken();
            break;
        case 5:
            GiftWheel();
            break;
        default:
            engine::Log::error("Lucky wheel outcome " + std::to_string(rand) + " pays nothing");
            break;
    }
    // Reached even when a gift method gave up early, so the wheel is free for another spin and the
    // back button returns.
    if (LuckyWheelAnimator* wheelAnimator = animator()) {
        wheelAnimator->setEnabled(false);
    }
    setActive(backbttn, true);
}

void QM_LuckyWheel::GiftCoin() {
    // `range` leaves out its upper end, hence the + 1: both 200 and 6000 can come up.
    const int won = engine().random().range(kMinCoins, kMaxCoins + 1);
    Profile profile = profileOf(engine());
    profile.setInt(keys::kCurrency, profile.getInt(keys::kCurrency) + won);
    showInfo("You won " + std::to_string(won) + " coin");
}

void QM_LuckyWheel::GiftToken() {
    const int won = engine().random().range(kMinTokens, kMaxTokens + 1);
    Profile profile = profileOf(engine());
    profile.setInt(keys::kToken, profile.getInt(keys::kToken) + won);
    showInfo("You won " + std::to_string(won) + " token");
}

// The wheel's own paint and sticker items cost nothing, so each frame they hand their current
// item to the car on show; back on White and no sticker, they give nothing to the next car.
void QM_LuckyWheel::forgetPrize(KV_ModificationColor& paint) {
    paint._pickedColor = 0;
}

void QM_LuckyWheel::forgetPrize(QM_Sticker& sticker) {
    sticker.stickerIndex = 0;
}

void QM_LuckyWheel::GiftPaint() {
    const int won = engine().random().range(kFirstPaint, kLastPaint + 1);
    std::string name(keys::kPaintColorNames[static_cast<std::size_t>(won)]);
    // `std::tolower` is undefined for most negative values, so each character goes in as an
    // unsigned char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    showInfo("you won the " + name + " car paint");
    auto* paint = entity().getComponent<KV_ModificationColor>();
    if (!paint) {
        engine::Log::error("The lucky wheel has no paint item to pay its paint prize");
        return;
    }
    paint->rndmclr = won;
    paint->LuckyWhelRandomPaint();
    forgetPrize(*paint);
}

void QM_LuckyWheel::GiftSticker() {
    auto* sticker = entity().getComponent<QM_Sticker>();
    if (!sticker) {
        engine::Log::error("The lucky wheel has no sticker item to pay its sticker prize");
        return;
    }
    // The index is set first because `refresh` and `OnClick` take no argument; `forgetPrize` has
    // to follow them, since it wipes the drawn index.
    sticker->stickerIndex = engine().random().range(kFirstSticker, kLastSticker + 1);
    sticker->refresh();
    sticker->OnClick();
    forgetPrize(*sticker);
    showInfo("you won the car sticker");
}

void QM_LuckyWheel::GiftWheel() {
    auto* rim = entity().getComponent<KV_ModificationWheel>();
    if (!rim) {
        engine::Log::error("The lucky wheel has no rim item to pay its rim prize");
        return;
    }
    rim->wheelIndex = engine().random().range(kFirstRim, kLastRim + 1);
    rim->LuckyWheelRandomHheel();
    showInfo("you won the wheel");
}

void QM_LuckyWheel::BuyTokenWithCoin() {
    Profile profile = profileOf(engine());
    // Exactly 2500 coins are enough and leave 0; 2499 buy nothing.
    if (profile.getInt(keys::kCurrency) < kTokenPrice) {
        engine::Log::info("reklam bas");
        return;
    }
    profile.setInt(keys::kCurrency, profile.getInt(keys::kCurrency) - kTokenPrice);
    profile.setInt(keys::kToken, profile.getInt(keys::kToken) + 1);
    setActive(enoughTokenPanel, false);
    setActive(infoPanel, true);
    showInfo("1 token received");
}

void QM_LuckyWheel::showInfo(const std::string& message) {
    // What the wheel paid goes to the log as well, for a player asking where a prize went.
    engine::Log::info("Lucky wheel: " + message);
    if (engine::Text* label = info.get()) {
        label->setText(message);
    }
}

}  // namespace game
