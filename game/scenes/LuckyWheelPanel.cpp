#include "game/scenes/LuckyWheelPanel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/image/Sprite.hpp"
#include "engine/image/Texture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/garage/KV_ModificationColor.hpp"
#include "game/garage/KV_ModificationWheel.hpp"
#include "game/garage/MenuPopup.hpp"
#include "game/garage/QM_Sticker.hpp"
#include "game/rewards/wheel/LuckyWheelAnimator.hpp"
#include "game/rewards/wheel/QM_LuckyWheel.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/sounds/GameSounds.hpp"

namespace game {
namespace {

using ui::Place;

constexpr float kDiscSize = 440.0f;
// A sector caption's top line starts this far from the centre; a line of the caption's font
// takes a little less than the line skip.
constexpr float kCaptionTop = kDiscSize * 0.5f - 25.0f;
constexpr float kCaptionLineSkip = 28.0f;
constexpr int kCaptionFont = 22;
constexpr int kCaptionMinFont = 12;
constexpr glm::vec2 kWheelCentre{-190.0f, -10.0f};  // from the panel's centre
constexpr engine::Color kRim{0.95f, 0.75f, 0.2f, 1.0f};
constexpr engine::Color kHub{0.12f, 0.12f, 0.16f, 1.0f};
constexpr engine::Color kPointer{0.9f, 0.1f, 0.1f, 1.0f};
constexpr std::array<engine::Color, QM_LuckyWheel::kSectors> kSectorColors{{
    {0.85f, 0.2f, 0.2f, 1.0f},
    {0.15f, 0.45f, 0.85f, 1.0f},
    {0.2f, 0.65f, 0.3f, 1.0f},
    {0.9f, 0.55f, 0.1f, 1.0f},
    {0.55f, 0.25f, 0.7f, 1.0f},
    {0.1f, 0.6f, 0.65f, 1.0f},
    {0.85f, 0.3f, 0.5f, 1.0f},
    {0.3f, 0.3f, 0.35f, 1.0f},
}};

/// What each sector of the disc says; the eighth is never drawn, so it carries the game's name.
std::string sectorCaption(int sector) {
    switch (sector) {
        case 0:
        case 3:
        case 6:
            return "COINS\n200-6000";
        case 4:
            return "TOKENS\n1-5";
        case 7:
            return "RUSHLINE";
        default:
            return QM_LuckyWheel::prizeName(sector);
    }
}

/// How wide a sector caption of `text` can be: a sector is a 45-degree fan, 2 r tan(22.5°) wide
/// at r from the centre, and the caption's last line ends nearest the centre.
float captionWidth(const std::string& text) {
    const auto lines = static_cast<float>(1 + std::count(text.begin(), text.end(), '\n'));
    const float halfSector = glm::radians(QM_LuckyWheel::kSectorDegrees * 0.5f);
    return 2.0f * (kCaptionTop - lines * kCaptionLineSkip) * std::tan(halfSector);
}

/// A white disc with a soft edge, so sector fans cut from a square draw round.
std::shared_ptr<const engine::Sprite> discSprite() {
    constexpr int kSize = 256;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize * kSize) * 4, 255);
    const float radius = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - radius;
            const float dy = static_cast<float>(y) + 0.5f - radius;
            const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            pixels[static_cast<std::size_t>(y * kSize + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    auto texture = std::make_shared<const engine::Texture>("lucky-wheel-disc", kSize, kSize,
                                                           std::move(pixels));
    return std::make_shared<const engine::Sprite>(texture);
}

void turn(engine::Entity& entity, float degrees) {
    entity.transform().setLocalEulerAngles({0.0f, 0.0f, degrees});
}

engine::Image& round(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                     float size, const engine::Color& color,
                     const std::shared_ptr<const engine::Sprite>& sprite) {
    engine::Image& image =
        ui::panel(engine, name, parent, {{0.5f, 0.5f}, {0.5f, 0.5f}, {size, size}, {0, 0}}, color);
    image.setSprite(sprite);
    image.setRaycastTarget(false);
    return image;
}

/// Sector k spans 45 degrees centred at k x 45 degrees clockwise from the top, so turning the
/// disc by k x 45 degrees brings it under the pointer.
void buildSectors(engine::Engine& engine, engine::Entity& disc,
                  const std::shared_ptr<const engine::Sprite>& sprite) {
    for (int k = 0; k < QM_LuckyWheel::kSectors; ++k) {
        const float centre = QM_LuckyWheel::kSectorDegrees * static_cast<float>(k);
        engine::Image& sector = round(engine, "Sector" + std::to_string(k), disc, kDiscSize,
                                      kSectorColors[static_cast<std::size_t>(k)], sprite);
        sector.setType(engine::Image::Type::Filled);
        sector.setFillMethod(engine::Image::FillMethod::Radial360);
        sector.setFillAmount(1.0f / static_cast<float>(QM_LuckyWheel::kSectors));
        // The fill starts at the top and runs clockwise through half a sector before its middle.
        turn(sector.entity(), QM_LuckyWheel::kSectorDegrees * 0.5f - centre);
        // The caption hangs from the top of the disc, less a margin, as wide as its sector is
        // where its last line ends; a larger text size is drawn smaller rather than over the
        // neighbouring sectors.
        const std::string text = sectorCaption(k);
        engine::Text& caption =
            ui::label(engine, "Prize", sector.entity(),
                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {captionWidth(text), kCaptionTop * 2}, {0, 0}},
                      text, kCaptionFont);
        caption.setAlignment(engine::TextAlignment::UpperCenter);
        caption.setBestFit(kCaptionMinFont);
        caption.setRaycastTarget(false);
        turn(caption.entity(), -QM_LuckyWheel::kSectorDegrees * 0.5f);
    }
}

/// The wheel: its rim, the spinner the animation turns, the disc the spin pre-turns with its
/// sectors, the hub, and the pointer at the top.
engine::Entity& buildWheel(engine::Engine& engine, engine::Entity& panel) {
    const auto sprite = discSprite();
    auto& wheel = ui::element(engine, "Wheel", panel,
                              {{0.5f, 0.5f}, {0.5f, 0.5f}, {kDiscSize, kDiscSize}, kWheelCentre});
    auto& spinner = ui::element(engine, "Spinner", wheel, ui::kFill);
    auto& disc = ui::element(engine, "Disc", spinner, ui::kFill);
    // The rim is the disc's first child, so it draws under the sectors and turns with them.
    round(engine, "Rim", disc, kDiscSize + 24, kRim, sprite);
    buildSectors(engine, disc, sprite);
    round(engine, "Hub", wheel, 70, kHub, sprite);
    engine::Image& pointer = ui::panel(engine, "Pointer", wheel,
                                       {{0.5f, 1.0f}, {0.5f, 1.0f}, {70, 70}, {0, -8}}, kPointer);
    pointer.setType(engine::Image::Type::Filled);
    pointer.setFillMethod(engine::Image::FillMethod::Radial360);
    pointer.setFillAmount(1.0f / static_cast<float>(QM_LuckyWheel::kSectors));
    pointer.setRaycastTarget(false);
    // A fan with its tip at the centre, turned to open upwards: it points down into the disc.
    turn(pointer.entity(), QM_LuckyWheel::kSectorDegrees * 0.5f);

    wheel.addComponent<LuckyWheelAnimator>().setEnabled(false);
    wheel.addComponent<engine::AudioSource>();
    return wheel;
}

/// A centred box with a message, a main button and a CLOSE button; starts hidden.
engine::Entity& dialog(engine::Engine& engine, engine::Entity& parent, const std::string& name,
                       const std::string& message, engine::Ref<engine::Text>* messageLabel) {
    engine::Image& box = ui::panel(engine, name, parent,
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {600, 260}, {0, 0}}, menu::kPopup);
    engine::Text& text =
        ui::label(engine, "Message", box.entity(),
                  ui::inset({{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 100}, {0, -70}}), message, 32);
    if (messageLabel) {
        *messageLabel = &text;
    }
    box.entity().addComponent<MenuPopup>();
    box.entity().setActive(false);
    return box.entity();
}

