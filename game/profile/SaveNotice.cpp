/*
 * Compares the store's saving state with last frame's at each frame end and shows, swaps or hides
 * one banner accordingly. Its entities are built on the first notice, so a run whose saving never
 * fails creates none.
 */
#include "game/profile/SaveNotice.hpp"

#include "engine/core/Engine.hpp"
#include "engine/store/Store.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace game {
namespace {

// Above the game's canvases and the house adverts, so nothing hides it.
constexpr int kCanvasOrder = 120;
constexpr engine::Color kNoticeBackground{0.55f, 0.08f, 0.06f, 0.9f};

}  // namespace

void SaveNotice::frameEnd(engine::Engine& engine) {
    const bool failing = store_.savingFails();
    // Only a change sets the timer: a recovery starts the 4 seconds, and a new failure clears them
    // so that the failure text takes over at once. As wasFailing_ starts false, a run that begins
    // with saving in order shows no "saving again" notice.
    if (failing != wasFailing_) {
        wasFailing_ = failing;
        savingAgainLeft_ = failing ? 0.0 : kSavingAgainSeconds;
    } else if (savingAgainLeft_ > 0.0) {
        // Unscaled time keeps the countdown independent of the game's time scale.
        savingAgainLeft_ -= engine.clock().unscaledDeltaTime();
    }
    if (failing) {
        show(engine, kNotSaving);
    } else if (savingAgainLeft_ > 0.0) {
        show(engine, kSavingAgain);
    } else if (banner_.alive()) {
        banner_->setActive(false);
    }
}

void SaveNotice::show(engine::Engine& engine, const char* text) {
    // Building must come first, since it is what sets banner_ and text_, used just below.
    if (!canvas_.alive()) {
        build(engine);
    }
    banner_->setActive(true);
    text_->setText(text);
}

void SaveNotice::build(engine::Engine& engine) {
    auto& canvas = engine.createEntity("SaveNotice");
    canvas.addComponent<engine::Canvas>().setSortOrder(kCanvasOrder);
    engine.keepAcrossLoads(canvas);
    canvas_ = &canvas;

    auto& banner = engine.createEntity("Banner", &canvas);
    auto& rect = banner.addComponent<engine::RectTransform>();
    rect.setAnchorMin({0.5f, 1.0f});
    rect.setAnchorMax({0.5f, 1.0f});
    rect.setPivot({0.5f, 1.0f});
    rect.setSizeDelta({900.0f, 64.0f});
    rect.setAnchoredPosition({0.0f, -12.0f});
    banner.addComponent<engine::Image>().setColor(kNoticeBackground);
    banner_ = &banner;

    auto& label = engine.createEntity("Text", &banner);
    auto& labelRect = label.addComponent<engine::RectTransform>();
    labelRect.setAnchorMin({0.0f, 0.0f});
    labelRect.setAnchorMax({1.0f, 1.0f});
    labelRect.setSizeDelta({0.0f, 0.0f});
    auto& shown = label.addComponent<engine::Text>("");
    shown.setFontSize(32);
    shown.setAlignment(engine::TextAlignment::MiddleCenter);
    text_ = &shown;
}

}  // namespace game
