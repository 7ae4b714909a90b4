#pragma once

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace game {

class PlayServicesSystem;

/// The account strip of the menu's top bar (avatar, name, SIGN IN / SIGN OUT) and the sign-in
/// screen, on a canvas of its own above every menu panel.
PlayServicesSystem& buildAccountUi(engine::Engine& engine, engine::Entity& canvas);

}  // namespace game
