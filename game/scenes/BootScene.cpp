#include "game/scenes/BootScene.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/boot/ImageFillControllernew.hpp"
#include "game/boot/InitController.hpp"
#include "game/boot/LoadMenuScript.hpp"
#include "game/boot/QuitOnEscapeOrBack.hpp"
#include "game/boot/objeSil.hpp"

namespace game {
namespace {

constexpr engine::Color kNight{0.05f, 0.06f, 0.1f, 1.0f};
constexpr engine::Color kBarBack{0.2f, 0.22f, 0.28f, 1.0f};
constexpr engine::Color kBarFill{1.0f, 0.55f, 0.1f, 1.0f};

engine::RectTransform& stretch(engine::Entity& entity) {
    auto& rect = entity.addComponent<engine::RectTransform>();
    rect.setAnchorMin({0.0f, 0.0f});
    rect.setAnchorMax({1.0f, 1.0f});
    return rect;
}

void buildTitle(engine::Engine& engine) {
    auto& canvas = engine.createEntity("Canvas");
    canvas.addComponent<engine::Canvas>();
    auto& background = engine.createEntity("Background", &canvas);
    stretch(background);
    background.addComponent<engine::Image>().setColor(kNight);
    auto& title = engine.createEntity("Title", &canvas);
    auto& titleRect = title.addComponent<engine::RectTransform>();
    titleRect.setAnchoredPosition({0.0f, 80.0f});
    titleRect.setSizeDelta({900.0f, 160.0f});
    auto& text = title.addComponent<engine::Text>();
    text.setText("RUSHLINE");
    text.setFontSize(96);
    text.setAlignment(engine::TextAlignment::MiddleCenter);
}

// Its own root with its own canvas: the bar outlives the boot scene, the title does not.
void buildLoadingBar(engine::Engine& engine) {
    auto& bar = engine.createEntity("LoadingBar");
    bar.addComponent<engine::Canvas>().setSortOrder(10);
    auto& frame = engine.createEntity("Frame", &bar);
    auto& frameRect = frame.addComponent<engine::RectTransform>();
    frameRect.setAnchorMin({0.5f, 0.0f});
    frameRect.setAnchorMax({0.5f, 0.0f});
    frameRect.setAnchoredPosition({0.0f, 140.0f});
    frameRect.setSizeDelta({640.0f, 24.0f});
    frame.addComponent<engine::Image>().setColor(kBarBack);
    auto& fill = engine.createEntity("Fill", &frame);
    stretch(fill);
    auto& fillImage = fill.addComponent<engine::Image>();
    fillImage.setColor(kBarFill);
    fillImage.setType(engine::Image::Type::Filled);
    fillImage.setFillMethod(engine::Image::FillMethod::Horizontal);
    bar.addComponent<ImageFillControllernew>().fillImage = &fillImage;
}

}  // namespace

void buildBootScene(engine::Engine& engine) {
    buildTitle(engine);
    buildLoadingBar(engine);
    auto& boot = engine.createEntity("Boot");
    boot.addComponent<LoadMenuScript>();
    boot.addComponent<InitController>();
    boot.addComponent<QuitOnEscapeOrBack>();
    // Caps the frame rate, then hides itself: the boot screen is not the main menu.
    engine.createEntity("FrameRate", &boot).addComponent<objeSil>();
}

}  // namespace game
