#pragma once

#include "engine/core/Ref.hpp"

namespace engine {
class Engine;
}
namespace racing {
class KV_DynamicScoreDisplayer;
}

namespace game {

class KV_GamePlayHandler;

/// What the race scene needs back from its UI.
struct RaceUi {
    engine::Ref<racing::KV_DynamicScoreDisplayer> scores;
};

/// The race scene's canvas: the gameplay panel with the HUD, the pause panel and the game-over
/// panel with its title, wired to `controller`.
RaceUi buildRaceUi(engine::Engine& engine, KV_GamePlayHandler& controller);

}  // namespace game
