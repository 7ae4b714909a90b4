#pragma once

namespace engine {
class Engine;
class SceneLoad;
}  // namespace engine

namespace game {

/// One of the eight race scenes, build indices 2 to 9; they differ in lighting and weather,
/// road, traffic density and the spawn speed.
void buildRaceScene(engine::Engine& engine, int buildIndex);

/// The steps a background load of a race scene runs before the switch: the player's car model
/// and the traffic cars' shared parts, so that building the scene only assembles them.
void prepareRaceScene(engine::Engine& engine, engine::SceneLoad& load);

/// The scene name of race scene `buildIndex`.
[[nodiscard]] const char* raceSceneName(int buildIndex);

}  // namespace game
