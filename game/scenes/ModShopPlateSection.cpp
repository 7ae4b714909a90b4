/*
 * Builds the number plate strip: on the left a plate the player types into, then a second one
 * captioned ON THE CAR, and on the right the APPLY button. Both plates come from the same helper
 * and start empty. A PlateEntry on the section's own entity is given the input field and the
 * second plate's text, and the button calls its apply.
 */
#include "engine/core/Engine.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/PlateEntry.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/scenes/ModShopKit.hpp"
#include "game/scenes/ModShopSections.hpp"

namespace game::modshop {
namespace {

constexpr engine::Color kPlateFace{0.95f, 0.95f, 0.9f, 1.0f};
constexpr engine::Color kPlateInk{0.05f, 0.05f, 0.08f, 1.0f};

/// A number plate look: a light face with dark text.
engine::Text& plate(Shop& shop, engine::Entity& parent, const std::string& name,
                    const ui::Place& place, int fontSize) {
    engine::Image& face = ui::panel(shop.engine, name, parent, place, kPlateFace);
    engine::Text& text = ui::label(shop.engine, "Text", face.entity(), ui::kFill, "", fontSize);
    text.setColor(kPlateInk);
    // Leaves pointer hits to the face behind, which on the typed plate is the entity that carries
    // the input field.
    text.setRaycastTarget(false);
    text.setVerbatim(true);  // the plate reads what the player typed
    return text;
}

}  // namespace

engine::Entity& buildPlateSection(Shop& shop) {
    auto& plates = section(shop, "Plate", "NUMBER PLATE", "plate");
    ui::label(shop.engine, "Hint", plates, {{0.0f, 0.5f}, {0.0f, 0.5f}, {420, 30}, {250, 52}},
              "TAP THE PLATE AND TYPE, ENTER TO FIT", 18);
    engine::Text& typed =
        plate(shop, plates, "PlateField", {{0.0f, 0.5f}, {0.0f, 0.5f}, {420, 76}, {250, -6}}, 40);
    // plate returns the text, whose parent is the face; the field goes on the face and edits the
    // text below it.
    auto& field = typed.entity().parent()->addComponent<engine::InputField>();
    field.setTextComponent(&typed);
    ui::label(shop.engine, "Rules", plates, {{0.0f, 0.5f}, {0.0f, 0.5f}, {470, 30}, {250, -64}},
              "UP TO 10 LETTERS, DIGITS, SPACES OR HYPHENS", 16);

    ui::label(shop.engine, "OnCarCaption", plates,
              {{1.0f, 0.5f}, {1.0f, 0.5f}, {300, 30}, {-420, 52}}, "ON THE CAR", 18);
    // Placed from the right edge of the 1040 strip: its centre is at 620 and it spans 470 to 770,
    // between the typed plate, which ends at 460, and APPLY, which starts at 800.
    engine::Text& onCar =
        plate(shop, plates, "OnCar", {{1.0f, 0.5f}, {1.0f, 0.5f}, {300, 56}, {-420, 0}}, 30);
    auto& entry = plates.addComponent<PlateEntry>();
    entry.field = &field;
    entry.plateText = &onCar;
    ui::button(shop.engine, "Apply", plates, {{1.0f, 0.5f}, {1.0f, 0.5f}, {200, 64}, {-140, -2}},
               "APPLY", ui::whileAlive(entry, [](PlateEntry& e) { e.apply(); }));
    return plates;
}

}  // namespace game::modshop
