/*
 * Fills a bar image by elapsed clock time and then requests an advert. The first copy to wake
 * claims the static instance and survives scene loads; a later copy destroys itself. Enabling the
 * object restarts the fill from zero, update() advances it, and finishFilling() ends it by
 * deactivating the object.
 */
#include "game/boot/ImageFillControllernew.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Image.hpp"
#include "platform/ads/AdService.hpp"

namespace game {

void ImageFillControllernew::awake() {
    if (instance_.alive() && instance_.get() != this) {
        engine().destroy(entity());
        return;
    }
    instance_ = this;
    engine().keepAcrossLoads(entity());
}

void ImageFillControllernew::onEnable() {
    if (instance_.get() != this) {
        return;  // a second bar, already on its way out
    }
    initialFillValue = 0.0f;
    if (auto* image = fillImage.get()) {
        image->setFillAmount(0.0f);
    }
    isFilling = true;
    fillStartTime = static_cast<float>(engine().clock().time());
}

void ImageFillControllernew::update() {
    // Set before the isFilling check, so time runs at normal speed whenever this update runs; the
    // fill is measured on the same clock.
    engine().clock().setTimeScale(1.0f);
    if (!isFilling) {
        return;
    }
    const float t = static_cast<float>(engine().clock().time()) - fillStartTime;
    // With a filling time of 2, half a second gives 0.25. A time of zero or less counts as full at
    // once, which also avoids dividing by zero.
    const float fraction = fillingTime > 0.0f ? std::clamp(t / fillingTime, 0.0f, 1.0f) : 1.0f;
    if (auto* image = fillImage.get()) {
        image->setFillAmount(initialFillValue + fraction * (targetFillValue - initialFillValue));
    }
    if (t >= fillingTime) {
        finishFilling();
    }
}

void ImageFillControllernew::finishFilling() {
    if (auto* image = fillImage.get()) {
        image->setFillAmount(targetFillValue);
    }
    isFilling = false;
    entity().setActive(false);
    if (auto* ads = engine().findModule<platform::ads::AdService>()) {
        ads->showAppOpen();
        engine::Log::info("SHOW OPEN");
    }
}

}  // namespace game
