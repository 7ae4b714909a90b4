#pragma once

#include <string>

#include "engine/core/Color.hpp"
#include "game/scenes/UiBuilder.hpp"

namespace engine {
class Engine;
class Entity;
class Slider;
class Text;
}  // namespace engine

namespace game {
class KV_MainMenuHandler;
class KV_ModHandler;
class ModShopItem;
}  // namespace game

/// The pieces the mod shop's sections are made of, so each section has a builder of its own.
namespace game::modshop {

/// What every section builder works with.
struct Shop {
    engine::Engine& engine;
    KV_MainMenuHandler& menu;
    KV_ModHandler& handler;
    /// The mod shop's panel, parent of every section.
    engine::Entity& panel;
    /// Shown after a purchase, and when the coins are short.
    engine::Entity& purchasedPanel;
    engine::Entity& noCoinsPanel;
};

inline constexpr engine::Color kItemFace{0.16f, 0.18f, 0.27f, 1.0f};
inline constexpr engine::Color kPriceTag{0.02f, 0.03f, 0.06f, 0.85f};
inline constexpr engine::Color kHighlight{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color kDim{1.0f, 1.0f, 1.0f, 0.55f};

/// The strip along the bottom of the screen that holds a section's items.
inline constexpr float kStripLeft = 220.0f;
inline constexpr float kStripWidth = 1040.0f;
inline constexpr float kStripHeight = 210.0f;

/// A section panel: the strip with its title, inactive until the shop switches to it; the garage
/// camera glides to `pose` whenever it is shown.
engine::Entity& section(Shop& shop, const std::string& name, const std::string& title,
                        const std::string& pose);

/// The place of item `index` of `count` in a row across the strip, `width` wide and `height`
/// high, its centre `y` above the strip's centre.
ui::Place rowPlace(int index, int count, float width, float height, float y = -12.0f);

/// An item button: a face with nothing on it yet.
engine::Entity& itemButton(Shop& shop, engine::Entity& parent, const std::string& name,
                           const ui::Place& place, const engine::Color& face = kItemFace);

/// The price tag along an item's bottom edge: an image holding the price text. Made first among
/// the item's children, so items that look their label up find it.
engine::Text& priceTag(Shop& shop, engine::Entity& item);

/// The smallest an item's caption is drawn to stay inside its insets.
inline constexpr int kItemCaptionMinFont = 11;

/// A caption on an item, `y` above its centre, `ui::kCaptionInset` in from its sides, one line
/// high or, for `lines` of 2, breaking a long name in two.
engine::Text& caption(Shop& shop, engine::Entity& item, const std::string& text, int fontSize,
                      float y, int lines = 1);

/// Wires an item to the shop's purchase panels and its button's click.
void wire(Shop& shop, ModShopItem& item);

/// A statistic bar pair: the level-5 value drawn behind the current one.
struct StatBars {
    engine::Slider* current = nullptr;
    engine::Slider* maximum = nullptr;
};
StatBars statBars(Shop& shop, engine::Entity& parent, const std::string& name,
                  const ui::Place& place);

}  // namespace game::modshop
