#pragma once

#include <string>

#include "engine/core/Color.hpp"
#include "engine/core/Ref.hpp"
#include "game/scenes/UiBuilder.hpp"

namespace engine {
class Engine;
class Entity;
class Slider;
}  // namespace engine

namespace game {
class KV_MainMenuHandler;
}

/// The menu scene's shared look and the pieces every menu panel is made of, so that each panel
/// has a builder file of its own.
namespace game::menu {

inline constexpr engine::Color kBar{0.05f, 0.07f, 0.12f, 0.85f};
inline constexpr engine::Color kPanel{0.06f, 0.08f, 0.14f, 0.9f};
/// A message over a panel: opaque, so the panel's texts behind do not show through its own.
inline constexpr engine::Color kPopup{0.06f, 0.08f, 0.14f, 1.0f};
inline constexpr engine::Color kCard{0.1f, 0.12f, 0.2f, 0.92f};
inline constexpr engine::Color kLoading{0.02f, 0.03f, 0.06f, 1.0f};
inline constexpr engine::Color kAccent{0.95f, 0.55f, 0.1f, 1.0f};
inline constexpr engine::Color kTrack{1.0f, 1.0f, 1.0f, 0.25f};
inline constexpr engine::Color kYes{0.2f, 0.75f, 0.3f, 1.0f};
inline constexpr engine::Color kNo{0.85f, 0.15f, 0.15f, 1.0f};
inline constexpr engine::Color kLock{0.6f, 0.1f, 0.1f, 0.9f};

inline constexpr float kTopBarHeight = 64.0f;

/// Where a panel's BACK button sits: the bottom-left corner.
inline constexpr ui::Place kBackButton{{0.0f, 0.0f}, {0.0f, 0.0f}, {180, 64}, {110, 50}};

/// A click handler that switches the menu to `panel`.
std::function<void()> opens(KV_MainMenuHandler& menu, engine::Entity& panel);

/// A horizontal bar whose child "Fill" shows the slider's value.
engine::Slider& slider(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                       const ui::Place& place);

/// A menu panel: the area below the top bar, inactive until the menu switches to it.
engine::Entity& menuPanel(engine::Engine& engine, const std::string& name, engine::Entity& canvas);

/// A menu panel with a centred, titled "Box" and a back button to the main menu.
engine::Entity& titledPanel(engine::Engine& engine, KV_MainMenuHandler& menu,
                            engine::Entity& canvas, const std::string& name,
                            const std::string& title);

/// A small coloured mark beside a price or level: met or not met.
engine::Entity& mark(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                     float x, const engine::Color& color, const std::string& symbol);

/// A centred message box with an OK button that closes it; starts hidden.
engine::Entity& popup(engine::Engine& engine, engine::Entity& canvas, const std::string& name,
                      const std::string& message);

}  // namespace game::menu
