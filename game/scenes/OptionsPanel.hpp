#pragma once

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace game {

class KV_MainMenuHandler;

/// The options pages (audio, controls, keys, graphics, game) in a box named "Settings" on
/// `parent`, shared by the menu and the race's pause panel.
engine::Entity& buildSettingsBox(engine::Engine& engine, engine::Entity& parent);

/// The menu's options.
engine::Entity& buildOptionsPanel(engine::Engine& engine, engine::Entity& canvas,
                                  KV_MainMenuHandler& menu);

}  // namespace game