std::function<void()> hides(engine::Entity& panel) {
    return [target = engine::Ref<engine::Entity>(&panel)] {
        if (engine::Entity* shown = target.get()) {
            shown->setActive(false);
        }
    };
}

// The dialogs belong to the panel, so leaving the panel closes them too.
void buildPanels(engine::Engine& engine, engine::Entity& panel, QM_LuckyWheel& wheel) {
    auto& prize = dialog(engine, panel, "WheelPrize", "", &wheel.info);
    ui::button(engine, "Ok", prize, {{0.5f, 0.0f}, {0.5f, 0.0f}, {200, 64}, {0, 60}}, "OK",
               hides(prize));
    wheel.infoPanel = &prize;

    auto& noToken = dialog(engine, panel, "NotEnoughToken", "NOT ENOUGH TOKENS", nullptr);
    ui::label(engine, "Price", noToken, ui::inset({{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 40}, {0, -125}}),
              "A TOKEN COSTS 2500 COINS", 22);
    ui::button(engine, "BuyToken", noToken, {{0.5f, 0.0f}, {0.5f, 0.0f}, {260, 64}, {-140, 60}},
               "BUY A TOKEN",
               ui::whileAlive(wheel, [](QM_LuckyWheel& w) { w.BuyTokenWithCoin(); }));
    ui::button(engine, "Close", noToken, {{0.5f, 0.0f}, {0.5f, 0.0f}, {220, 64}, {150, 60}},
               "CLOSE", hides(noToken));
    wheel.enoughTokenPanel = &noToken;
}

}  // namespace

