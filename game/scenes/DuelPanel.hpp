#pragma once

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace game {

class KV_MainMenuHandler;

/// The online duel's lobby panel. It is not among the handler's switched panels: its back button
/// closes it itself.
engine::Entity& buildDuelPanel(engine::Engine& engine, engine::Entity& canvas,
                               KV_MainMenuHandler& menu);

}  // namespace game
