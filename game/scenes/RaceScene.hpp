#pragma once

namespace engine {
class Engine;
}

namespace game {

/// One of the eight race scenes, build indices 2 to 9; they differ in lighting and weather,
/// road, traffic density and the spawn speed.
void buildRaceScene(engine::Engine& engine, int buildIndex);

/// The scene name of race scene `buildIndex`.
[[nodiscard]] const char* raceSceneName(int buildIndex);

}  // namespace game
