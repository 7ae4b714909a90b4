#include "game/scenes/BootScene.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/Image.hpp"
#include "game/boot/ImageFillControllernew.hpp"
#include "game/boot/LoadMenuScript.hpp"
#include "game/boot/QuitOnEscapeOrBack.hpp"
#include "game/boot/objeSil.hpp"
#include "game/scenes/UiBuilder.hpp"

namespace game {
namespace {

constexpr engine::Color kNight{0.05f, 0.06f, 0.1f, 1.0f};
constexpr engine::Color kBarBack{0.2f, 0.22f, 0.28f, 1.0f};
constexpr engine::Color kBarFill{1.0f, 0.55f, 0.1f, 1.0f};

void buildTitle(engine::Engine& engine) {
    auto& canvas = ui::canvas(engine, "Canvas");
    ui::panel(engine, "Background", canvas, ui::kFill, kNight);
    ui::label(engine, "Title", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {900, 160}, {0, 80}},
              "RUSHLINE", 96);
}

// Its own root with its own canvas: the bar outlives the boot scene, the title does not.
void buildLoadingBar(engine::Engine& engine) {
    auto& bar = ui::canvas(engine, "LoadingBar", 10);
    auto& frame =
        ui::panel(engine, "Frame", bar, {{0.5f, 0.0f}, {0.5f, 0.0f}, {640, 24}, {0, 140}}, kBarBack)
            .entity();
    auto& fill = ui::panel(engine, "Fill", frame, ui::kFill, kBarFill);
    fill.setType(engine::Image::Type::Filled);
    fill.setFillMethod(engine::Image::FillMethod::Horizontal);
    bar.addComponent<ImageFillControllernew>().fillImage = &fill;
}

}  // namespace

void buildBootScene(engine::Engine& engine) {
    buildTitle(engine);
    buildLoadingBar(engine);
    auto& boot = engine.createEntity("Boot");
    boot.addComponent<LoadMenuScript>();
    // No interstitial here: it would hide the title and the bar, and refuse the app-open advert
    // that the bar asks for when it fills.
    boot.addComponent<QuitOnEscapeOrBack>();
    // Caps the frame rate, then hides itself: the boot screen is not the main menu.
    engine.createEntity("FrameRate", &boot).addComponent<objeSil>();
}

}  // namespace game
