/*
 * Draws the adverts from plain engine entities and keeps them in step with `AdService`. `sync`
 * reads the service's state and writes it to the widgets; the one path back is the Close button,
 * which calls the service. `build` runs first whenever the canvas is gone, and sets the references
 * that the rest of `sync` uses without checking. The helpers split the work: `element` makes an
 * entity with its rectangle, `label` and `caption` put text on one, and `place` moves a finished
 * one to an advert position.
 */
#include "platform/ads/AdView.hpp"

#include <cmath>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "platform/ads/AdService.hpp"

namespace platform::ads {
namespace {

constexpr int kCanvasOrder = 100;
constexpr engine::Color kShade{0.02f, 0.02f, 0.05f, 0.92f};
constexpr engine::Color kHouseAdvert{0.16f, 0.45f, 0.85f, 1.0f};
constexpr engine::Color kBarFill{1.0f, 0.8f, 0.2f, 1.0f};
constexpr engine::Color kBarTrack{1.0f, 1.0f, 1.0f, 0.2f};
// A caption keeps this far from its banner's or button's edges, and shrinks down to the
// smallest size rather than run edge to edge in a longer language or a larger text size.
constexpr float kCaptionInset = 10.0f;
constexpr int kCaptionMinFont = 14;

// Anchors are fractions of the parent, (0, 0) at the bottom left and (1, 1) at the top right.
// `place` also takes the result as the pivot and derives the inward direction from it, so values
// other than 0, 0.5 and 1 would scale the margin.
glm::vec2 anchorOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {0.5f, 1.0f};
        case AdPosition::Bottom:
            return {0.5f, 0.0f};
        case AdPosition::TopLeft:
            return {0.0f, 1.0f};
        case AdPosition::TopRight:
            return {1.0f, 1.0f};
        case AdPosition::BottomLeft:
            return {0.0f, 0.0f};
        case AdPosition::BottomRight:
            return {1.0f, 0.0f};
        case AdPosition::Center:
            return {0.5f, 0.5f};
    }
    return {0.5f, 0.5f};
}

// The loading overlay's title and bar are laid out around the 250 height of `MediumRectangle`; a
// taller one needs them moved too.
glm::vec2 sizeOf(BannerSize size) {
    switch (size) {
        case BannerSize::Standard:
            return {640.0f, 100.0f};
        case BannerSize::Large:
            return {640.0f, 200.0f};
        case BannerSize::MediumRectangle:
            return {300.0f, 250.0f};
    }
    return {640.0f, 100.0f};
}

// With equal anchors `size` is the size itself. With anchors {0, 0} and {1, 1} it is added to the
// parent's, so {0, 0} fills the parent and a negative size leaves a border. The pivot is the
// middle of the two anchors.
engine::Entity& element(engine::Engine& engine, const char* name, engine::Entity& parent,
                        glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size) {
    auto& entity = engine.createEntity(name, &parent);
    auto& rect = entity.addComponent<engine::RectTransform>();
    rect.setAnchorMin(anchorMin);
    rect.setAnchorMax(anchorMax);
    rect.setPivot((anchorMin + anchorMax) * 0.5f);
    rect.setSizeDelta(size);
    return entity;
}

engine::Text& showText(engine::Entity& entity, const std::string& text, int fontSize) {
    auto& shown = entity.addComponent<engine::Text>(text);
    shown.setFontSize(fontSize);
    shown.setAlignment(engine::TextAlignment::MiddleCenter);
    return shown;
}

// `position` counts from the parent's centre, and the text is centred in a box of 800 by 80
// whatever the parent's size. No best fit is set here, unlike in `caption`.
engine::Text& label(engine::Engine& engine, const char* name, engine::Entity& parent,
                    const std::string& text, glm::vec2 position, int fontSize) {
    auto& entity = element(engine, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {800.0f, 80.0f});
    entity.getComponent<engine::RectTransform>()->setAnchoredPosition(position);
    return showText(entity, text, fontSize);
}

/// A caption over its parent, inset from its edges, so it never reaches past its banner or
/// button.
engine::Text& caption(engine::Engine& engine, engine::Entity& parent, const std::string& text,
                      int fontSize) {
    // -2 * 10 takes 20 off both axes, 10 for each side: a banner of 640 by 100 leaves its caption
    // 620 by 80.
    engine::Text& shown =
        showText(element(engine, "Text", parent, {0, 0}, {1, 1}, glm::vec2(-2.0f * kCaptionInset)),
                 text, fontSize);
    shown.setBestFit(kCaptionMinFont);
    return shown;
}

/// Pins `entity` to the corner or edge of `position`, `margin` in from the edges it touches.
void place(engine::Entity& entity, AdPosition position, glm::vec2 size, glm::vec2 margin) {
    auto* rect = entity.getComponent<engine::RectTransform>();
    const glm::vec2 anchor = anchorOf(position);
    rect->setAnchorMin(anchor);
    rect->setAnchorMax(anchor);
    // With the pivot equal to the anchor, the entity's own corner lies on the parent's corner.
    // With a pivot in the middle, part of a corner advert would hang outside.
    rect->setPivot(anchor);
    rect->setSizeDelta(size);
    // An anchor of 0 or 1 touches an edge; inward is towards the centre, nothing on a centred axis.
    const glm::vec2 inward = glm::vec2(1.0f) - 2.0f * anchor;
    // `TopRight` gives an inward of (-1, -1), so a margin of (10, 20) moves the entity by (-10,
    // -20). `Bottom` gives (0, 1), which ignores the margin's x.
    rect->setAnchoredPosition(inward * margin);
}

}  // namespace

