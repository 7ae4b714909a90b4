/*
 * Moves a row through three phases: "Animate" puts it at its offset and sets it waiting, `update`
 * starts the slide once the row before it has arrived, and the slide ends at home. Rows linked by
 * `previousRow` thus come in one after another by watching each other's phase.
 */
#include "template/animations/KV_ButtonSlideAnimation.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/RectTransform.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace racing {
namespace {

/// Fast at first and settling gently, so a row seems to brake into its place.
[[nodiscard]] float easeOut(float t) {
    // Halfway through the time, t = 0.5, the row has covered 1 - 0.125 = 0.875 of the way.
    const float rest = 1.0f - t;
    return 1.0f - rest * rest * rest;
}

}  // namespace

KV_ButtonSlideAnimation::KV_ButtonSlideAnimation()
    : sound_(KV_VantorroProperties::Instance().labelSlideAudioClip) {}

void KV_ButtonSlideAnimation::awake() {
    onMessage(std::string(kAnimateMessage), [this](const std::any&) { Animate(); });
}

void KV_ButtonSlideAnimation::Animate() {
    row_ = entity().getComponent<engine::RectTransform>();
    if (!row_) {
        engine::Log::warning("Slide animation on " + entity().path() +
                             " has no RectTransform to slide; it stays where it is");
        // Counts as arrived, so a row waiting on this one is not held up.
        phase_ = Phase::Arrived;
        return;
    }
    if (!home_) {
        home_ = row_->anchoredPosition();
    }
    elapsed_ = 0.0f;
    phase_ = Phase::Waiting;
    place(0.0f);
}

void KV_ButtonSlideAnimation::update() {
    if (phase_ == Phase::Waiting && previousRowArrived()) {
        phase_ = Phase::Sliding;
        sound_.playOnce(entity());
    }
    // Not an else: the slide takes its first step in the same frame the wait ends.
    if (phase_ == Phase::Sliding) {
        slide(engine().clock().unscaledDeltaTime());
    }
}

bool KV_ButtonSlideAnimation::previousRowArrived() const {
    // A previous row that is gone, or never animates because it is hidden, holds no one up.
    const KV_ButtonSlideAnimation* previous = previousRow.get();
    return !previous || previous->arrived();
}

void KV_ButtonSlideAnimation::slide(float deltaTime) {
    if (!row_) {
        phase_ = Phase::Arrived;
        return;
    }
    elapsed_ += deltaTime;
    // Tested before the division below, so a `slideTime` of 0 arrives at once.
    if (elapsed_ >= slideTime) {
        place(1.0f);
        phase_ = Phase::Arrived;
        return;
    }
    place(easeOut(elapsed_ / slideTime));
}

void KV_ButtonSlideAnimation::place(float progress) {
    // Needs `row_` and `home_`, which `Animate` sets before it leaves Phase::Arrived.
    const glm::vec2 home = *home_;
    row_->setAnchoredPosition(home + startOffset * (1.0f - std::clamp(progress, 0.0f, 1.0f)));
}

}  // namespace racing
