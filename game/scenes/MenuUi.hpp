#pragma once

namespace engine {
class Engine;
}

namespace game {

class KV_MainMenuHandler;
class QM_ExpSystem;

/// The menu scene's canvas: the top bar with coins, tokens and level, the main menu's buttons,
/// the car list with its price, level and lock displays, the mode selection with the best scores,
/// the other menu panels, the purchase answers and the loading screen, wired to `menu`.
void buildMenuUi(engine::Engine& engine, KV_MainMenuHandler& menu, QM_ExpSystem& levels);

}  // namespace game