void AdView::build(engine::Engine& engine, AdService& service) {
    auto& canvas = engine.createEntity("AdCanvas");
    canvas.addComponent<engine::Canvas>().setSortOrder(kCanvasOrder);
    engine.keepAcrossLoads(canvas);
    canvas_ = &canvas;

    // Position and size are starting values; `sync` sets both again while the service has a
    // banner.
    auto& banner = element(engine, "Banner", canvas, {0.5f, 0.0f}, {0.5f, 0.0f}, {640, 100});
    banner.addComponent<engine::Image>().setColor(kHouseAdvert);
    caption(engine, banner, "Rushline: drive the endless highway", 28);
    banner_ = &banner;

    auto& loading = element(engine, "Loading", canvas, {0, 0}, {1, 1}, {0, 0});
    loading.addComponent<engine::Image>().setColor(kShade);
    // The title above and the bar below the medium rectangle shown in the middle meanwhile.
    label(engine, "Text", loading, "Loading...", {0, 175}, 40);
    // The centred rectangle covers y from -125 to 125. The title's box, 80 high at 175, starts at
    // 135, and this bar, 20 high at -160, ends at -150, so neither touches it.
    auto& bar = element(engine, "Bar", loading, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 20});
    bar.getComponent<engine::RectTransform>()->setAnchoredPosition({0, -160});
    // A dim track, so the bar reads as a share of the way.
    bar.addComponent<engine::Image>().setColor(kBarTrack);
    auto& fill = element(engine, "Fill", bar, {0, 0}, {1, 1}, {0, 0});
    auto& fillImage = fill.addComponent<engine::Image>();
    fillImage.setColor(kBarFill);
    fillImage.setType(engine::Image::Type::Filled);
    loading_ = &loading;
    loadingFill_ = &fillImage;

    auto& rectangle =
        element(engine, "Rectangle", canvas, {1, 1}, {1, 1}, sizeOf(BannerSize::MediumRectangle));
    rectangle.addComponent<engine::Image>().setColor(kHouseAdvert);
    caption(engine, rectangle, "Rushline garage: new rims", 24);
    rectangle_ = &rectangle;

    auto& full = element(engine, "FullScreen", canvas, {0, 0}, {1, 1}, {0, 0});
    full.addComponent<engine::Image>().setColor(kShade);
    fullScreenTitle_ = &label(engine, "Title", full, "Advert", {0, 120}, 64);
    countdown_ = &label(engine, "Countdown", full, "", {0, 20}, 36);
    auto& close = element(engine, "Close", full, {1, 1}, {1, 1}, {160, 70});
    close.addComponent<engine::Image>().setColor(kHouseAdvert);
    // The listener holds the service by reference and lives as long as the canvas, which survives
    // scene loads, so the service has to outlive the canvas.
    close.addComponent<engine::Button>().addListener([&service] { service.closeFullScreen(); });
    caption(engine, close, "Close", 28);
    fullScreen_ = &full;
}

void AdView::sync(engine::Engine& engine, AdService& service) {
    // One check stands for all the references: the widgets are descendants of the canvas, and
    // `build` sets them together.
    if (!canvas_.alive()) {
        build(engine, service);
    }
    const FullScreenKind kind = service.fullScreen();
    fullScreen_->setActive(kind != FullScreenKind::None);
    if (kind != FullScreenKind::None) {
        fullScreenTitle_->setText(kind == FullScreenKind::Rewarded ? "Rewarded advert" : "Advert");
        const double left = service.settings().rewardedWatchSeconds - service.fullScreenElapsed();
        // Rounded up, so 0 appears only when the time is over: 5 seconds to watch with 1.2 elapsed
        // leave 3.8, shown as 4. `max` holds the text at 0 if the elapsed time runs past the end.
        countdown_->setText(
            kind == FullScreenKind::Rewarded
                ? "Reward in " + std::to_string(static_cast<int>(std::ceil(std::max(left, 0.0))))
                : "");
    }
    banner_->setActive(service.banner().has_value());
    if (service.banner()) {
        // Repeated on each call, as position and size may change while the banner is up.
        place(*banner_.get(), *service.banner(), sizeOf(service.bannerSize()), {0.0f, 0.0f});
    }
    rectangle_->setActive(service.rectangle().has_value());
    if (service.rectangle()) {
        place(*rectangle_.get(), *service.rectangle(), sizeOf(BannerSize::MediumRectangle),
              service.rectangleMargin());
    }
    loading_->setActive(service.loadingOverlayShown());
    // Written while the overlay is hidden too, so it does not open with an old amount.
    loadingFill_->setFillAmount(service.loadingProgress());
}

}  // namespace platform::ads