engine::Entity& buildLuckyWheelPanel(engine::Engine& engine, engine::Entity& canvas,
                                     KV_MainMenuHandler& menu) {
    auto& panel = menu::menuPanel(engine, "LuckyWheel", canvas);
    menu.LuckyWheelMenu = &panel;
    auto& wheel = panel.addComponent<QM_LuckyWheel>();
    // The prizes go through shop items of their own; the paint and the sticker cost nothing, so
    // a prize is the car's to keep. A won rim is free by the wheel's own rule.
    panel.addComponent<KV_ModificationColor>().colorPrice = 0;
    panel.addComponent<QM_Sticker>().stickerPrice = 0;
    panel.addComponent<KV_ModificationWheel>();
    wheel.cark = &buildWheel(engine, panel);
    if (const auto* library = engine.findModule<engine::AudioLibrary>()) {
        wheel.carkses = library->find(GameSounds::kWheelSpin);
    }

    // The right-hand column keeps clear of the menu's centred popups, which a prize may open.
    const Place column{{0.5f, 0.5f}, {0.5f, 0.5f}, {400, 60}, {420, 0}};
    auto at = [&column](float y, float height) {
        Place place = column;
        place.position.y = y;
        place.size.y = height;
        return place;
    };
    // A card under the column keeps its white text readable over the garage's bright sky.
    ui::panel(engine, "Card", panel, at(40, 440), menu::kPanel).setRaycastTarget(false);
    ui::label(engine, "Title", panel, ui::inset(at(190, 70)), "LUCKY WHEEL", 44);
    ui::label(engine, "Rules", panel, ui::inset(at(115, 70)), "ONE TOKEN A SPIN", 26);
    Place spinPlace = at(-10, 100);
    spinPlace.size.x = 260;
    ui::button(engine, "Spin", panel, spinPlace, "SPIN",
               ui::whileAlive(wheel, [](QM_LuckyWheel& w) { w.spin(); }))
        .entity()
        .findChild("Text")
        ->getComponent<engine::Text>()
        ->setFontSize(44);
    ui::label(engine, "Hint", panel, ui::inset(at(-115, 60)),
              "THE PRIZE IS PAID\nWHEN THE WHEEL STOPS", 20);

    wheel.backbttn =
        &ui::button(
             engine, "Back", panel, menu::kBackButton, "BACK",
             ui::whileAlive(menu, [](KV_MainMenuHandler& m) { m.EnableMenu(m.mainMenu.get()); }))
             .entity();
    buildPanels(engine, panel, wheel);
    return panel;
}

}  // namespace game
