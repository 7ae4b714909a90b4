/*
 * Shows score pop-ups from a small pool of text entities that are hidden and used again instead of
 * destroyed. `display` claims a slot through `freePopUp`, sets it up and draws its first pose;
 * `update` then ages the live slots and hides those whose time is up. `animate` works out height,
 * fade and size from the age alone, so resetting the age is enough to restart a pop-up.
 */
#include "template/hud/KV_DynamicScoreDisplayer.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace racing {

namespace {

constexpr float kRiseUnits = 140.0f;
constexpr float kPopSeconds = 0.15f;
constexpr float kPopScale = 1.35f;
constexpr engine::Color kColor{1.0f, 0.85f, 0.2f, 1.0f};

[[nodiscard]] glm::vec2 anchorOf(KV_DynamicScoreDisplayer::Side side) {
    switch (side) {
        case KV_DynamicScoreDisplayer::Side::Left:
            return {0.3f, 0.55f};
        case KV_DynamicScoreDisplayer::Side::Right:
            return {0.7f, 0.55f};
        case KV_DynamicScoreDisplayer::Side::Center:
            break;
    }
    // Center breaks out of the switch to here, as would a value outside the enum.
    return {0.5f, 0.65f};
}

[[nodiscard]] KV_DynamicScoreDisplayer::Side checked(KV_DynamicScoreDisplayer::Side side) {
    // An enum class can hold any cast integer. `anchorOf` would centre a stray one silently, so
    // the check here is what gets it logged.
    const int value = static_cast<int>(side);
    if (value >= 0 && value <= 2) {
        return side;
    }
    engine::Log::warning("Score pop-up side " + std::to_string(value) +
                         " is not left, right or centre; showing it in the centre");
    return KV_DynamicScoreDisplayer::Side::Center;
}

}  // namespace

void KV_DynamicScoreDisplayer::display(int score, Side side) {
    PopUp& popUp = freePopUp();
    const glm::vec2 anchor = anchorOf(checked(side));
    popUp.live = true;
    // The slot may still be in the middle of showing an older score, so its age starts over.
    popUp.age = 0.0f;
    popUp.start = glm::vec2(0.0f);
    popUp.rect->setAnchorMin(anchor);
    popUp.rect->setAnchorMax(anchor);
    popUp.text->setText("+" + std::to_string(score));
    popUp.entity->setActive(true);
    // Poses the pop-up at once; otherwise it could appear with the faded colour and height of its
    // last use until `update` runs.
    animate(popUp);
}

std::vector<engine::Entity*> KV_DynamicScoreDisplayer::popUps() const {
    std::vector<const PopUp*> live;
    for (const PopUp& popUp : popUps_) {
        if (popUp.live && popUp.entity) {
            live.push_back(&popUp);
        }
    }
    // Pop-ups of equal age, such as two shown in the same frame, keep their slot order.
    std::stable_sort(live.begin(), live.end(),
                     [](const PopUp* a, const PopUp* b) { return a->age > b->age; });
    std::vector<engine::Entity*> entities;
    for (const PopUp* popUp : live) {
        entities.push_back(popUp->entity.get());
    }
    return entities;
}

KV_DynamicScoreDisplayer::PopUp& KV_DynamicScoreDisplayer::freePopUp() {
    // Slots whose entity or components are gone are dropped first, so the slot returned can be
    // used without checks. The returned reference lasts only until `popUps_` next changes.
    std::erase_if(popUps_, [](const PopUp& p) { return !p.entity || !p.rect || !p.text; });
    for (PopUp& popUp : popUps_) {
        if (!popUp.live) {
            return popUp;
        }
    }
    if (static_cast<int>(popUps_.size()) < kMaxPopUps) {
        popUps_.push_back(makePopUp());
        return popUps_.back();
    }
    // Reached only with the pool full and all slots live, so there is an element to find; the
    // largest age is the oldest pop-up.
    return *std::max_element(popUps_.begin(), popUps_.end(),
                             [](const PopUp& a, const PopUp& b) { return a.age < b.age; });
}

KV_DynamicScoreDisplayer::PopUp KV_DynamicScoreDisplayer::makePopUp() {
    // Made as a child of this entity, so it is laid out within this element.
    auto& popUpEntity = engine().createEntity("Score Pop-up", &entity());
    auto& rect = popUpEntity.addComponent<engine::RectTransform>();
    rect.setPivot({0.5f, 0.5f});
    rect.setSizeDelta({300.0f, 80.0f});
    auto& text = popUpEntity.addComponent<engine::Text>();
    text.setFontSize(48);
    text.setAlignment(engine::TextAlignment::MiddleCenter);
    text.setRaycastTarget(false);
    PopUp popUp;
    popUp.entity = &popUpEntity;
    popUp.rect = &rect;
    popUp.text = &text;
    return popUp;
}

void KV_DynamicScoreDisplayer::update() {
    // Scaled time, so pop-ups hang still while the game clock is stopped.
    const float deltaTime = engine().clock().deltaTime();
    for (PopUp& popUp : popUps_) {
        if (!popUp.live || !popUp.entity) {
            continue;
        }
        popUp.age += deltaTime;
        if (popUp.age >= kLifetime) {
            // Clearing `live` hands the slot back to `freePopUp`, while the hidden entity stays
            // for the next score.
            popUp.live = false;
            popUp.entity->setActive(false);
            continue;
        }
        animate(popUp);
    }
}

void KV_DynamicScoreDisplayer::animate(PopUp& popUp) const {
    // Halfway, at 0.5 s, the pop-up has risen 70 units and is half transparent.
    const float life = std::clamp(popUp.age / kLifetime, 0.0f, 1.0f);
    popUp.rect->setAnchoredPosition(popUp.start + glm::vec2(0.0f, kRiseUnits * life));
    engine::Color color = kColor;
    color.a = 1.0f - life;
    popUp.text->setColor(color);
    const float pop = std::clamp(popUp.age / kPopSeconds, 0.0f, 1.0f);
    // Shrinks from 1.35 to 1 over the first 0.15 s: at 0.075 s the scale is 1.175, and after that
    // it stays at 1.
    const float scale = kPopScale + (1.0f - kPopScale) * pop;
    popUp.entity->transform().setLocalScale({scale, scale, 1.0f});
}

}  // namespace racing
